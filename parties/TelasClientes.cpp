#include "parties/TelasClientes.h"

#include "parties/uFrmAniversariantesDoDia.h"
#include "parties/uFrmCadastroClientes.h"
#include "parties/uFrmParametrosClientes.h"
#include "parties/uFrmProgramaPontos.h"
#include "shell/RegistroTelas.h"
#include "shell/TimersMenu.h"
#include "shell/uFrmAgenda.h"

void RegistraTelasClientes() {
    RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmCadastroClientes,
                 [](TFrmMenu& m) { return new TFrmCadastroClientes(nullptr, &m.Conexao()); });
    // The station's customer settings need the main window's connection and station number.
    RegistraTela(QStringLiteral("ParametrosClientes1"), FrmParametrosClientes,
                 [](TFrmMenu& m) { return CriaParametrosClientes(m); });
    RegistraTela(QStringLiteral("ProgramadePontos1"), FrmProgramaPontos,
                 [](TFrmMenu& m) { return new TFrmProgramaPontos(m.Conexao()); });
    // The start-of-day timer shows the day's birthdays.
    ServicosTimers().AbreAniversariantes = [](TFrmMenu& m, const QDate& hoje) {
        AbreAniversariantesDoDia(m, hoje);
    };
    // The agenda's new-customer button opens the same register (one instance).
    TFrmAgenda::AbreCadastroClientes() = [](QWidget* pai) {
        if (FrmMenu)
            MostraTela(*FrmMenu, FrmCadastroClientes,
                       [](TFrmMenu& m) { return new TFrmCadastroClientes(nullptr, &m.Conexao()); });
        else
            MostraFrmCadastroClientes(pai);
    };
}
