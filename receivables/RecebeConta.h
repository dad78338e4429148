#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/db/Connection.h"
#include "receivables/ContasReceber.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>

// The booking of one settlement: the cash movement with the payment split, one detail row per
// installment settled in full or in part, the card and cheque installments, the post-dated
// cheque, the installments themselves and the customer's last payment and store credit, in one
// serializable transaction under the tables' exclusive locks. Every marked installment is read
// again under the locks and must still be as the screen showed it, so none is ever settled twice;
// the store credit is taken from the balance as it stands then. Nothing is asked while the locks
// are held: the one question (the change turned into store credit) is answered before.
namespace tulvar::receivables {

// What the payment dialog decided.
struct TPagamentoConta {
    Decimal total, juros, desconto;
    Decimal dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros;
    Decimal credito_compra; // the balance the dialog showed
    bool usar_credito_compra = false;
    QString descricao_outros; // "Outros" when empty
    QString tipo_cartao, tipo_cartao_credito, descricao_cartao, bandeira;
};

// The settlement screen's state.
struct TContaRecebida {
    int estacao = 1;
    int numeroCaixa = 0;
    qint64 cliente = 0;
    QString nomeCliente;
    bool selecionarVendedor = false; // the salesperson goes on the movement
    std::optional<qint64> vendedor;
    QString nomeVendedor;
    std::optional<qint64> usuario;
    QString nomeUsuario;
    bool controlarCartoes = false; // the card and cheque installments are booked
    QString tipoRecParc;           // "A" or "N": how a partial payment counts its interest
    QString tabelaTemp;            // the session's post-dated cheque table
    QDate hoje;
    QTime hora;
    // The account as the screen showed it; the marked rows are booked in this order.
    QList<TParcelaReceber> parcelas;
};

// The store credit of a settlement: what it uses (never more than the payment needs, nor than
// the customer has), the change left, and what of the change becomes new credit.
struct TCreditoConta {
    Decimal usado;
    Decimal gerado;
    Decimal troco;
};
// With `saldo` the customer's balance at the booking; `gerar` the answer to the question.
TCreditoConta CreditoConta(const TPagamentoConta& p, const Decimal& saldo, bool gerar);
// The change may become store credit: the credit box is ticked and money was handed over
// beyond the total. "Gerar credito de Compra utilizando o troco?" is asked then, before booking.
bool PerguntaCreditoDoTroco(const TPagamentoConta& p);
extern const char* const kPerguntaCreditoDoTroco;

// A settlement refused before anything was written, with the reason for the operator.
class ErroRecebeConta : public tulvar::Failure {
public:
    using tulvar::Failure::Failure;
};

struct TRecebimentoFeito {
    qint64 lancamento = 0;
    // The receipt's rows, read inside the transaction: one per installment booked.
    db::Result recibo;
};

// Books the settlement; a serialization failure or deadlock is retried once from the start.
// Throws ErroRecebeConta (nothing written) when an installment is no longer as shown or the store
// credit no longer covers the payment, db::Error for any other failure (nothing written).
TRecebimentoFeito RecebeConta(db::Connection& c, const TContaRecebida& conta,
                              const TPagamentoConta& pagamento, bool gerarCreditoDoTroco);

} // namespace tulvar::receivables
