/*
 * Formats numbers for fixed-width fields, writes amounts out in words, and pads, cuts and cleans
 * text. StrZerof, StrZeroff and Extenso share fixedNotation, which rounds a value and splits it
 * into sign, whole digits and decimals. When it returns nothing, each caller settles the overflow
 * its own way: asterisks in StrZerof, an ErroConversao in the other two. The functions keep no
 * state between calls and return new text, leaving their arguments as they were.
 */
#include "shell/funcoes_texto.h"

using tulvar::Decimal;
using tulvar::Rounding;

namespace {

// A number in fixed notation as a float format with `precision` significant digits and
// `decimals` places writes it: rounded half away from zero to the cent (or to fewer places when
// the whole part leaves fewer significant digits), then padded with zeros to `decimals`.
struct Fixed {
    bool negative = false;
    QString whole; // digits, "0" for a value below one
    QString frac;  // exactly `decimals` digits
};

QString wholeDigits(const Decimal& nonNegative) {
    return nonNegative.rounded(0, Rounding::Truncate).toString();
}

// Empty when the whole part needs more digits than `precision` (the format would switch to
// scientific notation).
std::optional<Fixed> fixedNotation(const Decimal& value, int precision, int decimals) {
    const Decimal a = value.abs();
    int places = decimals;
    // Rounding half up on the absolute value is what gives half away from zero for negative
    // values.
    Decimal r = a.rounded(places, Rounding::HalfUp);
    for (;;) {
        const QString w = wholeDigits(r);
        // A whole part of zero takes up no significant digits, so 0.25 has the full precision left
        // for its decimals.
        const int significant = w == u"0" ? 0 : int(w.size());
        if (significant > precision)
            return std::nullopt;
        if (significant + places <= precision)
            break;
        // With precision 14 and two decimals, 1234567890123.45 has 13 whole digits, which leaves
        // one place: it becomes 1234567890123.5 and is later padded to "50".
        places = precision - significant;
        // Starts again from the unrounded value, so that no digit is rounded twice.
        r = a.rounded(places, Rounding::HalfUp); // may carry into one more whole digit: look again
    }
    Fixed f;
    // A value that rounds to zero loses its sign: -0.001 with two decimals gives "0" and "00", not
    // a negative zero.
    f.negative = value.isNegative() && !r.isZero();
    const QString s = r.toString();
    const qsizetype point = s.indexOf(u'.');
    f.whole = point < 0 ? s : s.left(point);
    f.frac = point < 0 ? QString() : s.mid(point + 1);
    // Fills up the places given up above, as well as any that toString() did not write.
    f.frac += QString(decimals - f.frac.size(), u'0');
    return f;
}

// Never cuts: text already as wide as the field comes back whole, so callers check the width
// themselves where it matters.
QString padLeft(const QString& s, int width, QChar fill) {
    return s.size() >= width ? s : QString(width - s.size(), fill) + s;
}

// Word tables of the amount in words.
const char16_t* const aUnit[] = {u"UM",   u"DOIS", u"TRES", u"QUATRO", u"CINCO",
                                 u"SEIS", u"SETE", u"OITO", u"NOVE"};
// Eleven to nineteen, indexed by the units digit less one; ten itself is the first entry of aDez.
const char16_t* const aVint[] = {u"ONZE",      u"DOZE",      u"TREZE",   u"QUATORZE", u"QUINZE",
                                 u"DEZESSEIS", u"DEZESSETE", u"DEZOITO", u"DEZENOVE"};
const char16_t* const aDez[] = {u"DEZ",      u"VINTE",   u"TRINTA",  u"QUARENTA", u"CINQUENTA",
                                u"SESSENTA", u"SETENTA", u"OITENTA", u"NOVENTA"};
// "CENTO" serves 101 to 199; an exact hundred is handled apart in ExtCem as "CEM".
const char16_t* const aCent[] = {u"CENTO",      u"DUZENTOS",   u"TREZENTOS",  u"QUATROCENTOS", u"QUINHENTOS",
                                 u"SEISCENTOS", u"SETECENTOS", u"OITOCENTOS", u"NOVECENTOS"};
struct Cifra {
    const char16_t* singular;
    const char16_t* plural;
};
// The index is the position of the three-digit group in a whole part padded to 15 digits: 0 for
// trillions down to 4 for units. The units entry is blank because no scale word follows them, and
// entry 5 names the cents.
const Cifra aCifra[] = {{u"TRILHÃO,", u"TRILHOES,"},
                        {u"BILHAO,", u"BILHÕES,"},
                        {u"MILHAO,", u"MILHÕES,"},
                        {u"MIL,", u"MIL,"},
                        {u" ", u" "},
                        {u"CENTAVO", u"CENTAVOS"}};

QString w(const char16_t* s) {
    return QString::fromUtf16(s);
}

// Words of a group of three digits "htu".
QString ExtCem(const QString& grupo) {
    // Needs exactly three digits; the callers pad with zeros to make sure of it.
    const int h = grupo[0].digitValue(), t = grupo[1].digitValue(), u = grupo[2].digitValue();
    const int n = h * 100 + t * 10 + u;
    if (n == 0)
        return QString();
    QString out;
    if (n == 100) {
        out = QStringLiteral("CEM");
    } else {
        // "E" joins the hundreds only to something that follows: "234" gives DUZENTOS E TRINTA E
        // QUATRO, "200" just DUZENTOS. The spare blanks left between words are squeezed out by
        // Extenso.
        if (h > 0)
            out += w(aCent[h - 1]) + (t + u > 0 ? QStringLiteral(" E ") : QStringLiteral(" "));
        // "15" is the single word QUINZE, while "10" has no units and takes the branch below.
        if (t == 1 && u > 0) {
            out += u' ' + w(aVint[u - 1]);
        } else {
            if (t > 0)
                out += u' ' + w(aDez[t - 1]) + (u > 0 ? QStringLiteral(" E ") : QStringLiteral(" "));
            out += u > 0 ? QString(u' ' + w(aUnit[u - 1])) : QStringLiteral(" ");
        }
    }
    return out + u' ';
}

} // namespace

