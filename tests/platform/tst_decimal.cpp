/*
 * Checks exact decimal arithmetic and its text forms, mostly by comparing strings, so the number
 * of decimals a result carries is tested along with its value. Each table-driven test takes its
 * rows from the slot of the same name ending in _data, and Qt Test runs the body once per row.
 * Text with a decimal point goes through fromString and toString, while the screen form, with a
 * decimal comma and points between thousands, goes through formatDecimal and parseScreenDecimal.
 * The parse functions answer unreadable text with an empty optional, whereas fromString throws
 * DecimalError.
 */
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"

#include <QTest>

using tulvar::Decimal;
using tulvar::Rounding;

// addColumn<Rounding> and QFETCH find the type through Qt's meta-type system, which this
// declaration makes it known to.
Q_DECLARE_METATYPE(tulvar::Rounding)

class TstDecimal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rounding_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<Rounding>("mode");
        QTest::addColumn<QString>("expected");
        // halves to even ("RT")
        QTest::newRow("0.125 even") << "0.125" << 2 << Rounding::HalfEven << "0.12";
        // 0.135 is midway between 0.13 and 0.14, and the odd 3 moves up to the even 4. It is a
        // true tie only because the value is held in decimal.
        QTest::newRow("0.135 even") << "0.135" << 2 << Rounding::HalfEven << "0.14";
        QTest::newRow("1.005 even") << "1.005" << 2 << Rounding::HalfEven << "1.00";
        QTest::newRow("2.5 whole") << "2.5" << 0 << Rounding::HalfEven << "2";
        QTest::newRow("3.5 whole") << "3.5" << 0 << Rounding::HalfEven << "4";
        QTest::newRow("-2.5 whole") << "-2.5" << 0 << Rounding::HalfEven << "-2";
        // The 1 after the 5 puts the value past the midpoint, so it goes up although the kept
        // digit 0 is even.
        QTest::newRow("1.0051 even") << "1.0051" << 2 << Rounding::HalfEven << "1.01";
        // half away from zero
        QTest::newRow("0.125 up") << "0.125" << 2 << Rounding::HalfUp << "0.13";
        QTest::newRow("1.005 up") << "1.005" << 2 << Rounding::HalfUp << "1.01";
        // The tie is settled by magnitude, so a negative value moves down to -1.01 rather than up
        // to -1.00.
        QTest::newRow("-1.005 up") << "-1.005" << 2 << Rounding::HalfUp << "-1.01";
        QTest::newRow("1.004 up") << "1.004" << 2 << Rounding::HalfUp << "1.00";
        // truncation
        QTest::newRow("1.999 trunc") << "1.999" << 2 << Rounding::Truncate << "1.99";
        // Dropping digits moves towards zero; Floor would give -2.00 here.
        QTest::newRow("-1.999 trunc") << "-1.999" << 2 << Rounding::Truncate << "-1.99";
        // ABNT NBR 5891 to three decimals
        QTest::newRow("abnt below 5") << "1.2344" << 3 << Rounding::Abnt5891 << "1.234";
        QTest::newRow("abnt above 5") << "1.2346" << 3 << Rounding::Abnt5891 << "1.235";
        QTest::newRow("abnt 5 then nonzero") << "1.23450001" << 3 << Rounding::Abnt5891 << "1.235";
        QTest::newRow("abnt 5 even keeps") << "1.2345" << 3 << Rounding::Abnt5891 << "1.234";
        // The kept 3 is odd and goes up, so 1.2335 and 1.2345 both end at 1.234.
        QTest::newRow("abnt 5 odd goes up") << "1.2335" << 3 << Rounding::Abnt5891 << "1.234";
        // ceiling and floor
        QTest::newRow("ceil") << "1.001" << 2 << Rounding::Ceiling << "1.01";
        // Floor goes towards minus infinity, so the magnitude grows; truncation would give -1.00.
        QTest::newRow("floor neg") << "-1.001" << 2 << Rounding::Floor << "-1.01";
        // more decimals than it has
        QTest::newRow("widen") << "7" << 2 << Rounding::HalfEven << "7.00";
    }
    void rounding() {
        QFETCH(QString, value);
        QFETCH(int, scale);
        QFETCH(Rounding, mode);
        QFETCH(QString, expected);
        // Compared as text because Decimal equality ignores trailing zeros and would accept 7
        // where 7.00 is expected.
        QCOMPARE(Decimal::fromString(value).rounded(scale, mode).toString(), expected);
    }

    void parseAndPrint_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("db");
        QTest::newRow("plain") << "1234.56"
                               << "1234.56";
        QTest::newRow("negative") << "-0.5"
                                  << "-0.5";
        QTest::newRow("leading point") << ".5"
                                       << "0.5";
        QTest::newRow("integer") << "42"
                                 << "42";
        // Outer blanks are dropped, but the trailing zero is kept as part of the scale.
        QTest::newRow("blanks") << "  3.10 "
                                << "3.10";
        QTest::newRow("large") << "999999999999.99"
                               << "999999999999.99";
    }
    void parseAndPrint() {
        QFETCH(QString, text);
        QFETCH(QString, db);
        QCOMPARE(Decimal::fromString(text).toString(), db);
    }

    void rejectsMalformed() {
        // The comma in "1,5" belongs to the screen form only, exponents are not accepted, and a
        // lone point has no digit to read.
        for (const char* bad : {"", "abc", "1.2.3", "1,5", "--1", "1e5", "."})
            QVERIFY2(!Decimal::parse(QString::fromLatin1(bad)).has_value(), bad);
        QVERIFY_THROWS_EXCEPTION(tulvar::DecimalError, Decimal::fromString(QStringLiteral("x")));
    }

    void arithmeticIsExact() {
        // 0.1 + 0.2 is exactly 0.3, unlike binary floating point
        QCOMPARE(Decimal::fromString("0.1") + Decimal::fromString("0.2"), Decimal::fromString("0.3"));
        // quantity x unit price keeps every decimal until asked to round
        const Decimal line = Decimal::fromString("2.5000") * Decimal::fromString("3.33335");
        // The scales of the factors add up: four decimals times five gives nine, so 8.333375 is
        // printed with three more zeros.
        QCOMPARE(line.toString(), QStringLiteral("8.333375000"));
        QCOMPARE(line.rounded(2, Rounding::HalfEven).toString(), QStringLiteral("8.33"));
        QCOMPARE((Decimal::fromString("10") - Decimal::fromString("0.01")).toString(),
                 QStringLiteral("9.99"));
        // Equality goes by value, not by scale.
        QVERIFY(Decimal::fromString("1.50") == Decimal::fromString("1.5"));
        QVERIFY(Decimal::fromString("-1") < Decimal::fromString("0.001"));
    }

    void division() {
        QCOMPARE(
            Decimal::fromString("10").divided(Decimal::fromString("3"), 2, Rounding::HalfEven).toString(),
            QStringLiteral("3.33"));
        QCOMPARE(Decimal::fromString("2").divided(Decimal::fromString("3"), 2, Rounding::HalfUp).toString(),
                 QStringLiteral("0.67"));
        // -1 / 8 is exactly -0.125, a tie that settles on the even 2.
        QCOMPARE(
            Decimal::fromString("-1").divided(Decimal::fromString("8"), 2, Rounding::HalfEven).toString(),
            QStringLiteral("-0.12"));
        // a weighed item: 12.34 / 4.99 per kilo to three decimals
        QCOMPARE(Decimal::fromString("12.34")
                     .divided(Decimal::fromString("4.99"), 3, Rounding::Abnt5891)
                     .toString(),
                 QStringLiteral("2.473"));
        // A default Decimal serves as the zero divisor.
        QVERIFY_THROWS_EXCEPTION(tulvar::DecimalError,
                                 Decimal::fromString("1").divided(Decimal(), 2, Rounding::HalfEven));
    }

    void overflowIsAnError() {
        const Decimal big = Decimal::fromString("99999999999999999999");
        // The full product would need 60 digits. A throw from either multiplication satisfies the
        // check.
        QVERIFY_THROWS_EXCEPTION(tulvar::DecimalError, big * big * big);
    }

    void screenForm_data() {
        QTest::addColumn<QString>("db");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("screen");
        QTest::newRow("thousands") << "1234.56" << 2 << "1.234,56";
        QTest::newRow("millions") << "-1234567.891" << 2 << "-1.234.567,89";
        QTest::newRow("small") << "0.5" << 2 << "0,50";
        QTest::newRow("whole") << "999" << 0 << "999";
        QTest::newRow("three") << "1000" << 3 << "1.000,000";
    }
    void screenForm() {
        QFETCH(QString, db);
        QFETCH(int, decimals);
        QFETCH(QString, screen);
        const Decimal d = Decimal::fromString(db);
        QCOMPARE(tulvar::formatDecimal(d, decimals, Rounding::HalfEven), screen);
        // The screen text has already lost digits, so the original is rounded the same way first:
        // -1234567.891 can only come back as -1234567.89.
        QCOMPARE(tulvar::parseScreenDecimal(screen)->rounded(decimals, Rounding::HalfEven),
                 d.rounded(decimals, Rounding::HalfEven));
    }

    void screenParsing() {
        // Points between thousands may be left out when typing.
        QCOMPARE(tulvar::parseScreenDecimal("1234,5")->toString(), QStringLiteral("1234.5"));
        QCOMPARE(tulvar::parseScreenDecimal(",75")->toString(), QStringLiteral("0.75"));
        QCOMPARE(tulvar::parseScreenDecimal("-12")->toString(), QStringLiteral("-12"));
        // A point must be followed by a full group of three digits, so "12.3456" is refused rather
        // than read as a decimal point, and no point may follow the comma.
        for (const char* bad : {"1.23,4", "1,2,3", "12.3456", "abc", "", "1,2.3"})
            QVERIFY2(!tulvar::parseScreenDecimal(QString::fromLatin1(bad)).has_value(), bad);
    }

    void dates() {
        QCOMPARE(tulvar::formatDate(QDate(2026, 3, 5)), QStringLiteral("05/03/2026"));
        QCOMPARE(*tulvar::parseScreenDate("31/12/2026"), QDate(2026, 12, 31));
        // The text has the right shape, but February has no 31st.
        QVERIFY(!tulvar::parseScreenDate("31/02/2026").has_value());
    }
};

// No application object is created, as nothing here needs an event loop or widgets.
QTEST_APPLESS_MAIN(TstDecimal)
#include "tst_decimal.moc"
