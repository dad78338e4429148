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
// The read of the down payment's shift CaixaDaEntradaAberto starts with.
db::Read LeituraCaixaDaEntrada(const TTabelasVenda& t, const QDate& hoje);
// The read of the station's open sessions it makes after that one, when the cash book has one
// (none else): it needs no answer before it.
db::Read LeituraSessoesDaEntrada(const TTabelasVenda& t, const TVendaTela& v, const QDate& hoje);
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

// The customer's last purchase, salesperson and points, and the store credit; refused when the
// credit the payment counted was spent by another sale meanwhile.
void EfeitoClienteCredito(TContextoLancamento& k);
// Stock moved for the products the movements name, all at once, with one history row per
// movement (`produtos_estoque`). `movimentos` is a query with the columns codigo, nome, un, qtd
// (taken out of stock; a negative quantity puts it back), fora (already out of stock: its
// history row only), marca (the value of `colunaMarca`) and ordem (the order of the history
// rows). The product rows must be locked already. Under those locks the final stock is what this
// statement left; each row's new quantity is that plus what the movements after it took, so a
// product on several movements chains its rows without a gap, whatever other stations did before.
struct TMovimentoEstoque {
    QDate data;
    QString motivo, usuario;
    QVariant cupom;           // null: none
    bool ultimaSaida = true;  // the products' last sale becomes `data`
    QDate ultimaSaidaEm = {}; // valid: the last sale's date instead of `data`
};
void MovimentaEstoque(db::Connection& c, const QString& movimentos, const char* colunaMarca,
                      const TMovimentoEstoque& e, db::Params p = {});
// The same with a second kind of movements in the same statement (the same columns, its own
// reason and mark column): each product's stock moves once for both, and the history rows of the
// second kind follow those of the first, chained as if the second had been moved after the first.
struct TOutrosMovimentos {
    QString movimentos;
    const char* colunaMarca = nullptr;
    QString motivo;
};
void MovimentaEstoque(db::Connection& c, const QString& movimentos, const char* colunaMarca,
                      const TMovimentoEstoque& e, db::Params p, const TOutrosMovimentos& depois);

// Stock and its history for the lines, kit components, sizes and colours and lots; the
// consignment line returned.
void EfeitoEstoque(TContextoLancamento& k);
// What EfeitoEstoque reads of the station in an order's pipeline (it needs no booked row: it goes
// ahead with the header's).
db::Read LeituraEstoqueLancamento(const TTabelasVenda& t);
// Receivables, the installment, card and cheque rows and the down payment's cash movement.
void EfeitoReceberCaixa(TContextoLancamento& k);

} // namespace tulvar::pos
