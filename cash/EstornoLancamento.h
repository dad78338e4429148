#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The reversal of a cash posting of today: a receipt of installments, a supply, a withdrawal, an
// advance, a refund, or a bill payment. The posting is marked reversed and what it changed is put
// back (installments, bills and their bank movements, the returned sale line, stock and store
// credit) in one serializable transaction under the tables' exclusive locks; a refusal found
// there, or any failure, leaves the database as it was.

// Which register the number belongs to.
enum class TTipoEstorno {
    Lancamentos, // cash movements (`caimov1`)
    Pagamentos,  // bill payments (`pagamentos1`)
};

extern const char* const kEstornoNaoInformado;
extern const char* const kEstornoNaoEncontrado;
extern const char* const kEstornoJaEstornado;
extern const char* const kEstornoDataDiferente;
extern const char* const kEstornoEhEstorno;
extern const char* const kEstornoCreditoUtilizado;
extern const char* const kEstornoSucesso;
// The refusal of a bill payment made by a purchase entry, with the entry's number.
QString MensagemEstornoEntrada(qint64 numeroEntrada);

// A posting opened for reversal, as the screen shows it.
struct TLancamentoEstorno {
    TTipoEstorno tipo = TTipoEstorno::Lancamentos;
    qint64 lancamento = 0;
    QString numeroData;       // the cash session's number and today's date
    QString clienteHistorico; // customer (or supplier) code and name
    QString operacao;         // "RECEBIMENTO", "SUPRIMENTO", … or empty
    tulvar::Decimal valor;
};

// Either the posting opened or the reason it cannot be. A drawer movement of a bill payment
// opens as the payment (`tipo` Pagamentos, the payment's number).
struct TAberturaEstorno {
    std::optional<TLancamentoEstorno> aberto;
    QString mensagem;
};
TAberturaEstorno AbreLancamentoEstorno(tulvar::db::Connection& c, TTipoEstorno tipo, qint64 lancamento,
                                       const QDate& hoje);

// A reversal refused under the locks, with the message for the operator; nothing was changed.
class ErroEstorno : public tulvar::Failure {
public:
    using tulvar::Failure::Failure;
};

struct TPedidoEstorno {
    TTipoEstorno tipo = TTipoEstorno::Lancamentos;
    qint64 lancamento = 0;
    QDate hoje;
    QString usuario; // the logged-in user, on the stock history of a refund put back
};

// Reverses the posting. The posting is read again under the locks and must still be live and of
// today. A serialization failure or a deadlock runs it once more. Throws ErroEstorno for a
// refusal, db::Error for any other failure; either way nothing is stored.
void EstornaLancamento(tulvar::db::Connection& c, const TPedidoEstorno& pedido);

// The station's settings ask for a manager's login before a reversal.
bool PedeSenhaEstorno(tulvar::db::Connection& c, int estacao);
