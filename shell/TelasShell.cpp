#include "shell/TelasShell.h"

#include "platform/core/IniFile.h"
#include "platform/ui/Modal.h"
#include "platform/users/UserControl.h"
#include "platform/users/uFrmLogin.h"
#include "shell/RegistroTelas.h"
#include "shell/UFrmSkin.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmCalculadora.h"
#include "shell/uFrmCalendario.h"
#include "shell/uFrmParametrosMovimentacao.h"
#include "shell/uFrmSQL.h"

#include <QDir>

void VerificaAtualizacoesSistema(TFrmMenu& m) {
    // A station whose central-export address is the alternate trigger takes the program from the
    // alternate location; both are installation settings beside the program.
    tulvar::IniFile ini(QDir(m.PastaExecutavel()).filePath(QStringLiteral("atualizacoes.ini")));
    if (ini.exists())
        ini.load();
    const QString secao = QStringLiteral("Atualizacao");
    const QString gatilho = ini.value(secao, QStringLiteral("EnderecoGatilhoAlternativo")).trimmed();
    const QString alternativo = ini.value(secao, QStringLiteral("URLArquivoServidorAlternativo")).trimmed();
    if (!gatilho.isEmpty() && !alternativo.isEmpty() &&
        m.ParametrosNFE.text(QStringLiteral("exportaDados_servidor")).trimmed() == gatilho)
        m.Atualizador1.URLArquivoServidor = alternativo;
    if (!m.Atualizador1.Execute(true, m.PastaExecutavel()))
        return;
    if (TFrmMenu::Extensoes().JanelaAtualizacao)
        TFrmMenu::Extensoes().JanelaAtualizacao(m);
    else
        Alerta(QStringLiteral("A atualização do sistema não está disponível nesta instalação."));
}

void RegistraTelasShell() {
    RegistraTela(QStringLiteral("Calculadora1"), FrmCalculadora);
    RegistraTela(QStringLiteral("Calendrio1"), FrmCalendario);
    // Both need the main window's connection and station, so they have no default constructor.
    RegistraTelaGlobal(QStringLiteral("ParametrosMovimentao1"), GlobalTela(FrmParametrosMovimentacao),
                       [](TFrmMenu& m) -> QWidget* { return CriaParametrosMovimentacao(m); });
    RegistraTelaGlobal(QStringLiteral("ConfigurarAparnciaDoSistema1"), GlobalTela(FrmSkin),
                       [](TFrmMenu& m) -> QWidget* { return CriaSkin(m); });
    RegistraTela(QStringLiteral("ManipulaodeSQL1"), FrmSQL,
                 [](TFrmMenu& m) { return new TFrmSQL(nullptr, &m.Conexao()); });
    // The login component's own item: a dialog of the current user, freed when it closes.
    RegistraComando(QStringLiteral("TrocaDeSenha"), [](TFrmMenu& m, QAction&) {
        const auto& usuario = m.UserControl().UsuarioAtual();
        if (!usuario)
            return;
        tulvar::ui::Modal<tulvar::users::TFrmTrocaSenha> troca(m.UserControl(), usuario->id, &m);
        troca.exec();
    });
    RegistraComando(QStringLiteral("VerificarAtualizaesdoSistema1"),
                    [](TFrmMenu& m, QAction&) { VerificaAtualizacoesSistema(m); });
}
