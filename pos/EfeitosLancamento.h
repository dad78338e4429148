#pragma once

#include "pos/LinhasLancamento.h"

// The effects of a booked sale on what other stations share (the customer, stock, receivables
// and the cash session, boletos and their counter). Each is a place of the booking's frame, run
// inside its transaction at its step; they come late, in one fixed order (products by code, their
// size/colour and lot rows, the customer, the counters), so that two bookings never wait on each
// other in a circle and a slow fiscal device never holds another station's sale.

namespace tulvar::pos {

extern const char* const kPerguntaCreditoTroco;
extern const char* const kCreditoAlterado;
extern const char* const kCaixaNaoAberto;

// A credit sale with an installment due today: its down payment goes into the cash session.
bool EntradaExigeCaixa(db::Connection& c, const TTabelasVenda& t, const QDate& hoje);
// Before the transaction: no down payment, or the station's cash session is open to take it.
bool CaixaDaEntradaAberto(db::Connection& c, const TTabelasVenda& t, const TVendaTela& v, const QDate& hoje);

// What the store credit the payment counted does to the sale and the customer.
struct TCreditoVenda {
    bool zeraValeCompra = false; // the credit was not used: the header keeps none
    bool usado = false;          // the customer's credit is replaced by `creditoCliente`
    Decimal creditoCliente;
    Decimal valeCompra;    // the header's `vale_compra` when the change became new credit
    Decimal creditoGerado; // the change turned into credit
    Decimal troco;         // the sale's change once the credit took what it takes
};
TCreditoVenda CreditoDaVenda(const TVendaTela& v);
// The store credit was used and the sale has change: the operator chooses whether the change
// becomes new credit, before the booking's transaction starts.
bool PerguntaCreditoTroco(const TVendaTela& v);
// The header's store credit columns of the booked sale.
void CreditoCabecalho(TContextoLancamento& k);

// Who and when of the stock history rows a booking writes.
struct TBaixaEstoque {
    QDate data;
    QString usuario;
    qint64 cupom = 0;
    QDate ultimaSaida; // invalid: the products keep their last sale's date
};
// The stock of every product the movements name taken at once, and one history row per movement
// chained on the product's stock. `movimentos` is a query with the columns codigo, nome, un, qtd,
// fora (already out of stock), marca (written into `colunaMarca`) and ordem; its parameters are
// `p`. A negative quantity gives stock back. Runs inside the caller's transaction.
void BaixaEstoqueMovimentos(db::Connection& c, const QString& movimentos, const char* colunaMarca,
                            const QString& motivo, const TBaixaEstoque& b, db::Params p);

// The customer's last purchase, salesperson and points, and the store credit; refused when the
// credit the payment counted was spent by another sale meanwhile.
void EfeitoClienteCredito(TContextoLancamento& k);
// Stock and its history for the lines, kit components, sizes and colours and lots; the
// consignment line returned.
void EfeitoEstoque(TContextoLancamento& k);
// Receivables, the installment, card and cheque rows and the down payment's cash movement.
void EfeitoReceberCaixa(TContextoLancamento& k);

} // namespace tulvar::pos
