#pragma once

// The `imposto` group of an NF-e item, written by EscreveNFe; kept apart from the document
// because each tax has several groups chosen by its code.

#include "platform/fiscal/NFe.h"

namespace tulvar::fiscal {

void EscreveImpostoItem(xmlNodePtr det, const ItemNFe& item);

} // namespace tulvar::fiscal
