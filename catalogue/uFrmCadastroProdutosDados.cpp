#include "catalogue/uFrmCadastroProdutos.h"

void TFrmCadastroProdutos::montaPaginasDadosProduto() {}
void TFrmCadastroProdutos::abrePaginaFornecedor() {}
void TFrmCadastroProdutos::abrePaginaConversao() {}
void TFrmCadastroProdutos::abrePaginaTabelaPreco() {}
