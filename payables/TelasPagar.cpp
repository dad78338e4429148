#include "payables/TelasPagar.h"

#include "payables/UFrmCadastroBanco.h"
#include "payables/UFrmRelatorioDespesasFixasLista.h"
#include "payables/UFrmRelatorioLancamentoBanco.h"
#include "payables/UFrmRelatorioPeriodoCArtoesParcelado.h"
#include "payables/UFrmRelatorioReceitasFixas.h"
#include "payables/UFrmRelatorioReembolsoCartoesAvista.h"
#include "payables/uFrmCadastroContas.h"
#include "payables/uFrmCadastroDespesasFixas.h"
#include "payables/uFrmCadastroReceitasFixas.h"
#include "payables/uFrmCadastroTipoFormaPagamento.h"
#include "payables/uFrmCadastroTipoReceitaFixa.h"
#include "payables/uFrmConfiguracaoBoleto.h"
#include "payables/uFrmContasPagarVencendo.h"
#include "payables/uFrmGerarBoletos.h"
#include "payables/uFrmImportaArqBoletos.h"
#include "payables/uFrmLacamentoBanco.h"
#include "payables/uFrmLerArquivoRetornoBoletos.h"
#include "payables/uFrmManutencaoContasPagar.h"
#include "payables/uFrmManutencaoDespesas.h"
#include "payables/uFrmManutencaoReceitas.h"
#include "payables/uFrmPagamentoContas.h"
#include "payables/uFrmRelatorioContasPagarPagas.h"
#include "payables/uFrmRelatorioContasPagarPagasDespesas.h"
#include "payables/uFrmRelatorioDespesasPagas.h"
#include "platform/users/UserControl.h"
#include "shell/ArvoreMenu.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/TimersMenu.h"
#include <QMenuBar>

namespace {

// The bill payment of the station: its user, its fiscal printer and the main window's drawer.
TFrmPagamentoContas* CriaPagamentoContas(TFrmMenu& m) {
    TAmbientePagamento a;
    a.estacao.estacao = NumeroEstacao(m.nParametrosEstacao);
    if (const auto& u = m.UserControl().UsuarioAtual()) {
        a.estacao.codigo_usuario = u->id;
        a.estacao.nome_usuario = u->nome;
    }
    a.ecf = [] { return bECF; };
    a.abreGaveta = [&m] {
        if (QAction* item = AcaoMenu(m.MainMenu(), QStringLiteral("MnuAbrirGaveta")))
            ExecutaItemMenu(m, *item);
    };
    return new TFrmPagamentoContas(nullptr, &m.Conexao(), std::move(a));
}

} // namespace