// ---- Fixed-width fields ---------------------------------------------------------------------

QString Space(int N) {
    return N > 0 ? QString(N, u' ') : QString();
}

QString Replicate(const QString& texto, int qtd) {
    if (texto.isEmpty() || qtd <= 0)
        return QString();
    QString out;
    out.reserve(qtd + texto.size());
    // qtd is the length of the result, not the number of copies: "ab" with 5 gives "ababa". The
    // last copy may run over and is cut after the loop.
    while (out.size() < qtd)
        out += texto;
    out.truncate(qtd);
    return out;
}

QString TextoAEsquerda(const QString& texto, int TamanhoString) {
    if (TamanhoString <= 0)
        return QString();
    // The last argument makes leftJustified cut longer text too, so the result has exactly the
    // asked length.
    return texto.trimmed().leftJustified(TamanhoString, u' ', true);
}

QString TextoADireita(const QString& texto, int TamanhoString) {
    if (TamanhoString <= 0)
        return QString();
    const QString t = texto.trimmed();
    // Text that is too long keeps its beginning, even though shorter text is pushed to the right.
    return t.size() >= TamanhoString ? t.left(TamanhoString) : Space(TamanhoString - int(t.size())) + t;
}

QString TextoAoCentro(const QString& texto, int TamanhoString) {
    if (TamanhoString <= 0)
        return QString();
    const QString t = texto.trimmed();
    if (t.size() >= TamanhoString)
        return t.left(TamanhoString);
    const int spare = TamanhoString - int(t.size());
    // An odd blank goes to the right: "abc" in 6 columns gets one blank before and two after.
    return Space(spare / 2) + t + Space(spare - spare / 2);
}

QString substrall(const QString& texto, int ColIni, int Tamanho) {
    if (Tamanho <= 0)
        return QString();
    // ColIni counts from 1, and anything lower reads from the start. "ABCDE" from 4 for 3 gives
    // "DE" and one blank; a start past the end gives only blanks.
    const QString part = ColIni >= 1 ? texto.mid(ColIni - 1, Tamanho) : texto.left(Tamanho);
    return part.leftJustified(Tamanho, u' ');
}

// ---- Numbers as text ------------------------------------------------------------------------

