#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/CabecalhoOrcamento.h"
#include "quotes/TabelasOrcamento.h"

#include <QString>

#include <functional>
#include <optional>

// The service lines of the quote: a service code typed or chosen, and its quantity. Services take
// no discount; each change writes the line and totals the quote.

namespace tulvar::quotes {

// The service code typed into the line `pk`; true when a service was found (else "Código Não
// Encontrado !" was shown through `alerta`).
bool EntraCodigoServico(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h, qint64 pk,
                        const QString& texto, const QString& ModoArredondar,
                        const std::function<void(const QString&)>& alerta);

// The quantity typed into the service line (empty: 1).
void AlteraQtdServico(db::Connection& c, const TTabelasOrcamento& t, TCabecalhoOrcamento& h, qint64 pk,
                      const std::optional<Decimal>& valor, const QString& ModoArredondar);

} // namespace tulvar::quotes
