/*
 * Three sums that walk a number's digits from the right with cycling weights, and a padding
 * helper; none keeps state.
 */
#include "platform/boleto/Modulos.h"

namespace tulvar::boleto {

// For "19", 9 x 2 = 18 adds 1 + 8 and 1 x 1 adds 1; the sum 10 gives the digit 0.
int Modulo10(const QString& digitos) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        const int p = digitos.at(i).digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    const int d = 10 - soma % 10;
    return d == 10 ? 0 : d;
}

int RestoModulo11(const QString& digitos, int pesoMaximo) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma % 11;
}

int RestoModulo11Decrescente(const QString& digitos) {
    int soma = 0;
    int peso = 9;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 2 ? 9 : peso - 1;
    }
    return soma % 11;
}

// `saida` is written only on success. Blanks are dropped wherever they stand, so "12 3" at width 5
// gives "00123"; an empty text gives all zeros.
bool ZerosAEsquerda(const QString& texto, int largura, QString& saida) {
    QString d;
    for (const QChar ch : texto) {
        if (ch.isSpace())
            continue;
        if (ch < u'0' || ch > u'9')
            return false;
        d += ch;
    }
    if (d.size() > largura)
        return false;
    saida = d.rightJustified(largura, u'0');
    return true;
}

} // namespace tulvar::boleto
