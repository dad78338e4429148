#include "catalogue/uFrmCadastroProdutos.h"

#include <QKeyEvent>

void TFrmCadastroProdutos::montaPaginasLoteGrade() {}
void TFrmCadastroProdutos::abrePaginaLote() {}
void TFrmCadastroProdutos::abrePaginaGrade() {}
bool TFrmCadastroProdutos::teclaPaginasLoteGrade(QKeyEvent*) {
    return false;
}
