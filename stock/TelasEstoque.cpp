#include "stock/TelasEstoque.h"

#include "shell/RegistroTelas.h"

void RegistraTelasEstoque() {}
