// The customer register's credit side: the limit calculator, the store-credit guard, the
// credit-bureau button and the contract renewal.

#include "parties/uFrmCadastroClientes.h"

#include "parties/ConsultaSPC.h"
#include "parties/ControlesCadastro.h"
#include "parties/uFrmAnaliseCredito.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>

using namespace tulvar;

// Carries out the credit actions on the customer shown, reading and filling the screen through
// textoDe and poeTexto. CalcularLimiteClick calculates a limit, has it confirmed, stores it and
// then refreshes the fields; it also works outside editing, whereas Button1Click returns there and
// guardaCredito lets everything pass. guardaCredito measures the typed credit against
// Credito_Antigo and the value last approved in creditoAutorizado_, which credito_compraExit
// clears before calling it.
void TFrmCadastroClientes::CalcularLimiteClick() {
    if (GridTable->rowCount() == 0 || codigoAtual() == 0)
        return;
    const qint64 cliente = codigoAtual();
    // Read once, so the calculation, the stored row and the date shown agree even if midnight
    // passes while the dialog is open.
    const QDate hoje = Clock::today();
    const AnaliseLimiteCliente a = CalculaLimiteCliente(conexao(), cliente, hoje);
    const bool confirmado =
        MostraAnaliseCredito ? MostraAnaliseCredito(a) : MostraAnaliseCreditoModal(a, this);
    if (!confirmado)
        return;
    // Outside an alteration (which asked at Alterar) the write needs the manager when the station
    // asks for it on every alteration.
    if (!(editando() && nFlagAlterar) && ParamCliente.pedir_senha_para_alterar &&
        !(AutorizacaoGerente && AutorizacaoGerente()))
        return;
    GravaLimiteCliente(conexao(), cliente, a, hoje);
    // The record shows what was stored; an alteration in progress keeps its other changes.
    poeTexto(QStringLiteral("limite"), formatDecimal(a.limite, 2, Rounding::HalfEven));
    poeTexto(QStringLiteral("situacao"), a.situacaoGravada());
    poeTexto(QStringLiteral("informacao"), a.informacaoGravada());
    poeTexto(QStringLiteral("data"), formatDate(hoje));
}

bool TFrmCadastroClientes::guardaCredito() {
    if (!editando())
        return true;
    // A blank field counts as zero, so clearing a credit of 50.00 is a change that needs approval.
    const auto valor = parseScreenDecimal(textoDe(QStringLiteral("credito_compra")).trimmed().isEmpty()
                                              ? QStringLiteral("0")
                                              : textoDe(QStringLiteral("credito_compra")));
    if (valor && *valor == Credito_Antigo)
        return true;
    if (valor && creditoAutorizado_ && *creditoAutorizado_ == *valor)
        return true;
    // Text that is not a number never reaches the manager, and without an AutorizacaoGerente
    // callback a changed value is refused.
    if (valor && AutorizacaoGerente && AutorizacaoGerente()) {
        creditoAutorizado_ = *valor;
        return true;
    }
    poeTexto(QStringLiteral("credito_compra"), formatDecimal(Credito_Antigo, 2, Rounding::HalfEven));
    return false;
}

void TFrmCadastroClientes::credito_compraExit() {
    if (!editando())
        return;
    // Leaving the field again with the same new value asks again.
    creditoAutorizado_.reset();
    // The result can be ignored because a refusal has already restored the field.
    guardaCredito();
}

void TFrmCadastroClientes::BtnConsultaSPCClick() {
    if (!AbreConsultaSPC())
        return;
    if (textoDe(QStringLiteral("nome")).trimmed().isEmpty()) {
        Alerta(QStringLiteral("o campo Nome Precisa Ser Preenchido"));
        focaControle(QStringLiteral("nome"));
        return;
    }
    PedidoConsultaSPC p;
    if (escolha(QStringLiteral("pessoa"))->valor() == QLatin1String("J")) {
        // A field holding only mask punctuation counts as empty; the request itself still carries
        // the document as typed.
        if (SemCaracteres(textoDe(QStringLiteral("cnpj")), QStringLiteral("./- ")).isEmpty()) {
            Alerta(QStringLiteral("CNPJ não Informado"));
            focaControle(QStringLiteral("cnpj"));
            return;
        }
        p.pessoa = 1;
        p.Docto = textoDe(QStringLiteral("cnpj"));
    } else {
        if (SemCaracteres(textoDe(QStringLiteral("cpf")), QStringLiteral(".- ")).isEmpty()) {
            Alerta(QStringLiteral("CPF não Informado"));
            focaControle(QStringLiteral("cpf"));
            return;
        }
        p.pessoa = 0;
        p.Docto = textoDe(QStringLiteral("cpf"));
    }
    p.Nome = textoDe(QStringLiteral("nome"));
    // A missing or unreadable birth date goes out as a null QDate and does not stop the query.
    p.Nascimento = parseScreenDate(textoDe(QStringLiteral("nascimento"))).value_or(QDate());
    AbreConsultaSPC()(p, this);
}

void TFrmCadastroClientes::Button1Click() {
    if (!editando())
        return;
    const QDate hoje = Clock::today();
    const auto atual = parseScreenDate(textoDe(QStringLiteral("renova_contrato")));
    if (!atual) {
        // With no readable date to extend, the next renewal counts from today and only the field
        // is filled; GravaRenovacao is not called.
        poeTexto(QStringLiteral("renova_contrato"), formatDate(ProximaRenovacao(hoje)));
        return;
    }
    const qint64 cliente = codigoAtual();
    if (RenovadoNoMes(conexao(), cliente, hoje) &&
        !Pergunta(QStringLiteral(
            "Já foi gerada uma renovação para este cliente esse mês, deseja renovar novamente?")))
        return;
    // Counts from the contract's current date, not from today, so renewing early or late does not
    // shift the cycle.
    const QDate nova = ProximaRenovacao(*atual);
    poeTexto(QStringLiteral("renova_contrato"), formatDate(nova));
    GravaRenovacao(conexao(), cliente, hoje, nova);
}
