#pragma once

#include <QPointer>
#include <QTimer>

#include <functional>

// What the tests of the parties' registers share: driving a register (tests/catalogue), the
// builders of their rows, the scripted prompts and the database clone.

#include "shell/uFrmPesquisaSimples.h"
#include "tests/catalogue/ApoioCadastro.h"
#include "tests/support/ConstrutoresCadastros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

namespace tulvar::test::cadastro {
inline QString S(const char* s) {
    return QString::fromUtf8(s);
}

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
} // namespace tulvar::test::cadastro
