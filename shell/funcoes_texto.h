#pragma once

#include "platform/core/Failure.h"

#include "platform/core/Decimal.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <stdexcept>

// Fixed-width fields, numbers as text, amounts in words and the small text clean-ups that
// receipts, listings and the fixed-width files of every subsystem are built from. Widths and
// positions count characters; the first position is 1. Amounts are exact decimals.

// A value that cannot be turned into the text or number asked for (an amount too large for the
// fixed form, a protocol number that is not a date).
class ErroConversao : public tulvar::Failure {
public:
    using tulvar::Failure::Failure;
};

// ---- Fixed-width fields ---------------------------------------------------------------------

// N blanks; empty when N is 0 or less.
QString Space(int N);
// The text repeated up to exactly `qtd` characters ("-", 48: a line of 48 hyphens). An empty
// text gives an empty result.
QString Replicate(const QString& texto, int qtd);
// Trimmed, padded with blanks on the right, cut to the width.
QString TextoAEsquerda(const QString& texto, int TamanhoString);
// Trimmed, padded with blanks on the left; a longer text keeps its first characters.
QString TextoADireita(const QString& texto, int TamanhoString);
// Trimmed and centred: the odd blank goes to the right; a longer text keeps its first characters.
QString TextoAoCentro(const QString& texto, int TamanhoString);
// Up to `Tamanho` characters of the untrimmed text from position `ColIni`, padded on the right.
QString substrall(const QString& texto, int ColIni, int Tamanho);

// ---- Numbers as text ------------------------------------------------------------------------

// The integer padded on the left with "0" to `Casas` (0 to 255) characters; "*" over the whole
// width when it does not fit. A minus sign stays where it stands (-5 at 3 is "0-5").
QString StrZero(std::int64_t I, int Casas);
// The value with two decimals and a decimal comma, its whole part padded with "0" to `Casas`
// minus 3 characters, or replaced by "*" when longer (5678.9 at 18: "000000000005678,90").
QString StrZerof(const tulvar::Decimal& I, int Casas);
// Digits only, `decimal` of them after the (dropped) decimal comma, padded with "0" to `Casas`
// (5678.9, 10, 2: "0000567890"). A longer result stays longer.
QString StrZeroff(const tulvar::Decimal& I, int Casas, int decimal);
// The value cut (pTruncar) or rounded half to even to `pCasasDecimais` places.
tulvar::Decimal Truncar(const tulvar::Decimal& pValor, int pCasasDecimais, bool pTruncar);
// The amount in Portuguese words with the currency words of the real ("Um Mil, Reais",
// "Dois Mil, Trezentos E Quarenta E Cinco Reais E Sessenta E Sete Centavos"); empty for zero or
// less. Throws ErroConversao from 10^14 on.
QString Extenso(const tulvar::Decimal& valor);

// ---- Text clean-ups -------------------------------------------------------------------------

QString TrocaVigulaPonto(const QString& texto); // every "," to "."
QString TiraPonto(const QString& texto);        // every "." removed
QString TiraEcomercial(const QString& texto);   // every "&" removed
QString TiraTraco(const QString& texto);        // every "-" removed
// Every character of the text that occurs in the set removed, compared exactly.
QString RetirarCaracteres(const QString& texto, const QString& CaracteresRetirar);
// Every character equal to one of the list's removed, letters without regard to case.
QString TiraLetra(const QString& Palavra, const QString& lista);
// Only "0" to "9", in order; reading stops at a character of code 0.
QString RetornaSomenteNumeros(const QString& texto);
// True when every character is a digit "0" to "9" (also for an empty text).
bool VerificaNumero(const QString& texto);
QString TiraUnderline(const QString& texto);   // every "_" to a blank
QString ColocaUnderline(const QString& texto); // every blank to "_"
// First character and every character after a blank in upper case, all others in lower case.
QString PrimeiraLetraMaiscula(const QString& texto);
// First character and every character after a blank in lower case, the others unchanged.
QString PrimeiraLetraMinuscula(const QString& texto);
// Folds "º" "Ã" "Í" "É" "€" to "o" "A" "I" "E" "C", then puts `Troca` for every `Busca`.
QString BuscaTroca(const QString& Text, QChar Busca, const QString& Troca);

// `Value1` unless it is the database null (an invalid or null QVariant); an empty text or a
// zero is not null.
QVariant Coalesce(const QVariant& Value1, const QVariant& Value2);
template <class T> T Coalesce(const std::optional<T>& Value1, const T& Value2) {
    return Value1 ? *Value1 : Value2;
}
