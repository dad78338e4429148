/*
 * Holds the pointer to the installed NF-e manager and hands a finished note over to it. While none
 * is installed a do-nothing object answers, so callers need no null test. The pointer is not
 * owned: a manager has to be uninstalled before it is destroyed.
 */
#include "nfe/GerenciadorNFe.h"

#include "nfe/ChecagensNFe.h"

namespace nfe {

namespace {
class TSemGerenciador : public TGerenciadorNFe {
public:
    bool Aberto() const override { return false; }
    void AtualizaLista() override {}
    void LocalizaNota(qint64) override {}
    void DefineTransmitir(bool) override {}
    void Mostra() override {}
};
TSemGerenciador semGerenciador;
TGerenciadorNFe* instalado = nullptr;
} // namespace

TGerenciadorNFe& GerenciadorNFe() {
    return instalado ? *instalado : semGerenciador;
}

void DefineGerenciadorNFe(TGerenciadorNFe* g) {
    instalado = g;
}

void EntregaAoGerenciador(TGerenciadorNFe& g, bool transmitirNFe, std::optional<qint64> numero,
                          std::optional<int> formaEmissao) {
    if (!g.Aberto())
        return;
    // Refreshed before the note is located, because a note just saved may not be in the list yet.
    g.AtualizaLista();
    if (!transmitirNFe)
        return;
    if (numero)
        g.LocalizaNota(*numero);
    g.DefineTransmitir(FormaContingencia(formaEmissao));
    g.Mostra();
}

} // namespace nfe
