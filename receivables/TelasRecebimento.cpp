/*
 * Ties menu item names to the receivables screens and hands over the credit-bureau query.
 * Registration itself builds no window: each entry holds the item's name, the screen's global
 * pointer and a function that makes the screen from the main menu object when it is called. What a
 * screen needs from the menu, such as the connection, the station number or the company settings,
 * is therefore read at that moment and not at registration.
 */
#include "receivables/TelasRecebimento.h"

#include "receivables/UClienteSpcaXML.h"
#include "receivables/UFrmRelatorioComissoesCobranca.h"
#include "receivables/uFrmBaixaCheque.h"
#include "receivables/uFrmEtiquetasCobranca.h"
#include "receivables/uFrmFicharioParcelas.h"
#include "receivables/uFrmImpressaoRecibo.h"
#include "receivables/uFrmManutencaoContasReceber.h"
#include "receivables/uFrmNegativacaoSPC.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "receivables/uFrmReciboAvulso.h"
#include "receivables/uFrmRelatorioCheque.h"
#include "receivables/uFrmRelatorioContasAReceber.h"
#include "receivables/uFrmRelatorioContasAReceberCobranca.h"
#include "receivables/uFrmRelatorioContasAReceberNota.h"
#include "receivables/uFrmRelatorioContasAReceberRecebidasPorCliente.h"
#include "receivables/uFrmRelatorioContasRecebidas.h"
#include "receivables/uFrmRelatorioExtratoContasAReceberPorCliente.h"
#include "receivables/uFrmRelatorioExtratoSimplificado.h"
#include "receivables/uFrmRelatorioSituacaoCrediario.h"
#include "receivables/uFrmRelatorioVendasChequesPre.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"

// The item names are lookup keys, not texts for the user. Several lack their accented letters, as
// in "RelatrioDeSituaoDoCredirio1", and have to stay spelled as the menu items are; a corrected
// spelling would be another name.
void RegistraTelasRecebimento() {
    // The menu item and the toolbar button; the cash gate of the item runs first.
    RegistraTela(QStringLiteral("RecebimentoDeContas1"), FrmRecebimentoConta,
                 [](TFrmMenu& m) { return CriaRecebimentoConta(m); });
    // The usual form of an entry: no parent widget, and the address of the menu's connection. The
    // screen gets a pointer to a connection that belongs to the menu side, so the connection has
    // to outlive it.
    RegistraTela(QStringLiteral("RelatrioDeSituaoDoCredirio1"), FrmRelatorioSituacaoCrediario,
                 [](TFrmMenu& m) { return new TFrmRelatorioSituacaoCrediario(nullptr, &m.Conexao()); });
    RegistraTela(
        QStringLiteral("ExtratoDeContasAReceberPorCliente1"), FrmRelatorioExtratoContasAReceberPorCliente,
        [](TFrmMenu& m) { return new TFrmRelatorioExtratoContasAReceberPorCliente(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("ExtratoSimplificado1"), FrmRelatorioExtratoSimplificado,
                 [](TFrmMenu& m) { return new TFrmRelatorioExtratoSimplificado(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeContasAPagarReceberCliente1"),
                 FrmRelatorioContasAReceberRecebidasPorCliente, [](TFrmMenu& m) {
                     return new TFrmRelatorioContasAReceberRecebidasPorCliente(nullptr, &m.Conexao());
                 });
    RegistraTela(QStringLiteral("FichrioDeParcelas1"), FrmFicharioParcelas,
                 [](TFrmMenu& m) { return new TFrmFicharioParcelas(nullptr, &m.Conexao()); });
    // Needs the station number as well, worked out from the menu's station parameters each time
    // the function runs.
    RegistraTela(QStringLiteral("RelatrioDeContasAReceber1"), FrmRelatorioContasAReceber, [](TFrmMenu& m) {
        return new TFrmRelatorioContasAReceber(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTela(QStringLiteral("ImpressoDeRecibo1"), FrmImpressaoRecibo, [](TFrmMenu& m) {
        // Gathers what the receipt needs from the menu before the screen is made, since the
        // constructor takes it as one argument.
        tulvar::receivables::TDadosRecibo loja;
        loja.empresa = m.ConfigSistema;
        // An address inside the menu object, unlike the assignments around it; the menu has to
        // outlive whatever keeps this pointer.
        loja.parametrosNFE = &m.ParametrosNFE;
        loja.logo = m.Imagem;
        return new TFrmImpressaoRecibo(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao), loja);
    });
    // Takes the company settings directly and no station number, unlike the receipt screen above.
    RegistraTela(QStringLiteral("ImpressodeReciboAvulso1"), FrmReciboAvulso,
                 [](TFrmMenu& m) { return new TFrmReciboAvulso(nullptr, &m.Conexao(), m.ConfigSistema); });
    // Takes both the station number and the company settings.
    RegistraTela(QStringLiteral("ManutenoDeContasAReceber1"), FrmManutencaoContasReceber, [](TFrmMenu& m) {
        return new TFrmManutencaoContasReceber(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao),
                                               m.ConfigSistema);
    });
    RegistraTela(QStringLiteral("RelatrioDeContasRecebidas1"), FrmRelatorioContasRecebidas,
                 [](TFrmMenu& m) { return new TFrmRelatorioContasRecebidas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeComissesporCobranas1"), FrmRelatorioComissoesCobranca,
                 [](TFrmMenu& m) { return new TFrmRelatorioComissoesCobranca(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioContasaReceberNota1"), FrmRelatorioContasAReceberNota,
                 [](TFrmMenu& m) { return new TFrmRelatorioContasAReceberNota(nullptr, &m.Conexao()); });
    // Settling cheques depends on the station; the two cheque reports that follow take only the
    // connection.
    RegistraTela(QStringLiteral("BaixadeCheques1"), FrmBaixaCheque, [](TFrmMenu& m) {
        return new TFrmBaixaCheque(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTela(QStringLiteral("RelatoriodeCheques1"), FrmRelatorioCheque,
                 [](TFrmMenu& m) { return new TFrmRelatorioCheque(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriosdeChequepr1"), FrmRelatorioPeriodoChequePre,
                 [](TFrmMenu& m) { return new TFrmRelatorioPeriodoChequePre(nullptr, &m.Conexao()); });
    // The credit-bureau query of the customer register and the sale screen.
    AbreConsultaSPC() = [](const PedidoConsultaSPC& pedido, QWidget*) {
        // The main window is looked up when a query is asked for, not when this function is
        // stored, so it may be registered before `FrmMenu` is set. Without a main window the
        // request is dropped silently.
        if (FrmMenu)
            AbreFrmConsultaSPC(*FrmMenu, pedido);
    };
    RegistraTela(QStringLiteral("RelatrioDeContasAReceberCobrana1"), FrmRelatorioContasAReceberCobranca,
                 [](TFrmMenu& m) {
                     return new TFrmRelatorioContasAReceberCobranca(nullptr, &m.Conexao(),
                                                                    NumeroEstacao(m.nParametrosEstacao));
                 });
    // Like the collection report before it, gets the station number besides the connection.
    RegistraTela(QStringLiteral("NegativaoNoSPC1"), FrmNegativacaoSPC, [](TFrmMenu& m) {
        return new TFrmNegativacaoSPC(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    // Needs nothing beyond the connection, so it follows the plain form.
    RegistraTela(QStringLiteral("EtiquetasParaCobrana1"), FrmEtiquetasCobranca,
                 [](TFrmMenu& m) { return new TFrmEtiquetasCobranca(nullptr, &m.Conexao()); });
}
