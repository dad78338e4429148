/*
 * Builds and checks the 44-digit access key as fixed-width digit text. MontaChave checks and pads
 * each part, joins them into 43 digits and appends what DigitoChave computes. ChaveValida
 * recomputes that digit from the first 43, so building and checking follow one rule.
 */
#include "platform/fiscal/ChaveAcesso.h"

#include "platform/core/Failure.h"

namespace tulvar::fiscal {

namespace {

QString Campo(qint64 valor, int largura, const char* nome) {
    const QString t = QString::number(valor).rightJustified(largura, u'0');
    // The sign needs its own test: -5 in a field of width 2 prints as "-5", which has the right
    // length.
    if (valor < 0 || t.size() != largura)
        throw Failure(QStringLiteral("A chave de acesso não comporta o campo %1 (%2).")
                          .arg(QLatin1String(nome))
                          .arg(valor));
    return t;
}

bool SoDigitos(const QString& t) {
    // Empty text passes, so callers test the length as well.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

int DigitoChave(const QString& digitos43) {
    int soma = 0;
    int peso = 2;
    // For a text ending in 12 after zeros, the sum is 2*2 + 1*3 = 7, the remainder 7 and the digit
    // 4.
    for (qsizetype i = digitos43.size() - 1; i >= 0; --i) {
        soma += (digitos43.at(i).unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit one position.
    return resto < 2 ? 0 : 11 - resto;
}

QString MontaChave(const PartesChave& p) {
    // Padding never shortens, so a longer document keeps its length and is refused below.
    const QString doc = p.documento.rightJustified(14, u'0');
    if (doc.size() != 14 || !SoDigitos(doc))
        throw Failure(QStringLiteral("A chave de acesso precisa do CNPJ ou CPF do emitente em dígitos."));
    if (p.cNF.size() != 8 || !SoDigitos(p.cNF))
        throw Failure(QStringLiteral("O código numérico da chave de acesso deve ter 8 dígitos."));
    if (!p.emissao.isValid())
        throw Failure(QStringLiteral("A chave de acesso precisa da data de emissão."));
    const QString corpo = Campo(p.cUF, 2, "cUF") + p.emissao.toString(QStringLiteral("yyMM")) + doc +
                          Campo(p.modelo, 2, "mod") + Campo(p.serie, 3, "serie") + Campo(p.numero, 9, "nNF") +
                          Campo(p.tpEmis, 1, "tpEmis") + p.cNF;
    return corpo + QString::number(DigitoChave(corpo));
}

bool ChaveValida(const QString& chave) {
    // The length is tested first, which keeps at(43) within the text.
    return chave.size() == 44 && SoDigitos(chave) &&
           DigitoChave(chave.left(43)) == chave.at(43).unicode() - u'0';
}

} // namespace tulvar::fiscal
