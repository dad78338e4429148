/*
 * Builds the CT-e editor from the main window's station, store and folder, and opens it on a given
 * CT-e or on a new one.
 */
#include "fiscal/AberturaEditorCte.h"

#include "fiscal/uFrmEmitirCte.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

TFrmEmitirCte* CriaEditorCte(TFrmMenu& m) {
    TContextoEditorCte x;
    x.estacao = NumeroEstacao(m.nParametrosEstacao);
    x.loja = m.RetornaEmpresaSelecionada();
    x.pastaInstalacao = m.PastaExecutavel();
    return new TFrmEmitirCte(m.Conexao(), std::move(x));
}

TFrmEmitirCte* AbreCteNoEditor(TFrmMenu& m, std::optional<qint64> numero) {
    TOpcoesAbertura o;
    o.registraLog = false;
    TFrmEmitirCte* w = MostraTela<TFrmEmitirCte>(m, FrmEmitirCte, CriaEditorCte, nullptr, o);
    // An editor already in edit mode is returned untouched, so its unsaved CT-e is not replaced.
    if (w && !w->Edicao())
        w->AbreCte(numero);
    return w;
}
