// Closing an account on the settlement screen: the checks, the station's work tables, the
// session's post-dated cheque table, the payment dialog, the booking and the return to an empty
// screen.

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/ui/Modal.h"
#include "pos/ControlesPagamento.h"
#include "receivables/ModeloReceber.h"
#include "receivables/PainelBaixasRecebimento.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/RecebeConta.h"
#include "receivables/ReciboRecebimento.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "receivables/uFrmRecebimentoConta2.h"
#include "shell/funcoes_mensagens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::receivables;

namespace {

// The station's work tables of a settlement, made when missing; a failure does not stop the
// closing (the dialog then says what is wrong).
void CriaTabelasTrabalho(db::Connection& c, int estacao) {
    // TmpCaimov4 gets the card columns and TmpCaimov5 the cheque columns. A table that already
    // exists is kept as it is, rows included, so a change to these column lists does not reach it.
    const QString n = QString::number(estacao);
    const QString cartoes = QStringLiteral(" (pk serial primary key, vencimento date, valor numeric(14,2))");
    const QString cheques = QStringLiteral(
        " (pk serial primary key, vencimento date, valor numeric(14,2), comp integer, numero_banco integer, "
        "agencia integer, nome_banco character varying(20), c1 integer, numero_conta integer, c2 integer, "
        "NUMERO_CHEQUE integer, serie character varying(5), c3 integer, titular character varying(60), "
        "nome_cliente character varying(60), cpf_cnpj_titular character varying(25), telefone_titular "
        "character "
        "varying(15), cpf_cnpj_cliente character varying(25), telefone_cliente character varying(15), "
        "celular_cliente character varying(15), celular_titular character varying(15), obs character "
        "varying(200), DADOS CHAR(1) DEFAULT 'N')");
    for (const auto& [prefixo, colunas] : {std::pair{QStringLiteral("TmpCaimov4"), cartoes},
                                           std::pair{QStringLiteral("TmpCaimov5"), cheques}}) {
        // The try is inside the loop so that a failure on the first table does not keep the second
        // from being created.
        try {
            c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + db::stationTable(prefixo, n) + colunas);
        } catch (const db::Error&) {
        }
    }
}

// The closing's empty copy of `cheques_pre`, local to the session; one left over from an
// earlier closing of this session is emptied instead.
void PreparaTabelaTemp(db::Connection& c, const QString& nome) {
    const QString t = db::identifier(nome);
    // to_regclass gives NULL instead of an error for an unknown name, and the pg_temp prefix
    // limits the search to this session's temporary tables, so a permanent table of the same name
    // is not taken for it.
    const bool existe = !c.exec(QStringLiteral("SELECT to_regclass(:t)"),
                                {{QStringLiteral("t"), QString(QStringLiteral("pg_temp.") + t)}})
                             .isNull(0, 0);
    // The condition 1 = -1 is never true, so the new table takes the column names and types but no
    // rows. Defaults and keys do not come along with CREATE TABLE AS, so an insert has to give
    // lancamento itself.
    if (existe)
        c.exec(QStringLiteral("DELETE FROM ") + t);
    else
        c.exec(QStringLiteral("CREATE LOCAL TEMP TABLE ") + t +
               QStringLiteral(" AS (SELECT * FROM cheques_pre WHERE 1 = -1)"));
}

// Read after the dialog closes but while it still exists. Amounts come from its edit fields, the
// choices about cards and purchase credit from its Tela state.
TPagamentoConta PagamentoDoDialogo(const TFrmRecebimentoConta2& d) {
    TPagamentoConta p;
    p.total = d.Valor(d.total);
    p.juros = d.Valor(d.juros);
    p.desconto = d.Valor(d.desconto);
    p.dinheiro = d.Valor(d.dinheiro);
    p.cheque_bom = d.Valor(d.cheque_bom);
    p.cheque_pre = d.Valor(d.cheque_pre);
    p.cartao = d.Valor(d.cartao);
    p.ticket = d.Valor(d.ticket);
    p.outros = d.Valor(d.outros);
    p.credito_compra = d.Valor(d.credito_compra);
    p.usar_credito_compra = d.Tela.Usar_credito_compra;
    p.descricao_outros = d.DescricaoOutros();
    p.tipo_cartao = d.Tela.TIPO_CARTAO;
    p.tipo_cartao_credito = d.Tela.TIPO_CARTAO_CREDITO;
    p.descricao_cartao = d.Tela.DESCRICAO_CARTAO;
    p.bandeira = d.Tela.BANDEIRA;
    return p;
}

const QString kNaoEfetuado = QStringLiteral("Recebimento não foi efetuado!");

} // namespace

