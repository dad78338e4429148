// The 128-bit integer under Decimal: the two-word form (the one MSVC builds get) gives the exact
// results, and, where the compiler has its own type, the same results as that type.
// Qt's headers first: moc cannot read <compare> before them.
#include <QRandomGenerator>
#include <QTest>

#include "platform/core/Int128.h"

using tulvar::Int128Words;

namespace {

// Decimal digits by the type's own division, so that both forms are read the same way.
template <class I> QString texto(I v) {
    // The loop below adds no digit for zero and would give an empty text.
    if (v == 0)
        return QStringLiteral("0");
    const bool negativo = v < 0;
    QString s;
    while (!(v == 0)) {
        // The remainder takes the sign of the dividend, so each digit is made positive by itself
        // and v is never negated: the minimum has no positive counterpart in 128 bits. For -27 the
        // digits are -7 and then -2, giving "27" before the sign is put in front.
        const std::int64_t d = std::int64_t(v % 10);
        s.prepend(QChar(u'0' + int(d < 0 ? -d : d)));
        v = v / 10;
    }
    return negativo ? u'-' + s : s;
}

// Reads decimal text without checking digits or range. A negative number is built downwards, "-12"
// going 0, -1, -12, so that the minimum is reached without passing through 2^127, which does not
// fit.
template <class I> I de(const char* digitos) {
    const QString t = QString::fromLatin1(digitos);
    const bool negativo = t.startsWith(u'-');
    I v = 0;
    for (QChar c : t.mid(negativo ? 1 : 0))
        v = v * 10 + (negativo ? -(c.unicode() - u'0') : c.unicode() - u'0');
    return v;
}

// The limits are 2^127 - 1 and -2^127: the negative side reaches one further, which several rows
// below depend on.
constexpr const char* kMax = "170141183460469231731687303715884105727";
constexpr const char* kMin = "-170141183460469231731687303715884105728";

// The operations Decimal uses on a pair, as one line: sum, product and difference (or that they
// overflow), quotient and remainder (unless undefined), order.
template <class I> QString linha(I a, I b) {
    I soma, produto;
    const bool somaEstoura = I::addOverflows(a, b, soma);
    const bool produtoEstoura = I::mulOverflows(a, b, produto);
    I diferenca;
    const bool diferencaEstoura = I::addOverflows(a, -b, diferenca); // no row subtracts the minimum
    QStringList r{somaEstoura ? QStringLiteral("+overflow") : texto(soma),
                  produtoEstoura ? QStringLiteral("*overflow") : texto(produto),
                  diferencaEstoura ? QStringLiteral("-overflow") : texto(diferenca)};
    // Division is left out for a zero divisor and for the minimum by -1, whose quotient 2^127 does
    // not fit. Such a line is two fields shorter, as in "5 0 5 >" for 5 and 0.
    if (!(b == 0) && !(a == I::min() && b == -1))
        r << texto(a / b) << texto(a % b);
    r << ((a <=> b) < 0 ? QStringLiteral("<") : (a == b ? QStringLiteral("=") : QStringLiteral(">")));
    return r.join(u' ');
}

} // namespace

class TstInt128 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void operacoes_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("esperado");
        // Fields are sum, product, difference, quotient, remainder and order. Division truncates
        // toward zero: 7 by -2 gives -3 and leaves 1, since -3 * -2 + 1 = 7.
        QTest::newRow("small") << "7"
                               << "-2"
                               << "5 -14 9 -3 1 >";
        QTest::newRow("negative by negative") << "-7"
                                              << "-2"
                                              << "-9 14 -5 3 -1 <";
        // The low word is full, so adding 1 must carry into the high word and give 2^64.
        QTest::newRow("across the low word")
            << "18446744073709551615"
            << "1"
            << "18446744073709551616 18446744073709551615 18446744073709551614 18446744073709551615 0 >";
        QTest::newRow("wide product") << "12345678901234567890"
                                      << "9876543210987654321"
                                      << "22222222112222222211 121932631137021795223746380111126352690 "
                                         "2469135690246913569 1 2469135690246913569 >";
        // The dividend is the product of the row above plus 7, so the quotient is the other
        // factor, negated, and the remainder is 7.
        QTest::newRow("wide quotient") << "121932631137021795223746380111126352697"
                                       << "-9876543210987654321"
                                       << "121932631137021795213869836900138698376 *overflow "
                                          "121932631137021795233622923322114007018 -12345678901234567890 7 >";
        QTest::newRow("wide remainder")
            << "-121932631137021795223746380111126352697"
            << "9876543210987654321"
            << "-121932631137021795213869836900138698376 *overflow -121932631137021795233622923322114007018 "
               "-12345678901234567890 -7 <";
        QTest::newRow("largest plus one")
            << kMax << "1"
            << "+overflow 170141183460469231731687303715884105727 170141183460469231731687303715884105726 "
               "170141183460469231731687303715884105727 0 >";
        QTest::newRow("smallest times one")
            << kMin << "1"
            << "-170141183460469231731687303715884105727 -170141183460469231731687303715884105728 -overflow "
               "-170141183460469231731687303715884105728 0 <";
        // Both the sum and the product overflow; the difference, minimum plus 1, still fits.
        QTest::newRow("smallest by minus one")
            << kMin << "-1"
            << "+overflow *overflow -170141183460469231731687303715884105727 <";
        QTest::newRow("2^63 squared")
            << "9223372036854775808"
            << "9223372036854775808"
            << "18446744073709551616 85070591730234615865843651857942052864 0 1 0 =";
        QTest::newRow("2^64 squared") << "18446744073709551616"
                                      << "18446744073709551616"
                                      << "36893488147419103232 *overflow 0 1 0 =";
        // The product is exactly -2^127, which fits; the next row has the same magnitude with a
        // positive sign and must overflow.
        QTest::newRow("minus 2^63 times 2^64")
            << "-9223372036854775808"
            << "18446744073709551616"
            << "9223372036854775808 -170141183460469231731687303715884105728 -27670116110564327424 0 "
               "-9223372036854775808 <";
        QTest::newRow("2^63 times 2^64")
            << "9223372036854775808"
            << "18446744073709551616"
            << "27670116110564327424 *overflow -9223372036854775808 0 9223372036854775808 <";
        QTest::newRow("by zero") << "5"
                                 << "0"
                                 << "5 0 5 >";
    }
    void operacoes() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, esperado);
        // The byte arrays are named so that the pointers given to de() stay valid through both
        // comparisons.
        const QByteArray x = a.toLatin1(), y = b.toLatin1();
        QCOMPARE(linha(de<Int128Words>(x.constData()), de<Int128Words>(y.constData())), esperado);
