#pragma once

// What the NF-e editor asks of the NF-e manager: the editor refreshes its list, and hands it a
// finished note to print or transmit. The manager installs itself here when it is built; until
// then the manager is reported not open and nothing is asked of it.

#include <QtGlobal>

#include <optional>

namespace nfe {

class TGerenciadorNFe {
public:
    virtual ~TGerenciadorNFe() = default;
    virtual bool Aberto() const = 0;
    // Its list of notes and its grid read again.
    virtual void AtualizaLista() = 0;
    virtual void LocalizaNota(qint64 numero) = 0;
    // `transmitirContingencia` when true, else `transmitirNFe`.
    virtual void DefineTransmitir(bool contingencia) = 0;
    virtual void Mostra() = 0;
};

// The manager in place (one that is never open when none was installed).
TGerenciadorNFe& GerenciadorNFe();
// Installs a manager (nullptr: none again).
void DefineGerenciadorNFe(TGerenciadorNFe* g);

// The hand-over when the editor closes: when the builder's question was answered Yes the note
// is located in the manager's refreshed list with the flag of its emission form and the manager
// is shown; otherwise the list is only refreshed. Nothing when the manager is not open.
void EntregaAoGerenciador(TGerenciadorNFe& g, bool transmitirNFe, std::optional<qint64> numero,
                          std::optional<int> formaEmissao);

} // namespace nfe