QString StrZero(std::int64_t I, int Casas) {
    if (Casas <= 0)
        return QString();
    Casas = std::min(Casas, 255);
    const QString s = QString::number(I);
    // A number that does not fit shows as asterisks rather than with digits missing: 12345 in 4
    // places gives "****". A minus sign takes up one of the places.
    if (s.size() > Casas)
        return QString(Casas, u'*');
    return padLeft(s, Casas, u'0');
}

QString StrZerof(const Decimal& I, int Casas) {
    // The comma and the two decimals take three of the places; the rest is for the whole part and
    // its sign.
    const int room = std::max(0, Casas - 3);
    const auto f = fixedNotation(I, 14, 2);
    if (!f) // beyond the fixed form: only the overflow mark fits
        return QString(std::max(0, Casas), u'*');
    const QString whole = (f->negative ? QStringLiteral("-") : QString()) + f->whole;
    const QString tail = u',' + f->frac;
    // 12.5 in 8 places gives "00012,50"; 12345.6 in 7 has only four places for five digits and
    // gives "****,60".
    if (whole.size() > room)
        return QString(room, u'*') + tail;
    return padLeft(whole, room, u'0') + tail;
}

QString StrZeroff(const Decimal& I, int Casas, int decimal) {
    // The shortest text of the value, cut to the field's width and read back.
    QString shortest = I.normalized().toString().left(std::max(0, Casas));
    // The cut can fall right after the point: 1234.56 cut to 5 characters leaves "1234.", which is
    // read as 1234.
    if (shortest.endsWith(u'.'))
        shortest.chop(1);
    // The cut can also leave something that is no number, such as the lone sign of -5 in one
    // place; that raises the error below.
    const std::optional<Decimal> cut = Decimal::parse(shortest);
    if (!cut)
        throw ErroConversao(
            QStringLiteral("\"%1\" não é um valor numérico válido").arg(shortest).toStdString());
    const auto f = fixedNotation(*cut, std::max(1, Casas), std::max(0, decimal));
    if (!f)
        throw ErroConversao("valor grande demais para o campo numérico");
    // The decimals follow with no separator, so the reader of the field must know their number:
    // 12.5 in 6 places with 2 decimals gives "001250".
    const QString digits = (f->negative ? QStringLiteral("-") : QString()) + f->whole + f->frac;
    return padLeft(digits, Casas, u'0');
}

Decimal Truncar(const Decimal& pValor, int pCasasDecimais, bool pTruncar) {
    // Without truncation a tie goes to the even digit: with two places, 2.345 gives 2.34 and 2.355
    // gives 2.36, while truncation gives 2.34 and 2.35.
    return pValor.rounded(pCasasDecimais, pTruncar ? Rounding::Truncate : Rounding::HalfEven);
}

QString Extenso(const Decimal& valor) {
    if (valor.sign() <= 0)
        return QString();
    // Fourteen significant digits keep the whole part within the 15 digits of the five groups
    // below. A positive value that rounds to zero cents, such as 0.004, passes the test above and
    // still ends as empty text.
    const auto f = fixedNotation(valor, 14, 2);
    if (!f)
        throw ErroConversao(QStringLiteral("O valor %1 é grande demais para ser escrito por extenso")
                                .arg(valor.toString())
                                .toStdString());
    const QString inteiro = padLeft(f->whole, 15, u'0');
    const QString centavos = f->frac;
    const int nCentavos = centavos.toInt();

    // The text grows from right to left: cents first, then the currency word, then the groups from
    // units up, each put in front. 1234.05 ends as "Um Mil, Duzentos E Trinta E Quatro Reais E
    // Cinco Centavos".
    QString texto = QStringLiteral(" ");
    // The two decimals get a leading zero to form the three-digit group ExtCem needs.
    if (nCentavos > 0)
        texto += ExtCem(QString(QStringLiteral("0") + centavos)) +
                 w(nCentavos == 1 ? aCifra[5].singular : aCifra[5].plural);
    const bool temInteiro = f->whole != u"0";
    if (temInteiro)
        texto = (f->whole == u"1" ? QStringLiteral(" REAL") : QStringLiteral(" REAIS")) +
                (nCentavos > 0 ? QStringLiteral(" E ") : QString()) + texto;
    for (int grupo = 4; grupo >= 0; --grupo) { // units up to trillions
        const QString digitos = inteiro.mid(grupo * 3, 3);
        const int n = digitos.toInt();
        // A group of zeros is skipped with its scale word, so 1000000 has no "Mil" after the
        // million.
        if (n > 0)
            texto =
                ExtCem(digitos) + w(n == 1 ? aCifra[grupo].singular : aCifra[grupo].plural) + u' ' + texto;
    }

    // Lower case, single blanks, every word capitalised.
    const QStringList palavras = texto.toLower().split(u' ', Qt::SkipEmptyParts);
    QStringList out;
    for (const QString& p : palavras)
        out << p.left(1).toUpper() + p.mid(1);
    return out.join(u' ');
}