#if defined(__SIZEOF_INT128__)
        QCOMPARE(linha(de<tulvar::Int128Native>(x.constData()), de<tulvar::Int128Native>(y.constData())),
                 esperado);
#endif
    }

    void limitesEPalavras() {
        QCOMPARE(texto(Int128Words::max()), QString::fromLatin1(kMax));
        QCOMPARE(texto(Int128Words::min()), QString::fromLatin1(kMin));
        // fromWords takes the high word first, and the value is high * 2^64 + low, so -1 and 0
        // make -2^64.
        QCOMPARE(texto(Int128Words::fromWords(1, 0)), QStringLiteral("18446744073709551616"));
        QCOMPARE(texto(Int128Words::fromWords(-1, 0)), QStringLiteral("-18446744073709551616"));
        QCOMPARE(std::int64_t(Int128Words(-5)), std::int64_t(-5));
        QCOMPARE(texto(-Int128Words::max()), QStringLiteral("-170141183460469231731687303715884105727"));
    }

#if defined(__SIZEOF_INT128__)
    // Many pairs of every size and sign: the two forms agree on each operation.
    void mesmoQueOTipoDoCompilador() {
        using tulvar::Int128Native;
        // The fixed seed gives the same pairs on each run, so a mismatch can be reproduced.
        QRandomGenerator g(20240305);
        // Gives the high and low words of a number whose size depends on tipo % 5: small positive,
        // small negative, full width, middle width or a single word.
        auto palavras = [&g](int tipo) -> std::pair<std::int64_t, std::uint64_t> {
            switch (tipo % 5) {
            case 0:
                return {0, g.generate64() % 1000};
            case 1:
                // With the high word at -1, the complement of n stands for -(n + 1), so this
                // covers -1 to -1000.
                return {-1, ~(g.generate64() % 1000)};
            case 2:
                return {std::int64_t(g.generate64()), g.generate64()};
            case 3:
                // The shift leaves 24 bits in the high word, for values below 2^88 in magnitude
                // before the low word is added; bit 8 of tipo picks the sign, so 3 is positive
                // while 8 and 13 are negative.
                return {std::int64_t(g.generate64() >> 40) * ((tipo & 8) ? -1 : 1), g.generate64()};
            default:
                return {0, g.generate64()};
            }
        };
        for (int i = 0; i < 20000; ++i) {
            const auto [ah, al] = palavras(i);
            // The shape of a follows i in turn, while b draws its own from 0 to 15, a range that
            // reaches all five cases and both signs of the middle one.
            const auto [bh, bl] = palavras(int(g.bounded(16)));
            const QString w = linha(Int128Words::fromWords(ah, al), Int128Words::fromWords(bh, bl));
            const QString n = linha(Int128Native::fromWords(ah, al), Int128Native::fromWords(bh, bl));
            // One comparison covers every operation, overflow answers included. The first mismatch
            // ends the test and prints each operand as high:low, ready to be given to fromWords.
            if (w != n)
                QFAIL(qPrintable(
                    QStringLiteral("%1:%2 %3:%4: %5 / %6").arg(ah).arg(al).arg(bh).arg(bl).arg(w, n)));
        }
    }
#endif
};

QTEST_GUILESS_MAIN(TstInt128)
#include "tst_int128.moc"
