#pragma once

// Driving the lookup windows (TPesquisaDados) from a test. Header-only: the tests that include it
// link the shell.

#include "shell/uFrmPesquisaAvancada.h"
#include "shell/uFrmPesquisaSimples.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace tulvar::test {

// Runs `passos` in the lookup window that `abre` opens (the simple or the advanced one); the window
// is closed afterwards in any case, so that a failed check cannot leave its modal loop waiting.
// False when no such window was opened.
inline bool NaPesquisa(bool simples, const std::function<void()>& abre,
                       const std::function<void(TFrmPesquisaComum&)>& passos) {
    bool aberta = false;
    QTimer::singleShot(0, [&] {
        QPointer<TFrmPesquisaComum> j =
            simples ? static_cast<TFrmPesquisaComum*>(FrmPesquisaSimples) : FrmPesquisaAvancada;
        if (!j)
            return;
        aberta = true;
        passos(*j);
        if (j && j->isVisible()) {
            j->PesquisaConfirmada = false;
            j->reject();
        }
    });
    abre();
    QCoreApplication::processEvents(); // the timer when no lookup took it
    return aberta;
}

// The same in the simple lookup.
inline bool naPesquisa(const std::function<void()>& abre,
                       const std::function<void(TFrmPesquisaComum&)>& passos) {
    return NaPesquisa(true, abre, passos);
}

} // namespace tulvar::test
