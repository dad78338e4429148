#include "receivables/TelasRecebimento.h"

#include "receivables/UClienteSpcaXML.h"
#include "receivables/uFrmBaixaCheque.h"
#include "receivables/uFrmFicharioParcelas.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "receivables/uFrmRelatorioCheque.h"
#include "receivables/uFrmRelatorioContasAReceber.h"
#include "receivables/uFrmRelatorioContasAReceberRecebidasPorCliente.h"
#include "receivables/uFrmRelatorioExtratoContasAReceberPorCliente.h"
#include "receivables/uFrmRelatorioExtratoSimplificado.h"
#include "receivables/uFrmRelatorioSituacaoCrediario.h"
#include "receivables/uFrmRelatorioVendasChequesPre.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"

void RegistraTelasRecebimento() {
    // The menu item and the toolbar button; the cash gate of the item runs first.
    RegistraTela(QStringLiteral("RecebimentoDeContas1"), FrmRecebimentoConta,
                 [](TFrmMenu& m) { return CriaRecebimentoConta(m); });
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
    RegistraTela(QStringLiteral("RelatrioDeContasAReceber1"), FrmRelatorioContasAReceber, [](TFrmMenu& m) {
        return new TFrmRelatorioContasAReceber(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTela(QStringLiteral("BaixadeCheques1"), FrmBaixaCheque, [](TFrmMenu& m) {
        return new TFrmBaixaCheque(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTela(QStringLiteral("RelatoriodeCheques1"), FrmRelatorioCheque,
                 [](TFrmMenu& m) { return new TFrmRelatorioCheque(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriosdeChequepr1"), FrmRelatorioPeriodoChequePre,
                 [](TFrmMenu& m) { return new TFrmRelatorioPeriodoChequePre(nullptr, &m.Conexao()); });
    // The credit-bureau query of the customer register and the sale screen.
    AbreConsultaSPC() = [](const PedidoConsultaSPC& pedido, QWidget*) {
        if (FrmMenu)
            AbreFrmConsultaSPC(*FrmMenu, pedido);
    };
}
