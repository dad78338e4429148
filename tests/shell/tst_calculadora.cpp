/*
 * Tests the calculator first as a bare engine and then through its window, and after that the
 * small calendar window. For the engine, a text script is played as calls on TCalculadora, and the
 * display, the accumulated result, the paper tape, the beeps and the messages are compared with a
 * table. The engine reports beeps and messages through callbacks, so it runs without a window. The
 * window tests send keys and clicks and check that closing clears the global pointer of the form.
 */
#include "platform/core/Clock.h"
#include "shell/Calculadora.h"
#include "shell/uFrmCalculadora.h"
#include "shell/uFrmCalendario.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace tulvar;

namespace {
// Maps the sign in a script to the button name that the engine expects. Both the plain form and
// the "k" form look it up, so a new operation is added here once.
const QHash<QString, QString> kBotoes = {{QStringLiteral("+"), QStringLiteral("BtnAdic")},
                                         {QStringLiteral("-"), QStringLiteral("BtnSub")},
                                         {QStringLiteral("*"), QStringLiteral("BtnMult")},
                                         {QStringLiteral("/"), QStringLiteral("BtnDiv")},
                                         {QStringLiteral("="), QStringLiteral("BtnIgual")}};

// Plays a sequence: digits and "," as typed, "+ - * / =" the buttons, "k+ … kEnter" the keys,
// "sqrt", "1/x", "%", "+/-", "bs", "CE", "C".
void toca(TCalculadora& c, const QString& sequencia) {
    // Steps are separated by blanks, and a number such as 200 is entered digit by digit. An
    // unknown step marks the test as failed but returns from this helper alone; the caller goes on
    // to its comparisons.
    for (const QString& t : sequencia.split(u' ', Qt::SkipEmptyParts)) {
        // Tested before the digits because it begins with one; otherwise 1/x would be typed as a
        // number. For a like reason kEnter comes before the general "k" case, as "Enter" is not a
        // sign in the table.
        if (t == u"1/x")
            c.Funcao(QStringLiteral("BtnReciproca"));
        else if (t[0].isDigit())
            for (QChar d : t)
                c.Digito(d);
        else if (t == u",")
            c.Virgula();
        else if (kBotoes.contains(t))
            c.Operacao(kBotoes[t]);
        else if (t == u"kEnter")
            c.Operacao(QStringLiteral("BtnIgual"), true);
        else if (t.startsWith(u'k'))
            c.Operacao(kBotoes[t.mid(1)], true);
        else if (t == u"sqrt")
            c.Funcao(QStringLiteral("BtnRaiz"));
        else if (t == u"%")
            c.Porcentagem();
        else if (t == u"+/-")
            c.Sinal();
        else if (t == u"bs")
            c.Backspace();
        else if (t == u"CE")
            c.CE();
        else if (t == u"C")
            c.C();
        else
            QFAIL(qPrintable(u"passo desconhecido " + t));
    }
}

QString fita(const TCalculadora& c) {
    // Number and sign are kept in two parallel lists, joined here as "7 +|5 +". Lines from
    // LinhaAtual on are left out, since the tape has blank lines in reserve.
    QStringList r;
    for (int i = 0; i < c.LinhaAtual; ++i)
        r << c.Fita[i] + u' ' + c.FitaDigitos[i];
    return r.join(u'|');
}
} // namespace

