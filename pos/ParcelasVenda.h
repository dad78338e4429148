#pragma once

#include "platform/core/Decimal.h"
#include "pos/PagamentoVenda.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Paying over time: the dated installments of a credit sale from its plan, the due dates that
// installments, card installments and cheques share, and the rule that spreads an edited value
// over the other rows. Plain rules over values; "today" is passed in, read from the clock by the
// caller.
namespace tulvar::pos {

// The due date of an offset of `dias` days. Monthly offsets fall on today's day of the month
// while that day exists in every month (1 to 28); other offsets, and every offset from day 29 on,
// count days from the sale date.
QDate VencimentoParcela(const QDate& emissao, const QDate& hoje, int dias);
// The due date of the k-th monthly step (30 × k days), as card installments and cheques fall.
QDate VencimentoMensal(const QDate& emissao, const QDate& hoje, int k);

// To the centavo, an exact half going to the even centavo.
Decimal ArredondaValor(const Decimal& v);

// The station's interest and rounding settings of the installments.
struct TRegrasParcelas {
    bool aplicarJuros = false;
    int acimaPrazo = 0;
    QString tipoJuros; // "S" simple, "C" compound
    Decimal valorJuros;
    bool arredondar = false;
};

struct TParcela {
    QDate vencimento;
    Decimal valor;
    int numero = 0; // 0 when due today, else its number among the others
    bool operator==(const TParcela&) const = default;
};

struct TParcelamento {
    QList<TParcela> parcelas;
    bool jurosAplicados = false;
    // `valor_juros` once for each installment built under the interest rule.
    Decimal totalJuros;
    // The first installment is due at once: the down payment.
    bool entrada = false;
    // The sum of the installments: the sale total with any interest.
    Decimal total;
};

// A plan's installments as its description shows them: the first column (0: the down payment)
// and every later column above 0, in order; a zero between two offsets leaves no installment.
QList<int> PrazosDescricao(const QList<int>& colunas);

// The installments of a total over a plan's offsets (`parc1` onwards; `parc1` always counts,
// each later offset above 0 adds one).
TParcelamento CalculaParcelas(const Decimal& total, const QList<int>& prazos, const TRegrasParcelas& regras,
                              const QDate& emissao, const QDate& hoje);

// Each value loses its centavo digit; the digits taken go to the first value. The sum is kept.
void ArredondaDezenas(QList<Decimal>& valores);

// Spreads the difference of changing row `atual` to `novo` over the rows after it (over all the
// others when it is the last), the residue to the first or the last of them. No value when there
// is no other row to take it.
std::optional<QList<Decimal>> Redistribui(const QList<Decimal>& valores, int atual, const Decimal& novo);

extern const char* const kSemOutrasParcelas;
extern const char* const kSemVencimento;
extern const char* const kValorParcelaInvalido;
extern const char* const kVencimentoHoje;
extern const char* const kParcelasHoje;

// The checks of the ">>" edit, in order: the first two inform, the last one warns.
std::optional<TRecusa> ConfereEdicaoParcela(const std::optional<QDate>& vencimento, const Decimal& valor,
                                            bool entradaVisivel, const QDate& hoje);

} // namespace tulvar::pos
