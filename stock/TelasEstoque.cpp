/*
 * Connects the stock screens to the main menu. `RegistraTelasEstoque` first installs the
 * operations and dialogs the purchase entry screen calls, then registers each screen under a
 * control name, with its global pointer and a lambda that builds it. The lambdas receive the menu
 * as an argument and capture nothing, so connection, user and company data are read when a screen
 * is built, not at registration. The two goods-check screens also get a context made by
 * `ContextoMatriz`, and a timer hook opens the first of them through its registered name.
 */
#include "stock/TelasEstoque.h"

#include "nfe/AcoesSaidasNFe.h"
#include "platform/users/UserControl.h"
#include "shell/AcessoMatriz.h"
#include "shell/RegistroTelas.h"
#include "shell/TimersMenu.h"
#include "shell/uFrmMenu.h"
#include "stock/DialogosItemEntrada.h"
#include "stock/ImportacaoXmlTela.h"
#include "stock/LancamentoEntradaTela.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmConfereEntrada.h"
#include "stock/uFrmConfereTransferencias.h"
#include "stock/uFrmEntradaProdutos.h"
#include "stock/uFrmEntradaProdutos2.h"
#include "stock/uFrmEntradaProdutos3.h"
#include "stock/uFrmEstoqueProdutos.h"
#include "stock/uFrmExtratoProdutos.h"
#include "stock/uFrmHistoricoEstoque.h"
#include "stock/uFrmManutencaoExtraEstoque.h"
#include "stock/uFrmRelatorioListaPrecoProdutos.h"
#include "stock/uFrmRelatorioPedidoCompra.h"
#include "stock/uFrmRelatorioPosicaoEstoque.h"
#include "stock/uFrmRelatorioProdutoLoteValidade.h"
#include "stock/uFrmRelatorioProdutosFornecedor.h"
#include "stock/uFrmRelatorioProdutosNegativos.h"
#include "stock/uFrmRelatorioProdutosNota.h"
#include "stock/uFrmRelatorioRegistroInventario.h"
#include "stock/uFrmRelatorioSaidaProdutosNota.h"
#include "stock/uFrmRelatorioTributacaoProdutos.h"
#include "stock/uFrmTransfereProdutos.h"

namespace {

// Gathers what the goods-check screens need to know about the head office. The texts are read
// once, when the screen is built, so a later change of parameters does not reach a screen already
// open; access is different, being asked for through a function at each call.
tulvar::estoque::TContextoMatriz ContextoMatriz(TFrmMenu& m) {
    tulvar::estoque::TContextoMatriz c;
    c.hostLocal = m.Conexao().settings().host;
    c.servidor = m.ParametrosNFE.text(QStringLiteral("exportadados_servidor")).trimmed();
    c.cnpjEmitente = m.ParametrosNFE.text(QStringLiteral("emitente_cnpj")).trimmed();
    c.cgcEmpresa = m.ConfigSistema.DadosAdicionais.CgcEmpresa.trimmed();
    // The function stored in the context can outlive the menu. A QPointer becomes null when the
    // menu is destroyed, where a captured reference would dangle.
    QPointer<TFrmMenu> menu(&m);
    c.acesso = [menu]() -> std::optional<TAcessoMatriz> {
        // With the menu gone the answer is an empty optional, so callers have to handle having no
        // access.
        if (!menu)
            return std::nullopt;
        return AcessoMatriz(*menu);
    };
    return c;
}

} // namespace

