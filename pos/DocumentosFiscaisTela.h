#pragma once

#include "pos/CFeVenda.h"
#include "pos/LancamentoVenda.h"
#include "pos/NFCeVenda.h"

class QWidget;
class TFrmInclusaoVendas;
class TFrmMenu;

// The sale screen's fiscal documents for its booking: the CF-e builder over the station's SAT
// settings and the NFC-e component over the station's NFC-e set-up, the screen's CPF/CNPJ field
// as the recipient.

namespace tulvar::pos {

// The NFC-e surroundings of the station: its state and environment, the addresses the program
// carries (or the installation's own), the QR code's CSC, the certificates' folder.
TAmbienteNFCe AmbienteNFCeEstacao(TFrmInclusaoVendas& f);
// The same for a screen other than the sale's (`pai` owns the certificate choice).
TAmbienteNFCe AmbienteNFCeEstacao(TFrmMenu& menu, int estacao, int tipoNegocio, QWidget* pai);

// The CF-e of `fonte` over the station's SAT settings; the tax regime is the program's.
void GerarVendaSATEstacao(TFrmMenu& menu, db::Connection& c, const TFonteVendaFiscal& fonte, TOpcoesCFe o);

// Fills the booking's document seams: `GerarVendaSAT`, and `nfce` with its preparation and
// signing on `nfce` (which must outlive the booking).
void LigaDocumentosFiscais(TFrmInclusaoVendas& f, TServicosLancamento& s, TNFCeVenda& nfce);

} // namespace tulvar::pos
