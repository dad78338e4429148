#pragma once

// The printout of an RPS: the provider, the taker, the discrimination of the services line by
// line, the values and taxes, and the protocol once the municipality received it.

#include "platform/fiscal/NFSe.h"
#include "platform/report/Report.h"

namespace tulvar::fiscal {

report::Report RelatorioRpsNFSe(const RpsNFSe& rps);

} // namespace tulvar::fiscal
