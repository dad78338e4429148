/*
 * Connects the entry screen's post and reverse actions to the stock code. InstalaLancamentoEntrada
 * stores two handlers in the shared OperacoesEntrada object. Both take the screen's current entry
 * number, hand it to the stock function with the data gathered by Quem, reload the screen and then
 * show the message returned.
 */
#include "stock/LancamentoEntradaTela.h"

#include "catalogue/ProdutoCadastro.h"
#include "platform/users/UserControl.h"
#include "shell/funcoes_mensagens.h"
#include "shell/uFrmMenu.h"
#include "stock/EstornoEntrada.h"
#include "stock/LancamentoEntrada.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"

#include <QLabel>

namespace {

// The station, the logged-in user and the stock log's stamp of the main window.
tulvar::estoque::TQuemLanca Quem(const TFrmEntradaProdutos& tela) {
    tulvar::estoque::TQuemLanca quem;
    quem.estacao = tela.Estacao();
    // Without a main window only the station is filled; the user and the stamp keep their
    // defaults.
    if (FrmMenu) {
        if (const auto& u = FrmMenu->UserControl().UsuarioAtual())
            quem.usuario = {u->id, u->nome};
        quem.carimbo = CarimboUsuario(FrmMenu->Painel(1)->text());
    }
    return quem;
}

} // namespace

void InstalaLancamentoEntrada() {
    OperacoesEntrada().Estornar = [](TFrmEntradaProdutos& tela) {
        const auto numero = tela.NumeroAtual();
        if (!numero)
            return;
        const tulvar::estoque::TResultadoLancamento r =
            tulvar::estoque::EstornaEntrada(tela.conexao(), *numero, Quem(tela));
        tela.Carrega(*numero);
        if (r.lancado)
            Aviso(r.mensagem);
        else
            Alerta(r.mensagem);
    };
    OperacoesEntrada().Lancar = [](TFrmEntradaProdutos& tela) {
        const auto numero = tela.NumeroAtual();
        if (!numero)
            return;
        // Taken before the try block, so a failure here passes on without reloading the entry.
        const tulvar::estoque::TQuemLanca quem = Quem(tela);
        tulvar::estoque::TResultadoLancamento r;
        try {
            r = tulvar::estoque::LancaEntrada(tela.conexao(), *numero, quem,
                                              [](const QString& texto) { return Pergunta(texto); });
        } catch (...) {
            // what the checks saved before the failure shows
            tela.Carrega(*numero);
            throw;
        }
        tela.Carrega(*numero);
        if (r.lancado)
            Aviso(r.mensagem);
        else if (!r.mensagem.isEmpty())
            Alerta(r.mensagem);
    };
}
