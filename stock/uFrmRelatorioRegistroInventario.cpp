/*
 * Prints the inventory register, by code or by name, either on the dot-matrix printer or as a page
 * report. The base window supplies the order choice, the question about the printer and the shared
 * report titles.
 */
#include "stock/uFrmRelatorioRegistroInventario.h"

#include "platform/ui/Guard.h"
#include "stock/RegistroInventario.h"

using namespace tulvar;

TFrmRelatorioRegistroInventario* FrmRelatorioRegistroInventario = nullptr;

TFrmRelatorioRegistroInventario::TFrmRelatorioRegistroInventario(QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioLista(QStringLiteral("Registro de Inventário"), QStringLiteral("Ordem"),
                            QStringLiteral("Ordem Por ?"), parent, conexao) {
    setObjectName(QStringLiteral("FrmRelatorioRegistroInventario"));
    instalaTeclas();
    // at the main window's top left corner rather than centred
    move(0, 0);
}

TFrmRelatorioRegistroInventario::~TFrmRelatorioRegistroInventario() {
    ui::markClosing(this);
    if (FrmRelatorioRegistroInventario == this)
        FrmRelatorioRegistroInventario = nullptr;
}

void TFrmRelatorioRegistroInventario::confirmarClick() {
    // The rows are read once, before the printer question, so both outputs show the same products
    // in the same order.
    const QList<estoque::TLinhaInventario> linhas = estoque::LeRegistroInventario(conexao(), porNome());
    if (perguntaMatricial()) {
        estoque::ImprimirRegistroInventario(Impressora, NomeEmpresa, windowTitle(), linhas);
    } else {
        report::Report r = estoque::RelatorioRegistroInventario(linhas);
        parametros(r, QString());
        Executa(r);
    }
    // Either way the focus goes back to the order choice, ready for another run.
    focaOrdem();
}
