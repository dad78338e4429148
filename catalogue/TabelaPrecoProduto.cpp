/*
 * Reads the price table names and writes or deletes a product's price rows. A row's optional `pk`
 * decides between insert and update, and the save returns the key in both cases, so a caller can
 * keep it for the next save or a deletion. No transaction is opened here; grouping several changes
 * is up to the caller.
 */
#include "catalogue/TabelaPrecoProduto.h"

#include "catalogue/ProdutoCadastro.h"

using namespace tulvar;

QStringList NomesTabelasPreco(db::Connection& conexao) {
    const db::Result r = conexao.exec(QStringLiteral("select nome from NOME_TABELA_PRECO order by nome"));
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0);
    return l;
}

qint64 GravaPrecoTabela(db::Connection& conexao, const TPrecoTabela& t) {
    // An empty optional becomes a null column, which keeps a price not given apart from a price of
    // zero.
    const auto valor = [](const std::optional<Decimal>& d) {
        return d ? QVariant::fromValue(*d) : QVariant();
    };
    // One list serves both statements, although the insert has no `:pPk`. An empty table name is
    // stored as null, not as an empty text.
    const db::Params p{{QStringLiteral("pCod"), t.codigo_produto},
                       {QStringLiteral("pTabela"), t.tabela.isEmpty() ? QVariant() : QVariant(t.tabela)},
                       {QStringLiteral("pPreco"), valor(t.preco)},
                       {QStringLiteral("pQtd"), valor(t.qtd)},
                       {QStringLiteral("pPk"), t.pk ? QVariant(*t.pk) : QVariant()}};
    if (!t.pk)
        return ExecutaUsados(conexao,
                             QStringLiteral("insert into tabela_preco_produtos (codigo_produto, tabela, "
                                            "preco, qtd) values (:pCod, "
                                            ":pTabela, :pPreco, :pQtd) returning pk"),
                             p)
            .integerOr(0, QStringLiteral("pk"), 0);
    ExecutaUsados(
        conexao,
        QStringLiteral("update tabela_preco_produtos set codigo_produto = :pCod, tabela = :pTabela, preco = "
                       ":pPreco, qtd = :pQtd where pk = :pPk"),
        p);
    return *t.pk;
}

// Deleting a `pk` that does not exist removes nothing and is not an SQL error.
void ExcluiPrecoTabela(db::Connection& conexao, qint64 pk) {
    ExecutaUsados(conexao, QStringLiteral("delete from tabela_preco_produtos where pk = :pPk"),
                  {{QStringLiteral("pPk"), pk}});
}
