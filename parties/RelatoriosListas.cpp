/*
 * Lays out five simple lists over the view "Tabela". A shared builder makes the page, the caption
 * row and the data band, and each report gives it the caption widths and a callback that adds the
 * fields to the detail row. The callback places its fields by absolute x, so those positions must
 * be kept equal to the running sum of the widths. The tithe report then adds a totals footer to
 * the band the builder has already placed.
 */
#include "parties/RelatoriosListas.h"

#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;

namespace tulvar::parties {

namespace {
const QString kTabela = QStringLiteral("Tabela");

// Right-aligned on the row's single line. Callers pass a width a little below the column's, such
// as 28 of 30, to keep figures off the next column.
Element valor(const QString& col, double x, double w, const Format& f) {
    return Campo(col, x, 0.3, w, f).right();
}

// Builds a footer sum over the data band's rows, with zero shown when there is nothing to add.
Element soma(const QString& col, double x, double y, double w, const Format& f) {
    return text(sum(col, f.zeroWhenEmpty(), Scope::Band), x, y, w, 5).font(arial(9, true)).right();
}

// A plain list: captions, one italic row per record on the alternating fill.
Report lista(const QString& nome, const QList<QPair<const char*, double>>& colunas,
             const std::function<void(Band&)>& campos) {
    Report r(nome);
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    // Each caption starts where the previous column ended: widths 25, 85 and 80 give x = 0, 25 and
    // 110, and the columns end at 190.
    double x = 0;
    for (const auto& [rotulo, largura] : colunas) {
        cols << Rotulo(rotulo, x, 1, largura);
        x += largura;
    }
    cols << hline(0, 6.5, w);
    Band det(5.5);
    det << FundoAlternado(kTabela, w, 5.5);
    // Called at once and never stored, after the fill, so the fields come after the background in
    // the band.
    campos(det);
    DataBand d(kTabela);
    d.withHeader(cols).withDetail(det);
    // An empty view still gives a page with its captions.
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}
} // namespace

Report RelatorioTransportadoras() {
    return lista(
        QStringLiteral("RelatorioTransportadoras"), {{"Código", 25}, {"Transportadora", 160}}, [](Band& b) {
            b << Campo(QStringLiteral("codigo"), 0, 0.3, 25) << Campo(QStringLiteral("nome"), 25, 0.3, 160);
        });
}

Report RelatorioFornecedores() {
    return lista(QStringLiteral("RelatorioFornecedores"), {{"Código", 25}, {"Nome", 85}, {"Fantasia", 80}},
                 [](Band& b) {
                     b << Campo(QStringLiteral("codigo"), 0, 0.3, 25)
                       << Campo(QStringLiteral("nome"), 25, 0.3, 85)
                       << Campo(QStringLiteral("nome_fantasia"), 110, 0.3, 80);
                 });
}

Report RelatorioServicos() {
    return lista(QStringLiteral("RelatorioServicos"),
                 {{"Codigo", 20}, {"Nome", 85}, {"Valor", 30}, {"Aliquota", 20}, {"Custo", 30}}, [](Band& b) {
                     // The widths place the columns at 0, 20, 105, 135 and 155. The rate's field
                     // starts at 137, 2 past its caption, to stand clear of the right-aligned
                     // value before it.
                     b << Campo(QStringLiteral("codigo"), 0, 0.3, 20)
                       << Campo(QStringLiteral("nome"), 20, 0.3, 85)
                       << valor(QStringLiteral("valor"), 105, 28, FormatoDinheiro())
                       << Campo(QStringLiteral("aliquota"), 137, 0.3, 18)
                       << valor(QStringLiteral("custo"), 155, 30, FormatoDinheiro());
                 });
}

Report RelatorioDizimoPeriodo() {
    const Format reais = Format::number(QStringLiteral("R$ #,##0.00"));
    Report r = lista(QStringLiteral("RelatorioDizimoPeriodo"),
                     {{"Numero Venda", 30},
                      {"Emissão", 30},
                      {"Total Venda", 40},
                      {"Total de Custos", 40},
                      {"Lucro Líquido", 40}},
                     [reais](Band& b) {
                         b << Campo(QStringLiteral("numero"), 0, 0.3, 30)
                           << Campo(QStringLiteral("emissao"), 30, 0.3, 30, Format::shortDate())
                           << valor(QStringLiteral("total"), 60, 38, reais)
                           << valor(QStringLiteral("custo"), 100, 38, reais)
                           << valor(QStringLiteral("lucro"), 140, 38, reais);
                     });
    // The last of the four lines starts at 18 and is 5 high, ending at 23 inside the 24. The rule
    // is a literal 190 because the body width is local to lista().
    Band rodape(24);
    rodape << hline(0, 0.5, 190) << Rotulo("Total de Recebimentos:", 90, 1.5, 50)
           << soma(QStringLiteral("total"), 140, 1.5, 38, reais) << Rotulo("Total de Custos:", 90, 7, 50)
           << soma(QStringLiteral("custo"), 140, 7, 38, reais) << Rotulo("Total de Lucro:", 90, 12.5, 50)
           << soma(QStringLiteral("lucro"), 140, 12.5, 38, reais) << Rotulo("Total de Dizimo:", 90, 18, 50)
           << text(param(QStringLiteral("dizimo")), 140, 18, 38, 5).font(arial(9, true)).right();
    // Relies on lista() having put its data band first in the body of the first page. Another
    // element added there before it, by lista() or by QuadroLista, would break this access.
    r.pages()[0].body[0].data->withFooter(rodape);
    return r;
}

Report RelatorioMediaVendedores() {
    return lista(QStringLiteral("RelatorioMediaVendedores"),
                 {{"Código", 20},
                  {"Vendedor", 90},
                  {"Média de Itens der Vendas", 40},
                  {"Média de Custo de vendas", 40}},
                 [](Band& b) {
                     // No totals follow, since averages of salespeople with different numbers of
                     // sales do not add up to anything useful.
                     b << Campo(QStringLiteral("id"), 0, 0.3, 20)
                       << Campo(QStringLiteral("vendedor"), 20, 0.3, 90)
                       << valor(QStringLiteral("mpv"), 110, 38, FormatoDinheiro())
                       << valor(QStringLiteral("custo_medio"), 150, 38, FormatoDinheiro());
                 });
}

} // namespace tulvar::parties
