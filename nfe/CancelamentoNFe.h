#pragma once

// The manager's actions that end a note or unused numbers at the authority: "Cancelar NFE" and
// "Inutilizar Faixa de Numeração". Each asks its questions through the platform's boxes, sends
// its request through the client it is given and records the answer on `nota1` (store filter).

#include "nfe/AcoesGerenciadorNFe.h"
#include "nfe/SaidasNFe.h"
#include "platform/fiscal/WebServiceNFe.h"

#include <functional>

namespace nfe {

// The station's client of the authority, opened when an action needs it.
using TClienteAutoridadeNFe = std::function<tulvar::fiscal::ClienteNFe(TContextoGerenciadorNFe&)>;

// "Inutilizar Faixa de Numeração": the three boxes, the used-number check, the request with the
// store's CNPJ and series, and the 102 recorded on the rows of the range.
void InutilizaFaixaNFe(TContextoGerenciadorNFe& ctx, const TClienteAutoridadeNFe& cliente);

// "Cancelar NFE" on the focused note: the deadline warning, the question, the key and the
// justification, the event, and its answer recorded; a send that raises is settled by the query.
void CancelaNFe(TContextoGerenciadorNFe& ctx, const TNotaGerenciada& nota,
                const TClienteAutoridadeNFe& cliente);

// "Imprimir Cancelamento": the cancellation event stored on the note, with the note's document
// (stored text, else the transmitted file), to the DANFE's printer or the preview.
void ImprimeCancelamentoNFe(tulvar::db::Connection& c, const TNotaGerenciada& nota,
                            const tulvar::nfe::ConfigSaidasNFe& cfg, QWidget* parent = nullptr);

// Installs the cancellation family (with the correction letter's dialog) into `AcoesGerenciadorNFe()` with
// the main window's store connection.
void InstalaCancelamentoNFe();

} // namespace nfe
