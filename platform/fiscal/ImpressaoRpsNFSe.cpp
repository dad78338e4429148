/*
 * Lays out a provisional service receipt (RPS) as a single-page report definition: a header box,
 * the provider, the customer, the service description and the amounts. RelatorioRpsNFSe adds the
 * bands from top to bottom, so the order of its `add` calls is the printed order. Bloco draws the
 * titled label/value sections, while Dinheiro and Documento prepare the texts that go into them.
 * Nothing is computed from the receipt; its figures are only rounded for display.
 */
#include "platform/fiscal/ImpressaoRpsNFSe.h"

#include "platform/core/Format.h"

namespace tulvar::fiscal {

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// Rounds half up, unlike DecimalFiscal, which rounds half to even: 0.125 becomes 0.13 here and
// 0.12 there. Keep this one to printed text.
QString Dinheiro(const Decimal& d) {
    return formatDecimal(d, 2, Rounding::HalfUp);
}

// The length alone decides the mask: 11 characters are punctuated as a CPF, "12345678901" to
// "123.456.789-01", and 14 as a CNPJ. Any other length, such as an already punctuated number, is
// returned unchanged.
QString Documento(const QString& d) {
    if (d.size() == 11)
        return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    if (d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    return d;
}

using report::lit;
using report::text;

// A titled block: a shaded caption and label/value rows, two per line.
report::Band Bloco(const QString& titulo, const QList<QPair<QString, QString>>& campos) {
    // Rounds up so that an odd last field still gets a row. Thirteen fields make 7 rows and a band
    // 7 + 38.5 + 2 = 47.5 high.
    const int linhas = int((campos.size() + 1) / 2);
    report::Band b(7 + 5.5 * linhas + 2);
    b << report::shadedBox(0, 0, 190, 6) << text(lit(titulo), 1, 0.5, 188, 5).bold();
    for (int i = 0; i < campos.size(); ++i) {
        // Even positions go left and odd ones right, so the order of the list is the reading
        // order. Field 5 lands at x 95, y 7 + 5.5 * 2 = 18.
        const double x = (i % 2) * 95;
        const double y = 7 + 5.5 * (i / 2);
        b << text(lit(campos[i].first), x, y, 42, 5).bold().size(8)
          << text(lit(campos[i].second), x + 42, y, 52, 5).size(8);
    }
    return b;
}

} // namespace

report::Report RelatorioRpsNFSe(const RpsNFSe& r) {
    report::Report rel(QStringLiteral("RPS"));
    report::PageLayout& p = rel.addPage();
    report::Band topo(24);
    // The status line tests cancellation first, so a cancelled receipt shows as cancelled even
    // when it has a protocol. Series and date are filled in by one `arg` call, so a "%3" inside
    // the series is not taken for a placeholder.
    topo << report::box(0, 0, 190, 22)
         << text(lit(S("RECIBO PROVISÓRIO DE SERVIÇOS - RPS")), 0, 2, 190, 7).center().bold().size(13)
         << text(lit(S("Número: %1   Série: %2   Emissão: %3")
                         .arg(r.numero)
                         .arg(r.serie, formatDate(r.emissao))),
                 0, 10, 190, 5)
                .center()
         << text(lit(r.status == 2           ? S("RPS CANCELADO")
                     : r.protocolo.isEmpty() ? S("Não transmitido")
                                             : S("Protocolo: ") + r.protocolo),
                 0, 16, 190, 5)
                .center()
                .bold();
    p.add(topo);
    p.add(Bloco(S("PRESTADOR DE SERVIÇOS"), {{S("CNPJ:"), Documento(r.cnpjPrestador)},
                                             {S("Inscrição Municipal:"), r.imPrestador},
                                             {S("Razão Social:"), r.razaoPrestador}}));
    p.add(Bloco(S("TOMADOR DE SERVIÇOS"), {{S("CPF/CNPJ:"), Documento(r.documentoTomador)},
                                           {S("Inscrição Municipal:"), r.imTomador},
                                           {S("Nome:"), r.razaoTomador},
                                           {S("Endereço:"), r.enderecoTomador + S(", ") + r.numeroTomador},
                                           {S("Bairro:"), r.bairroTomador},
                                           {S("Município/UF:"), r.municipioTomador + S(" / ") + r.ufTomador},
                                           {S("CEP:"), r.cepTomador},
                                           {S("E-mail:"), r.emailTomador}}));
    report::Band disc(7);
    disc << report::shadedBox(0, 0, 190, 6)
         << text(lit(S("DISCRIMINAÇÃO DOS SERVIÇOS")), 1, 0.5, 188, 5).bold();
    p.add(disc);
    // The description uses "|" as its line separator. Each piece gets its own band 5 high, and
    // empty pieces are kept, so "a||b" prints a blank line between the two.
    for (const QString& linha : r.discriminacao.split(QLatin1Char('|'))) {
        report::Band l(5);
        l << text(lit(linha), 1, 0, 188, 5).size(8);
        p.add(l);
    }
    // The rate goes through Dinheiro as well, so it shows two decimals like the amounts. With
    // thirteen fields, the net value stands alone on the last row.
    p.add(Bloco(S("VALORES"), {{S("Valor dos Serviços:"), Dinheiro(r.valorServicos)},
                               {S("Deduções:"), Dinheiro(r.valorDeducoes)},
                               {S("Desconto Incondicionado:"), Dinheiro(r.descontoIncondicionado)},
                               {S("Alíquota ISS (%):"), Dinheiro(r.aliquota)},
                               {S("Valor do ISS:"), Dinheiro(r.valorIss)},
                               {S("ISS Retido:"), r.issRetido ? S("Sim") : S("Não")},
                               {S("PIS:"), Dinheiro(r.valorPis)},
                               {S("COFINS:"), Dinheiro(r.valorCofins)},
                               {S("IR:"), Dinheiro(r.valorIr)},
                               {S("INSS:"), Dinheiro(r.valorInss)},
                               {S("CSLL:"), Dinheiro(r.valorCsll)},
                               {S("Código do Serviço:"), r.itemListaServico},
                               {S("Valor Líquido:"), Dinheiro(r.valorLiquido)}}));
    return rel;
}

} // namespace tulvar::fiscal
