#pragma once

#include "platform/core/Decimal.h"
#include "receivables/ContasReceber.h"

#include <QDate>
#include <QList>
#include <QString>

// How the customer pays a settlement, as the payment dialog works it out: the total with the
// operator's interest, the post-dated cheques' interest and the discount, the discount's limit
// without a manager, the change or the debit, the interest of a post-dated cheque and the check
// of a cheque holder's document. The card operator's net, the card installments, the cheque
// installments and the spreading of an edited cheque are the sale's rules (pos/CartaoVenda,
// pos/ChequesVenda, pos/ParcelasVenda): a settlement lays them out alike, counted from today.
namespace tulvar::receivables {

// The amounts of the dialog; an empty editor is 0.
struct TValoresRecebimento {
    Decimal sub_total;
    Decimal juros;
    Decimal valor_adicional;
    Decimal desconto;
    Decimal dinheiro;
    Decimal cheque_bom;
    Decimal cheque_pre;
    Decimal cartao;
    Decimal ticket;
    Decimal outros;
    Decimal credito_compra;
    bool usar_credito_compra = false;
};

// The discount allowed without a manager, in ten-thousandths of a real: `total_desconto_permitido`
// percent of the sub-total, rounded with halves to even.
qint64 LimiteDesconto(const Decimal& subTotal, const Decimal& percentualPermitido);
// A discount above 0 beyond the limit needs a manager.
bool DescontoPedeGerente(const Decimal& desconto, const Decimal& subTotal,
                         const Decimal& percentualPermitido);

// sub_total + juros + valor_adicional − desconto.
Decimal TotalRecebimento(const TValoresRecebimento& v);
// The store credit a settlement uses of the customer's `credito`: never more than what the other
// means `pago` leave of the `total`. The dialog and the booking count it alike.
Decimal CreditoUtilizado(const Decimal& credito, const Decimal& pago, const Decimal& total);
// What was paid (the store credit only while its box is ticked, and only what it settles) less the
// total; negative is what is still missing (`TmpTroco`).
Decimal TrocoRecebimento(const TValoresRecebimento& v);
// The change rounded to centavos is below 0: the settlement would leave a debit.
bool DeixaDebito(const Decimal& troco);
// "Débito" for a debit, else " Troco" (with its blank).
QString RotuloTroco(const Decimal& troco);

// The interest of a post-dated cheque dated `dataPre`: over the marked installments (the value of
// one settled in full, the partial amount of one settled in part), `juros_mensal` percent a month
// for the days until the cheque's date, pro rata over 30 days; the sum rounded to the tenth with
// halves to even. A date not after today adds nothing.
Decimal JurosChequePre(const QList<TParcelaReceber>& parcelas, const QDate& dataPre, const QDate& hoje,
                       const Decimal& jurosMensal);

// The holder's document, once ".", "/" and "-" are taken out: 11 digits are a CPF, 14 a CNPJ. The
// message of a document that fails (its kind told by its typed length when the count is neither),
// or none.
std::optional<QString> ConfereDocumentoTitular(const QString& documento);

extern const char* const kDebitoRecebimento;
extern const char* const kValorInvalido;
extern const char* const kDiferencaChequePre;
extern const char* const kChequeNaoCadastrado;
extern const char* const kSemParcelasRestantes;

} // namespace tulvar::receivables
