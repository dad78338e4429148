#pragma once

#include "platform/boleto/Bancos.h"

// The banks of the registry, one source file each.

namespace tulvar::boleto {

const Banco& BancoDoBrasil();
const Banco& Santander();
const Banco& CaixaEconomica();
const Banco& Bradesco();
const Banco& Itau();

} // namespace tulvar::boleto
