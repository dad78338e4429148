/*
 * Cuts values out of a long text by searching for labels. PosicaoRotulo does the searching for the
 * other label functions, which take the text before, from or after the position it returns. Values
 * read by the LerCampo functions pass through Apara, and ConverteStrToNumero turns such a text
 * into a number.
 */
#include "fiscal/TextoPortalNFe.h"

namespace tulvar::fiscal {

namespace {

char16_t Minuscula(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

const QString kMarcador = QStringLiteral("|&|");

} // namespace

QString Apara(const QString& texto) {
    qsizetype i = 0, f = texto.size();
    while (i < f && texto.at(i).unicode() <= u' ')
        ++i;
    while (f > i && texto.at(f - 1).unicode() <= u' ')
        --f;
    return texto.mid(i, f - i);
}

qsizetype PosicaoRotulo(const QString& texto, const QString& rotulo, qsizetype de) {
    const qsizetype n = rotulo.size();
    // An empty label would otherwise match at the starting position.
    if (n == 0)
        return -1;
    for (qsizetype i = std::max<qsizetype>(de, 0); i + n <= texto.size(); ++i) {
        qsizetype k = 0;
        while (k < n && Minuscula(texto.at(i + k).unicode()) == Minuscula(rotulo.at(k).unicode()))
            ++k;
        if (k == n)
            return i;
    }
    return -1;
}

QString TextoDesde(const QString& texto, const QString& rotulo) {
    const qsizetype p = PosicaoRotulo(texto, rotulo);
    return p < 0 ? QString() : texto.mid(p);
}

QString SeparaAte(const QString& rotulo, const QString& texto, QString& resto) {
    const qsizetype p = PosicaoRotulo(texto, Apara(rotulo));
    if (p < 0)
        return {};
    // Copied before `resto` is assigned, so a caller may pass the same string as `texto` and
    // `resto`.
    const QString antes = texto.left(p);
    resto = texto.mid(p);
    return antes;
}

QString LerCampo(const QString& texto, const QString& rotulo, int n) {
    const qsizetype p = PosicaoRotulo(texto, rotulo);
    if (p < 0)
        return {};
    const qsizetype inicio = p + rotulo.size();
    // With label "Série" and n = 3, "Série 12 |&|" gives " 12", trimmed to "12".
    if (n > 0)
        return Apara(texto.mid(inicio, n));
    const qsizetype fim = texto.indexOf(kMarcador, inicio);
    return fim < 0 ? QString() : Apara(texto.mid(inicio, fim - inicio));
}

QString LerCampoDelimitado(const QString& texto, const QString& rotulo, const QString& fim) {
    const qsizetype p = PosicaoRotulo(texto, rotulo);
    if (p < 0 || fim.isEmpty())
        return {};
    const qsizetype inicio = p + rotulo.size();
    const qsizetype f = texto.indexOf(fim, inicio);
    return f < 0 ? QString() : Apara(texto.mid(inicio, f - inicio));
}

Decimal ConverteStrToNumero(const QString& valor) {
    QString t = Apara(valor);
    // The dots must go first: "1.234,56" becomes "1234,56", then "1234.56". In the other order the
    // new decimal point would be removed too.
    t.remove(u'.');
    t.replace(u',', u'.');
    return Decimal::parse(t).value_or(Decimal());
}

QString SoLetrasNumeros(const QString& texto) {
    QString r;
    for (const QChar c : texto)
        if (c.isLetterOrNumber())
            r += c;
    return r;
}

QString Caracteres(const QString& texto, int de, int ate) {
    if (de < 1 || ate < de)
        return {};
    // For 3 to 5, mid(2, 3) takes the third, fourth and fifth characters.
    return Apara(texto.mid(de - 1, ate - de + 1));
}

} // namespace tulvar::fiscal
