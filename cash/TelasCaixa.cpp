#include "cash/TelasCaixa.h"

#include "cash/EntradaCaixaVenda.h"
#include "cash/TelasRelatoriosCaixa.h"
#include "cash/uFrmAberturaCaixa.h"
#include "cash/uFrmEstornoLancamento.h"
#include "cash/uFrmFechamentoCaixa.h"
#include "cash/uFrmFechamentoCaixaSimples.h"
#include "cash/uFrmGerenciamentodeCaixa.h"
#include "cash/uFrmParametrosCaixa.h"
#include "cash/uFrmSangriaCaixa.h"
#include "cash/uFrmSuprimentoCaixa.h"
#include "shell/RegistroTelas.h"

void RegistraTelasCaixa() {
    // A credit sale's down payment goes into this station's open session.
    InstalaEntradaCaixaVenda();
    // The station's settings need the main window's connection and station number.
    RegistraTela(QStringLiteral("ParametrosCaixa1"), FrmParametrosCaixa,
                 [](TFrmMenu& m) { return CriaParametrosCaixa(m); });
    // The opening, withdrawal and supply work for the main window (its station, shift and user);
    // their items carry the cash gate.
    RegistraTela(QStringLiteral("AberturaDeCaixa1"), FrmAberturaCaixa,
                 [](TFrmMenu& m) { return new TFrmAberturaCaixa(m); });
    RegistraTela(QStringLiteral("SangriaDeCaixa1"), FrmSangriaCaixa,
                 [](TFrmMenu& m) { return new TFrmSangriaCaixa(m); });
    RegistraTela(QStringLiteral("SuprimentoDeCaixa1"), FrmSuprimentoCaixa,
                 [](TFrmMenu& m) { return new TFrmSuprimentoCaixa(m); });
    // The reversal works on the main window's session (its item carries the shift-1 gate); the
    // manager's reopening moves the main window's business date and shift.
    RegistraTela(QStringLiteral("EstornoDeLanamentos1"), FrmEstornoLancamento,
                 [](TFrmMenu& m) { return new TFrmEstornoLancamento(m); });
    RegistraTela(QStringLiteral("GerenciamentodeCaixa1"), FrmGerenciamentodeCaixa,
                 [](TFrmMenu& m) { return new TFrmGerenciamentodeCaixa(m); });
    RegistraTelasRelatoriosCaixa();
    // The closing entry checks the session and reads the station's settings before it chooses
    // the screen.
    RegistraComando(QStringLiteral("FechamentoDeCaixa1"), [](TFrmMenu& m, QAction& item) {
        const auto tela = m.FechamentoDeCaixa1Click();
        if (tela == TTelaFechamentoCaixa::Simples)
            MostraTela(
                m, FrmFechamentoCaixaSimples,
                [](TFrmMenu& menu) { return new TFrmFechamentoCaixaSimples(menu); }, &item);
        else if (tela == TTelaFechamentoCaixa::Completo)
            MostraTela(
                m, FrmFechamentoCaixa, [](TFrmMenu& menu) { return new TFrmFechamentoCaixa(menu); }, &item);
    });
}
