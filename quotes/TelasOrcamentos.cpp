/*
 * Registers the quote and consignment screens under their menu item names, each with a function
 * that builds the screen from the main window. The screens don't reach for the main window's
 * services themselves: what they need from it (customer sheet, manager prompt, product search,
 * mail, stock stamp) is set on them as callbacks or plain values right after construction.
 * RegistraTelasOrcamentos ends by registering the consignment reports, so one call covers both
 * groups.
 */
#include "quotes/TelasOrcamentos.h"

#include "catalogue/ProdutoCadastro.h"
#include "catalogue/uFrmPesquisaProdutos.h"
#include "platform/users/UserControl.h"
#include "quotes/FinalizacaoOrcamento.h"
#include "quotes/ImpressaoOrcamento.h"
#include "quotes/UFrmRelatorioOrcamentoClientePeriodo.h"
#include "quotes/uFrmDevolucaoCondicional1.h"
#include "quotes/uFrmInclusaoCondicional.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "quotes/uFrmManutencaoCondicional.h"
#include "quotes/uFrmManutencaoOrcamentos.h"
#include "quotes/uFrmRelatorioCondicionalComodato.h"
#include "quotes/uFrmRelatorioCondicionalNaRua.h"
#include "quotes/uFrmRelatorioCondicionalPorCliente.h"
#include "quotes/uFrmRelatorioCondicionalPorProdutos.h"
#include "quotes/uFrmRelatorioCondicionalPorVendedor.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"
#include "shell/uRelFichaCliente.h"

#include <QComboBox>
#include <QLabel>

// The three callbacks hold the main window by reference and are stored in the screen, so the main
// window has to outlive it. Set them before the screen is used.
void LigaManutencaoOrcamentos(TFrmManutencaoOrcamentos& w, TFrmMenu& m) {
    w.AutorizacaoGerente = [&m] { return m.VerficaUsuarioGerente(); };
    // The search runs modally on the stack, so the chosen code is read before the dialog goes.
    // Leaving it without confirming gives an empty optional, which is not the same as code 0.
    w.PesquisaProduto = [&m](QWidget* pai) -> std::optional<qint64> {
        TFrmPesquisaProdutos p(pai, &m.Conexao());
        p.exec();
        return p.Confirma ? p.CodigoEscolhido() : std::nullopt;
    };
    // The compose window opens on the customer's address; the PDF is the only attachment.
    w.EnviaEmail = [&m](const tulvar::quotes::TEmailOrcamento& e) {
        // The customer code is narrowed to int, which holds any code of up to nine digits
        // (999999999 is below 2147483647).
        m.EnviaEmail(QString(), e.assunto, true, int(e.codigoCliente), QStringList{e.arquivo}, QString());
    };
}

