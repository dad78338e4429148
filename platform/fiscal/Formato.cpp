/*
 * Turns values into the text forms the fiscal layouts accept, and maps states to their IBGE codes
 * and back. The functions keep no state and report no errors: what cannot be converted comes back
 * as "?", as 0 or as an empty string, depending on the function. TextoAscii builds on TextoLatin1,
 * which in turn relies on Equivalente for punctuation.
 */
#include "platform/fiscal/Formato.h"

#include <utility>

namespace tulvar::fiscal {

QString DecimalFiscal(const Decimal& valor, int casas) {
    return valor.rounded(casas, Rounding::HalfEven).toString();
}

QString DecimalFiscalVariavel(const Decimal& valor, int minimo, int maximo) {
    // Rounding comes first, then the zeros are stripped, then the minimum is restored. With limits
    // 2 and 4, 1.50004 rounds to 1.5000, shrinks to 1.5 and ends as "1.50".
    Decimal v = valor.scale() > maximo ? valor.rounded(maximo, Rounding::HalfEven) : valor;
    v = v.normalized();
    if (v.scale() < minimo)
        v = v.rescaled(minimo);
    return v.toString();
}

QString DataHoraFiscal(const QDateTime& momento) {
    const int deslocamento = momento.offsetFromUtc();
    // The sign is taken off before dividing and written separately, so an offset of -12600 seconds
    // gives 210 minutes and "-03:30".
    const int minutos = (deslocamento < 0 ? -deslocamento : deslocamento) / 60;
    return momento.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (deslocamento < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutos / 60, 2, 10, QLatin1Char('0'))
               .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QString DataFiscal(const QDate& data) {
    return data.toString(QStringLiteral("yyyy-MM-dd"));
}

QString TextoFiscal(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    bool branco = false;
    for (const QChar c : texto) {
        // Blanks are tested before control characters because tabs and line breaks are both; the
        // other way round, words on separate lines would be joined. A blank is only remembered
        // here and written before the next kept character, so none appears at either end.
        if (c.isSpace()) {
            branco = true;
            continue;
        }
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            continue;
        if (branco && !r.isEmpty())
            r += u' ';
        branco = false;
        r += c;
    }
    return r;
}

namespace {

QChar Equivalente(char16_t c) {
    switch (c) {
    case u'\u2013':
    case u'\u2014':
    case u'\u2212':
        return u'-';
    case u'\u2018':
    case u'\u2019':
    case u'\u201A':
        return u'\'';
    case u'\u201C':
    case u'\u201D':
    case u'\u201E':
        return u'"';
    case u'\u20AC':
        return u'E';
    case u'\u2026':
        return u'.';
    default:
        // A null character tells the caller that there is no fixed substitute.
        return {};
    }
}

} // namespace

QString TextoLatin1(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() < 0x100) {
            r += c;
            continue;
        }
        const QChar e = Equivalente(c.unicode());
        if (!e.isNull()) {
            r += e;
            continue;
        }
        // A letter with a mark outside Latin-1 keeps its base letter.
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        // Decomposition splits a letter from its marks, so "ā" yields "a"; an arrow has no ASCII
        // base and becomes "?".
        r += (!d.isEmpty() && d.at(0).unicode() < 0x80) ? d.at(0) : QChar(u'?');
    }
    return r;
}

QString TextoAscii(const QString& texto) {
    QString r;
    r.reserve(texto.size());
    for (const QChar c : TextoLatin1(texto)) {
        if (c.unicode() < 0x80) {
            r += c;
            continue;
        }
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        r += (!d.isEmpty() && d.at(0).unicode() < 0x80 && d.at(0).isLetter()) ? d.at(0) : QChar(u'?');
    }
    return r;
}

QString SoDigitos(const QString& texto) {
    QString r;
    for (const QChar c : texto)
        if (c >= u'0' && c <= u'9')
            r += c;
    return r;
}

namespace {
// The states in the order of their IBGE codes.
constexpr std::pair<const char16_t*, int> kUfs[] = {
    {u"RO", 11}, {u"AC", 12}, {u"AM", 13}, {u"RR", 14}, {u"PA", 15}, {u"AP", 16}, {u"TO", 17},
    {u"MA", 21}, {u"PI", 22}, {u"CE", 23}, {u"RN", 24}, {u"PB", 25}, {u"PE", 26}, {u"AL", 27},
    {u"SE", 28}, {u"BA", 29}, {u"MG", 31}, {u"ES", 32}, {u"RJ", 33}, {u"SP", 35}, {u"PR", 41},
    {u"SC", 42}, {u"RS", 43}, {u"MS", 50}, {u"MT", 51}, {u"GO", 52}, {u"DF", 53}};
} // namespace

int CodigoUF(const QString& uf) {
    // The comparison is case-sensitive: "SP" gives 35, "sp" gives 0.
    for (const auto& [sigla, codigo] : kUfs)
        if (uf == QStringView(sigla))
            return codigo;
    return 0;
}

QString SiglaUF(int codigo) {
    for (const auto& [sigla, c] : kUfs)
        if (c == codigo)
            return QString::fromUtf16(sigla);
    return {};
}

} // namespace tulvar::fiscal
