#include "shell/TelasShell.h"

#include "platform/users/UserControl.h"
#include "platform/users/uFrmLogin.h"
#include "shell/RegistroTelas.h"
#include "shell/UFrmSkin.h"
#include "shell/uFrmParametrosMovimentacao.h"
#include "shell/uFrmCalculadora.h"
#include "shell/uFrmCalendario.h"
#include "shell/uFrmSQL.h"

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
        tulvar::users::TFrmTrocaSenha troca(m.UserControl(), usuario->id, &m);
        troca.exec();
    });
}
