#pragma once

#include "platform/fiscal/NFe.h"

namespace tulvar::test {

// A consumer invoice (model 65, homologation, SP, Simples Nacional) with `itens` items of
// 2 × 10.50 and one cash payment of the total; number `numero`, emitted at `emissao`.
fiscal::NFe NFCeTeste(int itens = 2, qint64 numero = 1, const QDateTime& emissao = {},
                      const QString& cnpj = QStringLiteral("11222333000181"));

} // namespace tulvar::test
