#pragma once

#include "platform/db/Connection.h"
#include "pos/LancamentoVenda.h"
#include "pos/LinhasLancamento.h"
#include "pos/RecuperacaoLancamento.h"

#include <functional>

// The four ends of a booking by its document type: where the commit falls and what follows it.
// "P" commits and then prints; "C" commits only once the fiscal coupon is printed; "S" commits
// when the SAT device answers 6000; "N" commits once the authority authorised the NFC-e. What other
// stations share comes last, right before the commit (before the coupon for "C", which prints
// it), so that a slow device holds nobody else's sale.

namespace tulvar::pos {

enum class TDesfecho { Confirmada, CupomNaoImpresso, SatRecusou };

// What one run of the booking did.
struct TAndamento {
    // The document left the station (coupon printed, CF-e or NFC-e accepted): the run is not tried
    // again, and a failure from here keeps the document in the recovery file.
    bool documentoSaiu = false;
    TDocumentoPendente documento;
    // The SAT's refusal, for the error window.
    int codigoSat = 0;
    QString respostaSat;
    bool xmlTransmitido = false;
};

// The services as the booking uses them: every seam filled, the station's defaults where the
// caller left one empty, and the step hook.
struct TServicosEmUso {
    TServicosLancamento s;
    TImpressaoVenda* impressao = nullptr;
    void etapa(TEtapaLancamento e) const {
        if (s.aposEtapa)
            s.aposEtapa(e);
    }
};

// The document of the sale and the commit, inside the booking's transaction `tr`, after the rows
// of the sale are written.
TDesfecho EmiteEConfirma(TContextoLancamento& k, db::Transaction& tr, const TServicosEmUso& s, TAndamento& a);

// After the commit: the messages and the printing of the document type. False when the booking
// ends here (a CF-e booked without its XML).
bool AposConfirmar(TContextoLancamento& k, const TServicosEmUso& s, const TAndamento& a,
                   const std::function<void(TAvisoLancamento::Tipo, const QString&)>& avisa);

} // namespace tulvar::pos
