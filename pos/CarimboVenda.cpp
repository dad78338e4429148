/*
 * Ties the header work row to the sale that was booked from it. The stamp is written by an update
 * on the connection that is passed in, a read looks for it later, and the discard empties the work
 * tables only when that read gave a number.
 */
#include "pos/CarimboVenda.h"

#include "platform/db/Pipeline.h"
#include "pos/InicioVenda.h"

namespace tulvar::pos {

void CarimbaVendaLancada(db::Connection& c, const TTabelasVenda& tabelas, qint64 numero) {
    // There is no WHERE, so each row of the header work table takes the number.
    db::execLater(c,
                  QStringLiteral("UPDATE ") + tabelas.sql(TabelaVenda::Vendas1) +
                      QStringLiteral(" SET numero = :pNum, lancado = 'S'"),
                  {{QStringLiteral("pNum"), numero}});
}

db::Read LeituraVendaLancada(const TTabelasVenda& tabelas) {
    // A null or zero number fails `numero > 0`, so a row that has only the flag does not count as
    // booked.
    return {QStringLiteral("SELECT numero FROM ") + tabelas.sql(TabelaVenda::Vendas1) +
                QStringLiteral(" WHERE lancado = 'S' AND numero > 0 ORDER BY numero LIMIT 1"),
            {}};
}

std::optional<qint64> VendaLancadaNoTrabalho(db::Connection& c, const TTabelasVenda& tabelas) {
    const auto [sql, params] = LeituraVendaLancada(tabelas);
    const auto r = c.exec(sql, params);
    if (r.rows() == 0)
        return std::nullopt;
    return r.integerOr(0, QStringLiteral("numero"), 0);
}

QString TextoVendaJaLancada(qint64 numero) {
    return QStringLiteral("A venda %1 já foi lançada; os itens não foram recuperados.").arg(numero);
}

std::optional<qint64> DescartaVendaLancada(db::Connection& c, const TTabelasVenda& tabelas) {
    const std::optional<qint64> numero = VendaLancadaNoTrabalho(c, tabelas);
    if (numero)
        LimparTabelasTemporarias(c, tabelas);
    return numero;
}

} // namespace tulvar::pos
