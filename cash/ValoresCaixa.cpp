/*
 * Adds up amounts by means and rounds typed values to centavos; a total of 0.005 rounds to 0.00
 * and is therefore refused as a movement.
 */
#include "cash/ValoresCaixa.h"

#include "platform/core/Format.h"

using tulvar::Decimal;
using tulvar::Rounding;

Decimal TMeiosCaixa::total() const {
    Decimal t;
    for (const Decimal& v : valores)
        t += v;
    return t;
}

Decimal ValorDigitadoCaixa(const QString& texto) {
    return tulvar::parseScreenDecimal(texto).value_or(Decimal()).rounded(2, Rounding::HalfEven);
}

bool ValorMovimentoValido(const Decimal& total) {
    return total.rounded(2, Rounding::HalfEven) > Decimal();
}
