#pragma once

#include "platform/db/Connection.h"
#include "platform/fiscal/SatSoftware.h"
#include "platform/fiscal/Xml.h"
#include "pos/VendaFiscal.h"

#include <functional>

// The CF-e sale data of a sale: the tags the application fills in the published sale-data layout
// (identification of the till and the application, the emitter's registrations, the recipient,
// the items with their taxes, the subtotal's discount or surcharge, the means of payment and the
// additional text). The device adds the rest (number, key, emitter's names, totals, signature).

namespace tulvar::pos {

struct TOpcoesCFe {
    int regime = 0;              // `geral_regimecrt`
    int tipoNegocio = 1;         // 4 pharmacy, 5 fuel station
    bool telaVenda = true;       // the sale being entered: the pharmacy quantity and the programme's share
    bool usarValeCompra = false; // the customer's purchase voucher pays part of the sale
};

// The sale data for the device set up as `sat`. Throws Failure naming the product for a stored
// value that cannot be read or a code the layout cannot carry.
fiscal::DocumentoXml MontaDadosVendaCFe(const TVendaFiscal& venda, const TOpcoesCFe& opcoes,
                                        const fiscal::ConfiguracaoSat& sat);

// The whole step of the callers: the SAT set-up (`ajustarSAT`, run before every CF-e), the sale
// read from its source, the data built and written into `XML_GERADO`. Nothing is written when
// the building fails.
void GerarVendaSAT(db::Connection& c, const TFonteVendaFiscal& fonte, TOpcoesCFe opcoes,
                   const std::function<fiscal::ConfiguracaoSat()>& ajustarSAT);

} // namespace tulvar::pos