// ---- Text clean-ups -------------------------------------------------------------------------

namespace {
QString without(QString s, QChar c) {
    return s.remove(c);
}
} // namespace

QString TrocaVigulaPonto(const QString& texto) {
    return QString(texto).replace(u',', u'.');
}
QString TiraPonto(const QString& texto) {
    return without(texto, u'.');
}
QString TiraEcomercial(const QString& texto) {
    return without(texto, u'&');
}
QString TiraTraco(const QString& texto) {
    return without(texto, u'-');
}

namespace {
// conjunto is a set of single characters, not a substring: each character of the text found in it
// is dropped, wherever it stands.
QString removeChars(const QString& texto, const QString& conjunto, Qt::CaseSensitivity cs) {
    QString out;
    for (QChar c : texto)
        if (!conjunto.contains(c, cs))
            out += c;
    return out;
}
} // namespace

QString RetirarCaracteres(const QString& texto, const QString& CaracteresRetirar) {
    // Case counts here, unlike in TiraLetra, where "a" in the list also removes "A".
    return removeChars(texto, CaracteresRetirar, Qt::CaseSensitive);
}

QString TiraLetra(const QString& Palavra, const QString& lista) {
    return removeChars(Palavra, lista, Qt::CaseInsensitive);
}

QString RetornaSomenteNumeros(const QString& texto) {
    QString out;
    for (QChar c : texto) {
        // A null character ends the text; digits after it are not taken.
        if (c.unicode() == 0)
            break;
        if (c >= u'0' && c <= u'9')
            out += c;
    }
    return out;
}

// Empty text gives true, so a caller that needs at least one digit must test for that itself. A
// sign, blank or comma gives false.
bool VerificaNumero(const QString& texto) {
    for (QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString TiraUnderline(const QString& texto) {
    return QString(texto).replace(u'_', u' ');
}
QString ColocaUnderline(const QString& texto) {
    return QString(texto).replace(u' ', u'_');
}

QString PrimeiraLetraMaiscula(const QString& texto) {
    QString out = texto;
    // Only a blank starts a new word, and every other letter is lowered: "ANA-MARIA LIMA" becomes
    // "Ana-maria Lima".
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = (i == 0 || out[i - 1] == u' ') ? out[i].toUpper() : out[i].toLower();
    return out;
}

QString PrimeiraLetraMinuscula(const QString& texto) {
    QString out = texto;
    // The letters after the first stay as they are: "ABC DEF" becomes "aBC dEF".
    for (qsizetype i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == u' ')
            out[i] = out[i].toLower();
    return out;
}

QString BuscaTroca(const QString& Text, QChar Busca, const QString& Troca) {
    QString out;
    for (QChar c : Text) {
        // These characters are replaced whatever Busca is, and before the comparison. So searching
        // for "A" also hits "Ã" ("SÃO" with "-" gives "S-O"), while searching for "Ã" itself finds
        // nothing.
        switch (c.unicode()) {
        case u'º':
            c = u'o';
            break;
        case u'Ã':
            c = u'A';
            break;
        case u'Í':
            c = u'I';
            break;
        case u'É':
            c = u'E';
            break;
        case u'€':
            c = u'C';
            break;
        default:
            break;
        }
        if (c == Busca)
            out += Troca;
        else
            out += c;
    }
    return out;
}

QVariant Coalesce(const QVariant& Value1, const QVariant& Value2) {
    // Only a missing value gives way to the second one; zero and false are values and are kept.
    return (!Value1.isValid() || Value1.isNull()) ? Value2 : Value1;
}
