/*
 * Gives MontaLojasSATParceiro an empty body, so calling it changes nothing.
 */
#include "nfe/ParametrosNFELojasSAT.h"

#include "nfe/uFrmParametrosNFE.h"

void MontaLojasSATParceiro(TFrmParametrosNFE& tela) {
    (void)tela;
}
