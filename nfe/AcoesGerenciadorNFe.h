#pragma once

// The NF-e manager's actions that other work supplies: the DANFE and its outputs, the e-mail,
// the duplication, the status query and the cancellation family. The manager holds one of these;
// an action left empty keeps its button disabled whatever the note's state says.

#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace nfe {

// A note of the manager's list: notes are counted per store, so the store always goes with the
// number.
struct TNotaGerenciada {
    qint64 numero = 0;
    int loja = 1;
};

// What an action gets from the manager when it runs.
struct TContextoGerenciadorNFe {
    tulvar::db::Connection* conexao = nullptr;
    QWidget* janela = nullptr; // the manager, parent of any dialog
    int estacao = 1;
    int loja = 1;                        // the selected store (1 when the selector is hidden)
    QString usuario;                     // the stock log's stamp
    std::function<void()> atualizaLista; // the list read again and the grid repainted
};

using AcaoNotasNFe = std::function<void(TContextoGerenciadorNFe&, const QList<TNotaGerenciada>&)>;
using AcaoNotaNFe = std::function<void(TContextoGerenciadorNFe&, const TNotaGerenciada&)>;
using AcaoGerenciadorNFe = std::function<void(TContextoGerenciadorNFe&)>;

struct TAcoesGerenciadorNFe {
    // Outputs. The list forms get the selected rows (the focused one when only it is selected).
    AcaoNotasNFe imprimirDanfe;     // "Imprimir Danfe"; also the pending contingency print
    AcaoNotaNFe preVisualizarDanfe; // "&Pré Visualizar Danfe"
    AcaoNotasNFe salvarPdf;         // "Salvar PDF"
    AcaoNotasNFe exportarXml;       // "Exportar XML"
    AcaoNotaNFe emailAutomatico;    // after an authorisation, when ENVIAR_NFE_AUTOMATICAMENTE
    // The "Ações" column ("Editar Nota" is the manager's own).
    AcaoNotaNFe duplicarNota;   // "Duplicar Nota"
    AcaoNotaNFe enviarPorEmail; // "Enviar Por Email"
    AcaoNotaNFe gerarDuplicata; // "Clique aqui para Gerar á Duplicata"
    // The authority's answer on the focused note.
    AcaoNotaNFe consultaSefaz; // "Consulta Sefaz"
    // Cancellation family.
    AcaoNotaNFe cancelarNFe;            // "Cancelar NFE"
    AcaoGerenciadorNFe inutilizarFaixa; // "Inutilizar Faixa de Numeração"
    AcaoNotaNFe imprimirCancelamento;   // "Imprimir Cancelamento"
    AcaoNotaNFe cartaCorrecao;          // "Carta de Correção da NFe"
};

// The actions in place for the manager (none until their work installs them). Installed at
// start-up, before the manager is first opened.
TAcoesGerenciadorNFe& AcoesGerenciadorNFe();

} // namespace nfe
