/*
 * Brings the account of a table or a room into the work tables of a sale. Both loaders go the same
 * way: the account row is read first and must exist, then its lines not cancelled, then the header
 * is written and the lines are copied through the shared `CopiaLinhas`. The table's path also
 * changes the table's status, and the room's path ends with a service row for the stay.
 */
#include "pos/ContaMesaVenda.h"

#include "platform/core/Failure.h"
#include "pos/InicioVenda.h"

namespace tulvar::pos {

namespace {

// Reads the account row or throws, so callers may use row 0 without testing. `nao` is the start of
// the message, as in "Mesa 12 não encontrada.". The table name is joined into the SQL text and
// must therefore be a fixed name from the code; only the number is bound.
db::Result LeConta(db::Connection& c, const char* tabela, int numero, const QString& nao) {
    auto r = c.exec(QStringLiteral("SELECT * FROM ") + QLatin1String(tabela) +
                        QStringLiteral(" WHERE numero = :wN"),
                    {{QStringLiteral("wN"), numero}});
    if (r.rows() == 0)
        throw Failure(nao + QString::number(numero) + QStringLiteral(" não encontrada."));
    return r;
}

// Each account line through the item entry, then overwritten with the account's own values.
void CopiaLinhas(db::Connection& c, const TTabelasVenda& t, const db::Result& linhas,
                 const TEntraCodigoConta& entra) {
    for (int i = 0; i < linhas.rows(); ++i) {
        // The order matters: the row must exist before the item entry can fill it by `pk`, and the
        // account's values must come last or the entry's would replace them. If the entry sets a
        // unit price of 12 and the account says 10, the sale keeps 10. Columns outside the list
        // stay as the entry left them.
        const qint64 pk = IncluiLinhaProduto(c, t);
        entra(pk, linhas.text(i, QStringLiteral("codigo_produto")).trimmed());
        db::Params p;
        for (const char* col :
             {"codigo_produto", "nome_produto", "un", "tipo", "custo_un", "qtd", "valor_un", "valor_total"})
            p.append({QLatin1String(col), ValorFonte(linhas, i, QLatin1String(col))});
        AtualizaLinhaPuxada(c, t, TabelaVenda::Vendas2, pk, p);
    }
}

} // namespace

void CarregaContaMesa(db::Connection& c, const TTabelasVenda& t, int numero, const TEntraCodigoConta& entra) {
    // Read before the status update, so a number that does not exist fails without changing
    // anything.
    const auto mesa = LeConta(c, "mesa1", numero, QStringLiteral("Mesa "));
    // A null `excluido` counts as not cancelled, and the order by `pk` carries over to the sale's
    // lines.
    const auto linhas = c.exec(QStringLiteral("SELECT * FROM mesa2 WHERE numero_mesa = :wN AND "
                                              "COALESCE(excluido, false) = false ORDER BY pk"),
                               {{QStringLiteral("wN"), numero}});
    // Another station opening the table sees it awaiting payment from now on, paid or not.
    c.exec(QStringLiteral("UPDATE mesa1 SET status = 2 WHERE numero = :wN"),
           {{QStringLiteral("wN"), numero}});
    auto f = [&](const char* col) { return ValorFonte(mesa, 0, QLatin1String(col)); };
    // The totals are copied from the account as they stand, not added up from the lines.
    GravaCabecalhoPuxado(c, t,
                         {{QStringLiteral("numero_mesa"), f("numero")},
                          {QStringLiteral("codigo_vendedor"), f("codigo_vendedor")},
                          {QStringLiteral("nome_vendedor"), f("nome_vendedor")},
                          {QStringLiteral("comissao"), f("comissao")},
                          {QStringLiteral("sub_total"), f("sub_total")},
                          {QStringLiteral("total"), f("total")}});
    CopiaLinhas(c, t, linhas, entra);
}

void CarregaContaApartamento(db::Connection& c, const TTabelasVenda& t, int numero,
                             const TEntraCodigoConta& entra) {
    // Fails here, before anything is written to the sale, when the room does not exist.
    const auto apto = LeConta(c, "apartamentos1", numero, QStringLiteral("Apartamento "));
    const auto linhas =
        c.exec(QStringLiteral("SELECT * FROM apartamentos2 WHERE numero_apartamento = :wN AND "
                              "COALESCE(excluido, false) = false ORDER BY pk"),
               {{QStringLiteral("wN"), numero}});
    auto f = [&](const char* col) { return ValorFonte(apto, 0, QLatin1String(col)); };
    // The room's number goes into `numero_mesa`, the same column a table uses. Some names differ
    // between the two sides: `credito_cliente` feeds `adiantamento`, and `subtotal` feeds
    // `sub_total`.
    GravaCabecalhoPuxado(c, t,
                         {{QStringLiteral("numero_mesa"), f("numero")},
                          {QStringLiteral("codigo_vendedor"), f("codigo_vendedor")},
                          {QStringLiteral("nome_vendedor"), f("nome_vendedor")},
                          {QStringLiteral("codigo_cliente"), f("codigo_cliente")},
                          {QStringLiteral("nome_cliente"), f("nome_cliente")},
                          {QStringLiteral("adiantamento"), f("credito_cliente")},
                          {QStringLiteral("sub_total"), f("subtotal")},
                          {QStringLiteral("total"), f("total")}});
    CopiaLinhas(c, t, linhas, entra);
    // The stay itself, even without a daily-rate service: its empty values then.
    InsereLinhaPuxada(c, t, TabelaVenda::Vendas6,
                      {{QStringLiteral("codigo_servico"), f("codigo_servico")},
                       {QStringLiteral("servico"), f("nome_servico")},
                       {QStringLiteral("custo"), f("custo_servico")},
                       {QStringLiteral("qtd"), f("diarias")},
                       {QStringLiteral("valor"), f("valor_servico")},
                       {QStringLiteral("valor_total"), f("total_servico")}});
}

} // namespace tulvar::pos