void RegistraTelasPagar() {
    // The item's gate asks for an open cash session first.
    RegistraTela(QStringLiteral("PagamentodeContas1"), FrmPagamentoContas,
                 [](TFrmMenu& m) { return CriaPagamentoContas(m); });
    RegistraTela(QStringLiteral("FormasDePagamentos1"), FrmCadastroTipoFormaPagamento,
                 [](TFrmMenu& m) { return new TFrmCadastroTipoFormaPagamento(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("ipoDeReceitasFixas1"), FrmCadastroTipoReceitaFixa,
                 [](TFrmMenu& m) { return new TFrmCadastroTipoReceitaFixa(nullptr, &m.Conexao()); });
    // No menu item opens the bank register: the main window's handler Bancos1Click does.
    RegistraTela(QStringLiteral("Bancos1"), FrmCadastroBanco,
                 [](TFrmMenu& m) { return new TFrmCadastroBanco(nullptr, &m.Conexao()); });
    // The return's company address is the station's fiscal settings'.
    RegistraTela(QStringLiteral("ImportarArquivoRetorno1"), FrmLerArquivoRetornoBoletos, [](TFrmMenu& m) {
        return new TFrmLerArquivoRetornoBoletos(m.Conexao(), NumeroEstacao(m.nParametrosEstacao));
    });
    RegistraTela(QStringLiteral("ImportaoparaConferencia1"), FrmImportaArqBoletos,
                 [](TFrmMenu& m) { return new TFrmImportaArqBoletos(m.Conexao()); });
    RegistraTela(QStringLiteral("Contas1"), FrmCadastroContas,
                 [](TFrmMenu& m) { return new TFrmCadastroContas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("Lanamentos1"), FrmLacamentoBanco,
                 [](TFrmMenu& m) { return new TFrmLacamentoBanco(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("ExtratodeMovimentao1"), FrmRelatorioLancamentoBanco,
                 [](TFrmMenu& m) { return new TFrmRelatorioLancamentoBanco(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatricoDeReceitasFixas1"), FrmRelatorioReceitasFixas,
                 [](TFrmMenu& m) { return new TFrmRelatorioReceitasFixas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatriodeDespesasFixas2"), FrmRelatorioDespesasFixasLista,
                 [](TFrmMenu& m) { return new TFrmRelatorioDespesasFixasLista(nullptr, &m.Conexao()); });
    // The operators' fees and days are the station's own.
    RegistraTela(QStringLiteral("RelatrioRecebimentodeCartesdeDbitoeCrditoVista1"),
                 FrmRelatorioReembolsoCartoesAvista, [](TFrmMenu& m) {
                     return new TFrmRelatorioReembolsoCartoesAvista(nullptr, &m.Conexao(),
                                                                    NumeroEstacao(m.nParametrosEstacao));
                 });
    RegistraTela(QStringLiteral("RelatrioRecebimentodeCartesdeCrditoParcelado1"),
                 FrmRelatorioPeriodoCArtoesParcelado,
                 [](TFrmMenu& m) { return new TFrmRelatorioPeriodoCArtoesParcelado(nullptr, &m.Conexao()); });
    // The station's cash settings say whether installments are marked paid by hand.
    RegistraTela(QStringLiteral("ManutenoDeContasAPagar1"), FrmManutencaoContasPagar, [](TFrmMenu& m) {
        return new TFrmManutencaoContasPagar(
            nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao),
            m.ParametrosCaixa.text(QStringLiteral("HABILITAR_PAGAMENTO_MCP")).trimmed() == u"S");
    });
    RegistraTela(QStringLiteral("ManutenoDeDespesas1"), FrmManutencaoDespesas,
                 [](TFrmMenu& m) { return new TFrmManutencaoDespesas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("ManutenoDeReceitas1"), FrmManutencaoReceitas,
                 [](TFrmMenu& m) { return new TFrmManutencaoReceitas(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("DespesasFixas1"), FrmCadastroDespesasFixas,
                 [](TFrmMenu& m) { return new TFrmCadastroDespesasFixas(nullptr, &m.Conexao()); });
    // The station's minimum wage revalues the indexed contracts; the company heads the report.
    RegistraTela(QStringLiteral("ReceitasFixas1"), FrmCadastroReceitasFixas, [](TFrmMenu& m) {
        return new TFrmCadastroReceitasFixas(nullptr, &m.Conexao(), NumeroEstacao(m.nParametrosEstacao),
                                             &m.ParametrosNFE);
    });
    // The bills window, from its menu item and from the start of the day.
    RegistraComando(QStringLiteral("ContasapagareReceberVencendo1"),
                    [](TFrmMenu& m, QAction& item) { AbreAlertaContas(m, &item); });
    ServicosTimers().AbreContasPagar = [](TFrmMenu& m) { AbreAlertaContas(m); };
    // The sale's payment dialogs open the boleto settings on their boleto rows.
    tulvar::payables::InstalaConfiguracoesBoleto();
    RegistraRelatoriosPagar();
    RegistraTelasBoletos();
}

// The boleto screens, on the main window's print, mail and station.
void RegistraTelasBoletos() {
    RegistraTela(QStringLiteral("GerarRemessa1"), FrmGerarBoletos, [](TFrmMenu& m) {
        return new TFrmGerarBoletos(nullptr, &m.Conexao(), AmbienteGerarBoletos(m));
    });
}

// The payables reports of the menu "Contas A Pagar".
void RegistraRelatoriosPagar() {
    RegistraTela(QStringLiteral("RelatrioDeDespesas1"), FrmRelatorioDespesasPagas,
                 [](TFrmMenu& m) { return new TFrmRelatorioDespesasPagas(nullptr, &m.Conexao()); });
    RegistraTela(
        QStringLiteral("RelatrioDeDespesasFixas1"), FrmRelatorioContasPagarPagasDespesas,
        [](TFrmMenu& m) { return new TFrmRelatorioContasPagarPagasDespesas(nullptr, &m.Conexao()); });
    // A station that marks installments paid by hand lists those instead.
    RegistraTela(QStringLiteral("RelatrioDeContasAPagar1"), FrmRelatorioContasPagarPagas, [](TFrmMenu& m) {
        return new TFrmRelatorioContasPagarPagas(
            nullptr, &m.Conexao(),
            m.ParametrosCaixa.text(QStringLiteral("HABILITAR_PAGAMENTO_MCP")).trimmed() == u"S");
    });
}
