#include "stock/TelasEstoque.h"

#include "nfe/AcoesSaidasNFe.h"
#include "platform/users/UserControl.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"
#include "stock/DialogosItemEntrada.h"
#include "stock/ImportacaoXmlTela.h"
#include "stock/LancamentoEntradaTela.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"
#include "stock/uFrmEntradaProdutos2.h"
#include "stock/uFrmEntradaProdutos3.h"
#include "stock/uFrmEstoqueProdutos.h"
#include "stock/uFrmExtratoProdutos.h"
#include "stock/uFrmHistoricoEstoque.h"
#include "stock/uFrmManutencaoExtraEstoque.h"
#include "stock/uFrmRelatorioPosicaoEstoque.h"
#include "stock/uFrmRelatorioRegistroInventario.h"
#include "stock/uFrmTransfereProdutos.h"

void RegistraTelasEstoque() {
    InstalaItensEntrada();
    InstalaDialogosItemEntrada();
    InstalaPagamentoEntrada();
    InstalaLancamentoEntrada();
    InstalaImportacaoXml();
    // "[Ctrl + L] Imprimir": the DANFE of the stored NF-e in the preview, with the store's settings.
    OperacoesEntrada().ImprimeDanfe = [](TFrmEntradaProdutos&, const QByteArray& xml) {
        if (FrmMenu)
            tulvar::nfe::PreVisualizaDanfeXml(xml, tulvar::nfe::ConfigSaidasDoMenu(*FrmMenu));
    };
    // Both menu items open the one purchase entry screen; their gate asks for an open cash session.
    for (const char* item : {"EntradaDeProdutos1", "EntradaDeProdutos2"})
        RegistraTela(QLatin1String(item), FrmEntradaProdutos, [](TFrmMenu& m) -> TFrmEntradaProdutos* {
            m.AbreParametrosCaixa();
            auto* t = new TFrmEntradaProdutos(nullptr, &m.Conexao(), m.nParametrosEstacao.trimmed().toInt(),
                                              m.UserControl().NomeUsuarioAtual());
            t->CgcEmpresa = m.ConfigSistema.DadosAdicionais.CgcEmpresa;
            return t;
        });
    RegistraTela(QStringLiteral("TransferenciadeProdutos1"), FrmTransfereProdutos, [](TFrmMenu& m) {
        return new TFrmTransfereProdutos(nullptr, &m.Conexao(), m.ConfigSistema.DadosAdicionais.CgcEmpresa);
    });
    RegistraTela(QStringLiteral("ManutenoExtraDeEstoque1"), FrmManutencaoExtraEstoque, [](TFrmMenu& m) {
        return new TFrmManutencaoExtraEstoque(nullptr, &m.Conexao(), m.UserControl().NomeUsuarioAtual());
    });
    RegistraTela(QStringLiteral("RelatrioPosioEstoque1"), FrmRelatorioPosicaoEstoque,
                 [](TFrmMenu& m) { return new TFrmRelatorioPosicaoEstoque(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("ExtratoDeProdutos1"), FrmExtratoProdutos,
                 [](TFrmMenu& m) { return new TFrmExtratoProdutos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("HistricodoEstoque1"), FrmHistoricoEstoque,
                 [](TFrmMenu& m) { return new TFrmHistoricoEstoque(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("SalvaEstoqueAtual1"), FrmEstoqueProdutos,
                 [](TFrmMenu& m) { return new TFrmEstoqueProdutos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioRegistrodeInventrio1"), FrmRelatorioRegistroInventario,
                 [](TFrmMenu& m) { return new TFrmRelatorioRegistroInventario(nullptr, &m.Conexao()); });
}
