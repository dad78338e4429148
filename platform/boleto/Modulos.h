#pragma once

#include <QString>

// The check-digit sums the banks' collection rules are built on. Each bank maps the sum to its own
// digit (a remainder of 0, 1 or 10 is where they differ), so these return what the bank reads.

namespace tulvar::boleto {

// The FEBRABAN modulo-10 digit: weights 2, 1, 2, … from the right, the digits of each product
// added, the digit 10 less the sum's remainder (10 gives 0). `digitos` holds digits only.
int Modulo10(const QString& digitos);

// The weighted sum of modulo 11: weights 2 up to `pesoMaximo` from the right, starting over at 2.
// Its remainder by 11 is returned.
int RestoModulo11(const QString& digitos, int pesoMaximo = 9);

// The remainder read downwards: weights 9 down to 2 from the right, starting over at 9, as the
// Banco do Brasil checks its agencies, accounts and numbers.
int RestoModulo11Decrescente(const QString& digitos);

// `texto`'s digits padded on the left with "0" to `largura`; none when it holds anything else than
// digits and blanks, or more digits than `largura`.
bool ZerosAEsquerda(const QString& texto, int largura, QString& saida);

} // namespace tulvar::boleto
