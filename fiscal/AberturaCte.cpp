#include "fiscal/AberturaCte.h"

#include "fiscal/uFrmEmitirCte.h"
#include "fiscal/uFrmGerenciarCte.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QPointer>

TFrmEmitirCte* CriaEditorCte(TFrmMenu& m) {
    TContextoEditorCte x;
    x.estacao = NumeroEstacao(m.nParametrosEstacao);
    x.loja = m.RetornaEmpresaSelecionada();
    x.pastaInstalacao = m.PastaExecutavel();
    auto* w = new TFrmEmitirCte(m.Conexao(), std::move(x));
    w->CteGravado = [] {
        if (FrmGerenciarCte)
            FrmGerenciarCte->AtualizaLista();
    };
    return w;
}

TFrmEmitirCte* AbreCteNoEditor(TFrmMenu& m, std::optional<qint64> numero) {
    TOpcoesAbertura o;
    o.registraLog = false;
    TFrmEmitirCte* w = MostraTela<TFrmEmitirCte>(m, FrmEmitirCte, CriaEditorCte, nullptr, o);
    if (w && !w->Edicao())
        w->AbreCte(numero);
    return w;
}

TFrmGerenciarCte* CriaGerenciadorCte(TFrmMenu& m) {
    TAmbienteGerenciadorCte a;
    const QPointer<TFrmMenu> menu(&m);
    a.emitir = [menu] {
        if (menu)
            AbreCteNoEditor(*menu, std::nullopt);
    };
    a.abreCte = [menu](qint64 numero) {
        if (menu)
            AbreCteNoEditor(*menu, numero);
    };
    return new TFrmGerenciarCte(m.Conexao(), std::move(a));
}
