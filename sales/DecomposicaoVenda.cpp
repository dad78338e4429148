/*
 * Keeps the breakdown of a sale line by colour and size (vendas_grade) or by lot (vendas_lote).
 * ModoDecomposicao decides from the line's flags whether it is read-only, open for entry or open
 * for returned quantities. Rows are added and deleted only while the sale is not booked, a
 * condition tested inside the statement that writes. The methods returning an optional text give
 * nullopt on success and otherwise the message for the user.
 */
#include "sales/DecomposicaoVenda.h"

using namespace tulvar;

namespace tulvar::sales {

namespace {

// Both tables have pk, numero, qtd and qtd_devolvida, which lets the delete and the returned
// quantity share one statement with just the table name swapped.
QString Tabela(TTipoDecomposicao t) {
    return t == TTipoDecomposicao::Grade ? QStringLiteral("vendas_grade") : QStringLiteral("vendas_lote");
}
const QString kVendaJaLancada = QString::fromUtf8("Venda Já Lançada !");
QVariant Opcional(const std::optional<qint64>& v) {
    return v ? QVariant(*v) : QVariant();
}

} // namespace

TModoDecomposicao ModoDecomposicao(const TLinhaDecomposicao& l) {
    // The returned flag is tested first and wins over the booking flag: a line with devolvido "S"
    // is read-only even if lancado is "N". A lancado other than "N", blank included, leads to
    // Devolucao.
    if (l.devolvido == QLatin1String("S"))
        return TModoDecomposicao::SoLeitura;
    if (l.lancado == QLatin1String("N"))
        return TModoDecomposicao::Entrada;
    return TModoDecomposicao::Devolucao;
}

db::Result LinhasDecomposicao(db::Connection& c, TTipoDecomposicao tipo, const TLinhaDecomposicao& l) {
    const db::Params p{{QStringLiteral("pProd"), l.codigo_produto},
                       {QStringLiteral("pNum"), l.numero},
                       {QStringLiteral("pPk"), l.pk}};
    // The left joins keep a row whose colour or size is null or no longer registered; its names
    // and image just come back null.
    if (tipo == TTipoDecomposicao::Grade)
        return c.exec(
            QStringLiteral("select g.pk, g.numero, g.codigo_produto, g.codigo_cor, g.codigo_tamanho, g.qtd, "
                           "g.qtd_devolvida, g.vendas2_pk, t.nome as nome_tamanho, ' ' as figura, "
                           "c.nome as nome_cor, c.imagem from vendas_grade g left join tamanhos t on "
                           "t.codigo = g.codigo_tamanho left join cores c on c.codigo = g.codigo_cor where "
                           "g.codigo_produto = :pProd and g.numero = :pNum and g.vendas2_pk = :pPk "
                           "order by g.pk"),
            p);
    return c.exec(
        QStringLiteral("select pk, numero, codigo_produto, lote, lote_pk, validade, qtd, qtd_devolvida, "
                       "vendas2_pk from vendas_lote where codigo_produto = :pProd and numero = :pNum and "
                       "vendas2_pk = :pPk order by pk"),
        p);
}

db::Result LotesComEstoqueLinha(db::Connection& c, qint64 produto) {
    // Orders by expiry date, so the lot that expires soonest comes first; pk settles equal dates,
    // and lots without stock are left out.
    return c.exec(
        QStringLiteral("select pk, lote, validade, qtd from produto_lote where codigo_produto = :pProd "
                       "and qtd > 0 order by validade, pk"),
        {{QStringLiteral("pProd"), produto}});
}

db::Result ListaCoresDecomposicao(db::Connection& c) {
    return c.exec(QStringLiteral("select codigo, nome, imagem from cores order by nome"));
}

db::Result ListaTamanhosDecomposicao(db::Connection& c) {
    return c.exec(QStringLiteral("select codigo, nome from tamanhos order by codigo"));
}

std::optional<QString> IncluiGradeDecomposicao(db::Connection& c, const TLinhaDecomposicao& l,
                                               std::optional<qint64> cor, std::optional<qint64> tamanho,
                                               const std::optional<Decimal>& qtd) {
    if (!qtd || qtd->isZero())
        return QString::fromUtf8("Quantidade não foi Informada!");
    // The insert takes its values from a select that yields a row only while the sale has lancado
    // 'N'. Once it is booked nothing is inserted, "returning pk" comes back empty and the message
    // below results. The casts are needed because bare parameters in a select list have no column
    // to take their type from, above all when colour or size is null.
    const db::Result r = c.exec(
        QStringLiteral("insert into vendas_grade (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd, "
                       "vendas2_pk) select :pNum::integer, :pProd::bigint, :pCor::integer, :pTam::integer, "
                       ":pQtd::integer, "
                       ":pPk::integer where exists (select 1 from "
                       "vendas1 where numero = :pNum and lancado = 'N') returning pk"),
        {{QStringLiteral("pNum"), l.numero},
         {QStringLiteral("pProd"), l.codigo_produto},
         {QStringLiteral("pCor"), Opcional(cor)},
         {QStringLiteral("pTam"), Opcional(tamanho)},
         // The column keeps whole pieces.
         {QStringLiteral("pQtd"), qint64(qtd->toInt64(Rounding::Truncate))},
         {QStringLiteral("pPk"), l.pk}});
    if (r.isEmpty())
        return kVendaJaLancada;
    return std::nullopt;
}

std::optional<QString> IncluiLoteDecomposicao(db::Connection& c, const TLinhaDecomposicao& l,
                                              std::optional<qint64> lotePk,
                                              const std::optional<Decimal>& qtd) {
    // The lot is checked before the quantity, so with both missing the user is told about the lot
    // first.
    if (!lotePk)
        return QString::fromUtf8("Lote não foi selecionado!");
    if (!qtd || *qtd <= Decimal())
        return QString::fromUtf8("Quantidade não foi selecionada!");
    const db::Result lote =
        c.exec(QStringLiteral("select lote, validade, qtd from produto_lote where pk = :pLote"),
               {{QStringLiteral("pLote"), *lotePk}});
    // A lot deleted meanwhile gets the same message as one with too little stock. Equality passes:
    // from a lot holding 5, a quantity of 5 is accepted and 5.5 refused. The stock is only
    // compared here, not reduced.
    if (lote.isEmpty() || lote.decimalOr(0, QStringLiteral("qtd")) < *qtd)
        return QString::fromUtf8("Quantidade Superior a Disponível No Estoque, Impossivel Continuar!");
    // Lot text and expiry date are copied from produto_lote into the sale's row, so later changes
    // to the lot do not alter it. A lot without an expiry date stores null. The booking condition
    // works as in IncluiGradeDecomposicao.
    const db::Result r = c.exec(
        QStringLiteral(
            "insert into vendas_lote (numero, codigo_produto, lote, lote_pk, validade, qtd, vendas2_pk) "
            "select :pNum::integer, :pProd::bigint, :pLoteTxt::varchar, :pLote::integer, :pVal::date, "
            ":pQtd::numeric, :pPk::integer where exists (select 1 from "
            "vendas1 where numero = :pNum and lancado = 'N') returning pk"),
        {{QStringLiteral("pNum"), l.numero},
         {QStringLiteral("pProd"), l.codigo_produto},
         {QStringLiteral("pLoteTxt"), lote.text(0, QStringLiteral("lote"))},
         {QStringLiteral("pLote"), *lotePk},
         {QStringLiteral("pVal"), lote.date(0, QStringLiteral("validade"))
                                      ? QVariant(*lote.date(0, QStringLiteral("validade")))
                                      : QVariant()},
         {QStringLiteral("pQtd"), QVariant::fromValue(*qtd)},
         {QStringLiteral("pPk"), l.pk}});
    if (r.isEmpty())
        return kVendaJaLancada;
    return std::nullopt;
}

bool ExcluiDecomposicao(db::Connection& c, TTipoDecomposicao tipo, qint64 pk) {
    // The table name cannot be a bound parameter, so it is put into the text. The alias d lets the
    // subquery find the sale through the row's own numero, so the caller passes just the pk. False
    // means that no such row exists or that its sale is already booked.
    const QString t = db::identifier(Tabela(tipo));
    return c.exec(QStringLiteral("delete from ") + t +
                      QStringLiteral(" d where d.pk = :pPk and exists (select 1 from "
                                     "vendas1 v where v.numero = d.numero and "
                                     "v.lancado = 'N')"),
                  {{QStringLiteral("pPk"), pk}})
               .affected() > 0;
}

std::optional<QString> GravaQtdDevolvidaDecomposicao(db::Connection& c, TTipoDecomposicao tipo, qint64 pk,
                                                     const std::optional<Decimal>& qtdDevolvida) {
    const QString t = db::identifier(Tabela(tipo));
    // An absent quantity skips the comparison and clears the column to null.
    if (qtdDevolvida) {
        const db::Result r =
            c.exec(QStringLiteral("select qtd from ") + t + QStringLiteral(" where pk = :pPk"),
                   {{QStringLiteral("pPk"), pk}});
        // Returning everything is allowed: of 3 sold, 3 passes and 4 is refused.
        if (r.decimalOr(0, QStringLiteral("qtd")) < *qtdDevolvida)
            return QString::fromUtf8("Quantidade devolvida superior que á atual, impossível continuar!");
    }
    // Carries no condition on lancado, unlike the insert and the delete, because returned
    // quantities belong to sales already booked. The caller has to consult ModoDecomposicao first.
    c.exec(QStringLiteral("update ") + t + QStringLiteral(" set qtd_devolvida = :pQtd where pk = :pPk"),
           {{QStringLiteral("pQtd"), qtdDevolvida ? QVariant::fromValue(*qtdDevolvida) : QVariant()},
            {QStringLiteral("pPk"), pk}});
    return std::nullopt;
}

} // namespace tulvar::sales
