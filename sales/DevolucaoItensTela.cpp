/*
 * Connects the items window's buttons to the return operations. The handlers do nothing when no
 * line is focused; devolucaoClick supplies, as callbacks, the dialogs that DevolveItens needs.
 * Without the main menu, the user data keep their defaults and the cash check is skipped. The
 * window is reread after a return or a reversal, even one that throws, so that it shows what is
 * stored.
 */
#include "sales/DevolucaoItensTela.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/users/UserControl.h"
#include "sales/ComprovanteDevolucao.h"
#include "sales/DevolucaoItens.h"
#include "sales/EstornoDevolucaoItens.h"
#include "sales/uFrmManutencaoVendas2.h"
#include "sales/uFrmManutencaoVendas5.h"
#include "shell/PesquisaDados.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

#include <QLabel>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Without the main menu the user fields stay empty and `reabriu` false, while the station and the
// voucher setting still come from the window.
sales::TContextoDevolucao Contexto(TFrmManutencaoVendas2& f) {
    sales::TContextoDevolucao k;
    k.estacao = f.ParametrosAtuais().estacao;
    k.hoje = Clock::today();
    k.controlarCreditoPdv = f.ParametrosAtuais().controlar_credito_pdv;
    if (FrmMenu) {
        k.usuario = FrmMenu->UserControl().NomeUsuarioAtual();
        if (const auto& u = FrmMenu->UserControl().UsuarioAtual())
            k.codigoUsuario = u->id;
        k.carimbo = CarimboUsuario(FrmMenu->Painel(1)->text());
        k.reabriu = FrmMenu->Reabriu;
    }
    return k;
}

TConfigSistema Empresa() {
    return FrmMenu ? FrmMenu->ConfigSistema : TConfigSistema{};
}

std::optional<sales::TClienteCredito> OutroCliente(TFrmManutencaoVendas2& f) {
    TPesquisaDados p(&f);
    p.setConnection(&f.Conexao());
    p.JanelaPai = &f;
    p.TabelaPesquisa.Nome = QStringLiteral("clientes");
    p.TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
    p.TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
    p.TabelaPesquisa.SelectColunas = {QStringLiteral("nome, codigo")};
    p.GridPesquisa.DescricaoColunas = {QStringLiteral("Nome"), S("Código")};
    p.GridPesquisa.NumeroColunas = 2;
    p.TituloPesquisa = QStringLiteral("Pesquisa De Clientes");
    if (!p.Execute())
        return std::nullopt;
    return sales::TClienteCredito{p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo")),
                                  p.ResultadoPesquisa().FieldText(QStringLiteral("nome"))};
}

} // namespace

void devolucaoClick(TFrmManutencaoVendas2& f) {
    // The focused line is just a precondition and the place to come back to: DevolveItens works on
    // the marked lines of the whole sale.
    const auto pk = f.ChaveLinha(f.LinhaFocada());
    if (!pk)
        return;
    const sales::TContextoDevolucao k = Contexto(f);
    sales::TPerguntasDevolucao perguntas;
    perguntas.outroCliente = [&f] { return OutroCliente(f); };
    perguntas.caixaAberto = [] { return !FrmMenu || StatusCaixaOk(false, false, 1); };
    perguntas.devolucao = [&f](TCaimov1& m) {
        ui::Modal<TFrmManutencaoVendas5> d(m, &f);
        d->fazer_pergunta = false;
        d.exec();
        // `d` is tested first, since the dialog may have been destroyed while its event loop ran.
        return d && d->confirma;
    };
    sales::TDevolucaoFeita feita;
    try {
        feita = sales::DevolveItens(f.Conexao(), f.VendaAtual().numero, k, perguntas);
    } catch (const std::exception& e) {
        // The split may already be stored although the return failed, so the lines are reread
        // before the message appears.
        f.Releia();
        Alerta(S(sales::kErroInesperadoDevolucao) + QLatin1Char('\n') + ui::failureText(e));
        return;
    }
    f.Releia(pk);
    // Printing waits until the return is committed, so the paper is made from the voucher as
    // stored.
    if (feita.resultado == sales::TResultadoDevolucao::Efetuada && k.controlarCreditoPdv && feita.vale)
        if (const auto v = sales::LeCreditoPdv(f.Conexao(), *feita.vale))
            sales::ImprimeCreditoPdv(*v, sales::LeImpressaoCreditoPdv(f.Conexao(), k.estacao), Empresa(),
                                     f.windowTitle());
}

void Estorna_DevolucaoClick(TFrmManutencaoVendas2& f) {
    const auto pk = f.ChaveLinha(f.LinhaFocada());
    if (!pk)
        return;
    try {
        // Unlike the return, the reversal starts from the focused line's key.
        sales::EstornaDevolucao(f.Conexao(), f.VendaAtual().numero, *pk, Contexto(f));
    } catch (const std::exception& e) {
        f.Releia(pk);
        Alerta(S("Ocorreu um erro inesperado, tente novamente!") + QLatin1Char('\n') + ui::failureText(e));
        return;
    }
    f.Releia(pk);
}

void imprime_devolucaoClick(TFrmManutencaoVendas2& f) {
    const auto pk = f.ChaveLinha(f.LinhaFocada());
    if (!pk)
        return;
    sales::ReimprimeCreditoPdv(f.Conexao(), *pk, f.ParametrosAtuais().estacao, Empresa(), f.windowTitle());
}

void InstalaDevolucaoItens() {
    // Writes into the shared table through a reference, so the buttons that go through it depend
    // on this having run first.
    TOperacoesItensVenda& o = OperacoesItensVenda();
    o.devolucao = devolucaoClick;
    o.Estorna_Devolucao = Estorna_DevolucaoClick;
    o.imprime_devolucao = imprime_devolucaoClick;
}