void RegistraTelasOrcamentos() {
    // Finalizacao is reached through the class and not through an instance, so this one assignment
    // serves every quote entry screen opened later and is made before the first can be built.
    TFrmInclusaoOrcamentos::Finalizacao() = [](TFrmInclusaoOrcamentos& f) {
        tulvar::quotes::FinalizaOrcamento(f, tulvar::quotes::ImpressaoDaEstacao);
    };
    // The quote entry works on the main window's connection, station and user; "?" prints the
    // customer's record sheet of the store chosen in the main window.
    RegistraTela(QStringLiteral("InclusodeOramento1"), FrmInclusaoOrcamentos, [](TFrmMenu& m) {
        auto* w =
            new TFrmInclusaoOrcamentos(m.Conexao(), m.nParametrosEstacao, m.UserControl().NomeUsuarioAtual());
        // The callback captures the screen's own pointer, which is sound because the screen itself
        // stores the callback. The store is read at the moment of the request, so a change in the
        // main window counts at once; without a store selector the name is empty.
        w->ConsultaCadastroCliente = [&m, w](qint64 codigo) {
            QComboBox* empresa = m.seleciona_empresa();
            ConsultaCadastroCliente(m.Conexao(), codigo, empresa ? empresa->currentText() : QString(), w);
        };
        return w;
    });
    RegistraTela(QStringLiteral("InclusoDeCondicional1"), FrmInclusaoCondicional, [](TFrmMenu& m) {
        auto* w = new TFrmInclusaoCondicional(m.Conexao(), m.nParametrosEstacao,
                                              m.UserControl().NomeUsuarioAtual());
        w->ConsultaCadastroCliente = [&m, w](qint64 codigo) {
            QComboBox* empresa = m.seleciona_empresa();
            ConsultaCadastroCliente(m.Conexao(), codigo, empresa ? empresa->currentText() : QString(), w);
        };
        return w;
    });
    // The consignment maintenance asks the main window's manager prompt and stamps the stock log
    // with its user panel.
    RegistraTela(QStringLiteral("ManutenoDeCondicional1"), FrmManutencaoCondicional, [](TFrmMenu& m) {
        auto* w = new TFrmManutencaoCondicional(m.Conexao(), m.nParametrosEstacao,
                                                m.UserControl().NomeUsuarioAtual());
        // The manager is asked anew at each call, while the stamp below is a text taken once: a
        // later change of the user panel does not reach a screen that is already open.
        w->Gerente = [&m] { return m.VerficaUsuarioGerente(); };
        w->CarimboEstoque = CarimboUsuario(m.Painel(1)->text());
        return w;
    });
    RegistraTela(QStringLiteral("DevoluoDeCondicional1"), FrmDevolucaoCondicional1, [](TFrmMenu& m) {
        auto* w = new TFrmDevolucaoCondicional1(m.Conexao(), m.nParametrosEstacao);
        // Taken when the screen is built, and later handed to DevolveCondicional with the returned
        // lines.
        w->CarimboEstoque = CarimboUsuario(m.Painel(1)->text());
        return w;
    });
    RegistraTela(QStringLiteral("ManutenodeOramento1"), FrmManutencaoOrcamentos, [](TFrmMenu& m) {
        // This screen takes the station as a number, unlike the entry screens above, which receive
        // the text.
        auto* w = new TFrmManutencaoOrcamentos(m.Conexao(), m.nParametrosEstacao.toInt(),
                                               m.UserControl().NomeUsuarioAtual());
        LigaManutencaoOrcamentos(*w, m);
        return w;
    });
    RegistraTela(QStringLiteral("RelatoriodeOramentoporClientePriodo1"), FrmRelatorioOrcamentoClientePeriodo,
                 [](TFrmMenu& m) {
                     auto* w =
                         new TFrmRelatorioOrcamentoClientePeriodo(m.Conexao(), m.nParametrosEstacao.toInt());
                     // The path is copied now; the screen puts it on the report only when the
                     // station's fiscal settings name a logo.
                     w->Logo = m.Imagem;
                     return w;
                 });
    RegistraTelasRelatoriosCondicional();
}

// These screens read by period or customer on the main window's connection alone, so their
// factories pass no station, user or callback.
void RegistraTelasRelatoriosCondicional() {
    RegistraTela(QStringLiteral("RelatrioDeCondicionalPorProduto1"), FrmRelatorioCondicionalPorProdutos,
                 [](TFrmMenu& m) { return new TFrmRelatorioCondicionalPorProdutos(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeCondicionalPorCliente1"), FrmRelatorioCondicionalPorCliente,
                 [](TFrmMenu& m) { return new TFrmRelatorioCondicionalPorCliente(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeCondicionalPorVendedor1"), FrmRelatorioCondicionalPorVendedor,
                 [](TFrmMenu& m) { return new TFrmRelatorioCondicionalPorVendedor(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioDeCondicionalNaRua1"), FrmRelatorioCondicionalNaRua,
                 [](TFrmMenu& m) { return new TFrmRelatorioCondicionalNaRua(nullptr, &m.Conexao()); });
    RegistraTela(QStringLiteral("RelatrioCondicionalComodato"), FrmRelatorioCondicionalComodato,
                 [](TFrmMenu& m) { return new TFrmRelatorioCondicionalComodato(nullptr, &m.Conexao()); });
}
