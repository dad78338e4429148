#include "receivables/TelasRecebimento.h"

#include "receivables/UClienteSpcaXML.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "receivables/uFrmRelatorioSituacaoCrediario.h"
#include "shell/RegistroTelas.h"

void RegistraTelasRecebimento() {
    // The menu item and the toolbar button; the cash gate of the item runs first.
    RegistraTela(QStringLiteral("RecebimentoDeContas1"), FrmRecebimentoConta,
                 [](TFrmMenu& m) { return CriaRecebimentoConta(m); });
    RegistraTela(QStringLiteral("RelatrioDeSituaoDoCredirio1"), FrmRelatorioSituacaoCrediario,
                 [](TFrmMenu& m) { return new TFrmRelatorioSituacaoCrediario(nullptr, &m.Conexao()); });
    // The credit-bureau query of the customer register and the sale screen.
    AbreConsultaSPC() = [](const PedidoConsultaSPC& pedido, QWidget*) {
        if (FrmMenu)
            AbreFrmConsultaSPC(*FrmMenu, pedido);
    };
}
