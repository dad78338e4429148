#pragma once

// The routines that read the national NF-e portal's full-document page, saved as plain text
// (its tags removed, its entities kept): a value is the text after its label, a fixed number of
// characters or up to a following label. Labels are found at their first occurrence, the letters
// a to z in any case (an accented letter must match exactly); values are cut from the text as it
// is and trimmed of blanks and control characters.

#include "platform/core/Decimal.h"

#include <QString>

namespace tulvar::fiscal {

// Where `rotulo` first occurs in `texto` from `de` on, -1 when it does not.
qsizetype PosicaoRotulo(const QString& texto, const QString& rotulo, qsizetype de = 0);

// The text from the first occurrence of `rotulo` to the end; empty when it does not occur.
QString TextoDesde(const QString& texto, const QString& rotulo);

// The text before the (trimmed) label, and `resto` set to the text from the label to the end;
// empty, `resto` unchanged, when the label does not occur.
QString SeparaAte(const QString& rotulo, const QString& texto, QString& resto);

// The `n` characters after the label, trimmed. For `n` of 0 or less: the characters from the end
// of the label to the first "|&|" after it (empty without one). Empty when the label is absent.
QString LerCampo(const QString& texto, const QString& rotulo, int n);

// The characters from the end of the label to the first following `fim` (exactly as written),
// trimmed; empty when the label or the end does not occur.
QString LerCampoDelimitado(const QString& texto, const QString& rotulo, const QString& fim);

// "1.234,56" → 1234.56: every "." dropped, "," the decimal point; 0 for what does not convert.
Decimal ConverteStrToNumero(const QString& valor);

// Only letters and digits (the digits alone: SoDigitos of platform/fiscal/Formato.h).
QString SoLetrasNumeros(const QString& texto);

// The characters `de` to `ate` (counted from 1) of the text, trimmed; empty past its end.
QString Caracteres(const QString& texto, int de, int ate);

// Blanks and control characters off both ends.
QString Apara(const QString& texto);

} // namespace tulvar::fiscal
