#pragma once

#include "platform/core/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tulvar::fiscal {

// The layouts' number forms: a dot, no thousands separator, exactly `casas` decimals
// (TDec_1302 "12.50"), rounded half to even when the value has more.
QString DecimalFiscal(const Decimal& valor, int casas);
// The variable forms (TDec_1104v, TDec_1110v): at least `minimo`, at most `maximo` decimals,
// trailing zeros beyond the minimum dropped.
QString DecimalFiscalVariavel(const Decimal& valor, int minimo, int maximo);
// TDateTimeUTC: "2026-12-17T10:05:00-03:00", the local offset of the moment.
QString DataHoraFiscal(const QDateTime& momento);
// TData: "2026-12-17".
QString DataFiscal(const QDate& data);

// Text as the layouts take it: trimmed, runs of blanks and line breaks made one blank (the
// authorities refuse whitespace at the ends and editing characters), control characters dropped.
QString TextoFiscal(const QString& texto);
// The same text restricted to what a single-byte code page holds: letters with accents and
// other characters outside Latin-1 become their plain equivalents ("–" → "-", "€" → "E").
QString TextoLatin1(const QString& texto);
// Plain ASCII: accents removed ("São" → "Sao"), what has no plain equivalent becomes "?".
QString TextoAscii(const QString& texto);
// Digits only ("12.345.678/0001-90" → "12345678000190").
QString SoDigitos(const QString& texto);

// The IBGE code of a state's abbreviation exactly as written (11 "RO" … 53 "DF"); 0 for any
// other text.
int CodigoUF(const QString& uf);
QString SiglaUF(int codigo);

} // namespace tulvar::fiscal
