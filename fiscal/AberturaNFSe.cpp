/*
 * Assembles what the NFS-e manager needs from the main window and creates the manager with it.
 * Some values are copied once, such as the station, the folders and the skin, while the rest are
 * callbacks that go back to the main window when used. Those callbacks hold a weak pointer, so
 * they can outlive the window.
 */
#include "fiscal/AberturaNFSe.h"

#include "fiscal/uFrmEmitirNFSE.h"
#include "fiscal/uFrmGerarNFse.h"
#include "fiscal/uFrmGerenciarNFSE.h"
#include "platform/fiscal/Certificado.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

TAmbienteGerenciadorNFSe AmbienteGerenciadorNFSe(TFrmMenu& m) {
    TAmbienteGerenciadorNFSe a;
    QPointer<TFrmMenu> menu(&m);
    a.estacao = NumeroEstacao(m.nParametrosEstacao);
    // Read on each call, so a change of municipality in the settings is seen without reopening the
    // manager.
    a.codCidadeLoja = [menu] {
        return menu ? menu->ParametrosNFE.text(QStringLiteral("emitente_cod_cidade")).trimmed() : QString();
    };
    a.pastaPrograma = m.PastaExecutavel();
    a.pastaCertificados = tulvar::fiscal::RepositorioCertificados::pastaPadrao();
    a.skin = m.Aparencia.text(QStringLiteral("SKIN"));
    a.mostraEditor = [menu](TFrmEmitirNFSE& w) {
        if (!menu)
            return w.show();
        TOpcoesAbertura o;
        o.registraLog = false;
        // The factory returns the editor the manager has already built, so MostraTela places that
        // window instead of creating another. Without a main window it is shown on its own.
        MostraTela<TFrmEmitirNFSE>(
            *menu, FrmEmitirNFSE, [&w](TFrmMenu&) { return &w; }, nullptr, o);
    };
    a.abreArquivoTexto = [menu](qint64 numero) {
        if (!menu)
            return;
        TAmbienteGerarNFse g;
        g.estacao = NumeroEstacao(menu->nParametrosEstacao);
        // Captures its own copy of the weak pointer, because this function is handed to another
        // window and may be called after the present callback has returned.
        g.cnpjEmpresa = [menu] { return menu ? menu->ConfigSistema.DadosAdicionais.CgcEmpresa : QString(); };
        AbreGerarNFse(menu->Conexao(), std::move(g), menu, numero);
    };
    a.enviaEmail = [menu](const QString& destino, const QString& assunto, const QStringList& anexos) {
        if (menu)
            menu->EnviaEmail(destino, assunto, false, 0, anexos, QString());
    };
    return a;
}

TFrmGerenciarNFSE* CriaGerenciadorNFSe(TFrmMenu& m) {
    return new TFrmGerenciarNFSE(m.Conexao(), AmbienteGerenciadorNFSe(m));
}
