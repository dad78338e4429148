#pragma once

#include "platform/core/Decimal.h"
#include "platform/serial/Scale.h"

#include <QString>

#include <optional>

// The checkout scale of the sale screen: set up from `BalancaCheckout.ini` in the program's
// folder, section `Balanca`, and read when the quantity of a weighed item is asked for.

namespace tulvar::pos {

extern const char* const kArquivoBalanca;
extern const char* const kFalhaBalanca;

// A warning to show, with what the port said behind its details.
struct TAvisoBalanca {
    QString texto;
    QString detalhes;
};

struct TCargaBalanca {
    bool PossuiBalancaoCheckOut = false;
    std::optional<TAvisoBalanca> aviso;
};

// `CarregaBalanca`: a missing file is written with the defaults and leaves the scale off; with
// `PossuiBalancaCheckout` "S" the scale gets the model, data bits, baud and port of the file and
// is activated. Data bits or baud that are not numbers give a warning and leave it off; a port
// that cannot be opened gives "Não foi Possivel Carregar a Balança de Checkout" and the scale
// stays configured (not active).
TCargaBalanca CarregaBalanca(const QString& pastaPrograma, serial::Scale& balanca);

// The weight for the item's quantity: read within 2000 ms, to three decimals; nothing when the
// scale is off or the reading is not above zero.
std::optional<Decimal> PesoParaQuantidade(serial::Scale& balanca, bool PossuiBalancaoCheckOut);

} // namespace tulvar::pos
