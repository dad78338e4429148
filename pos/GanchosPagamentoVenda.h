#pragma once

#include <functional>

class TFrmInclusaoVendas;

// What the payment step of the sale screen asks of subsystems built elsewhere. Each installs its
// own at program start; until then the defaults below stand in.

namespace tulvar::pos {

// The government pharmacy programme's request for the sale's programme items (`solicitacao`);
// phase 2 confirms the authorisation. Until the programme's subsystem installs it the call fails.
using TSolicitacaoFarmacia = std::function<void(TFrmInclusaoVendas&, int fase)>;
void SolicitacaoFarmaciaPopular(TFrmInclusaoVendas& tela, int fase);
// nullptr puts the default back.
void InstalaSolicitacaoFarmaciaPopular(TSolicitacaoFarmacia solicitacao);

} // namespace tulvar::pos
