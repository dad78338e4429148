#pragma once

#include "platform/report/Report.h"
#include "printing/ContextoImpressao.h"

class QWidget;

// The sale's receipt as a page report on an ordinary printer (printer codes "01" and "03"): three
// templates on a 210 x 280 mm page, the cash sale's and the credit sale's full page and the half
// page of either. The templates are built in code; their data views are named after the sale's
// datasets ("Vendas1", "Vendas1Caimov1", "Vendas2", "Vendas3", "Vendas6", "Clientes",
// "ParametrosNFE", "ParametrosVenda", "Localizacao_Produtos"), and the company's legal lines and
// the half page's payment means carry the names they are hidden by ("Pagina.DataText47", ...).

namespace tulvar::printing {

enum class TModeloVenda {
    Vista,     // cash sale, full page
    Prazo,     // credit sale, full page, with the installments and their promissory notes
    MeiaFolha, // either kind, half page (`imprimir_meia_folha`)
};

// The template of the sale by its kind and the station's settings: the sale screen's "Venda A"
// choice (or the booked header's) on the sale screen, the stored header's `tipo` on the sales list.
TModeloVenda ModeloVenda(const TContextoImpressao& k);
// Whether the sale takes the credit steps (installments, payment view, CPF).
bool VendaAPrazo(const TContextoImpressao& k);

// The template alone, for the copy that prints it.
report::Report ModeloRelatorioVenda(TModeloVenda modelo, TCopiaImpressao copia);

// The sale's report ready to run: its template, parameters, data views and, under `OMITIR_DOCS`,
// the hidden elements of a cash sale on the sale screen. It reads the installments and the payment
// view of a credit sale on `k.conexao`; the customer is `k.Clientes`.
report::Report RelatorioVenda(const TContextoImpressao& k);
// The same on the template given (the sales list's preview never takes the half page).
report::Report RelatorioVenda(const TContextoImpressao& k, TModeloVenda modelo);

// One copy of printer codes "01"/"03": asks "Deseja Imprimir Na Jato de Tinta/Laser ?"; Yes runs
// the page report through the output dialog, No prints the 48-column text receipt.
void ImprimeReciboPagina(const TContextoImpressao& k, const QString& codigo, QWidget* pai = nullptr);

} // namespace tulvar::printing
