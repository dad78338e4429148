#include "shell/funcoes_campos.h"
#include "shell/funcoes_texto.h"

#include <QTest>

using C = TCampoLinha;

Q_DECLARE_METATYPE(TCampoLinha)

class TestFuncoesCampos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fields that fit print exactly as the plain routines lay them out; a text that is no number is
    // still cut.
    void camposQueCabemSaoAsRotinasDeSempre() {
        const QString linha =
            LinhaCampos({C::R(QStringLiteral("1.234,56"), 14, true), C::T(QStringLiteral(" x ")),
                         C::R(QStringLiteral("2"), 6, true), C::L(QStringLiteral("abc"), 5),
                         C::C(QStringLiteral("meio"), 9), C::L(QStringLiteral("cortado aqui"), 7)});
        QCOMPARE(linha, TextoADireita(QStringLiteral("1.234,56"), 14) + QStringLiteral(" x ") +
                            TextoADireita(QStringLiteral("2"), 6) + TextoAEsquerda(QStringLiteral("abc"), 5) +
                            TextoAoCentro(QStringLiteral("meio"), 9) + QStringLiteral("cortado"));
    }

    void numeroLargoTomaAsFolgasDoVizinhoMaisProximo_data() {
        QTest::addColumn<QList<TCampoLinha>>("campos");
        QTest::addColumn<QString>("esperado");
        // An item total of a million in R10: one column from the discount's blanks, next to it.
        QTest::newRow("total do item")
            << QList<TCampoLinha>{C::R(QStringLiteral("10,00"), 14, true), C::T(QStringLiteral(" - ")),
                                  C::R(QStringLiteral("0,00"), 8, true), C::T(QStringLiteral(" = ")),
                                  C::R(QStringLiteral("1.000.000,00"), 10, true)}
            << QStringLiteral("         10,00 -   0,00 = 1.000.000,00");
        // The neighbour's blanks run out: the next field gives the rest.
        QTest::newRow("dois doadores") << QList<TCampoLinha>{C::R(QStringLiteral("1,00"), 6, true),
                                                             C::R(QStringLiteral("99,99"), 6, true),
                                                             C::R(QStringLiteral("12345678"), 4, true)}
                                       << QStringLiteral("1,0099,9912345678");
        // At the same distance the field on the left gives first.
        QTest::newRow("empate") << QList<TCampoLinha>{C::L(QStringLiteral("a"), 3),
                                                      C::L(QStringLiteral("12345"), 3, true),
                                                      C::L(QStringLiteral("b"), 3)}
                                << QStringLiteral("a12345b  ");
        // A document number on the exchange voucher: L15 keeps every digit.
        QTest::newRow("documento") << QList<TCampoLinha>{C::L(QStringLiteral("Documento: 123456"), 15, true),
                                                         C::T(QStringLiteral(" - ")),
                                                         C::R(QStringLiteral("01/02/2026 10:00:00"), 20)}
                                   << QStringLiteral("Documento: 123456 - 01/02/2026 10:00:00");
        // No blanks anywhere: the line grows.
        QTest::newRow("sem folga") << QList<TCampoLinha>{C::T(QStringLiteral("Total: ")),
                                                         C::R(QStringLiteral("123.456,00"), 6, true)}
                                   << QStringLiteral("Total: 123.456,00");
        // A centred field gives blanks from both of its sides, the smaller half on the left.
        QTest::newRow("centro") << QList<TCampoLinha>{C::C(QStringLiteral("ab"), 8),
                                                      C::R(QStringLiteral("1234"), 2, true)}
                                << QStringLiteral("  ab  1234");
    }
    void numeroLargoTomaAsFolgasDoVizinhoMaisProximo() {
        QFETCH(QList<TCampoLinha>, campos);
        QFETCH(QString, esperado);
        QCOMPARE(LinhaCampos(campos), esperado);
    }

    // The width of the line is kept while blanks last.
    void larguraMantida() {
        const QList<TCampoLinha> campos = {C::R(QStringLiteral("1,00"), 14, true),
                                           C::T(QStringLiteral(" x ")),
                                           C::R(QStringLiteral("1"), 6, true),
                                           C::T(QStringLiteral(" - ")),
                                           C::R(QStringLiteral("10.000,00"), 8, true),
                                           C::T(QStringLiteral(" = ")),
                                           C::R(QStringLiteral("12.345.678,90"), 10, true)};
        const QString l = LinhaCampos(campos);
        QCOMPARE(l.size(), 47);
        QVERIFY(l.contains(QStringLiteral("10.000,00")));
        QVERIFY(l.endsWith(QStringLiteral(" = 12.345.678,90")));
    }
};

QTEST_GUILESS_MAIN(TestFuncoesCampos)
#include "tst_funcoes_campos.moc"