// Has to run before the menu items are used. The control names are lookup keys and are spelled as
// the controls are; tidying the spelling of one here would break its link.
void RegistraTelasEstoque() {
    // The entry screen treats an operation or item dialog that was not installed as nothing to do,
    // so leaving out one of these calls shows no error, just a button that does not respond.
    InstalaItensEntrada();
    InstalaDialogosItemEntrada();
    InstalaPagamentoEntrada();
    InstalaLancamentoEntrada();
    InstalaImportacaoXml();
    // "[Ctrl + L] Imprimir": the DANFE of the stored NF-e in the preview, with the store's settings.
    OperacoesEntrada().ImprimeDanfe = [](TFrmEntradaProdutos&, const QByteArray& xml) {
        // The menu is looked up when the preview is asked for, since the settings come from it;
        // without a menu the request is dropped silently.
        if (FrmMenu)
            tulvar::nfe::PreVisualizaDanfeXml(xml, tulvar::nfe::ConfigSaidasDoMenu(*FrmMenu));
    };
    // Both menu items open the one purchase entry screen; their gate asks for an open cash session.
    for (const char* item : {"EntradaDeProdutos1", "EntradaDeProdutos2"})
        RegistraTela(QLatin1String(item), FrmEntradaProdutos, [](TFrmMenu& m) -> TFrmEntradaProdutos* {
            // Kept ahead of the constructor call, whose arguments read the station number from the
            // menu.
            m.AbreParametrosCaixa();
            // A blank or non-numeric station text becomes 0, while " 12 " gives 12.
            auto* t = new TFrmEntradaProdutos(nullptr, &m.Conexao(), m.nParametrosEstacao.trimmed().toInt(),
                                              m.UserControl().NomeUsuarioAtual());
            // Set after construction, so the screen's constructor cannot rely on it.
            t->CgcEmpresa = m.ConfigSistema.DadosAdicionais.CgcEmpresa;
            return t;
        });
    RegistraTela(QStringLiteral("TransferenciadeProdutos1"), FrmTransfereProdutos, [](TFrmMenu& m) {
        return new TFrmTransfereProdutos(nullptr, &m.Conexao(), m.ConfigSistema.DadosAdicionais.CgcEmpresa);
    });
    // The name of the current user is handed over as the screen is built, so it belongs to whoever
    // is logged in at that moment.
    RegistraTela(QStringLiteral("ManutenoExtraDeEstoque1"), FrmManutencaoExtraEstoque, [](TFrmMenu& m) {
        return new TFrmManutencaoExtraEstoque(nullptr, &m.Conexao(), m.UserControl().NomeUsuarioAtual());
    });
    // This screen, like the report screens further down, needs no more than the menu's connection.
    // It is passed by address, so the connection has to outlive the screen.
    RegistraTela(QStringLiteral("RelatrioPosioEstoque1"), FrmRelatorioPosicaoEstoque,
                 [](TFrmMenu& m) { return new TFrmRelatorioPosicaoEstoque(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("ExtratoDeProdutos1"), FrmExtratoProdutos,
                 [](TFrmMenu& m) { return new TFrmExtratoProdutos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("HistricodoEstoque1"), FrmHistoricoEstoque,
                 [](TFrmMenu& m) { return new TFrmHistoricoEstoque(nullptr, &m.Conexao()); });
    // The item's name and the screen's class differ, and this line is what pairs them.
    RegistraTela(QStringLiteral("SalvaEstoqueAtual1"), FrmEstoqueProdutos,
                 [](TFrmMenu& m) { return new TFrmEstoqueProdutos(nullptr, &m.Conexao()); });
    // The main window's two goods-check labels; the login and noon timer open the first.
    RegistraTela(QStringLiteral("lblConfereProdutos"), FrmConfereEntrada, [](TFrmMenu& m) {
        return new TFrmConfereEntrada(nullptr, &m.Conexao(), ContextoMatriz(m));
    });
    RegistraTela(QStringLiteral("cxLabel1"), FrmConfereTransferencias, [](TFrmMenu& m) {
        return new TFrmConfereTransferencias(nullptr, &m.Conexao(), ContextoMatriz(m));
    });
    // The timer goes through the registered control name instead of creating the screen itself, so
    // the builder above serves both ways in. The text must stay equal to the one registered for
    // `FrmConfereEntrada`.
    ServicosTimers().AbreConfereEntrada = [](TFrmMenu& m) {
        ExecutaControle(m, QStringLiteral("lblConfereProdutos"));
    };
    RegistraTela(QStringLiteral("RelatrioRegistrodeInventrio1"), FrmRelatorioRegistroInventario,
                 [](TFrmMenu& m) { return new TFrmRelatorioRegistroInventario(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioCompraPedidodeCompra"), FrmRelatorioPedidoCompra,
                 [](TFrmMenu& m) { return new TFrmRelatorioPedidoCompra(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeListaDePreoProdutos1"), FrmRelatorioListaPrecoProdutos,
                 [](TFrmMenu& m) { return new TFrmRelatorioListaPrecoProdutos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeProdutosporFornecedor1"), FrmRelatorioProdutosFornecedor,
                 [](TFrmMenu& m) { return new TFrmRelatorioProdutosFornecedor(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeSadadeProdutosNotasFiscais1"), FrmRelatorioSaidaProdutosNota,
                 [](TFrmMenu& m) { return new TFrmRelatorioSaidaProdutosNota(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeTributaodosProdutos1"), FrmRelatorioTributacaoProdutos,
                 [](TFrmMenu& m) { return new TFrmRelatorioTributacaoProdutos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeProdutosLoteValidade1"), FrmRelatorioProdutoLoteValidade,
                 [](TFrmMenu& m) { return new TFrmRelatorioProdutoLoteValidade(nullptr, &m.Conexao()); });
    // One screen stands for both the negative-stock and the not-sold listings, the two forms
    // `RelatorioProdutosNegativos` chooses between by its flag.
    RegistraTela(QStringLiteral("RelatrioProdutosNegativosNaoVendidos"), FrmRelatorioProdutosNegativos,
                 [](TFrmMenu& m) { return new TFrmRelatorioProdutosNegativos(nullptr, &m.Conexao()); });
    // Another pairing that the names do not suggest: the item speaks of products sold by group,
    // and the class it opens is `TFrmRelatorioProdutosNota`.
    RegistraTela(QStringLiteral("RelatriodeProdutosVendidosporGrupo1"), FrmRelatorioProdutosNota,
                 [](TFrmMenu& m) { return new TFrmRelatorioProdutosNota(nullptr, &m.Conexao()); });
}
