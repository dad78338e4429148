/*
 * Opens the item or service window on the sale focused in the sales list and refreshes that sale's
 * total once the window closes. Both entry points copy the focused row's values first, read the
 * station's settings fresh from the database, run the window modally and then call the list again.
 * The service path has one more stage: with the delivery workflow on, delivered services are
 * settled between the closing of the window and the refresh of the total. Without a focused sale
 * neither does anything.
 */
#include "sales/LinhasManutencaoVendas.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/ResultModel.h"
#include "platform/users/UserControl.h"
#include "sales/ServicoEntregue.h"
#include "sales/UFrmManutencaoVendas4.h"
#include "sales/uFrmManutencaoVendas.h"
#include "sales/uFrmManutencaoVendas2.h"
#include "sales/uFrmManutencaoVendas5.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"

using namespace tulvar;

namespace tulvar::sales {

// Each of the three tables is read on its own, so a station missing from one keeps the struct's
// defaults for that part only. The exception is the price lock: its default is false, but a
// station without a `parametros_venda` row gets it switched on.
TParametrosLinhasVenda LeParametrosLinhasVenda(db::Connection& c, int estacao) {
    TParametrosLinhasVenda p;
    const db::Params e{{QStringLiteral("pEst"), estacao}};
    const db::Result v = c.exec(QStringLiteral("SELECT * FROM parametros_venda WHERE estacao = :pEst"), e);
    if (!v.isEmpty()) {
        // Only "S" unlocks the unit price; a blank or any other value locks it.
        p.bloqVU = v.text(0, QStringLiteral("permite_alterar_preco_un")).trimmed() != QLatin1String("S");
        // `SELECT *` and this test let the read work on a database whose table lacks the column:
        // the delivery workflow then stays off instead of the query failing.
        if (v.column(QStringLiteral("utilizar_status_servico")) >= 0)
            p.utilizarStatusServico = v.flag(0, QStringLiteral("utilizar_status_servico")).value_or(false);
    } else {
        p.bloqVU = true;
    }
    const db::Result m = c.exec(
        QStringLiteral("SELECT modo_arredondamento FROM parametros_gerais_movimento WHERE estacao = :pEst"),
        e);
    // The default "A" survives only when the row is missing; a blank stored value replaces it with
    // an empty text.
    if (!m.isEmpty())
        p.modoArredondar = m.text(0, 0).trimmed();
    const db::Result x =
        c.exec(QStringLiteral("SELECT controlar_credito_pdv FROM parametros_caixa WHERE estacao = :pEst"), e);
    if (!x.isEmpty())
        p.controlarCreditoPdv = x.flag(0, 0).value_or(false);
    return p;
}

} // namespace tulvar::sales

namespace {

QString Campo(const TFrmManutencaoVendas& lista, const char* campo) {
    return lista.Vendas1->text(lista.LinhaFocada(), lista.Vendas1->fieldIndex(QLatin1String(campo)))
        .trimmed();
}
std::optional<qint64> Inteiro(const TFrmManutencaoVendas& lista, const char* campo) {
    return lista.Vendas1->integer(lista.LinhaFocada(), lista.Vendas1->fieldIndex(QLatin1String(campo)));
}

} // namespace

void ProdutosClick(TFrmManutencaoVendas& lista) {
    const auto numero = lista.VendaFocada();
    if (!numero)
        return;
    const sales::TParametrosLinhasVenda p = sales::LeParametrosLinhasVenda(lista.Conexao(), lista.Estacao());
    TFrmManutencaoVendas2::Venda v{
        *numero, Campo(lista, "lancado"), Campo(lista, "tipo"),
        lista.Vendas1->text(lista.LinhaFocada(), lista.Vendas1->fieldIndex(QStringLiteral("nome_cliente"))),
        Inteiro(lista, "codigo_cliente")};
    {
        // The window is a child of the list and runs its own event loop, so either can be
        // destroyed meanwhile. An empty `janela` after `exec` therefore returns without touching
        // `lista` again. The block destroys the window before the total is refreshed.
        ui::Modal<TFrmManutencaoVendas2> janela(lista.Conexao(), v,
                                                TFrmManutencaoVendas2::Parametros{lista.Estacao(),
                                                                                  p.modoArredondar, p.bloqVU,
                                                                                  p.controlarCreditoPdv},
                                                &lista);
        janela->setWindowTitle(janela->windowTitle() + QStringLiteral(" - Cliente: ") + v.nome_cliente);
        janela.exec();
        if (!janela)
            return;
    }
    lista.AtulizaTotalVenda();
}

