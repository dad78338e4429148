/*
 * Gathers the store heading for exported workbooks and runs an export with its progress bar. The
 * actual writing is the caller's function, which reports its progress through a callback; the
 * finished file is then announced and opened.
 */
#include "receivables/ExportaPlanilha.h"

#include "platform/sheet/Show.h"
#include "shell/uFrmMenu.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>
#include <QStatusBar>

namespace tulvar::receivables {

EmpresaPlanilha EmpresaDaPlanilha(const QString& nome) {
    EmpresaPlanilha empresa;
    empresa.nome = nome;
    // Without a main window only the name is filled in and the other fields keep their defaults.
    if (FrmMenu) {
        const auto& d = FrmMenu->ConfigSistema.DadosAdicionais;
        empresa.telefone = d.TelefoneEmpresa;
        empresa.cidade = d.CidadeEmpresa;
        empresa.estado = d.EstadoEmpresa;
    }
    return empresa;
}

void ExportaPlanilha(QProgressBar* barra, QStatusBar* status, const QString& arquivo, int linhas,
                     const std::function<void(const std::function<void(int)>& avanca)>& grava) {
    barra->setRange(0, linhas);
    barra->setValue(0);
    try {
        grava([barra](int feitas) {
            barra->setValue(feitas);
            // The screen repaints; keys and clicks wait for the end of the export.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (...) {
        // The error goes on to the caller once the bar is reset, so a failed export is neither
        // announced nor opened.
        barra->setValue(0);
        throw;
    }
    barra->setValue(0);
    status->showMessage(QDir::toNativeSeparators(arquivo));
    sheet::show(arquivo);
}

} // namespace tulvar::receivables
