#pragma once

#include "platform/core/Decimal.h"

#include <QDate>
#include <QString>

// The boleto's barcode and digitable line as the FEBRABAN layout of bank collection forms sets
// them, the same for every bank: 44 digits of bank (3), currency "9" (1), general check digit (1),
// due-date factor (4), amount in centavos (10) and the bank's free field (25); the digitable line
// is the same digits in five fields, the first three with a modulo-10 digit each.

namespace tulvar::boleto {

// The factor of a due date: the days since 07/10/1997, which reached 9999 on 21/02/2025 and went
// back to 1000 on 22/02/2025, repeating every 9000 days since. A date before 03/07/2000 (factor
// 1000) or an invalid one is refused.
int FatorVencimento(const QDate& vencimento);

// The general check digit of the 43 other digits of the barcode: modulo 11 with weights 2 to 9,
// 11 less the remainder, where 0, 10 and 11 give 1.
int DigitoGeral(const QString& semDigito43);

// The 44 digits of a title of bank `banco` (its three digits). The amount is written with two
// decimals (halves to even) and must fit ten digits; `campoLivre` holds 25 digits.
QString CodigoBarras(const QString& banco, const QDate& vencimento, const Decimal& valor,
                     const QString& campoLivre);

// The digitable line of a barcode, as printed: "AAABC.CCCCX DDDDD.DDDDDY EEEEE.EEEEEZ K UUUUVVVVVVVVVV".
QString LinhaDigitavel(const QString& codigoBarras);

// Back from a digitable line (blanks and dots ignored) to the barcode; refused with a message when
// it is not 47 digits or one of its check digits is wrong.
QString CodigoDaLinha(const QString& linha);

// Whether 44 digits make a barcode whose general check digit is right.
bool CodigoBarrasValido(const QString& codigo);

} // namespace tulvar::boleto