void ServicosClick(TFrmManutencaoVendas& lista) {
    const auto numero = lista.VendaFocada();
    if (!numero)
        return;
    db::Connection& c = lista.Conexao();
    const sales::TParametrosLinhasVenda p = sales::LeParametrosLinhasVenda(c, lista.Estacao());
    TFrmManutencaoVendas4::Venda v{
        *numero, Campo(lista, "lancado"), Inteiro(lista, "codigo_cliente"),
        lista.Vendas1->text(lista.LinhaFocada(), lista.Vendas1->fieldIndex(QStringLiteral("nome_cliente")))};
    // Filled before the window opens, so the day and the user are those of the moment the button
    // was clicked; the seller is added after it closes. Without a main form the user stays unset
    // and `reabriu` is false.
    sales::TContextoServicoEntregue k;
    k.estacao = lista.Estacao();
    k.hoje = Clock::today();
    k.reabriu = FrmMenu && FrmMenu->Reabriu;
    if (FrmMenu)
        if (const auto& u = FrmMenu->UserControl().UsuarioAtual())
            k.usuario = {u->id, u->nome};
    {
        ui::Modal<TFrmManutencaoVendas4> janela(c, v, lista.Estacao(), &lista);
        janela->setWindowTitle(janela->windowTitle() + QStringLiteral(" - Cliente: ") + v.nome_cliente);
        if (!p.utilizarStatusServico)
            janela->EscondeSituacao();
        janela.exec();
        if (!janela)
            return;
        // Read here because the window is destroyed at the end of this block, while the settlement
        // below still needs the seller.
        k.codigoVendedor = janela->CodigoVendedor();
        k.nomeVendedor = janela->NomeVendedor();
    }
    if (p.utilizarStatusServico) {
        sales::TPerguntasServicoEntregue perguntas;
        perguntas.caixaAberto = [] { return StatusCaixaOk(false, false, 1); };
        // The return window edits the movement `m` in place, and the answer is yes only if it
        // still exists after `exec` and was confirmed; closing it any other way counts as no.
        perguntas.devolucao = [&lista](TCaimov1& m) {
            ui::Modal<TFrmManutencaoVendas5> d(m, &lista);
            d.exec();
            return d && d->confirma;
        };
        try {
            const sales::TPassosServicosFechados r =
                sales::LiquidaServicosEntregues(c, *numero, k, perguntas);
            // Pending services take precedence over the result, and a changed sale is reported
            // only when a settlement was really tried. Other outcomes show no message here.
            if (r.pendentes)
                Alerta(QString::fromUtf8("Existe serviço(s) não finalizados, impossivel fazer o cálculo!"));
            else if (r.tentou && r.resultado == sales::TResultadoServicoEntregue::Alterada)
                Alerta(QString::fromUtf8(
                    "Os dados da venda foram alterados em outra estação, tente novamente!"));
        } catch (const std::exception& e) {
            // The exception ends here, so a failed settlement still reaches the refresh below: the
            // lines edited in the window may have changed the total anyway.
            Alerta(QStringLiteral("Ocorreu um erro inesperado, Tente Novamente! ") + QLatin1Char('\n') +
                   ui::failureText(e));
        }
    }
    lista.AtulizaTotalVenda();
}
