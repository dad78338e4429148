/*
 * Takes a quote from the entry screen to its booking: checks, average margin, saved work header,
 * confirmation and booking, in that order, stopping at the first step that fails or is declined.
 */
#include "quotes/FinalizacaoOrcamento.h"

#include "quotes/PaginaLinhasOrcamento.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>

namespace tulvar::quotes {

void FinalizaOrcamento(TFrmInclusaoOrcamentos& f, const FabricaImpressao& impressao) {
    db::Connection& c = f.Conexao();
    // Zeroed first, so that a failed check does not leave the margin of an earlier attempt on the
    // screen object.
    f.total_margem_lucro = Decimal();
    if (const auto falha = VerificaFinalizacao(c, f.Tabelas(), f.TmpOrcamentos1)) {
        Aviso(falha->mensagem);
        if (falha->foco == FocoFinalizacao::Cliente)
            f.codigo_cliente->setFocus();
        else if (falha->foco == FocoFinalizacao::Vendedor)
            f.codigo_vendedor->setFocus();
        return;
    }
    f.total_margem_lucro = MargemMediaOrcamento(c, f.Tabelas());
    f.Produtos->Recarrega();
    GravaCabecalhoTrabalho(c, f.Tabelas(), f.TmpOrcamentos1);
    if (!Pergunta(QStringLiteral("Confima O Orçamento ?"))) {
        f.IniciarOrcamento();
        return;
    }
    // Without a factory the booking gets a default TImpressaoOrcamento.
    TImpressaoOrcamento saida = impressao ? impressao(f) : TImpressaoOrcamento{};
    const TDialogosLancamento d{[](const QString& s) { Aviso(s); }, [](const QString& s) { Alerta(s); }};
    // When the booking returns false, IniciarOrcamento is not called and the quote stays on the
    // screen.
    if (LancarOrcamento(c, f.Tabelas(), LeParametrosLancamento(c, f.Tabelas().estacao()), saida, d))
        f.IniciarOrcamento();
}

} // namespace tulvar::quotes
