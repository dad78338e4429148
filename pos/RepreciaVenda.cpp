/*
 * Moves a sale's product lines between cash and credit prices in the station's work table.
 * RepreciaVenda reads the eligible lines with their price sources in one query, asks PrecoDaFonte
 * whether the current unit price is still one of the source's own, takes the new price from
 * PrecoDoTipo and writes the lines back in one UPDATE. TipoVendaPermitido stands apart: it settles
 * which kind of sale a customer may have, and RepreciaVenda does not check that again. Only the
 * lines are written here; the totals of the sale are not recomputed.
 */
#include "pos/RepreciaVenda.h"

#include "catalogue/PrecosProduto.h"
#include "pos/DadosPagamento.h"
#include "pos/LinhaVenda.h"
#include "pos/PagamentoVenda.h"

#include <QStringList>

namespace tulvar::pos {

namespace {

// A Postgres array literal of the values, NULL for none; the whole literal travels as one
// parameter, so no value ever becomes statement text.
template <class T, class F> QString Lista(const QList<T>& valores, F texto) {
    // The texts are joined without quotes or escapes, which suits numbers and the word NULL only;
    // a comma or brace inside a value would split it. The keys 3 and 7 give {3,7}.
    QStringList l;
    l.reserve(valores.size());
    for (const T& v : valores)
        l << texto(v);
    return QStringLiteral("{") + l.join(u',') + QStringLiteral("}");
}

// The bare word NULL is a null element in a Postgres array literal, so an absent total still holds
// its place in the list.
QString TextoDecimal(const std::optional<Decimal>& d) {
    return d ? d->toString() : QStringLiteral("NULL");
}

} // namespace

TParametrosRepreco ParametrosRepreco(const TParametros& venda, const QString& ModoArredondar,
                                     bool pagamentoAberto) {
    TParametrosRepreco p;
    p.recalculaValorVenda = venda.flag(QStringLiteral("recalcula_valor_venda")).value_or(false);
    p.promocaoAPrazo = venda.text(QStringLiteral("promocao_somente_avista")).trimmed() == u"S";
    p.pagamentoAberto = pagamentoAberto;
    p.ModoArredondar = ModoArredondar.trimmed();
    return p;
}

// On credit with no usable promotion, a credit price of zero counts as not set and the cash price
// is used: cash 10.00 and credit 0 give 10.00. With a promotion of 8.00 in force and credit at
// 11.00, a credit sale pays 8.00 if promocaoAPrazo is set and 11.00 otherwise.
Decimal PrecoDoTipo(const TFontePreco& f, bool prazo, bool promocaoAPrazo, const QDate& hoje) {
    const bool promocao = precos::PromocaoEmVigor(f.inicioPromocao, f.fimPromocao, hoje);
    const Decimal zero;
    if (!prazo)
        return promocao ? f.preco_promocao : f.preco_vista;
    if (promocaoAPrazo && promocao)
        return f.preco_promocao;
    return f.preco_prazo > zero ? f.preco_prazo : f.preco_vista;
}

// Both sides are rounded alike, so 10.00004 still matches a source price of 10. A typed price that
// happens to equal a source price cannot be told apart from it and follows the switch.
bool PrecoDaFonte(const TFontePreco& f, const Decimal& valorUn, const QDate& hoje) {
    auto quatro = [](const Decimal& d) { return d.rounded(4, Rounding::HalfEven); };
    const Decimal v = quatro(valorUn);
    // The promotion in force is the source's price too: a line entered at it follows the switch.
    return v == quatro(f.preco_vista) || v == quatro(f.preco_prazo) ||
           (precos::PromocaoEmVigor(f.inicioPromocao, f.fimPromocao, hoje) && v == quatro(f.preco_promocao));
}

QString TipoVendaPermitido(db::Connection& c, const QString& codigoCliente, const QString& tipo,
                           const std::function<void(const QString&)>& alerta) {
    const QString codigo = codigoCliente.trimmed();
    // Cash, or a sale with no customer code, needs no permission and is returned without touching
    // the database.
    if (tipo != u"P" || codigo.isEmpty())
        return tipo;
    bool ok = false;
    const qint64 cliente = codigo.toLongLong(&ok);
    if (!ok || PermiteVendaPrazo(c, cliente))
        return tipo;
    alerta(QString::fromUtf8(kPrazoProibido));
    return QStringLiteral("V");
}

int RepreciaVenda(db::Connection& c, const TTabelasVenda& t, const QString& tipo, const TParametrosRepreco& p,
                  const QDate& hoje, const std::function<void()>& aposLinha) {
    // A line pulled from a quote keeps the quote's prices; one whose quote item is gone, or whose
    // product is gone, has no price to follow and is left alone.
    const db::Result r = c.exec(
        QStringLiteral("SELECT i.pk, i.qtd, i.valor_un, i.valor_total, pr.custo, pr.data_inicio_promocao, "
                       "pr.data_fim_promocao, pr.usa_tabela_preco, "
                       "CASE WHEN i.pk_orcamentos2 IS NULL THEN pr.preco_vista ELSE o.valor_un_vista END "
                       "AS preco_vista, "
                       "CASE WHEN i.pk_orcamentos2 IS NULL THEN pr.preco_prazo ELSE o.valor_un_prazo END "
                       "AS preco_prazo, "
                       "CASE WHEN i.pk_orcamentos2 IS NULL THEN pr.preco_promocao ELSE o.valor_un_vista END "
                       "AS preco_promocao FROM ") +
        t.sql(TabelaVenda::Vendas2) +
        QStringLiteral(" i JOIN produtos pr ON pr.codigo = i.codigo_produto "
                       "LEFT JOIN orcamentos2 o ON o.pk = i.pk_orcamentos2 "
                       "WHERE i.pk_orcamentos2 IS NULL OR o.pk IS NOT NULL ORDER BY i.pk"));
    const bool prazo = tipo == u"P";
    // The price follows unless the dialog is open without leave to change prices.
    const bool trocaPreco = p.recalculaValorVenda || !p.pagamentoAberto;
    QList<qint64> pks;
    // These lists run in parallel with pks: the same position in each belongs to the same line, so
    // every pass must append to all four. unnest fills a shorter array with nulls, which would
    // then be written to the wrong lines.
    QList<std::optional<Decimal>> precos, totais, custos;
    for (int i = 0; i < r.rows(); ++i) {
        TFontePreco f;
        f.custo = r.decimalOr(i, QStringLiteral("custo"));
        f.preco_vista = r.decimalOr(i, QStringLiteral("preco_vista"));
        f.preco_prazo = r.decimalOr(i, QStringLiteral("preco_prazo"));
        f.preco_promocao = r.decimalOr(i, QStringLiteral("preco_promocao"));
        f.inicioPromocao = r.date(i, QStringLiteral("data_inicio_promocao"));
        f.fimPromocao = r.date(i, QStringLiteral("data_fim_promocao"));
        f.usaTabelaPreco = r.text(i, QStringLiteral("usa_tabela_preco")).trimmed() == u"S";
        Decimal valorUn = r.decimalOr(i, QStringLiteral("valor_un"));
        // A product without the setting counts as one without price lists.
        if (!f.usaTabelaPreco && trocaPreco && PrecoDaFonte(f, valorUn, hoje))
            valorUn = PrecoDoTipo(f, prazo, p.promocaoAPrazo, hoje);
        // The line's own discount is not taken off here.
        std::optional<Decimal> total = r.decimal(i, QStringLiteral("valor_total"));
        // The total is worked out even when the price stayed: a quantity of 3 at 10.50 hands 31.50
        // to the mode. When the mode gives no value, the stored total, null included, is written
        // back.
        if (const auto novo =
                TotalPeloModo(p.ModoArredondar, r.decimalOr(i, QStringLiteral("qtd")) * valorUn))
            total = novo;
        pks << r.integerOr(i, QStringLiteral("pk"), 0);
        precos << valorUn;
        totais << total;
        // The cost comes from the product, also for a line pulled from a quote.
        custos << f.custo;
        // At this point nothing has been written, so a callback that reads the work table still
        // finds the old prices.
        if (aposLinha)
            aposLinha();
    }
    if (pks.isEmpty())
        return 0;
    // unnest turns the arrays back into rows by position, and each row finds its line by pk. Being
    // a single statement, it changes all the lines or, on an error, none.
    c.exec(
        QStringLiteral("UPDATE ") + t.sql(TabelaVenda::Vendas2) +
            QStringLiteral(" AS i SET valor_un = n.valor_un, valor_total = n.valor_total, custo_un = n.custo "
                           "FROM unnest(:pPk::bigint[], :pVu::numeric[], :pVt::numeric[], :pCu::numeric[]) "
                           "AS n(pk, valor_un, valor_total, custo) WHERE i.pk = n.pk"),
        {{QStringLiteral("pPk"), Lista(pks, [](qint64 v) { return QString::number(v); })},
         {QStringLiteral("pVu"), Lista(precos, TextoDecimal)},
         {QStringLiteral("pVt"), Lista(totais, TextoDecimal)},
         {QStringLiteral("pCu"), Lista(custos, TextoDecimal)}});
    return int(pks.size());
}

} // namespace tulvar::pos
