/*
 * Builds one in-memory sale, header and items, from either the station's work tables or the stored
 * tables, so that the code producing a fiscal document need not know the source. `Trabalho` or
 * `Gravada` fixes the source, `Le` reads the sale from it and `GravaXmlGerado` writes the XML back
 * to the same header. The free functions turn that data into document text and stop a document, by
 * throwing, when an item's code is unusable.
 */
#include "pos/VendaFiscal.h"

#include "platform/core/Failure.h"

namespace tulvar::pos {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The items with their product and NCM: the product by its key, the NCM row by the item's code
// (the first one when the table repeats a code).
QString ConsultaItens(const QString& itens, const QString& filtro) {
    // The LEFT JOINs keep an item whose product or NCM is not found, with nulls in the joined
    // columns and `cadastrado` false. The lateral LIMIT 1 matters: a plain join would return the
    // item once for each row repeating its NCM code and so duplicate it in the document.
    return S("SELECT i.codigo_produto::text AS codigo_produto, i.nome_produto, i.ncm, i.cfop::text AS cfop, "
             "i.un, i.qtd, i.valor_un, i.valor_total, i.desconto, i.cst_icms, i.cst_pis, i.cst_cofins, i.fp, "
             "i.qtd_comprimidos, i.icms, i.valor_icms, (p.codigo IS NOT NULL) AS cadastrado, p.codigo_ean, "
             "p.cest, p.produto_especifico, p.codigo_anp::text AS codigo_anp, p.classifica_origem, "
             "n.aliq_nac, n.paliq_est, n.paliq_mun FROM ") +
           itens +
           S(" i LEFT JOIN produtos p ON p.codigo = i.codigo_produto "
             "LEFT JOIN LATERAL (SELECT aliq_nac, paliq_est, paliq_mun FROM ncm "
             "WHERE ncm = i.ncm ORDER BY pk LIMIT 1) n ON true ") +
           filtro + S(" ORDER BY i.pk");
}

Decimal Dec(const db::Result& r, int i, const char* coluna) {
    return r.decimalOr(i, QString::fromLatin1(coluna));
}

} // namespace

// Only the listed punctuation and blanks go; letters and other characters stay. "12.345/6-7 "
// becomes "1234567".
QString LimpaCpfCnpj(const QString& texto) {
    QString r;
    for (const QChar ch : texto)
        if (ch != u'-' && ch != u'.' && ch != u'/' && ch != u'\\' && !ch.isSpace())
            r += ch;
    return r;
}

void RecusaItemFiscal(const TItemVendaFiscal& it, const QString& documento, const QString& motivo) {
    // The text's "n" joins the article that opens `documento`: "a NFC-e" reads "na NFC-e" and "o
    // CF-e" reads "no CF-e". The four texts go in one `arg` call, so a percent sign in a product
    // name is not taken for a placeholder.
    throw Failure(S("O produto %1 - %2 não pode sair n%3: %4. Corrija o cadastro do produto e lance a venda "
                    "novamente.")
                      .arg(it.codigo_produto, it.nome_produto.trimmed(), documento, motivo));
}

int CodigoItemFiscal(const TItemVendaFiscal& it, const QString& documento, const QString& codigo,
                     const char* nome) {
    bool ok = false;
    // Leading zeros are lost, "060" giving 60, so a caller that prints the code must pad it again.
    // An empty text fails the conversion and is refused as well.
    const int v = codigo.trimmed().toInt(&ok);
    if (!ok)
        RecusaItemFiscal(it, documento,
                         S("o %1 \"%2\" não é um número").arg(QString::fromUtf8(nome), codigo.trimmed()));
    return v;
}

QString ValorTexto(const Decimal& valor) {
    // Rounding comes first, so that a carry reaches the integer part: 1234.505 becomes 1234.50,
    // the integer part "1234" gets its point at position 1, and the result is "1.234,50". Points
    // go in from the right, which keeps the positions still to come valid: 1234567 takes one at 4,
    // then one at 1.
    const Decimal r = valor.rounded(2, Rounding::HalfEven);
    QString inteiro = QString::number(r.abs().toInt64(Rounding::Truncate));
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, u'.');
    const QString casas = r.abs().rescaled(2).toString().right(2);
    return (r.isNegative() ? S("-") : QString()) + inteiro + u',' + casas;
}

QString InformacoesVenda(const TVendaFiscal& v, int tipoNegocio, const TTributosAproximados& t) {
    const QChar cr(13);
    // Empty notes from the second on add no line: "A", "", "B", "" give "A", one carriage return
    // and "B".
    QString obs = v.obs[0];
    for (int i = 1; i < 4; ++i)
        if (!v.obs[i].isEmpty())
            obs += cr + v.obs[i];
    QString inf;
    if (!obs.isEmpty())
        inf += obs + cr + cr;
    constexpr int kTipoPosto = 5;
    if (tipoNegocio == kTipoPosto)
        inf += S("Placa:") + v.placa + S(" KM:") + v.km + cr + S("Complemento:") + v.complemento + cr;
    inf += S("Vendedor:") + v.codigo_vendedor + u'-' + v.nome_vendedor + cr;
    inf += S("Valor Aprox. dos Tributos por Esfera") + cr;
    inf += S("Federal: ") + ValorTexto(t.federal) + S(" Estadual: ") + ValorTexto(t.estadual) +
           S(" Municipal: ") + ValorTexto(t.municipal) + cr;
    inf += S("Fonte: IBPT") + cr;
    return inf;
}

