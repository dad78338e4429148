/*
 * Keeps a product's quantities by size and colour in produto_grade and compares their sum with the
 * sum by lot. IncluiGrade adds to a matching row or creates one, and AlteraGrade replaces a
 * quantity; neither touches produtos.estoque, whereas ExcluiGrade takes the row's quantity out of
 * it. ExcluiGrade makes no check of its own, so RecusaExclusaoGrade has to be asked first.
 * TotaisLoteGrade feeds DecideTotaisLoteGrade, which works without the database and answers with a
 * stock figure or a refusal.
 */
#include "catalogue/GradeProduto.h"

#include "catalogue/ProdutoCadastro.h"

using namespace tulvar;

namespace {

// An absent code becomes an empty QVariant, so that the column gets null and not 0.
QVariant CodigoOuNulo(const std::optional<qint64>& c) {
    return c ? QVariant(*c) : QVariant();
}

} // namespace

TInclusaoGrade IncluiGrade(db::Connection& conexao, qint64 produto, std::optional<qint64> tamanho,
                           std::optional<qint64> cor, qint64 qtd) {
    if (!tamanho && !cor)
        return TInclusaoGrade::NadaEscolhido;
    QString filtro;
    if (tamanho && cor)
        filtro = QStringLiteral(" and codigo_tamanho = :pTam and codigo_cor = :pCor");
    else if (tamanho)
        filtro = QStringLiteral(" and codigo_tamanho = :pTam");
    else
        filtro = QStringLiteral(" and codigo_cor = :pCor");
    const db::Params p{{QStringLiteral("pCod"), produto},
                       {QStringLiteral("pTam"), CodigoOuNulo(tamanho)},
                       {QStringLiteral("pCor"), CodigoOuNulo(cor)},
                       {QStringLiteral("pQtd"), qtd}};
    // Under read committed each statement sees what was committed before it began. A station that
    // waited for the product's lock therefore finds the row the other one has just inserted, and
    // adds to it.
    db::Transaction t(conexao, db::Isolation::ReadCommitted);
    // The product's row is the lock that keeps two stations from adding the same pair twice.
    ExecutaUsados(conexao, QStringLiteral("select codigo from produtos where codigo = :pCod for update"), p);
    const db::Result achado =
        ExecutaUsados(conexao,
                      QStringLiteral("select pk from produto_grade where codigo_produto = :pCod") + filtro +
                          QStringLiteral(" order by pk limit 1"),
                      p);
    TInclusaoGrade r;
    if (achado.isEmpty()) {
        ExecutaUsados(
            conexao,
            QStringLiteral("insert into produto_grade (codigo_produto, codigo_tamanho, codigo_cor, qtd) "
                           "values (:pCod, :pTam, :pCor, :pQtd)"),
            p);
        r = TInclusaoGrade::Nova;
    } else {
        // coalesce makes a null quantity count as 0; without it null plus the new quantity would
        // stay null.
        ExecutaUsados(
            conexao,
            QStringLiteral("update produto_grade set qtd = coalesce(qtd, 0) + :pQtd where pk = :pPk"),
            {{QStringLiteral("pQtd"), qtd},
             {QStringLiteral("pPk"), achado.integerOr(0, QStringLiteral("pk"), 0)}});
        r = TInclusaoGrade::Somada;
    }
    // The row lock is held until here, so the search and the write belong to one step for other
    // stations.
    t.commit();
    return r;
}

void AlteraGrade(db::Connection& conexao, qint64 pk, qint64 qtd) {
    ExecutaUsados(conexao, QStringLiteral("update produto_grade set qtd = :pQtd where pk = :pPk"),
                  {{QStringLiteral("pQtd"), qtd}, {QStringLiteral("pPk"), pk}});
}

