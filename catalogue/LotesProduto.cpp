/*
 * Checks, saves and deletes the lot rows of a product. The functions do not call each other, so
 * the caller keeps the order: ChecaLote before GravaLote, and RecusaExclusaoLote before
 * ExcluiLote. A refusal comes back as a message for the user, and nothing has been written at that
 * point.
 */
#include "catalogue/LotesProduto.h"

#include "catalogue/ProdutoCadastro.h"

using namespace tulvar;

// The first failing check ends the function, so the user gets one warning at a time. An empty
// optional means the row may be saved.
std::optional<TFalhaLote> ChecaLote(const TLoteProduto& l) {
    if (l.lote.trimmed().isEmpty())
        return TFalhaLote{QStringLiteral("Lote não foi Informada!"), QStringLiteral("lote")};
    if (!l.validade || !l.validade->isValid())
        return TFalhaLote{QStringLiteral("Validade não foi Informada!"), QStringLiteral("validade")};
    // A missing quantity and a zero one are refused alike; the sign is not examined.
    if (!l.qtd || l.qtd->isZero())
        return TFalhaLote{QStringLiteral("Quantidade não foi Informada!"), QStringLiteral("qtd_lote")};
    return std::nullopt;
}

qint64 GravaLote(db::Connection& conexao, const TLoteProduto& l) {
    // One parameter list feeds both statements, though :pPk occurs only in the update. Missing
    // dates and quantities are bound as null.
    const db::Params p{{QStringLiteral("pCod"), l.codigo_produto},
                       {QStringLiteral("pLote"), l.lote.toUpper()},
                       {QStringLiteral("pVal"), l.validade ? QVariant(*l.validade) : QVariant()},
                       {QStringLiteral("pQtd"), l.qtd ? QVariant::fromValue(*l.qtd) : QVariant()},
                       {QStringLiteral("pPk"), l.pk ? QVariant(*l.pk) : QVariant()}};
    // The presence of pk alone chooses between insert and update. An insert takes its new key from
    // the returning clause.
    if (!l.pk)
        return ExecutaUsados(conexao,
                             QStringLiteral("insert into produto_lote (codigo_produto, lote, validade, qtd) "
                                            "values (:pCod, :pLote, "
                                            ":pVal, :pQtd) returning pk"),
                             p)
            .integerOr(0, QStringLiteral("pk"), 0);
    ExecutaUsados(
        conexao,
        QStringLiteral("update produto_lote set codigo_produto = :pCod, lote = :pLote, validade = :pVal, "
                       "qtd = :pQtd where pk = :pPk"),
        p);
    return *l.pk;
}

// Purchase entries are looked at first, and sales only when there are none, so a lot with both
// reports just its entries. The lot code is compared exactly as passed: GravaLote stores "ab1" as
// "AB1", so pass the code as it is stored.
QString RecusaExclusaoLote(db::Connection& conexao, qint64 produto, const QString& lote) {
    const db::Params p{{QStringLiteral("wCOD"), produto}, {QStringLiteral("wL"), lote}};
    const db::Result entradas = ExecutaUsados(
        conexao,
        QStringLiteral(
            "select numero from entrad_lote where codigo_produto =:wCOD AND LOTE =:wL order by pk"),
        p);
    if (!entradas.isEmpty())
        return QStringLiteral(
                   "Existe entrada(s) deste lote, impossivel excluir!\rPara continuar estorne e exclua a "
                   "entrada! Nº Entrada .: ") +
               NumerosDocumentos(entradas);
    const db::Result vendas = ExecutaUsados(
        conexao,
        QStringLiteral(
            "select numero from vendas_lote where codigo_produto =:wCOD AND LOTE =:wL order by pk"),
        p);
    if (!vendas.isEmpty())
        return QStringLiteral(
                   "Existe venda(s) deste lote, impossivel excluir!\rPara continuar estorne e exclua a "
                   "venda! Nº Venda .: ") +
               NumerosDocumentos(vendas);
    return QString();
}

// Does no check of its own. A pk that matches no row deletes nothing and raises no SQL error.
void ExcluiLote(db::Connection& conexao, qint64 pk) {
    ExecutaUsados(conexao, QStringLiteral("delete from produto_lote where pk = :pPk"),
                  {{QStringLiteral("pPk"), pk}});
}
