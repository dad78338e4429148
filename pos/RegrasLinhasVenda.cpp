/*
 * Adds and removes lines in the station's work tables, whose names come from TTabelasVenda.
 * Service lines take a single statement each. Removing a product line may also close a consignment
 * line and write a log row, so those steps share one transaction and run in a fixed order: lock
 * the line, settle the consignment, log, delete, commit.
 */
#include "pos/RegrasLinhasVenda.h"

namespace tulvar::pos {

namespace {
// An empty text is stored as NULL, and a longer one is cut to the width: with 45, a name of 60
// characters keeps its first 45.
QVariant Texto(const QString& t, int largura) {
    return t.isEmpty() ? QVariant() : QVariant(t.left(largura));
}
} // namespace

// RETURNING hands back the key of the inserted row in the same statement, so no second query has
// to look for it.
qint64 IncluiLinhaServico(db::Connection& c, const TTabelasVenda& t) {
    return c
        .exec(QStringLiteral("INSERT INTO ") + t.sql(TabelaVenda::Vendas6) +
              QStringLiteral(" (qtd) VALUES (1) RETURNING pk"))
        .integerOr(0, QStringLiteral("pk"), 0);
}

void ExcluiLinhaServico(db::Connection& c, const TTabelasVenda& t, qint64 pk) {
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaVenda::Vendas6) + QStringLiteral(" WHERE pk = :pPk"),
           {{QStringLiteral("pPk"), pk}});
}

TResultadoExclusao ExcluiLinhaProduto(db::Connection& c, const TTabelasVenda& t, const TExclusaoProduto& e) {
    TResultadoExclusao r;
    // Read committed: a consignment line another station marked meanwhile is seen as it is now
    // once its lock is released, and no longer counts as open.
    db::Transaction tr(c, db::Isolation::ReadCommitted);
    // The lock keeps the line unchanged until the commit. Product code and name are read now
    // because the log needs them after this point and the deletion removes them.
    const db::Result linha =
        c.exec(QStringLiteral("SELECT codigo_produto, nome_produto FROM ") + t.sql(TabelaVenda::Vendas2) +
                   QStringLiteral(" WHERE pk = :pPk FOR UPDATE"),
               {{QStringLiteral("pPk"), e.pk}});
    // A line already gone is no error: the result keeps `excluida` false and nothing is logged.
    if (linha.rows() == 0)
        return r;
    const std::optional<qint64> produto = linha.integer(0, QStringLiteral("codigo_produto"));
    if (produto && e.devolverCondicional) {
        // A line is open if it is marked "N" or has quantity left: 3 taken and 1 returned leaves
        // 2, so it qualifies whatever its mark. NULL quantities count as zero. The order by numero
        // and pk makes the choice the same each time.
        const db::Result aberta = c.exec(
            QStringLiteral(
                "SELECT pk, qtd FROM condicional2 WHERE ((devolvido = :pN) OR "
                "((COALESCE(qtd, 0) - COALESCE(qtd_devolvida, 0)) > 0)) AND codigo_produto = :pCodProd "
                "AND numero IN (SELECT numero FROM condicional1 WHERE (codigo_cliente = :pCod) AND "
                "(lancado = :pS)) ORDER BY numero, pk LIMIT 1 FOR UPDATE"),
            {{QStringLiteral("pN"), QStringLiteral("N")},
             {QStringLiteral("pCodProd"), *produto},
             {QStringLiteral("pCod"), e.codigoCliente},
             {QStringLiteral("pS"), QStringLiteral("S")}});
        if (aberta.rows() > 0) {
            const qint64 pk = aberta.integerOr(0, QStringLiteral("pk"), 0);
            // The whole consignment line is closed, qtd_devolvida becoming equal to qtd, whatever
            // quantity the deleted sale line had.
            c.exec(QStringLiteral("UPDATE condicional2 SET devolvido = :pS, data_devolucao = :pData, "
                                  "qtd_devolvida = qtd WHERE pk = :pPk"),
                   {{QStringLiteral("pS"), QStringLiteral("S")},
                    {QStringLiteral("pData"), e.hoje},
                    {QStringLiteral("pPk"), pk}});
            r.condicionalDevolvido = pk;
        }
    }
    // A salesperson or product removed from its register since keeps its name in the log; the
    // deletion is not refused for it.
    if (produto)
        c.exec(QStringLiteral(
                   "INSERT INTO logExclusoesVenda (codigo_vendedor, nome_vendedor, usuario, "
                   "codigo_produto, nome_produto, estacao) VALUES ((SELECT codigo FROM vendedores WHERE "
                   "codigo = :pVen), :pNomeVen, :pUsu, (SELECT codigo FROM produtos WHERE codigo = "
                   ":pProd), :pNomeProd, :pEst)"),
               {{QStringLiteral("pVen"), e.codigoVendedor ? QVariant(*e.codigoVendedor) : QVariant()},
                {QStringLiteral("pNomeVen"), Texto(e.nomeVendedor, 45)},
                {QStringLiteral("pUsu"), Texto(e.usuario, 45)},
                {QStringLiteral("pProd"), *produto},
                {QStringLiteral("pNomeProd"), Texto(linha.text(0, QStringLiteral("nome_produto")), 45)},
                {QStringLiteral("pEst"), e.estacao}});
    c.exec(QStringLiteral("DELETE FROM ") + t.sql(TabelaVenda::Vendas2) + QStringLiteral(" WHERE pk = :pPk"),
           {{QStringLiteral("pPk"), e.pk}});
    tr.commit();
    // Set only after the commit, so true means that all the steps took effect.
    r.excluida = true;
    return r;
}

} // namespace tulvar::pos
