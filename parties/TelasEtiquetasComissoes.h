#pragma once

// Makes the label, commission and small list report screens reachable from the main window's menu.
void RegistraTelasEtiquetasComissoes();
