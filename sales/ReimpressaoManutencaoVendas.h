#pragma once

#include "platform/db/Connection.h"

#include <functional>
#include <optional>

// "[Ctrl + I] - Imprimir" of the sales list: the stored sale printed again, each document offered
// with its own question. The printing pieces come in as functions; a piece that is not installed
// yet is said to be unavailable when the user asks for it, instead of printing nothing.

namespace tulvar::sales {

struct TServicosReimpressao {
    int tipoNegocio = 1; // 2: optical shop
    // The optical shop's receipt, copy 1 or 2.
    std::function<void(qint64 numero, int via)> ImprimirVendaOtica;
    // The sale's own receipt or order, as the sales list prints it.
    std::function<void(qint64 numero)> ImprimirVenda;
    // The NFC-e's DANFE from its stored XML.
    std::function<void(qint64 numero)> ImprimirNFCe;
    // The CF-e's extract; of its cancellation when the sale is no longer booked.
    std::function<void(qint64 numero, bool lancado)> ImprimirExtratoSat;
    // The boletos of the sale's installments still open.
    std::function<void(qint64 numero)> ImprimirBoletos;
};

extern const char* const kFalhaImpressaoOtica;

// `ImprimirClick` on the focused sale (none: nothing happens).
void ImprimirVendaLista(db::Connection& c, std::optional<qint64> numero, const TServicosReimpressao& s);

} // namespace tulvar::sales
