/*
 * Turns the stored lines of a note into document items. One query loads the lines, and four header
 * amounts are then split over them. A single loop fills each item with its product data, shares
 * and approximate tax, and passes it to ImpostosItemNFe together with the running sums. Shares and
 * lines are matched by index, so both lists must keep the order the query gave.
 */
#include "nfe/ItensDocumentoNFe.h"

#include "nfe/ImpostosItemDocumentoNFe.h"

using namespace tulvar;

namespace nfe {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A null column counts as zero, so the arithmetic on the lines needs no null checks.
Decimal Dec(const db::Result& r, int i, const char* coluna) {
    return r.decimal(i, QString::fromLatin1(coluna)).value_or(Decimal());
}
QString Txt(const db::Result& r, int i, const char* coluna) {
    return r.text(i, QString::fromLatin1(coluna));
}
// Tests for null before reading, so a caller can tell a missing value from an empty text.
std::optional<QString> TxtNulo(const db::Result& r, int i, const char* coluna) {
    const QString c = QString::fromLatin1(coluna);
    if (r.isNull(i, c))
        return std::nullopt;
    return r.text(i, c);
}

// The note's lines in their order, each with its product (matched by code as text) and the NCM
// row of its code (the one without exception first).
QList<TLinhaItemNFe> LeLinhas(db::Connection& c, qint64 numero, int loja) {
    // Both codes are compared as text, so a line whose code is not a number cannot break the join.
    // The left joins keep lines that have no product or no NCM row, and the lateral `limit 1`
    // stops an NCM with several exceptions from repeating the line as extra items.
    const auto r = c.exec(
        S("select n.*, p.codigo as p_codigo, p.codigo_ean as p_codigo_ean, "
          "p.\"infadicionais\" as p_infadicionais, p.produto_especifico as p_produto_especifico, "
          "p.codigo_anp as p_codigo_anp, p.desc_anp as p_desc_anp, "
          "p.classifica_origem as p_classifica_origem, t.aliq_nac as t_aliq_nac, t.paliq_est as t_paliq_est "
          "from nota2 n "
          "left join produtos p on p.codigo::text = n.codigo_produto::text "
          "left join lateral (select aliq_nac, paliq_est from ncm where ncm.ncm = n.ncm "
          "order by ex nulls first, pk limit 1) t on true "
          "where n.numero = :wN and n.loja = :wL order by n.pk"),
        {{S("wN"), numero}, {S("wL"), loja}});
    QList<TLinhaItemNFe> linhas;
    for (int i = 0; i < r.rows(); ++i) {
        TLinhaItemNFe l;
        l.codigo_produto = Txt(r, i, "codigo_produto");
        // Null becomes empty here, which makes Produto fall back to `codigo_produto`.
        l.codigo_importado = TxtNulo(r, i, "codigo_importado").value_or(QString());
        l.nome_produto = Txt(r, i, "nome_produto");
        l.ncm = Txt(r, i, "ncm");
        l.cest = Txt(r, i, "cest");
        l.cfop = Txt(r, i, "cfop");
        l.un = Txt(r, i, "un");
        l.qtd = Dec(r, i, "qtd");
        l.valor_un = Dec(r, i, "valor_un");
        l.regra.valor_total = Dec(r, i, "valor_total");
        l.regra.p_s = Txt(r, i, "p_s");
        l.numero_pedido = Txt(r, i, "numero_pedido");
        l.numero_item_pedido = Txt(r, i, "numero_item_pedido");
        l.regra.cst_icms = Txt(r, i, "cst_icms");
        l.regra.reducao = Dec(r, i, "reducao");
        l.regra.icms = Dec(r, i, "icms");
        l.regra.base_icms = Dec(r, i, "base_icms");
        l.p_credsn = Dec(r, i, "p_credsn");
        l.regra.icms_subst = Dec(r, i, "icms_subst");
        l.regra.porc_subst = Dec(r, i, "porc_subst");
        l.mva_ajustado = Dec(r, i, "mva_ajustado");
        l.regra.base_subs = Dec(r, i, "base_subs");
        l.regra.valor_subs = Dec(r, i, "valor_subs");
        l.pdif = Dec(r, i, "pdif");
        l.vdif = Dec(r, i, "vdif");
        l.valor_base_uf_dest = Dec(r, i, "valor_base_uf_dest");
        l.perc_fundo_pobreza = Dec(r, i, "perc_fundo_pobreza");
        l.perc_aliq_int_uf_dest = Dec(r, i, "perc_aliq_int_uf_dest");
        l.perc_aliq_uf_envolvidas = Dec(r, i, "perc_aliq_uf_envolvidas");
        l.perc_partilha_uf_dest = Dec(r, i, "perc_partilha_uf_dest");
        l.valor_fundo_pobreza = Dec(r, i, "valor_fundo_pobreza");
        l.total_icms_recolhido_dest = Dec(r, i, "total_icms_recolhido_dest");
        l.valor_partilha_uf_remetente = Dec(r, i, "valor_partilha_uf_remetente");
        l.cst_pis = Txt(r, i, "cst_pis");
        l.pis = Dec(r, i, "pis");
        l.cst_cofins = Txt(r, i, "cst_cofins");
        l.cofins = Dec(r, i, "cofins");
        l.regra.cst_ipi = Txt(r, i, "cst_ipi");
        l.regra.ipi_tipo_calculo = Txt(r, i, "ipi_tipo_calculo");
        l.regra.base_ipi = Dec(r, i, "base_ipi");
        l.regra.ipi = Dec(r, i, "ipi");
        l.regra.ipi_qtd_un_padrao = Dec(r, i, "ipi_qtd_un_padrao");
        l.regra.ipi_valor_un = Dec(r, i, "ipi_valor_un");
        l.regra.valor_ipi = Dec(r, i, "valor_ipi");
        l.cenq_ipi = Txt(r, i, "cenq_ipi");
        l.regra.reducao_issqn = Dec(r, i, "reducao_issqn");
        l.cst_issqn = Txt(r, i, "cst_issqn");
        l.issqn = Dec(r, i, "issqn");
        l.codigo_servico = Txt(r, i, "codigo_servico");
        // The join matches on this column, so a null can only mean that no product was found.
        l.produtoEncontrado = !r.isNull(i, S("p_codigo"));
        l.codigo_ean = TxtNulo(r, i, "p_codigo_ean");
        l.infAdicionais = TxtNulo(r, i, "p_infadicionais");
        l.produto_especifico = Txt(r, i, "p_produto_especifico");
        l.codigo_anp = Txt(r, i, "p_codigo_anp");
        l.desc_anp = Txt(r, i, "p_desc_anp");
        l.classifica_origem = Txt(r, i, "p_classifica_origem");
        // Both rates stay optional, so a missing NCM row remains distinct from a stored rate of
        // zero until Aproximado treats the two alike.
        l.aliq_nac = r.decimal(i, S("t_aliq_nac"));
        l.paliq_est = r.decimal(i, S("t_paliq_est"));
        linhas << l;
    }
    return linhas;
}

// The shares of a header amount over the lines, in cents: each line's part of the products' value,
// the excess taken off where the running total passes the amount, the shortfall added to the last
// line; so they always add up to the amount.
QList<Decimal> Rateio(const QList<TLinhaItemNFe>& linhas, const Decimal& valor, const Decimal& produtos) {
    QList<Decimal> partes(linhas.size(), Decimal());
    // A zero or negative amount is not shared out: every line keeps the zero share set above.
    if (valor.sign() <= 0)
        return partes;
    const Decimal h = CentavosNFe(valor);
    Decimal soma;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        Decimal s;
        // Without a products' value there is nothing to divide by. Each line then starts from a
        // zero share, and the last one receives the whole amount through the shortfall step.
        if (produtos.sign() > 0)
            s = (linhas[i].regra.valor_total * valor).divided(produtos, 2, Rounding::HalfEven);
        // Two cases show the correction. 10.00 over three equal lines gives 3.33 and 3.33, and the
        // last line's 3.33 brings the total to 9.99, so it becomes 3.34. 0.03 over two equal lines
        // rounds 0.015 to 0.02 each, the total would be 0.04, and the second share drops to 0.01.
        const Decimal t = soma + s;
        if (h < t)
            s -= t - h;
        else if (i == linhas.size() - 1 && h > t)
            s += h - t;
        // A line of negative value before the last can produce a negative share, which becomes
        // zero. This must come before the running total is updated, so that later lines are
        // corrected against what was really given out.
        if (s.isNegative())
            s = Decimal();
        soma += s;
        partes[i] = s;
    }
    return partes;
}

