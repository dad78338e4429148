#pragma once

#include "platform/report/Report.h"

// The frame the parties' page reports share: the four header lines in bold on every page between
// rules (`pEmpresa`, `pCabecalho`, `pObs` and the print time) and "page/total" at the foot.

namespace tulvar::parties {

// "#,##0.00"
const report::Format& FormatoDinheiro();

// The page with the frame; parameter names as the template spells them, and what stands between
// the print date and its time.
report::PageLayout& QuadroLista(report::Report& r, const report::PageSize& tamanho = report::PageSize::a4(),
                                const QString& empresa = QStringLiteral("pEmpresa"),
                                const QString& cabecalho = QStringLiteral("pCabecalho"),
                                const QString& obs = QStringLiteral("pObs"),
                                const QString& antesDaHora = QStringLiteral(" Às: "));

// A fill behind the rows of `view` that alternates white and silver from one row to the next.
report::Element FundoAlternado(const QString& view, double w, double h);

// A bold column caption and an italic field of a row.
report::Element Rotulo(const char* texto, double x, double y, double w, double h = 5);
report::Element Campo(const QString& col, double x, double y, double w, const report::Format& f = {});

} // namespace tulvar::parties