// Each test makes its own engine or window, so unlike tests on a shared database they can run
// alone and in another order.
class TstCalculadora : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In the last column the sign beside a number is the operation applied to it, the one pending
    // before it was entered, and not the one pressed after it. The first number of a calculation
    // therefore carries a plus. Numbers use the decimal comma.
    void sequencias_data() {
        QTest::addColumn<QString>("sequencia");
        QTest::addColumn<QString>("visor");
        QTest::addColumn<QString>("acumulador");
        QTest::addColumn<int>("bipes");
        QTest::addColumn<QString>("mensagens");
        QTest::addColumn<QString>("linhas");
        QTest::newRow("soma e igual") << "7 + 5 ="
                                      << "12"
                                      << "12" << 0 << ""
                                      << "7 +|5 +";
        // After an equals sign the next number replaces the result instead of being added to it:
        // the accumulator goes from 12 to 3, and the tape marks the 3 with "=".
        QTest::newRow("depois do igual recomeça") << "7 + 5 = 3 +"
                                                  << "3"
                                                  << "3" << 0 << ""
                                                  << "7 +|5 +|3 =";
        QTest::newRow("raiz") << "9 sqrt"
                              << "3"
                              << "3" << 0 << ""
                              << "9 R";
        // The root leaves its result on the display as if typed, so a 5 makes 35 of the 3, while
        // the accumulator stays at 3.
        QTest::newRow("dígito após raiz acrescenta") << "9 sqrt 5"
                                                     << "35"
                                                     << "3" << 0 << ""
                                                     << "9 R";
        // An operation right after that drops the 35, goes back to the accumulated 3 and writes no
        // tape line.
        QTest::newRow("operação após raiz descarta") << "9 sqrt 5 +"
                                                     << "3"
                                                     << "3" << 0 << ""
                                                     << "9 R";
        // Division by zero beeps once, gives the message and resets the result to 0, but the
        // failed step stays on the tape.
        QTest::newRow("divisão por zero") << "8 / 0 ="
                                          << "0"
                                          << "0" << 1 << "Divisão por Zero !"
                                          << "8 +|0 /";
        QTest::newRow("recíproca de zero") << "0 1/x"
                                           << "0"
                                           << "0" << 1 << "Divisão por Zero !"
                                           << "0 1/x";
        QTest::newRow("recíproca") << "8 1/x"
                                   << "0,125"
                                   << "0,125" << 0 << ""
                                   << "8 1/x";
        // By button, a second plus with no new number in between is ignored.
        QTest::newRow("dois + por botão") << "5 + +"
                                          << "5"
                                          << "5" << 0 << ""
                                          << "5 +";
        // By key, the same repetition takes the displayed 5 again, so 5 + 5 gives 10 and a second
        // tape line. This is the effect of the flag that the "k" steps pass.
        QTest::newRow("dois + por tecla") << "5 k+ k+"
                                          << "10"
                                          << "10" << 0 << ""
                                          << "5 +|5 +";
        QTest::newRow("Enter é igual") << "6 k* 7 kEnter"
                                       << "42"
                                       << "42" << 0 << ""
                                       << "6 +|7 x";
        QTest::newRow("sinal no zero") << "+/-"
                                       << "0"
                                       << "0" << 1 << ""
                                       << "";
        // Changing the sign alters the display alone; the accumulator stays 0 until an operation
        // takes the number in.
        QTest::newRow("sinal") << "12 +/-"
                               << "-12"
                               << "0" << 0 << ""
                               << "";
        QTest::newRow("sinal duas vezes") << "12 +/- +/-"
                                          << "12"
                                          << "0" << 0 << ""
                                          << "";
        // Removing the last digit leaves 0 and beeps, while 75 in the next row just becomes 7.
        QTest::newRow("backspace no 7") << "7 bs"
                                        << "0"
                                        << "0" << 1 << ""
                                        << "";
        QTest::newRow("backspace") << "75 bs"
                                   << "7"
                                   << "0" << 0 << ""
                                   << "";
        // The percentage takes the place of the pending plus: 10 becomes 0,1 and 200 x 0,1 gives
        // 20, not 220.
        QTest::newRow("porcentagem") << "200 + 10 %"
                                     << "20"
                                     << "20" << 0 << ""
                                     << "200 +|0,1 x";
        QTest::newRow("porcentagem no início") << "%"
                                               << "0"
                                               << "0" << 1 << ""
                                               << "";
        // A comma after an operation continues the number still on the display, so 12 becomes 12,5
        // and not 0,5.
        QTest::newRow("vírgula após operação") << "12 + , 5"
                                               << "12,5"
                                               << "12" << 0 << ""
                                               << "12 +";
        QTest::newRow("segunda vírgula") << "1 , 5 ,"
                                         << "1,5"
                                         << "0" << 1 << ""
                                         << "";
        // The arithmetic is decimal. In binary floating point this sum would come out as
        // 0,30000000000000004.
        QTest::newRow("decimais exatos") << "0 , 1 + 0 , 2 ="
                                         << "0,3"
                                         << "0,3" << 0 << ""
                                         << "0,1 +|0,2 +";
        QTest::newRow("terço") << "1 / 3 ="
                               << "0,333333333333333"
                               << "0,333333333333333" << 0 << ""
                               << "1 +|3 /";
        // Results are rounded to 15 decimals, so the last 6 becomes a 7.
        QTest::newRow("dois terços") << "2 / 3 ="
                                     << "0,666666666666667"
                                     << "0,666666666666667" << 0 << ""
                                     << "2 +|3 /";
        // Another value that binary arithmetic would miss, with 3,4499999999999997.
        QTest::newRow("produto exato") << "1 , 15 * 3 ="
                                       << "3,45"
                                       << "3,45" << 0 << ""
                                       << "1,15 +|3 x";
        QTest::newRow("raiz de dois") << "2 sqrt"
                                      << "1,414213562373095"
                                      << "1,414213562373095" << 0 << ""
                                      << "2 R";
        // CE drops the number being typed, but the accumulated 5 and the pending plus survive: 5 +
        // 2 = 7, and the 3 does not reach the tape.
        QTest::newRow("CE mantém o acumulado") << "5 + 3 CE 2 ="
                                               << "7"
                                               << "7" << 0 << ""
                                               << "5 +|2 +";
        // C also drops the accumulator, so the plus after it beeps as it does at the start. The
        // tape keeps its earlier line.
        QTest::newRow("C recomeça") << "5 + 3 C +"
                                    << "0"
                                    << "0" << 1 << ""
                                    << "5 +";
        QTest::newRow("operação no início") << "+"
                                            << "0"
                                            << "0" << 1 << ""
                                            << "";
        QTest::newRow("subtração negativa") << "3 - 5 ="
                                            << "-2"
                                            << "-2" << 0 << ""
                                            << "3 +|5 -";
    }
    void sequencias() {
        QFETCH(QString, sequencia);
        QFETCH(QString, visor);
        QFETCH(QString, acumulador);
        QFETCH(int, bipes);
        QFETCH(QString, mensagens);
        QFETCH(QString, linhas);
        TCalculadora c;
        int b = 0;
        QStringList m;
        // Set before the script is played, as the beeps and messages occur while it runs. Both
        // write into locals of this function.
        c.Beep = [&] { ++b; };
        c.Mensagem = [&](const QString& t) { m << t; };
        toca(c, sequencia);
        QCOMPARE(c.Visor, visor);
        QCOMPARE(TCalculadora::Formata(c.Result), acumulador);
        QCOMPARE(b, bipes);
        QCOMPARE(m.join(u'|'), mensagens);
        QCOMPARE(fita(c), linhas);
    }

    // The tape starts with 14 blank lines, grows to 15 with the fifteenth entry, and starts over
    // with the next one.
    void fitaDeQuinzeLinhas() {
        TCalculadora c;
        QCOMPARE(c.Fita.size(), 14);
        QCOMPARE(c.LinhaAtual, 0);
        for (int i = 1; i <= 15; ++i)
            toca(c, QString::number(i) + QStringLiteral(" +"));
        QCOMPARE(c.LinhaAtual, 15);
        QCOMPARE(c.Fita.size(), 15);
        QCOMPARE(c.Fita[0], QStringLiteral("1"));
        QCOMPARE(c.Fita[14], QStringLiteral("15"));
        // the sixteenth entry clears the tape and lands on its first line
        toca(c, QStringLiteral("16 +"));
        QCOMPARE(c.LinhaAtual, 1);
        QCOMPARE(c.Fita[0], QStringLiteral("16"));
        QCOMPARE(c.FitaDigitos[0], QStringLiteral("+"));
        QCOMPARE(c.Fita[1], QString());
        // The sum of 1 to 15 is 120, and 16 more give 136: clearing the tape leaves the
        // accumulator alone.
        QCOMPARE(c.Visor, QStringLiteral("136"));
        c.LimpaFita();
        QCOMPARE(c.LinhaAtual, 0);
        QCOMPARE(c.Fita.join(QString()), QString());
    }

    void falhasMantemOAcumulado() {
        TCalculadora c;
        // Leaves -4 on the display with 10 accumulated and a plus pending, so the root is asked of
        // a negative number.
        toca(c, QStringLiteral("10 + 4 +/-"));
        QVERIFY_THROWS_EXCEPTION(ECalculadora, c.Funcao(QStringLiteral("BtnRaiz")));
        QCOMPARE(TCalculadora::Formata(c.Result), QStringLiteral("10"));
        // The display holds plain text and accepts this; the text is checked when an operation
        // reads it. The exception must leave the accumulated 10 untouched.
        c.Visor = QStringLiteral("abc"); // a paste that is not a number
        QVERIFY_THROWS_EXCEPTION(ECalculadora, c.Operacao(QStringLiteral("BtnAdic"), true));
        QCOMPARE(TCalculadora::Formata(c.Result), QStringLiteral("10"));
        // Roots of very large, very small and zero values must be exact: the root of 0.0004 is
        // 0.02, written as Decimal(2, 2).
        QCOMPARE(TCalculadora::Raiz(Decimal::fromString(QStringLiteral("100000000000000000000"))),
                 Decimal::fromInt(10000000000));
        QCOMPARE(TCalculadora::Raiz(Decimal::fromString(QStringLiteral("0.0004"))), Decimal(2, 2));
        QCOMPARE(TCalculadora::Raiz(Decimal()), Decimal());
        // Closing puts the engine back to its starting state, with a zero result and no operation
        // pending.
        c.Fechar();
        QCOMPARE(c.Result, Decimal());
        QCOMPARE(c.Opr, QStringLiteral("Num"));
    }

    void janelaPeloTeclado() {
        test::ScriptedPrompts sp;
        // The messages are listed in the order in which the steps below cause them: first 8 / 0,
        // then a plus on the pasted text.
        sp.expect(QStringLiteral("Divisão por Zero !"));
        sp.expectContaining(QStringLiteral("não é um valor numérico válido"));
        FrmCalculadora = new TFrmCalculadora;
        // The form deletes itself when closed, and the QPointer turns null at that moment, which
        // lets the end of the test wait for it.
        QPointer<TFrmCalculadora> w(FrmCalculadora);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Calculadora"));
        QCOMPARE(w->LbVisor->text(), QStringLiteral("0"));
        // Keys go to this edit box while the result is read from the label LbVisor. Operators and
        // the comma are sent as keypad keys, digits from both parts of the keyboard.
        QLineEdit* ed = w->EdVisor;
        QTest::keyClick(ed, Qt::Key_7);
        QTest::keyClick(ed, Qt::Key_Plus, Qt::KeypadModifier);
        QTest::keyClick(ed, Qt::Key_5, Qt::KeypadModifier);
        QTest::keyClick(ed, Qt::Key_Comma, Qt::KeypadModifier);
        QTest::keyClick(ed, Qt::Key_5);
        QTest::keyClick(ed, Qt::Key_Return);
        QCOMPARE(w->LbVisor->text(), QStringLiteral("12,5"));
        // Only the first two lines are compared because blank tape lines follow them. The sum is 7
        // + 5,5 = 12,5.
        QCOMPARE(w->Fita->toPlainText().split(u'\n').mid(0, 2),
                 (QStringList{QStringLiteral("7"), QStringLiteral("5,5")}));
        QCOMPARE(w->FitaDigitos->toPlainText().split(u'\n').mid(0, 2),
                 (QStringList{QStringLiteral("+"), QStringLiteral("+")}));
        // The backslash is the key for changing the sign.
        QTest::keyClick(ed, Qt::Key_Backslash);
        QCOMPARE(w->LbVisor->text(), QStringLiteral("-12,5"));
        QTest::keyClick(ed, Qt::Key_Escape); // presses "C"
        QCOMPARE(w->LbVisor->text(), QStringLiteral("0"));
        // Escape clears the calculation here and must not close the window, unlike in the calendar
        // below.
        QVERIFY(w->isVisible());
        QVERIFY(w->Calculadora.Start);
        // the buttons
        for (const char* b : {"Btn8", "BtnDiv", "Btn0", "BtnIgual"})
            w->Botoes[QString::fromLatin1(b)]->click();
        // The division 8 / 0 shows the first expected message and leaves the display at 0.
        QCOMPARE(w->LbVisor->text(), QStringLiteral("0"));
        // letters do not reach the hidden box; S takes the root
        w->Botoes[QStringLiteral("Btn9")]->click();
        QTest::keyClick(ed, Qt::Key_S);
        QCOMPARE(w->LbVisor->text(), QStringLiteral("3"));
        QVERIFY(!ed->text().contains(u'S') && !ed->text().contains(u's'));
        // copy and paste of the display through the clipboard, by the menu's keys
        w->activateWindow();
        // Menu shortcuts reach a window only while it is active, so the test waits for that before
        // sending Ctrl+C and Ctrl+V.
        QVERIFY(QTest::qWaitForWindowActive(w));
        ed->setFocus();
        // Emptied first, so the 3 found afterwards must come from this copy.
        QApplication::clipboard()->clear();
        QTest::keyClick(ed, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3"));
        QCOMPARE(w->LbVisor->text(), QStringLiteral("3")); // not the "C" key
        QApplication::clipboard()->setText(QStringLiteral("abc"));
        QTest::keyClick(ed, Qt::Key_V, Qt::ControlModifier);
        // Pasting does not check the text; the error comes with the plus that follows, and the
        // window stays open after it.
        QCOMPARE(w->LbVisor->text(), QStringLiteral("abc"));
        QTest::keyClick(ed, Qt::Key_Plus, Qt::KeypadModifier); // the run-time error box
        QVERIFY(w->isVisible());
        // F2 clears the tape
        w->LimparFitaClick();
        QCOMPARE(w->Calculadora.LinhaAtual, 0);
        w->Fechar1Click();
        // Waits in the event loop for the form to be deleted. Afterwards the global must be null
        // as well, or later code would use a form that no longer exists.
        QTRY_VERIFY(!w);
        QVERIFY(!FrmCalculadora);
        CONFERE(sp);
    }

    void calendario() {
        // The calendar must open on the program's clock and not on the computer's date, so the
        // clock is fixed before the form is made.
        Clock::setFixed(QDateTime(QDate(2025, 7, 14), QTime(10, 0)));
        FrmCalendario = new TFrmCalendario;
        QPointer<TFrmCalendario> w(FrmCalendario);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Calendário"));
        QCOMPARE(w->MonthCalendar1->selectedDate(), QDate(2025, 7, 14));
        Clock::release();
        // Sent to the calendar control, which has to let the key through to the form for it to
        // close.
        QTest::keyClick(w->MonthCalendar1, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QVERIFY(!FrmCalendario);
    }
};

// The class is declared in a .cpp file, so its moc output is included right after the macro that
// creates the application and runs the tests.
QTEST_MAIN(TstCalculadora)
#include "tst_calculadora.moc"
