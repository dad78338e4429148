/*
 * Keeps the single action table, created on first use and shared by its callers.
 */
#include "nfe/AcoesGerenciadorNFe.h"

namespace nfe {

TAcoesGerenciadorNFe& AcoesGerenciadorNFe() {
    static TAcoesGerenciadorNFe acoes;
    return acoes;
}

} // namespace nfe
