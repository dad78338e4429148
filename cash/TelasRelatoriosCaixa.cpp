/*
 * Ties the cash report menu items to their screens. Each plain entry gives a menu item's name, the
 * screen's variable and a function that creates the screen from the menu's connection, with the
 * station number where the constructor takes one. The simplified movement report is registered as
 * a command instead, because its screen depends on the system's settings.
 */
#include "cash/TelasRelatoriosCaixa.h"

#include "cash/uFrmRelatorioCaixa.h"
#include "cash/uFrmRelatorioFechamentoCaixa.h"
#include "cash/uFrmRelatorioFluxoCaixa.h"
#include "cash/uFrmRelatorioFluxoCaixaDetalhado.h"
#include "cash/uFrmRelatorioMovimentoCaixa.h"
#include "cash/uFrmRelatorioMovimentoCaixa2.h"
#include "cash/uFrmRelatorioMovimentoCaixa3.h"
#include "cash/uFrmRelatorioMovimentoCaixaRecebidos.h"
#include "cash/uFrmRelatorioTotalCaixa.h"
#include "cash/uFrmRelatorioTotalVendasRecebimentos.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"

// Pharmacies get the closing report, every other business type the station's movement report. The
// item is handed on to whichever screen is shown.
void AbreRelatorioMovimentoSimplificado(TFrmMenu& menu, const QAction* item) {
    // A missing type counts as 0 and then goes through the same comparison as a stored one.
    const int tipo = int(menu.ConfiguracoesSistema.integer(QStringLiteral("tipo")).value_or(0));
    if (tipo == kTipoFarmacia)
        MostraTela(
            menu, FrmRelatorioFechamentoCaixa,
            [](TFrmMenu& m) { return new TFrmRelatorioFechamentoCaixa(nullptr, &m.Conexao()); }, item);
    else
        MostraTela(
            menu, FrmRelatorioMovimentoCaixa,
            [](TFrmMenu& m) {
                // This screen takes the station number besides the connection; the closing report
                // above takes the connection alone.
                return new TFrmRelatorioMovimentoCaixa(nullptr, &m.Conexao(),
                                                       NumeroEstacao(m.nParametrosEstacao));
            },
            item);
}

void RegistraTelasRelatoriosCaixa() {
    // The item names are lookup keys, odd spellings and missing letters included; correcting one
    // here alone would part the screen from its menu item.
    RegistraTela(QStringLiteral("RelatrioDeSangrias1"), FrmRelatorioCaixa,
                 [](TFrmMenu& m) { return new TFrmRelatorioCaixa(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioTotalDeCaixa1"), FrmRelatorioTotalCaixa,
                 [](TFrmMenu& m) { return new TFrmRelatorioTotalCaixa(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioTotaldeVendaseRecebimentos1"), FrmRelatorioTotalVendasRecebimentos,
                 [](TFrmMenu& m) { return new TFrmRelatorioTotalVendasRecebimentos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RElatriodeMovimentoCaixaSimples1"), FrmRelatorioMovimentoCaixa3,
                 [](TFrmMenu& m) { return new TFrmRelatorioMovimentoCaixa3(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeMovimentoDeCaixaRecebidos1"), FrmRelatorioMovimentoCaixaRecebidos,
                 [](TFrmMenu& m) {
                     // The station number is read inside the function, from the menu it receives,
                     // so it is the one in force when the screen is created, not when it is
                     // registered.
                     return new TFrmRelatorioMovimentoCaixaRecebidos(nullptr, &m.Conexao(),
                                                                     NumeroEstacao(m.nParametrosEstacao));
                 });
    RegistraTela(QStringLiteral("RelatrioDeMovimentoDeCaixa1"), FrmRelatorioMovimentoCaixa2, [](TFrmMenu& m) {
        return new TFrmRelatorioMovimentoCaixa2(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTela(QStringLiteral("RelatrioDeFluxoCaixa1"), FrmRelatorioFluxoCaixa, [](TFrmMenu& m) {
        return new TFrmRelatorioFluxoCaixa(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTela(QStringLiteral("RelatrioDeFluxoCaixaDetalhado1"), FrmRelatorioFluxoCaixaDetalhado,
                 [](TFrmMenu& m) {
                     return new TFrmRelatorioFluxoCaixaDetalhado(nullptr, &m.Conexao(),
                                                                 NumeroEstacao(m.nParametrosEstacao));
                 });
    // The type is read at each click, so a changed setting picks the other screen without
    // registering again.
    RegistraComando(QStringLiteral("RelatrioMovimentodeCaixaSimplificado1"),
                    [](TFrmMenu& m, QAction& item) { AbreRelatorioMovimentoSimplificado(m, &item); });
}
