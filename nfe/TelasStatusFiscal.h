#pragma once

// The fiscal status screens joined to their menu items: the NF-e and NFC-e service statuses and
// the SAT's operational status at start-up, the CT-e service status once the CT-e layer installs
// its service, and the manager's "Consulta Sefaz".

#include "nfe/StatusServicoNFe.h"

void RegistraTelasStatusFiscal();

namespace nfe {
// Installs the CT-e layer's status service and registers the CT-e status screen with its item.
void InstalaServicoStatusCTe(TServicoStatusCTe s);
// The installed service, or nullptr.
const TServicoStatusCTe* ServicoStatusCTe();
// Removes it and the screen's registration (tests).
void RemoveServicoStatusCTe();
} // namespace nfe
