#pragma once

#include "platform/fiscal/Sat.h"
#include "shell/DispositivosEstacao.h"
#include "shell/ParametrosEstacao.h"

#include <QString>

namespace tulvar::nfe {

// The SAT actions of the fiscal settings. The device takes its settings from the station's saved
// row `salva` (unsaved edits of the device settings on the screen are not used); the tax number
// and the signature come from the screen. Neither touches the settings row. Errors of the set-up
// or the device reach the caller.

// "Ativar SAT": the device set up afresh from the saved row (which starts it, and activates a
// software device on its first set-up), then activated with the saved activation code and the
// typed tax number's digits. The device's answer is given back unexamined.
fiscal::RespostaSat AtivaSATDaTela(TDispositivosEstacao& dispositivos, const TParametros& salva, int estacao,
                                   const QString& cnpjTela);

// "Associar": the device set up afresh, then associated with the software house's CNPJ digits
// followed by the typed tax number's digits (28 for two CNPJs) and the typed signature, trimmed.
fiscal::RespostaSat AssociaAssinaturaDaTela(TDispositivosEstacao& dispositivos, const TParametros& salva,
                                            int estacao, const QString& cnpjTela,
                                            const QString& assinaturaTela);

} // namespace tulvar::nfe
