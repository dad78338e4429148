#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The amount an open installment is worth today with interest and fine, by the interest and fine
// settings of the station's cash settings row. The customer report's debt update and the
// receipt screen's preparation of a receipt apply this one rule, so both show the same amount due.
//
// Amounts are exact decimals: each step multiplies before it divides and keeps ten decimals, and
// the amount is brought to cents (halves to the even centavo) only where the ten-centavo rounding
// applies or where it is written.

namespace tulvar::parties {

// The cash settings the rule reads (`parametros_caixa` of the station).
struct ParametrosJuros {
    qint64 dias_carencia = 0;       // grace days: interest only past them
    Decimal juros_mensal;           // monthly interest %, one thirtieth a day
    qint64 dias_carencia_multa = 0; // days late from which the fine applies
    Decimal juros_multa;            // fine, % of the installment
    QString tipo_rec_parc;          // "N" also rounds the interest-bearing amount to ten centavos
    QString arredondar_ultima_casa; // anything but "N" rounds the amount due to ten centavos
};

// The station's row; a station without one reads every setting as empty or zero (so the
// ten-centavo rounding applies, its setting not being "N").
ParametrosJuros LeParametrosJuros(db::Connection& c, int estacao);

// What the rule reads of one open installment.
struct ParcelaAberta {
    Decimal valor;
    QDate vencimento;
    std::optional<QDate> data_parc;    // last partial receipt
    std::optional<Decimal> tmp_valor2; // balance that receipt left
};

// What it writes back.
struct ValoresAtualizados {
    qint64 tmp_dias = 0;
    Decimal tmp_valor; // cents
    Decimal tmp_juros; // tmp_valor - valor
};

// To ten centavos: down when the centavo digit is 0 to 5, up to the next ten when it is 6 to 9,
// after rounding to cents (12,34 and 12,35 give 12,30; 12,36 gives 12,40).
Decimal ArredondaUltimaCasaDecimal(const Decimal& valor);

ValoresAtualizados CalculaParcela(const ParcelaAberta& p, const ParametrosJuros& j, const QDate& hoje);

// The debt update: every open installment of the customers that belong to an existing customer
// group (only group `grupo` when given) gets fresh work columns, in one transaction: a failure
// leaves every installment as it was. `avanca` is called once per customer done, with the count
// of customers, for a progress bar. False when no customer was concerned (nothing written).
bool AtualizaContas(db::Connection& c, int estacao, std::optional<qint64> grupo, const QDate& hoje,
                    const std::function<void(int feitos, int total)>& avanca = {},
                    int linhasPorComando = 50000);

} // namespace tulvar::parties