// Closes in a fixed order: permission, work tables, seller, received total, then the payment
// itself. The permission and seller refusals leave the account open for correction, while a zero
// total or a payment attempt, booked or not, ends in Reinicia.
void TFrmRecebimentoConta::fechar_contaClick() {
    TPainelBaixasRecebimento* b = Painel3;
    // Recomputed from the model's installments at each call, not read from the total shown on
    // screen.
    const auto recebido = [this] { return receivables::TotalizaContas(Receber->parcelas()).total_recebido; };
    // The manager is asked last, only when the parameter is on and something was received. A
    // missing parameter counts as off, and a missing gerente callback as a refusal.
    if (Parametros.flag(QStringLiteral("pedir_senha_recebimento_conta")).value_or(false) &&
        recebido().sign() > 0 && !(ambiente_.gerente && ambiente_.gerente())) {
        Alerta(QStringLiteral(
            "Usuário não tem permissão para efetuar Baixa na conta do cliente! Informe o Gerente!"));
        b->valor_parcial->setText(QStringLiteral("0"));
        b->valor_baixar->setText(QStringLiteral("0"));
        b->total_recebido->setText(formatDecimal(Decimal(0, 2), 2, Rounding::HalfEven));
        b->estornar_baixa->click();
        return;
    }
    CriaTabelasTrabalho(conexao_, estacao_);
    TotalizaContas();
    if (Parametros.text(QStringLiteral("selecionar_vendedor")).trimmed() == u"S" &&
        Panel1->codigo_vendedor->text().trimmed().isEmpty()) {
        Alerta(QStringLiteral("Código Vendedor não Informado!"));
        Panel1->codigo_vendedor->setFocus();
        return;
    }
    const Decimal total = recebido();
    if (total.sign() <= 0) {
        Aviso(QStringLiteral("Nenhuma Conta Baixada !"));
        Reinicia();
        return;
    }
    {
        // The temporary table lives in this session: it is not opened again behind the closing.
        db::SessionHold sessao(conexao_);
        // Station 3 gets reccontacqtemp3. PagaConta hands the name to the dialog and to the
        // booking, so it has to be set first.
        TabelaTemp = QStringLiteral("reccontacqtemp") + QString::number(estacao_);
        PreparaTabelaTemp(conexao_, TabelaTemp);
        // Returns normally when the dialog is cancelled or the booking fails, so the table is
        // dropped in those cases too.
        PagaConta(total);
        // A table that could not be dropped is emptied by PreparaTabelaTemp at the next closing in
        // this session.
        try {
            conexao_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + db::identifier(TabelaTemp));
        } catch (const db::Error&) {
        }
    }
    Reinicia();
}

void TFrmRecebimentoConta::PagaConta(const Decimal& recebido) {
    TContextoPagamentoRecebimento k;
    k.conexao = &conexao_;
    k.estacao = estacao_;
    k.parametros = &Parametros;
    k.cliente = CodigoCliente().value_or(0);
    k.parcelas = Receber->parcelas();
    k.gerente = ambiente_.gerente;
    ui::Modal<TFrmRecebimentoConta2> d(k, this);
    d->TabelaTemp = TabelaTemp;
    d->sub_total->setText(formatDecimal(recebido, 2, Rounding::HalfEven));
    d->jurosPropertiesEditValueChanged();
    d.exec();
    // Nothing has been booked yet, so an unconfirmed dialog simply ends here.
    if (!d || !d->Confirma)
        return;
    const TPagamentoConta pagamento = PagamentoDoDialogo(*d);
    // asked before the booking takes its locks
    const bool gerar =
        PerguntaCreditoDoTroco(pagamento) && Pergunta(QString::fromUtf8(kPerguntaCreditoDoTroco));
    TContaRecebida conta;
    conta.estacao = estacao_;
    conta.numeroCaixa = NumeroCaixa;
    conta.cliente = k.cliente;
    conta.nomeCliente = Panel1->nome_cliente->text();
    conta.selecionarVendedor = Parametros.text(QStringLiteral("selecionar_vendedor")).trimmed() == u"S";
    // A blank or non-numeric seller code leaves conta.vendedor as it was constructed.
    bool ok = false;
    const qint64 vendedor = Panel1->codigo_vendedor->text().trimmed().toLongLong(&ok);
    if (ok)
        conta.vendedor = vendedor;
    conta.nomeVendedor = Panel1->nome_vendedor->text();
    conta.usuario = ambiente_.codigoUsuario;
    conta.nomeUsuario = ambiente_.nomeUsuario;
    conta.controlarCartoes = Parametros.text(QStringLiteral("controlar_cartoes")).trimmed() == u"S";
    conta.tipoRecParc = Parametros.text(QStringLiteral("tipo_rec_parc")).trimmed();
    conta.tabelaTemp = TabelaTemp;
    conta.hoje = Clock::today();
    conta.hora = Clock::time();
    conta.parcelas = Receber->parcelas();
    // Set by the booking alone: a failure caught below returns, so feito holds a value wherever
    // the receipt is printed.
    std::optional<TRecebimentoFeito> feito;
    try {
        feito = RecebeConta(conexao_, conta, pagamento, gerar);
    } catch (const tulvar::Failure& e) {
        Erro(kNaoEfetuado + u'\r' + e.message());
        return;
    }
    // after the commit: a printer never holds the locks, and a failure never undoes the booking
    const QList<TParcelaReceber> abertas = LeParcelasAbertas(conexao_, conta.cliente, ordem_);
    TDadosRecibo dados;
    dados.empresa = ambiente_.empresa;
    dados.agora = Clock::now();
    // abertas was read from the database after the booking, so the receipt shows what is still
    // open and not the total on the screen.
    dados.totalReceber = receivables::TotalizaContas(abertas).total_receber;
    dados.parametrosNFE = ambiente_.parametrosNFE;
    dados.logo = ambiente_.logo;
    dados.pai = this;
    ImprimeRecibo(conexao_, estacao_, dados, feito->recibo, abertas);
}

// Brings the screen back to the state before an account is opened. The customer field is enabled
// again before it is given the focus, because a disabled widget cannot take it.
void TFrmRecebimentoConta::Reinicia() {
    Panel1->codigo_cliente->clear();
    Panel1->nome_cliente->clear();
    codigoConferido_.clear();
    Panel1->codigo_cliente->setEnabled(true);
    Panel1->codigo_clienteBotao->setEnabled(true);
    Panel1->abrir_conta->setEnabled(true);
    Receber->setParcelas({});
    Painel2->hide();
    Painel3->hide();
    contaAberta_ = false;
    Panel1->codigo_cliente->setFocus();
}
