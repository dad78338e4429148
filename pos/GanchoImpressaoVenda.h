#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "pos/TabelasVenda.h"

#include <QString>
#include <QStringList>

#include <memory>

// Where the booking hands a sale to the receipt printing. The printing of sales builds on the
// sale and installs itself here; until it does nothing is printed and every call answers "not
// printed", so that an order is booked with the warning to reprint it from the sales maintenance
// and a fiscal-printer coupon is not booked at all.

namespace tulvar::pos {

// What the printing reads of the sale screen as the operator left it, and the one field it resets:
// once a sale has printed, the CPF/CNPJ typed for it is cleared for the next sale.
struct TTelaImpressao {
    QString tipo; // the sale kind chosen: "V" cash, "P" credit
    QString codigo_cliente, nome_cliente;
    QString vr_cpf_cnpj;
    QString codigo_mecanico, Nome_Mecanico;
    bool algum_Produto_FP = false; // a product of the government pharmacy programme is sold
    Decimal Total_receber_cartao_desconto_maquina;
    bool limparCpfCnpj = false; // set by the printing: the screen empties `vr_cpf_cnpj`
    QStringList avisosCupom;    // the fiscal coupon's words, shown once the booking's transaction is over
};

// The sale as the printing receives it: the station's work tables (header, installments, card
// installments, cheques, services and boleto rows) and the booked sale's number. For an order
// the lines are the booked ones (`vendas2` of the sale, with their discounts), otherwise the work
// lines.
struct TVendaImpressao {
    const TTabelasVenda* tabelas = nullptr;
    qint64 numero = 0;
    QString np;
    bool linhasLancadas = false;
    // The screen's values; without them the printing takes the booked header's.
    TTelaImpressao* tela = nullptr;
};

class TImpressaoVenda {
public:
    virtual ~TImpressaoVenda();
    // Prints the sale by the station's settings; true when it was printed. For a coupon ("C") it is
    // called inside the booking's transaction, before the commit: it prints the fiscal coupon,
    // writes the coupon's number into the booked header's `documento` through `c`, and must ask
    // nothing (the booking shows its messages once the transaction is over, and calls
    // `ConcluirVenda` for the rest).
    virtual bool ImprimirVenda(db::Connection& c, const TVendaImpressao& venda);
    // After the commit of a coupon sale, before the booking says it is booked: what the printing
    // asks and prints once no lock is held (the boletos), and the CPF/CNPJ cleared.
    virtual void ConcluirVenda(db::Connection& c, const TVendaImpressao& venda);
    // The NFC-e's DANFE, once the sale is committed; an error says why it was not printed.
    virtual void ImprimirDanfe(db::Connection& c, const TVendaImpressao& venda);
    // The optical shop's receipt, copy `via` (1 or 2); true when it was printed.
    virtual bool ImprimirVendaOtica(db::Connection& c, const TVendaImpressao& venda, int via);
};

// The printing in use; the one that prints nothing until another is installed (nullptr puts it
// back).
TImpressaoVenda& ImpressaoVenda();
void InstalaImpressaoVenda(std::unique_ptr<TImpressaoVenda> impressao);

} // namespace tulvar::pos