// The approximate tax at the table's rate, in cents.
Decimal Aproximado(const std::optional<Decimal>& taxa, const Decimal& valor) {
    // The rate is a percentage: 13.45 on 200.00 gives 26.90. A missing rate counts as zero.
    return (taxa.value_or(Decimal()) * valor).divided(Decimal(100, 0), 2, Rounding::HalfEven);
}

// Fills the part of the item that comes from the line and its product. The commercial and the
// taxable unit, quantity and price are set from the same columns, so they are equal in every item.
void Produto(const TLinhaItemNFe& l, const TContextoItensNFe& ctx, fiscal::ItemNFe& d) {
    // The imported code, when the line has one, replaces the line's own code in the document.
    d.cProd = l.codigo_importado.isEmpty() ? l.codigo_produto : l.codigo_importado;
    const QString ean = l.codigo_ean.value_or(QString()).trimmed();
    // A blank code is no code either: the layout takes "SEM GTIN" for both.
    d.cEAN = d.cEANTrib = ean.isEmpty() ? S("SEM GTIN") : ean;
    d.xProd = l.nome_produto;
    d.NCM = l.ncm;
    d.CEST = l.cest;
    d.CFOP = l.cfop;
    d.uCom = d.uTrib = l.un;
    d.qCom = d.qTrib = l.qtd;
    d.vUnCom = d.vUnTrib = l.valor_un;
    d.vProd = l.regra.valor_total;
    d.infAdProd = l.infAdicionais.value_or(QString());
    // The order's item number goes out only together with an order number; alone on the line it is
    // dropped.
    if (!l.numero_pedido.trimmed().isEmpty()) {
        d.xPed = l.numero_pedido;
        d.nItemPed = l.numero_item_pedido;
    }
    // Only a product marked "S" gets the fuel group. Its code is padded with zeros on the left to
    // nine characters, so "1234567" becomes "001234567"; a longer code is left whole.
    if (l.produto_especifico == u"S") {
        fiscal::CombustivelItem c;
        c.cProdANP = l.codigo_anp.trimmed().rightJustified(9, u'0');
        c.descANP = l.desc_anp;
        c.UFCons = ctx.uf_destinatario.trimmed();
        d.comb = c;
    }
}

} // namespace

