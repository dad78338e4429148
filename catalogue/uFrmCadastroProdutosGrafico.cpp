/*
 * Calling either of these two methods has no effect: both bodies are empty.
 */
#include "catalogue/uFrmCadastroProdutos.h"

void TFrmCadastroProdutos::montaPaginaGrafico() {}
void TFrmCadastroProdutos::abrePaginaGrafico() {}
