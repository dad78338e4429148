/*
 * Ties three screens to their menu keys through factories that build each from the main window
 * passed in, and closes a screen together with its MDI frame.
 */
#include "shell/TelasAgendaEmail.h"

#include "shell/RegistroTelas.h"
#include "shell/uFrmAgenda.h"
#include "shell/uFrmEnviaPromocaoporEmail.h"
#include "shell/uFrmParametrosAgenda.h"

#include <QMdiSubWindow>

void FechaTelaMDI(QWidget* tela) {
    // qobject_cast gives null for a missing or different parent, so a screen outside an MDI frame
    // is closed directly.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(tela->parentWidget()))
        sub->close();
    else
        tela->close();
}

void RegistraTelasAgendaEmail() {
    // The screens need the main window's connection and station, so each has a factory of its own.
    RegistraTelaGlobal(QStringLiteral("Agenda1"), GlobalTela(FrmAgenda), [](TFrmMenu& m) -> QWidget* {
        return new TFrmAgenda(m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTelaGlobal(QStringLiteral("ParmetrosProdutos2"), GlobalTela(FrmParametrosAgenda),
                       [](TFrmMenu& m) -> QWidget* {
                           return new TFrmParametrosAgenda(m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
                       });
    // This screen takes the main window itself, not a connection and station.
    RegistraTelaGlobal(QStringLiteral("EnviarPromooPorEmail1"), GlobalTela(FrmEnviaPromocaoEmail),
                       [](TFrmMenu& m) -> QWidget* { return new TFrmEnviaPromocaoEmail(m); });
}
