/*
 * Creates the NF-e editor and ties it to the main window. Station, store and skin are taken once,
 * when the editor is created, while the callbacks hold a QPointer to the main window and read its
 * settings when they run. AbreNotaNoEditor goes through MostraTela, with CriaEditorNFe as the
 * factory, and then loads the note.
 */
#include "nfe/AberturaEditorNFe.h"

#include "nfe/ConexaoNFe.h"
#include "nfe/GeracaoNFe.h"
#include "nfe/ImportacaoNFeEditor.h"
#include "nfe/uFrmEmitirNFE.h"
#include "shell/BarraFerramentas.h"
#include "shell/InstalacaoFiscal.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QPointer>
#include <QToolBar>

TFrmEmitirNFE* CriaEditorNFe(TFrmMenu& m) {
    TContextoEditorNFe x;
    x.estacao = NumeroEstacao(m.nParametrosEstacao);
    x.loja = m.RetornaEmpresaSelecionada();
    // An address, not a copy: the editor works on the main window's own DANFE component.
    x.danfe = &m.Componentes.ACBrNFeDANFeRL1;
    x.skin = m.Aparencia.text(QStringLiteral("SKIN"));
    x.barraFerramentas = [menu = QPointer<TFrmMenu>(&m)](bool visivel) {
        if (menu)
            if (QToolBar* b = BarraFerramentas(*menu))
                b->setVisible(visivel);
    };
    // Taken before `x` is moved into the editor, because the generation callback below still needs
    // the station.
    const int estacao = x.estacao;
    auto* w = new TFrmEmitirNFE(m.Conexao(), std::move(x));
    // The store's certificate and the installation's IBPT key are read when a note is built, so
    // that a change of either reaches the next build.
    w->GerarNFE = [menu = QPointer<TFrmMenu>(&m), estacao](TFrmEmitirNFE& f) {
        // Once the main window is gone the pointer is null and no note is generated.
        if (!menu)
            return;
        nfe::TAmbienteGeracaoNFe a;
        a.estacao = estacao;
        a.chaveIbpt = LeInstalacaoFiscal(menu->PastaExecutavel()).ChaveIbpt;
        // A callback again: the connection is set up only when the generator asks for the
        // certificate.
        a.certificado = [menu] { return tulvar::nfe::ConexaoNFe55(*menu).certificado; };
        nfe::GeradorNFeEditor(std::move(a))(f);
    };
    nfe::TAmbienteImportacaoNFe i;
    i.cnpjEmpresa = [menu = QPointer<TFrmMenu>(&m)] {
        return menu ? menu->ConfigSistema.DadosAdicionais.CgcEmpresa : QString();
    };
    i.defineOcioso = [menu = QPointer<TFrmMenu>(&m)](bool v) {
        if (menu)
            menu->terminoudeimportar = v;
    };
    w->ImportarXmlTxt = nfe::ImportadorNFeEditor(std::move(i));
    return w;
}

TFrmEmitirNFE* AbreNotaNoEditor(TFrmMenu& m, qint64 numero) {
    TOpcoesAbertura o;
    o.estilo = TEstiloTela::FilhaMDISemBorda;
    o.registraLog = false;
    TFrmEmitirNFE* w = MostraTela<TFrmEmitirNFE>(m, FrmEmitirNFE, CriaEditorNFe, nullptr, o);
    // MostraTela may give no editor; nothing is loaded then and the caller gets the null.
    if (w)
        w->AbreNota(numero);
    return w;
}