// Whether `tabelas_` is set is what tells the two sources apart in every later call; here
// `numero_` stays 0.
TFonteVendaFiscal TFonteVendaFiscal::Trabalho(const TTabelasVenda& tabelas, const QString& cpfCnpjTela) {
    TFonteVendaFiscal f;
    f.tabelas_ = tabelas;
    f.cpfCnpjTela_ = cpfCnpjTela;
    return f;
}

TFonteVendaFiscal TFonteVendaFiscal::Gravada(qint64 numero) {
    TFonteVendaFiscal f;
    f.numero_ = numero;
    return f;
}

// Two queries fill the sale, one for the header and one for all items.
TVendaFiscal TFonteVendaFiscal::Le(db::Connection& c) const {
    const db::Params p = {{S("pNum"), numero_}};
    // The work table holds a single sale and is read without a number; the stored one is looked up
    // by `numero_`.
    const auto h = tabelas_
                       ? c.exec(S("SELECT * FROM ") + tabelas_->sql(TabelaVenda::Vendas1) + S(" LIMIT 1"))
                       : c.exec(S("SELECT * FROM vendas1 WHERE numero = :pNum"), p);
    if (h.rows() == 0)
        throw Failure(tabelas_ ? S("Não há venda em digitação nesta estação.")
                               : S("A venda %1 não foi encontrada.").arg(numero_));
    TVendaFiscal v;
    v.numero = h.integerOr(0, S("numero"), 0);
    auto t = [&](const char* col) { return h.text(0, QString::fromLatin1(col)); };
    auto d = [&](const char* col) { return Dec(h, 0, col); };
    v.np = t("np").trimmed().toUpper();
    v.nome_cliente = t("nome_cliente");
    // For a sale being entered the screen's text counts, not the header column, which is ignored
    // here.
    v.cpf_cnpj = LimpaCpfCnpj(tabelas_ ? cpfCnpjTela_ : t("cpf_cnpj_cliente"));
    v.tipo = t("tipo").trimmed().toUpper();
    v.tipo_cartao = t("tipo_cartao").trimmed().toUpper();
    v.placa = t("placa");
    v.km = t("km");
    v.complemento = t("complemento");
    v.codigo_vendedor = t("codigo_vendedor");
    v.nome_vendedor = t("nome_vendedor");
    const char* obs[4] = {"obs1", "obs2", "obs3", "obs4"};
    for (int i = 0; i < 4; ++i)
        v.obs[i] = t(obs[i]);
    v.sub_total = d("sub_total");
    v.desconto = d("desconto");
    v.juros = d("juros");
    v.total = d("total");
    v.dinheiro = d("dinheiro");
    v.troco = d("troco");
    v.cartao = d("cartao");
    v.cheque_bom = d("cheque_bom");
    v.cheque_pre = d("cheque_pre");
    v.ticket = d("ticket");
    v.outros = d("outros");
    v.valor_farmaciapopular = d("valor_farmaciapopular");
    v.vale_compra = d("vale_compra");

    const auto r = tabelas_ ? c.exec(ConsultaItens(tabelas_->sql(TabelaVenda::Vendas2), QString()))
                            : c.exec(ConsultaItens(S("vendas2"), S("WHERE i.numero = :pNum")), p);
    for (int i = 0; i < r.rows(); ++i) {
        TItemVendaFiscal it;
        auto tx = [&](const char* col) { return r.text(i, QString::fromLatin1(col)); };
        it.codigo_produto = tx("codigo_produto").trimmed();
        it.nome_produto = tx("nome_produto");
        it.ncm = tx("ncm").trimmed();
        it.cfop = tx("cfop").trimmed();
        it.un = tx("un").trimmed();
        it.cst_icms = tx("cst_icms");
        it.cst_pis = tx("cst_pis");
        it.cst_cofins = tx("cst_cofins");
        it.fp = tx("fp").trimmed().toUpper();
        it.qtd = Dec(r, i, "qtd");
        it.qtd_comprimidos = Dec(r, i, "qtd_comprimidos");
        it.valor_un = Dec(r, i, "valor_un");
        it.valor_total = Dec(r, i, "valor_total");
        it.desconto = Dec(r, i, "desconto");
        it.icms = Dec(r, i, "icms");
        it.valor_icms = Dec(r, i, "valor_icms");
        // Separates an item without a product row from one whose product merely has empty columns.
        it.produtoCadastrado = r.flag(i, S("cadastrado")).value_or(false);
        // A null EAN leaves the optional unset, while an empty text is kept as a set, empty value.
        if (!r.isNull(i, S("codigo_ean")))
            it.codigo_ean = tx("codigo_ean").trimmed();
        it.cest = tx("cest").trimmed();
        it.produto_especifico = tx("produto_especifico").trimmed().toUpper();
        it.codigo_anp = tx("codigo_anp").trimmed();
        it.classifica_origem = tx("classifica_origem");
        it.aliq_nac = Dec(r, i, "aliq_nac");
        it.paliq_est = Dec(r, i, "paliq_est");
        it.paliq_mun = Dec(r, i, "paliq_mun");
        v.itens << it;
    }
    return v;
}

// The work table's UPDATE has no WHERE because its only row is the current sale's header; the
// stored one must be limited to its number.
void TFonteVendaFiscal::GravaXmlGerado(db::Connection& c, const QString& xml) const {
    if (tabelas_)
        c.exec(S("UPDATE ") + tabelas_->sql(TabelaVenda::Vendas1) + S(" SET xml_gerado = :pXml"),
               {{S("pXml"), xml}});
    else
        c.exec(S("UPDATE vendas1 SET xml_gerado = :pXml WHERE numero = :pNum"),
               {{S("pXml"), xml}, {S("pNum"), numero_}});
}

} // namespace tulvar::pos
