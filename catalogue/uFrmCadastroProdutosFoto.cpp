/*
 * Gives montaFoto an empty body, so calling it does nothing.
 */
#include "catalogue/uFrmCadastroProdutos.h"

void TFrmCadastroProdutos::montaFoto() {}
