#include "quotes/TabelasCondicional.h"

#include "quotes/TabelasEstacao.h"
#include "shell/ParametrosEstacao.h"

namespace tulvar::quotes {

namespace {

constexpr TabelaCondicional kTabelas[] = {TabelaCondicional::Condicional1, TabelaCondicional::Condicional2};

QString Prefixo(TabelaCondicional t) {
    return t == TabelaCondicional::Condicional1 ? QStringLiteral("TmpCondicional1")
                                                : QStringLiteral("TmpCondicional2");
}

// The header copies every column of the base table; the lines list theirs, each named like its
// namesake of `condicional2` so the booking copies them by name.
QString Criacao(TabelaCondicional t) {
    if (t == TabelaCondicional::Condicional1)
        return QStringLiteral(" AS (SELECT * FROM condicional1 WHERE 1 = -1)");
    return QStringLiteral(" (pk serial primary key, codigo_produto bigint, nome_produto varchar(100), "
                          "un varchar(3), valor_un numeric(14,2), valor_un_prazo numeric(14,2), "
                          "qtd numeric(10,2), valor_total numeric(14,2), valor_total_prazo numeric(14,2), "
                          "custo_un numeric(14,2), aliquota varchar(2))");
}

} // namespace

TTabelasCondicional::TTabelasCondicional(const QString& estacao) : estacao_(NumeroEstacao(estacao)) {
    // A negative number is a whole number but names no station's table.
    sql(TabelaCondicional::Condicional1);
}

QString TTabelasCondicional::nome(TabelaCondicional t) const {
    return Prefixo(t).toLower() + u'_' + QString::number(estacao_);
}

QString TTabelasCondicional::sql(TabelaCondicional t) const {
    return db::stationTable(Prefixo(t), QString::number(estacao_));
}

void CriaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t) {
    CriaTabelasEstacao(c, kTabelas, t, Criacao);
}

void EsvaziaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t) {
    EsvaziaTabelasEstacao(c, kTabelas, t);
}

void DescartaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t) noexcept {
    DescartaTabelasEstacao(c, kTabelas, t);
}

} // namespace tulvar::quotes
