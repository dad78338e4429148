#pragma once

#include "platform/core/Decimal.h"
#include "printing/ServicosImpressao.h"

#include <QList>
#include <QString>

// The fiscal coupon of a sale on the station's fiscal printer, run inside the booking's
// transaction: the item and payment checks, the opening with the consumer's CPF/CNPJ, the items,
// the subtotal, the payment forms, the closing with the approximate taxes, the coupon's number and
// the linked receipts (the pharmacy programme's voucher, the promissory note of a credit sale).
//
// Everything it reads of the database is read before the coupon opens, so the booking's locks
// are held only while the printer works. Until the printer accepts the closing every refusal and
// every error gives a coupon not printed, and the booking rolls the sale back; once the closing is
// accepted the coupon is in the fiscal memory and the sale is booked, with a warning when the
// number or a linked receipt could not be printed. It shows nothing: its messages come back with
// the outcome. The voucher file is gone afterwards, whatever happened.

namespace tulvar::printing {

TCupomFiscal ImprimeCupomFiscal(const TContextoImpressao& k);

// One item of the sale as the coupon reads it.
struct TItemCupom {
    QString codigo_produto, nome_produto, aliquota, fp, ncm;
    Decimal qtd, valor_un, qtd_comprimidos;
};

// The item sale's nine arguments.
struct TVendaItemCupom {
    QString cCodigo, cDescricao, cAliquota, cTipoQtde, cQtde;
    int iCasasDecimais = 2;
    QString cValor, cTipoDesconto, cValorDesc;
};
TVendaItemCupom ArgumentosItem(const TItemCupom& item, int casasDecimais);

// Code, name and tax code filled, price and quantity above zero (to two decimals).
bool ItemConsistente(const TItemCupom& item);
// Whether a payment form follows those that already cover the total; the amounts in the order
// cash, cheque, post-dated cheque, card, ticket, other.
bool FinalizadoraUltrapassa(const QList<Decimal>& valores, const Decimal& total);

} // namespace tulvar::printing
