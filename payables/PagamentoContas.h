#pragma once

#include "cash/PagamentosFornecedor.h"
#include "payables/MarcasPagar.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The booking of a bill payment: the installments marked on the selection screen paid from the
// drawer's means and from bank postings, all in one transaction: the payment with its settled
// installments and postings, one bank debit per posting by the bank balance rule, the
// settlement of each marked installment, and the drawer withdrawal of the part the postings do not
// cover. No window is needed: the dialog gathers the values and shows the answer.

namespace tulvar::payables {

// What the payment dialog holds.
struct TValoresPagamento {
    Decimal sub_total, juros, desconto;
    pagamentos::TMeiosPagamento meios; // as typed
    QString historico;
    std::optional<qint64> codigo_despesa;
    QString nome_despesa;

    Decimal total() const { return sub_total + juros - desconto; }
    // The typed amounts less the total: below 0 a debit left, else the change.
    Decimal troco() const { return meios.soma() - total(); }
};

// Who books it. A fiscal-printer station (`ecf`) registers the drawer withdrawal on its printer.
struct TEstacaoPagamento {
    int estacao = 1;
    QString nome_usuario;
    std::optional<qint64> codigo_usuario;
    bool ecf = false;
};

// The bank postings' part of the payment, checked before any lock: the cash part left for the
// drawer and the current (`w`) and post-dated (`v`) cheques among the postings.
struct TDivisaoPagamento {
    QString recusa;   // a refusal: nothing may be booked
    QString pergunta; // a question whose No stops the payment (empty: none)
    Decimal parteCaixa, w, v;
};
TDivisaoPagamento DivideBanco(const TValoresPagamento& v, const QList<pagamentos::TMovimentoBanco>& postagens,
                              const QDate& hoje);

struct TResultadoPagamento {
    bool pago = false;
    QString mensagem; // "Pagamento efetuado com sucesso!" or why nothing was stored
    qint64 lancamento = 0;
    // The fiscal printer refused the withdrawal: nothing stored, its status bar says why.
    bool recusadoImpressora = false;
};

// The station's `parametros_caixa.HABILITAR_PAGAMENTO_BANCARIO` as stored ("S", "N", or anything
// else the dialog keeps its designed size for); empty without a row.
QString PagamentoBancarioEstacao(db::Connection& c, int estacao);

// Books the payment of `parcelas` (the installments the selection screen shows, with the marks it
// shows; `atual` the one whose supplier the payment names) as the dialog's values say. Every
// check and question comes before the transaction: `pergunta` answers the questions ("Deseja
// efetuar pagamento com Débito Restante?", the postings below the total), No stops. The
// transaction runs at READ COMMITTED with the payables tables locked in their order
// (payables/TravasPagar.h); the marked installments are read again under the locks and must still
// be open with the amount and marks shown. A deadlock while taking the locks (the cash reversal
// takes the drawer's tables first) runs it again from the start, at most three times in all.
// A station with a code "02" receipt printer checks its port before the transaction (its
// messages shown, the payment goes on). On a fiscal-printer station the drawer withdrawal (the
// cash movement's total; none when the postings cover everything) is registered on the printer
// after every row is written, just before the commit: refused, nothing is stored; accepted, a
// commit that still fails names the amount the printer kept. A refusal stores nothing; any other
// failure reaches the caller as "Ocorreu um erro inesperado: " and its text, with nothing stored.
TResultadoPagamento LancaPagamentoContas(db::Connection& c, const TEstacaoPagamento& quem,
                                         const TValoresPagamento& valores,
                                         const QList<TParcelaPagar>& parcelas, int atual,
                                         const QList<pagamentos::TMovimentoBanco>& postagens,
                                         const std::function<bool(const QString&)>& pergunta);

} // namespace tulvar::payables
