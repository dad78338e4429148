/*
 * Checks the helpers of the input boxes: the decimal and digits-only key filters, the rules behind
 * them, and the colours a box takes with the focus. The filters are driven by key events, so each
 * key meets the text and cursor left by the one before. ValidaQuebrado2 is also called directly:
 * it returns the character to type, or a null QChar when there is nothing left to type, and it may
 * write into the box itself.
 */
#include "shell/funcoes_entrada.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class TstFuncoesEntrada : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What the user types into a decimal box, key by key, and what the box then shows.
    void filtroDecimal_data() {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("resultado");
        // Dot and comma both mean the decimal comma. With nothing before it, a zero is put in
        // front.
        QTest::newRow("ponto na caixa vazia") << "" << 0 << "."
                                              << "0,";
        QTest::newRow("vírgula na caixa vazia") << "" << 0 << ","
                                                << "0,";
        QTest::newRow("ponto e dígito") << "" << 0 << ".5"
                                        << "0,5";
        // The text is already 0,5 when the last comma arrives, so it is dropped.
        QTest::newRow("segunda vírgula") << "" << 0 << ".5,"
                                         << "0,5";
        // Blanks count as an empty box and do not stay in front of the zero.
        QTest::newRow("caixa só com brancos") << "  " << 2 << "."
                                              << "0,";
        QTest::newRow("ponto vira vírgula") << "12" << 2 << ".5"
                                            << "12,5";
        // The box has digits but none before the cursor, so the comma is refused and no zero is
        // added.
        QTest::newRow("vírgula no começo") << "12" << 0 << ","
                                           << "12";
        QTest::newRow("menos no começo") << "12" << 0 << "-"
                                         << "-12";
        // The first minus goes in at position 0; the second finds one already there.
        QTest::newRow("menos uma vez só") << "12" << 0 << "--"
                                          << "-12";
        QTest::newRow("menos no meio") << "12" << 1 << "-"
                                       << "12";
        QTest::newRow("menos no fim") << "12" << 2 << "-"
                                      << "12";
        QTest::newRow("número negativo") << "" << 0 << "-3.25"
                                         << "-3,25";
        QTest::newRow("letras e brancos") << "" << 0 << "1a b2"
                                          << "12";
        QTest::newRow("outros sinais") << "" << 0 << "1+2/3*"
                                       << "123";
    }
    void filtroDecimal() {
        QFETCH(QString, inicial);
        QFETCH(int, cursor);
        QFETCH(QString, teclas);
        QFETCH(QString, resultado);
        QLineEdit edt;
        InstalaFiltroDecimal(&edt);
        edt.setText(inicial);
        // setText moves the cursor to the end, so the position has to be set after it.
        edt.setCursorPosition(cursor);
        QTest::keyClicks(&edt, teclas);
        QCOMPARE(edt.text(), resultado);
    }

    void filtroDecimalDeixaApagar() {
        QLineEdit edt;
        InstalaFiltroDecimal(&edt);
        QTest::keyClicks(&edt, QStringLiteral(".5"));
        QTest::keyClick(&edt, Qt::Key_Backspace);
        // From 0,5 the two Backspaces take the 5 and the comma. With no comma left, the next one
        // is accepted again.
        QTest::keyClick(&edt, Qt::Key_Backspace);
        QCOMPARE(edt.text(), QStringLiteral("0"));
        QTest::keyClicks(&edt, QStringLiteral(",7"));
        QCOMPARE(edt.text(), QStringLiteral("0,7"));
    }

    void validaQuebrado2ComoRotina() {
        QLineEdit edt;
        // The null result means the key is used up: the routine wrote the zero and comma itself
        // and left the cursor after them, ready for the decimals.
        QCOMPARE(ValidaQuebrado2(&edt, u'.'), QChar());
        QCOMPARE(edt.text(), QStringLiteral("0,"));
        QCOMPARE(edt.cursorPosition(), 2);
        QCOMPARE(ValidaQuebrado2(&edt, u'9'), QChar(u'9'));
        // Character 8 is Backspace; control keys must pass or nothing could be erased.
        QCOMPARE(ValidaQuebrado2(&edt, QChar(8)), QChar(8));
        edt.setText(QStringLiteral("12"));
        edt.setCursorPosition(2);
        // With digits before the cursor the dot is only translated, and the caller gets the comma
        // to type.
        QCOMPARE(ValidaQuebrado2(&edt, u'.'), QChar(u','));
        // A box of another kind: its text counts as empty, nothing is written into it.
        QPushButton btn;
        QCOMPARE(ValidaQuebrado2(&btn, u'-'), QChar(u'-'));
        QCOMPARE(ValidaQuebrado2(&btn, u','), QChar());
        QLineEdit mascara;
        mascara.setInputMask(QStringLiteral("99,99"));
        QCOMPARE(ValidaQuebrado2(&mascara, u'.'), QChar());
        // text() leaves out unfilled mask positions, so an empty box reads as its fixed comma
        // alone. The refused key must not change that.
        QCOMPARE(mascara.text(), QStringLiteral(","));
    }

    // A comma is allowed only with a digit before the cursor and no comma yet: 12 with the cursor
    // at 2 passes, while cursor 0, the text 1,2 and a box of blanks fail.
    void validaQuebrado() {
        QLineEdit edt;
        edt.setText(QStringLiteral("12"));
        edt.setCursorPosition(2);
        QVERIFY(ValidaQuebrado(&edt));
        edt.setCursorPosition(0);
        QVERIFY(!ValidaQuebrado(&edt));
        edt.setText(QStringLiteral("1,2"));
        edt.setCursorPosition(3);
        QVERIFY(!ValidaQuebrado(&edt));
        edt.setText(QStringLiteral("  "));
        edt.setCursorPosition(2);
        QVERIFY(!ValidaQuebrado(&edt));
    }

    void somenteNumeros() {
        QLineEdit edt;
        InstalaSomenteNumeros(&edt);
        // Unlike the decimal filter, this one drops comma, dot and minus too.
        QTest::keyClicks(&edt, QStringLiteral("1a2,3.-4 5"));
        QCOMPARE(edt.text(), QStringLiteral("12345"));
        QTest::keyClick(&edt, Qt::Key_Backspace);
        QCOMPARE(edt.text(), QStringLiteral("1234"));
    }

    void coresDoFoco() {
        // Read before any box has the focus, as the colour each must return to.
        const QColor janela = QApplication::palette().color(QPalette::Base);
        const QColor azul(0, 0, 255);
        QWidget w;
        auto* layout = new QVBoxLayout(&w);
        auto* edt = new QLineEdit(&w);
        auto* memo = new QPlainTextEdit(&w);
        auto* combo = new QComboBox(&w);
        auto* btn = new QPushButton(QStringLiteral("OK"), &w);
        // The element type is spelled out because it cannot be deduced from pointers to four
        // different classes.
        for (QWidget* c : std::initializer_list<QWidget*>{edt, memo, combo, btn})
            layout->addWidget(c);
        InstalaCoresFoco(&w);
        w.show();
        // Focus events reach the boxes only while their window is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));

        edt->setFocus();
        QTRY_COMPARE(edt->palette().color(QPalette::Base), azul);
        memo->setFocus();
        QTRY_COMPARE(memo->palette().color(QPalette::Base), azul);
        // No retry is needed: Qt sends the focus-out of the old box before the focus-in of the new
        // one, which has already been seen.
        QCOMPARE(edt->palette().color(QPalette::Base), janela);
        combo->setFocus();
        QTRY_COMPARE(combo->palette().color(QPalette::Base), azul);
        QCOMPARE(memo->palette().color(QPalette::Base), janela);

        // A button is not a box.
        const QPalette antes = btn->palette();
        CorEntrada(btn);
        QCOMPARE(btn->palette(), antes);
        CorSaida(btn);
        QCOMPARE(btn->palette(), antes);
    }
};

QTEST_MAIN(TstFuncoesEntrada)
#include "tst_funcoes_entrada.moc"