// An empty answer means that nothing refuses the deletion, which is also the answer for a row that
// no longer exists. Entries are looked at before sales, so a row with both names only the entries.
QString RecusaExclusaoGrade(db::Connection& conexao, qint64 pk) {
    const db::Result g = ExecutaUsados(
        conexao,
        QStringLiteral(
            "select codigo_produto, codigo_cor, codigo_tamanho from produto_grade where pk = :pPk"),
        {{QStringLiteral("pPk"), pk}});
    if (g.isEmpty())
        return QString();
    const db::Params p{
        {QStringLiteral("wCOD"), CodigoOuNulo(g.integer(0, QStringLiteral("codigo_produto")))},
        {QStringLiteral("wCOR"), CodigoOuNulo(g.integer(0, QStringLiteral("codigo_cor")))},
        {QStringLiteral("wTAM"), CodigoOuNulo(g.integer(0, QStringLiteral("codigo_tamanho")))}};
    // "is not distinct from": a row without colour is still the one a sale without colour used.
    const QString onde = QStringLiteral(" where codigo_produto = :wCOD and codigo_cor is not distinct from "
                                        "cast(:wCOR as integer) and codigo_tamanho is not distinct from "
                                        "cast(:wTAM as integer) order by pk");
    const db::Result entradas =
        ExecutaUsados(conexao, QStringLiteral("select numero from entrad_grade") + onde, p);
    if (!entradas.isEmpty())
        return QStringLiteral(
                   "Existe entrada(s) desta grade, impossivel excluir!\rPara continuar estorne e exclua a "
                   "entrada! Nº Entrada .: ") +
               NumerosDocumentos(entradas);
    const db::Result vendas =
        ExecutaUsados(conexao, QStringLiteral("select numero from vendas_grade") + onde, p);
    if (!vendas.isEmpty())
        return QStringLiteral(
                   "Existe venda(s) desta grade, impossivel excluir!\rPara continuar estorne e exclua a "
                   "venda! Nº Venda .: ") +
               NumerosDocumentos(vendas);
    return QString();
}

void ExcluiGrade(db::Connection& conexao, qint64 pk) {
    const db::Params p{{QStringLiteral("pPk"), pk}};
    db::Transaction t(conexao, db::Isolation::ReadCommitted);
    // The stock is reduced before the delete because the update reads the quantity from the row
    // about to go: a stock of 10 and a quantity of 3 leave 7. Both statements share a transaction,
    // so the stock cannot change without the row disappearing.
    ExecutaUsados(
        conexao,
        QStringLiteral("update produtos set estoque = coalesce(estoque, 0) - coalesce(g.qtd, 0) "
                       "from produto_grade g where g.pk = :pPk and produtos.codigo = g.codigo_produto"),
        p);
    ExecutaUsados(conexao, QStringLiteral("delete from produto_grade where pk = :pPk"), p);
    t.commit();
}

TTotaisLoteGrade TotaisLoteGrade(db::Connection& conexao, qint64 produto) {
    const db::Params p{{QStringLiteral("nCOD"), produto}};
    TTotaisLoteGrade t;
    // SUM over no rows is null, which is read as zero here. PostgreSQL folds the unquoted QTD to
    // lower case, hence the name "qtd".
    t.grade = ExecutaUsados(
                  conexao,
                  QStringLiteral("SELECT SUM(QTD) AS QTD FROM PRODUTO_GRADE WHERE CODIGO_PRODUTO =:nCOD"), p)
                  .decimalOr(0, QStringLiteral("qtd"), Decimal());
    t.lote = ExecutaUsados(
                 conexao,
                 QStringLiteral("SELECT SUM(QTD) AS QTD FROM PRODUTO_LOTE WHERE CODIGO_PRODUTO =:nCOD"), p)
                 .decimalOr(0, QStringLiteral("qtd"), Decimal());
    return t;
}

TDecisaoTotais DecideTotaisLoteGrade(bool controlaGrade, bool controlaLote, const TTotaisLoteGrade& totais) {
    TDecisaoTotais d;
    // With both controls on, the sums must agree: 12 by grade and 10 by lot is refused, 12 and 12
    // gives a stock of 12. A refusal leaves estoque unset.
    if (controlaGrade && controlaLote) {
        if (totais.grade > totais.lote)
            d.recusa = QStringLiteral("Quantidade Grade superior que Lote, Verifique!");
        else if (totais.lote > totais.grade)
            d.recusa = QStringLiteral("Quantidade Lote superior que Grade, Verifique!");
        else
            d.estoque = totais.grade;
    } else if (controlaGrade) {
        d.estoque = totais.grade;
    } else if (controlaLote) {
        d.estoque = totais.lote;
    }
    // With neither control on, both fields keep their initial values.
    return d;
}
