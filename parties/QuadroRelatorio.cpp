/*
 * Supplies the common page frame and small element builders for page reports. QuadroLista adds a
 * page to the report, fills its header and footer bands and returns the page for the caller to
 * complete; the other functions return elements or a format to place on it.
 */
#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;

namespace tulvar::parties {

const Format& FormatoDinheiro() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const Format f = Format::number(QStringLiteral("#,##0.00"));
    return f;
}

PageLayout& QuadroLista(Report& r, const PageSize& tamanho, const QString& empresa, const QString& cabecalho,
                        const QString& obs, const QString& antesDaHora) {
    PageLayout& p = r.addPage(tamanho);
    const double w = p.bodyWidth();
    // The text lines are 5 high and start 5.5 apart, from 1 to 17.5; the last ends at 22.5, above
    // the rule at 24 in a band of 25.
    Band cab(25);
    cab << hline(0, 0, w) << text(param(empresa), 0, 1, w, 5).font(arial(10, true))
        << text(param(cabecalho), 0, 6.5, w, 5).font(arial(10, true))
        << text(param(obs), 0, 12, w, 5).font(arial(9, true))
        << text(lit(QStringLiteral("Impresso Em: ")) + var(Variable::DateShort) + lit(antesDaHora) +
                    var(Variable::TimeShort),
                0, 17.5, w, 5)
               .font(arial(9, true))
        << hline(0, 24, w);
    p.pageHeader = cab;
    Band rodape(7);
    rodape << text(pageOfTotal(), 0, 1, w, 5).font(arial(8)).center();
    p.pageFooter = rodape;
    return p;
}

Element FundoAlternado(const QString& view, double w, double h) {
    // The view name is captured by copy because the test runs later, when the caller's string may
    // be gone. An odd row count shows the silver box; an even one leaves the background unfilled.
    return box(0, 0, w, h, 0).fill(QColor(192, 192, 192)).visibleIf([view](const Context& c) {
        return c.count(view, Scope::Report) % 2 == 1;
    });
}

Element Rotulo(const char* texto, double x, double y, double w, double h) {
    return text(lit(QString::fromUtf8(texto)), x, y, w, h).font(arial(9, true));
}

Element Campo(const QString& col, double x, double y, double w, const Format& f) {
    return text(field(col, f), x, y, w, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
}

} // namespace tulvar::parties
