#pragma once

#include <functional>

class TFrmInclusaoVendas;

// What the payment step of the sale screen asks of subsystems built elsewhere. Each installs its
// own at program start; until then the defaults below stand in.

namespace tulvar::pos {

// The size/colour and lot breakdowns of the sale's lines checked against their quantities and
// stock (`VERIFICA_LOTE_GRADE`): true when the sale must not go on, the operator already told.
// Until the stock subsystem installs its check nothing stops the sale.
using TVerificaLoteGrade = std::function<bool(TFrmInclusaoVendas&, bool validar)>;
bool VerificaLoteGrade(TFrmInclusaoVendas& tela, bool validar);
// nullptr puts the default back.
void InstalaVerificaLoteGrade(TVerificaLoteGrade verifica);

// The government pharmacy programme's request for the sale's programme items (`solicitacao`);
// phase 2 confirms the authorisation. Until the programme's subsystem installs it the call fails.
using TSolicitacaoFarmacia = std::function<void(TFrmInclusaoVendas&, int fase)>;
void SolicitacaoFarmaciaPopular(TFrmInclusaoVendas& tela, int fase);
// nullptr puts the default back.
void InstalaSolicitacaoFarmaciaPopular(TSolicitacaoFarmacia solicitacao);

} // namespace tulvar::pos
