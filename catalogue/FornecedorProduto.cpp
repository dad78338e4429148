/*
 * Looks up supplier names and keeps the rows that link a product to a supplier's own code for it.
 * The presence of pk alone decides between insert and update, and the pk returned by an insert is
 * what later changes and the deletion need.
 */
#include "catalogue/FornecedorProduto.h"

#include "catalogue/ProdutoCadastro.h"

using namespace tulvar;

std::optional<QString> NomeFornecedor(db::Connection& conexao, qint64 codigo) {
    const db::Result r =
        ExecutaUsados(conexao, QStringLiteral("select nome from fornecedores where codigo = :nCod"),
                      {{QStringLiteral("nCod"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    return r.text(0, QStringLiteral("nome"));
}

qint64 GravaFornecedorProduto(db::Connection& conexao, const TFornecedorProduto& f) {
    // One parameter set serves both statements, though the insert does not name pPk. A missing
    // supplier code is passed as an empty QVariant, and the name is cut to 60 characters.
    const db::Params p{
        {QStringLiteral("pCod"), f.codigo_produto},
        {QStringLiteral("pForn"), f.codigo_fornecedor ? QVariant(*f.codigo_fornecedor) : QVariant()},
        {QStringLiteral("pNome"), f.nome_fornecedor.left(60)},
        {QStringLiteral("pCodForn"), f.codigo_produto_fornecedor},
        {QStringLiteral("pPk"), f.pk ? QVariant(*f.pk) : QVariant()}};
    // "returning pk" brings back the key the database gave the new row.
    if (!f.pk)
        return ExecutaUsados(
                   conexao,
                   QStringLiteral(
                       "insert into produto_fornecedor (codigo_produto, codigo_fornecedor, nome_fornecedor, "
                       "codigo_produto_fornecedor) values (:pCod, :pForn, :pNome, :pCodForn) returning pk"),
                   p)
            .integerOr(0, QStringLiteral("pk"), 0);
    ExecutaUsados(
        conexao,
        QStringLiteral("update produto_fornecedor set codigo_produto = :pCod, codigo_fornecedor = :pForn, "
                       "nome_fornecedor = :pNome, codigo_produto_fornecedor = :pCodForn where pk = :pPk"),
        p);
    return *f.pk;
}

void ExcluiFornecedorProduto(db::Connection& conexao, qint64 pk) {
    ExecutaUsados(conexao, QStringLiteral("delete from produto_fornecedor where pk = :pPk"),
                  {{QStringLiteral("pPk"), pk}});
}
