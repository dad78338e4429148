#pragma once

// A sale as the booking leaves it in the base tables (`vendas1` to `vendas6`), and the station's
// sale settings, for the tests of what is done with a booked sale (its printing, its reprint).

#include "platform/db/Connection.h"
#include "tests/support/Registros.h"

#include <QList>
#include <QVariantMap>

namespace tulvar::test {

struct VendaLancada {
    QVariantMap cabecalho; // `vendas1` columns; `numero` is the database's unless given
    QList<QVariantMap> itens, parcelas, parcelasCartao, cheques, servicos;
};

// Writes the sale and answers its number.
inline qint64 LancaVendaTeste(db::Connection& c, const VendaLancada& v) {
    const qint64 numero = InsereLinha(c, QStringLiteral("vendas1"),
                                      Junta({{QStringLiteral("lancado"), QStringLiteral("S")}}, v.cabecalho),
                                      QStringLiteral("numero"));
    const QVariantMap n{{QStringLiteral("numero"), numero}};
    auto filhos = [&](const char* tabela, const QList<QVariantMap>& linhas) {
        for (const QVariantMap& l : linhas)
            InsereLinha(c, QString::fromLatin1(tabela), Junta(l, n));
    };
    filhos("vendas2", v.itens);
    filhos("vendas3", v.parcelas);
    filhos("vendas4", v.parcelasCartao);
    filhos("vendas5", v.cheques);
    filhos("vendas6", v.servicos);
    return numero;
}

// Sets columns of a station's settings row of `tabela` (`parametros_venda`, `parametros_caixa`),
// adding the row when the station has none.
inline void DefineParametrosEstacao(db::Connection& c, const QString& tabela, int estacao,
                                    const QVariantMap& colunas) {
    const QString t = db::identifier(tabela);
    if (c.exec(QStringLiteral("select 1 from ") + t + QStringLiteral(" where estacao = :e"),
               {{QStringLiteral("e"), estacao}})
            .isEmpty())
        c.exec(QStringLiteral("insert into ") + t + QStringLiteral(" (estacao) values (:e)"),
               {{QStringLiteral("e"), estacao}});
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        c.exec(QStringLiteral("update ") + t + QStringLiteral(" set ") + db::identifier(it.key()) +
                   QStringLiteral(" = :v where estacao = :e"),
               {{QStringLiteral("v"), it.value()}, {QStringLiteral("e"), estacao}});
}

} // namespace tulvar::test