TItensNFe ItensDocumentoNFe(db::Connection& c, qint64 numero, int loja, const TContextoItensNFe& ctx) {
    const QList<TLinhaItemNFe> linhas = LeLinhas(c, numero, loja);
    // All four splits divide by the header's products' value. If that differs from the sum of the
    // lines, Rateio still stops at the amount and closes the difference on the last line.
    const QList<Decimal> desconto = Rateio(linhas, ctx.desconto, ctx.valor_produtos);
    const QList<Decimal> frete = Rateio(linhas, ctx.valor_frete, ctx.valor_produtos);
    const QList<Decimal> seguro = Rateio(linhas, ctx.valor_seguro, ctx.valor_produtos);
    const QList<Decimal> outras = Rateio(linhas, ctx.outras_despesas, ctx.valor_produtos);
    TItensNFe r;
    TSomasItensNFe& s = r.somas;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const TLinhaItemNFe& l = linhas[i];
        fiscal::ItemNFe d;
        Produto(l, ctx, d);
        d.vDesc = desconto[i];
        d.vFrete = frete[i];
        d.vSeg = seguro[i];
        d.vOutro = outras[i];
        // The sums are taken from the shares actually written to the items, so the totals agree
        // with them to the cent.
        s.vDesc += d.vDesc;
        s.vFrete += d.vFrete;
        s.vSeg += d.vSeg;
        s.vOutro += d.vOutro;
        // A line marked "S" stays out of the products' sum, although Produto has filled the item's
        // own vProd.
        if (l.regra.p_s != u"S")
            s.vProd += d.vProd;
        // The approximate tax of every line; an NCM missing from the table gives none.
        d.vTotTrib = Aproximado(l.aliq_nac, l.regra.valor_total);
        // The field is optional; reading it here relies on the assignment just above. The state
        // part has no field on the item in this loop and goes into the sums only.
        s.vTotTrib += *d.vTotTrib;
        s.vTotTribEstadual += Aproximado(l.paliq_est, l.regra.valor_total);
        // Runs last, when the item already holds its product data, shares and approximate tax.
        // Items are numbered from 1, so index 0 is passed as item 1.
        ImpostosItemNFe({int(i) + 1, l}, ctx, d, s);
        r.det << d;
    }
    return r;
}

} // namespace nfe
