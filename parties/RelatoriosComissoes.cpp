/*
 * Lays out the two commission reports, one line per salesperson or two lines per sale, both over
 * the view "Tabela". Each function takes its page from QuadroLista, builds a header, a detail and
 * a totals footer, and joins them in one data band. The helpers right-align the amounts and build
 * the sums, so rows and totals keep the same look. The totals add up the view's columns and not
 * the printed cells, so the view has to fill those columns consistently.
 */
#include "parties/RelatoriosComissoes.h"

#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;

namespace tulvar::parties {

namespace {
const QString kTabela = QStringLiteral("Tabela");

// Takes any expression, so a plain field and a computed text such as `comissao` are aligned alike.
Element valor(const Expr& e, double x, double y, double w) {
    return text(e, x, y, w, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true}).right();
}

// Sums `col` over the rows of the data band; zeroWhenEmpty() makes a sum without values print as
// zero.
Element total(const QString& col, double x, double y, double w) {
    return text(sum(col, FormatoDinheiro().zeroWhenEmpty(), Scope::Band), x, y, w, 5)
        .font(arial(9, true))
        .right();
}

// Only the exact text "V" counts as a cash sale; any other value, an empty one included, is
// treated as on credit.
bool aVista(const Context& c) {
    return c.text(QStringLiteral("tipo")) == QLatin1String("V");
}
} // namespace

Report RelatorioComissoesNaoDescriminado() {
    Report r(QStringLiteral("RelatorioComissoesNaoDescriminado"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    cols << Rotulo("Código", 0, 1, 15) << Rotulo("Vendedor", 17, 1, 60)
         << Rotulo("Total de Vendas", 78, 1, 28) << Rotulo("Comissão à Vista", 107, 1, 28)
         << Rotulo("Comissão à Prazo", 136, 1, 28) << Rotulo("Atendimentos", 166, 1, 24) << hline(0, 6.5, w);
    Band det(5.5);
    det << Campo(QStringLiteral("codigo_vendedor"), 0, 0.3, 15)
        << Campo(QStringLiteral("nome_vendedor"), 17, 0.3, 60)
        << valor(field(QStringLiteral("total"), FormatoDinheiro()), 78, 0.3, 28)
        << valor(field(QStringLiteral("valor_comissao"), FormatoDinheiro()), 107, 0.3, 28)
        << valor(field(QStringLiteral("valor_comissao_prazo"), FormatoDinheiro()), 136, 0.3, 28)
        << valor(field(QStringLiteral("atendimentos")), 166, 0.3, 20);
    Band rodape(8);
    // Every total repeats the x and width of its column. Atendimentos has no total.
    rodape << hline(0, 0.5, w) << Rotulo("Total", 17, 1.5, 30) << total(QStringLiteral("total"), 78, 1.5, 28)
           << total(QStringLiteral("valor_comissao"), 107, 1.5, 28)
           << total(QStringLiteral("valor_comissao_prazo"), 136, 1.5, 28);
    DataBand d(kTabela);
    d.withHeader(cols).withDetail(det).withFooter(rodape);
    // Keeps the captions and the zero totals on the page when the period has no records.
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

Report RelatorioComissoesDescriminado() {
    Report r(QStringLiteral("RelatorioComissoesDescriminado"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(12);
    cols << Rotulo("Lançamento", 0, 1, 25) << Rotulo("Documento", 30, 1, 25) << Rotulo("Emissão", 57, 1, 22)
         << Rotulo("Total", 81, 1, 28) << Rotulo("Tipo de Venda", 115, 1, 30)
         << Rotulo("Comissão", 150, 1, 30) << Rotulo("Código", 0, 6, 25) << Rotulo("Cliente", 30, 6, 100)
         << hline(0, 11.5, w);
    // The kind read before each sale: the commission of that kind, in one place.
    const Expr tipoVenda = calc(
        [](const Context& c) { return aVista(c) ? QStringLiteral("À Vista") : QStringLiteral("À Prazo"); });
    // Picks the column by kind and formats it here, since the result is already text. With tipo
    // "V" and valor_comissao 12.5 it shows 12.5 as money; a missing value becomes zero instead of
    // a blank.
    const Expr comissao = calc([](const Context& c) {
        const auto v =
            c.decimal(aVista(c) ? QStringLiteral("valor_comissao") : QStringLiteral("valor_comissao_prazo"));
        return FormatoDinheiro().apply(v.value_or(Decimal()));
    });
    Band det(11);
    // Numero and np share the space under "Lançamento": 0 to 20 and 21 to 28, just before the
    // document at 30.
    det << Campo(QStringLiteral("numero"), 0, 0.3, 20) << Campo(QStringLiteral("np"), 21, 0.3, 7)
        << Campo(QStringLiteral("documento"), 30, 0.3, 25)
        << Campo(QStringLiteral("emissao"), 57, 0.3, 22, Format::shortDate())
        << valor(field(QStringLiteral("total"), FormatoDinheiro()), 81, 0.3, 28)
        << text(tipoVenda, 115, 0.3, 30, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true})
        << valor(comissao, 150, 0.3, 30) << Campo(QStringLiteral("codigo_cliente"), 0, 5.5, 25)
        << Campo(QStringLiteral("nome_cliente"), 30, 5.5, 150);
    Band rodape(25);
    // Both commission columns are summed whole, whatever the kind of each sale. The footer agrees
    // with the rows only if the view leaves the column of the other kind empty or zero.
    // total_comissoes has no cell in the rows, yet the view must supply it for the last sum.
    rodape << hline(0, 0.5, w) << Rotulo("Comissão de vendas à Vista:", 90, 1.5, 60)
           << total(QStringLiteral("valor_comissao"), 150, 1.5, 30)
           << Rotulo("Comissão de Vendas à Prazo:", 90, 7, 60)
           << total(QStringLiteral("valor_comissao_prazo"), 150, 7, 30)
           << Rotulo("Vendas Total:", 90, 12.5, 60) << total(QStringLiteral("total"), 150, 12.5, 30)
           << Rotulo("Total de Comissões", 90, 18, 60)
           << total(QStringLiteral("total_comissoes"), 150, 18, 30);
    DataBand d(kTabela);
    d.withHeader(cols).withDetail(det).withFooter(rodape);
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

} // namespace tulvar::parties
