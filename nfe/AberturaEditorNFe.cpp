#include "nfe/AberturaEditorNFe.h"

#include "nfe/uFrmEmitirNFE.h"
#include "shell/BarraFerramentas.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QPointer>
#include <QToolBar>

TFrmEmitirNFE* CriaEditorNFe(TFrmMenu& m) {
    TContextoEditorNFe x;
    x.estacao = NumeroEstacao(m.nParametrosEstacao);
    x.loja = m.RetornaEmpresaSelecionada();
    x.danfe = &m.Componentes.ACBrNFeDANFeRL1;
    x.skin = m.Aparencia.text(QStringLiteral("SKIN"));
    x.barraFerramentas = [menu = QPointer<TFrmMenu>(&m)](bool visivel) {
        if (menu)
            if (QToolBar* b = BarraFerramentas(*menu))
                b->setVisible(visivel);
    };
    return new TFrmEmitirNFE(m.Conexao(), std::move(x));
}

TFrmEmitirNFE* AbreNotaNoEditor(TFrmMenu& m, qint64 numero) {
    TOpcoesAbertura o;
    o.estilo = TEstiloTela::FilhaMDISemBorda;
    o.registraLog = false;
    TFrmEmitirNFE* w = MostraTela<TFrmEmitirNFE>(m, FrmEmitirNFE, CriaEditorNFe, nullptr, o);
    if (w)
        w->AbreNota(numero);
    return w;
}
