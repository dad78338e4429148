#pragma once

#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "shell/ParametrosEstacao.h"

// What the settlement's page reports (the statement, the receipt) share: their text style, the
// money format of their sums, and the store's heading.
namespace tulvar::receivables {

// Arial, 5 mm high.
report::Element Texto(const report::Expr& e, double x, double y, double w, double tamanho = 9,
                      bool negrito = false);
// "R$ #,##0.00".
const report::Format& Reais();

// The store's heading: the logo (parameter `pLogo`), the legal name (and below it the trade name
// when asked), the address, the city and the fiscal numbers from the fiscal settings (view
// "ParametrosNFE"), then a rule; answers where the rule lies (mm from the band's top).
double CabecalhoLojaRecebimento(report::Band& b, double largura, bool nomeFantasia);
// Under the open installments: "Total de Débitos" and "Total de Juros", the sums of their
// `tmp_valor` and `tmp_juros`.
report::Band TotaisParcelasRestantes(double largura);
// The page number as page/count, centred.
report::Band RodapePaginasRecebimento(double largura);

// Binds the view "ParametrosNFE" (the main window's settings, or the station's row without them)
// and answers the logo the settings name.
QString LigaLojaRecebimento(report::Report& r, db::Connection& c, int estacao,
                            const TParametros* parametrosNFE);

} // namespace tulvar::receivables
