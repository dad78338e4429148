#include "catalogue/uFrmCadastroProdutos.h"

void TFrmCadastroProdutos::montaPaginaKit() {}
void TFrmCadastroProdutos::abrePaginaKit() {}
