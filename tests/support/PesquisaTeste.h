#pragma once

// Driving the simple lookup window (TPesquisaDados) from a test. Header-only: the tests that
// include it link the shell.

#include "shell/uFrmPesquisaSimples.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace tulvar::test {

// Runs `passos` in the simple lookup that `abre` opens; the lookup is closed afterwards in any
// case, so that a failed check cannot leave its modal loop waiting. False when none was opened.
inline bool naPesquisa(const std::function<void()>& abre,
                       const std::function<void(TFrmPesquisaComum&)>& passos) {
    bool aberta = false;
    QTimer::singleShot(0, [&] {
        if (!FrmPesquisaSimples)
            return;
        aberta = true;
        QPointer<TFrmPesquisaComum> janela(FrmPesquisaSimples);
        passos(*janela);
        if (janela && janela->isVisible()) {
            janela->PesquisaConfirmada = false;
            janela->reject();
        }
    });
    abre();
    QCoreApplication::processEvents(); // the timer when no lookup took it
    return aberta;
}

} // namespace tulvar::test
