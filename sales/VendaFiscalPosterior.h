#pragma once

#include "platform/db/Connection.h"
#include "platform/fiscal/Sat.h"
#include "pos/LancamentoVenda.h"
#include "pos/NFCeVenda.h"
#include "pos/VendaFiscal.h"

#include <functional>
#include <optional>

// "Gerar Venda Fiscal" of the sales maintenance: a plain order booked earlier ("P") gets its SAT
// CF-e or its NFC-e, and the sale records it. A station with both modes on issues the CF-e (the
// sale screen's preference); the NFC-e is never issued for a sale after a CF-e. The sale is marked
// fiscal by one update guarded by its "P", so two stations cannot both make one sale fiscal.

namespace tulvar::sales {

struct TServicosVendaFiscal {
    bool bSAT = false;
    bool bNFCe = false;
    fiscal::DispositivoSAT* sat = nullptr;
    // The CF-e of the stored sale into its `XML_GERADO` (the SAT set-up included).
    std::function<void(db::Connection&, const pos::TFonteVendaFiscal&)> GerarVendaSAT;
    pos::TNFCeVenda* nfce = nullptr;
    // The maintenance screen's reload of its sales list, and its print button on the current sale.
    std::function<void()> recarregar;
    std::function<void()> imprimir;
    std::function<void(const pos::TAvisoLancamento&)> avisar; // the shell's messages when empty
};

extern const char* const kVendaJaFiscal;

// `TFrmManutencaoVendas.GerarVendaFiscal1Click` over the sale under the list's cursor (none: an
// empty list). Errors of the NFC-e's building, signing or sending reach the caller with the sale
// still "P".
void GerarVendaFiscal(db::Connection& c, std::optional<qint64> numero, const TServicosVendaFiscal& s);

} // namespace tulvar::sales
