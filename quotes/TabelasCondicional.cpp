#include "quotes/TabelasCondicional.h"

#include "platform/db/SessionMemo.h"
#include "shell/ParametrosEstacao.h"
#include "shell/funcoes_sql.h"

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
    bool criou = false;
    for (TabelaCondicional tabela : kTabelas) {
        if (TabelaExisteZeosPG(t.nome(tabela), c))
            continue;
        ExecuteSQL(QStringLiteral("CREATE TABLE ") + t.sql(tabela) + Criacao(tabela), c);
        criou = true;
    }
    // What the session kept of the tables' columns is read again.
    if (criou)
        db::forgetSessionMemo(c);
}

void EsvaziaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t) {
    for (TabelaCondicional tabela : kTabelas)
        ExecuteSQL(QStringLiteral("DELETE FROM ") + t.sql(tabela), c);
}

void DescartaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t) noexcept {
    for (TabelaCondicional tabela : kTabelas) {
        try {
            if (TabelaExisteZeosPG(t.nome(tabela), c))
                ExecuteSQL(QStringLiteral("DROP TABLE ") + t.sql(tabela), c);
        } catch (const std::exception&) {
            // The consignment is lost with the screen either way; a table left behind is emptied
            // by the station's next consignment.
        }
    }
}

} // namespace tulvar::quotes
