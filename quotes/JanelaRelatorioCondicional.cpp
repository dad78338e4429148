/*
 * Common behaviour for report windows that filter by a code and name field. A click on Confirmar
 * runs the report through roda and, if that returns true, puts the cursor back in the code field.
 * The helpers build the filter text, stop on an empty result, and print the rows either as a
 * listing or as a graphic report.
 */
#include "quotes/JanelaRelatorioCondicional.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"
#include "quotes/RelatoriosCondicional.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tulvar;
using namespace tulvar::quotes;

TJanelaRelatorioCondicional::TJanelaRelatorioCondicional(const QString& caption, QWidget* parent,
                                                         db::Connection* conexao)
    : TJanelaRelatorioReceber(caption, parent, conexao) {
    // Small, but wide enough for its caption in the frame.
    setMinimumWidth(fontMetrics().horizontalAdvance(caption) + 120);
    Impressora.setTitle(caption);
    // The listings ask for their printer first.
    Impressora.setShowDialog(true);
}

// Lays out the window's end from `linha` before wiring the button, so a click leads to
// confirmarClick.
void TJanelaRelatorioCondicional::terminaRelatorio(int linha) {
    terminaTela(linha);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

void TJanelaRelatorioCondicional::confirmarClick() {
    bool volta = true;
    {
        // The inner block ends the guard's life before focaInicio runs, so the focus moves only
        // after the waiting state is over.
        const TAguardeConfirmar aguarde(Confirmar);
        volta = roda();
    }
    if (volta)
        focaInicio();
}

void TJanelaRelatorioCondicional::focaInicio() {
    campoCodigo->codigo->setFocus();
}

// For code 12, label "Grupo" and name "Geral" it gives "Código: 12   Grupo: Geral".
QString TJanelaRelatorioCondicional::textoFiltro(const QString& rotulo) const {
    return QStringLiteral("Código: ") + campoCodigo->codigo->text().trimmed() + QStringLiteral("   ") +
           rotulo + QStringLiteral(": ") + campoCodigo->nome->text();
}

// Also raises the alert, so a caller only has to return when it gets true.
bool TJanelaRelatorioCondicional::semRegistros(const db::Result& tabela) const {
    if (!tabela.isEmpty())
        return false;
    Alerta(QStringLiteral("Nenhum Registro Encontrado!"));
    return true;
}

// Both ways of printing take the same rows and heading. An empty filter still goes to the listing,
// but sets no pObs in the report.
void TJanelaRelatorioCondicional::imprime(const db::Result& tabela, Listagem listagem, Relatorio relatorio,
                                          const QString& filtro) {
    if (semRegistros(tabela))
        return;
    if (perguntaMatricial()) {
        listagem(Impressora, {NomeEmpresa, windowTitle(), filtro}, tabela);
        return;
    }
    // The report is built only once the listing has been declined; its parameters and rows must be
    // in place before Executa.
    report::Report r = relatorio();
    r.setParam(QStringLiteral("pEmpresa"), NomeEmpresa);
    r.setParam(QStringLiteral("pCabecalho"), windowTitle());
    if (!filtro.isEmpty())
        r.setParam(QStringLiteral("pObs"), filtro);
    r.bind(kVisaoCondicional, tabela);
    Executa(r);
}
