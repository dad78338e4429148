/*
 * Creates, checks, saves and deletes one row of a product's unit conversions. The usual path is
 * NovaConversaoUn, the user's edits, ChecaConversaoUn, then GravaConversaoUn, which doesn't run
 * the check itself. Whether `chave` is filled decides between insert and update.
 */
#include "catalogue/ConversaoUnProduto.h"

#include "catalogue/ProdutoCadastro.h"

using namespace tulvar;

TConversaoUn NovaConversaoUn(qint64 produto, const QString& unidadeProduto) {
    TConversaoUn c;
    c.codigo_produto = produto;
    c.un = unidadeProduto;
    return c;
}

// Gives one refusal at a time, the unit before the quantities. A unit of blanks alone counts as
// missing.
std::optional<QString> ChecaConversaoUn(const TConversaoUn& c) {
    if (c.un_entrada.trimmed().isEmpty())
        return QStringLiteral("Favor Escolha uma Unidade de Compra para Converter!");
    if (!c.qtd_entrada || !c.qtd)
        return QStringLiteral("Informe a QTD que contem na Unidade de Medida Selecionada na compra");
    return std::nullopt;
}

// The row is const, so after an insert the caller must store the returned key in `chave`;
// otherwise a second save inserts the row again.
qint64 GravaConversaoUn(db::Connection& conexao, const TConversaoUn& c) {
    const auto valor = [](const std::optional<Decimal>& d) {
        return d ? QVariant::fromValue(*d) : QVariant();
    };
    // One set of parameters serves both statements, although the insert has no :pChave. A quantity
    // without a value is sent as an invalid QVariant.
    const db::Params p{{QStringLiteral("pCod"), c.codigo_produto},
                       {QStringLiteral("pUnE"), c.un_entrada},
                       {QStringLiteral("pQtdE"), valor(c.qtd_entrada)},
                       {QStringLiteral("pUn"), c.un},
                       {QStringLiteral("pQtd"), valor(c.qtd)},
                       {QStringLiteral("pOp"), c.operacao},
                       {QStringLiteral("pChave"), c.chave ? QVariant(*c.chave) : QVariant()}};
    // The new key comes back from the insert itself through `returning`, so no second query is
    // needed to find it.
    if (!c.chave)
        return ExecutaUsados(
                   conexao,
                   QStringLiteral(
                       "insert into produtos_conversao_un (codigo_produto, un_entrada, qtd_entrada, un, qtd, "
                       "operacao) values (:pCod, :pUnE, :pQtdE, :pUn, :pQtd, :pOp) returning chave"),
                   p)
            .integerOr(0, QStringLiteral("chave"), 0);
    ExecutaUsados(
        conexao,
        QStringLiteral(
            "update produtos_conversao_un set codigo_produto = :pCod, un_entrada = :pUnE, qtd_entrada = "
            ":pQtdE, un = :pUn, qtd = :pQtd, operacao = :pOp where chave = :pChave"),
        p);
    return *c.chave;
}

void ExcluiConversaoUn(db::Connection& conexao, qint64 chave) {
    ExecutaUsados(conexao, QStringLiteral("delete from produtos_conversao_un where chave = :pChave"),
                  {{QStringLiteral("pChave"), chave}});
}
