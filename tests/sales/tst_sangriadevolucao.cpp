/*
 * Checks how a cash refund is split between cash and two kinds of cheque, and when that split
 * reaches the caller's movement. Movimento prepares a movement wholly in cash and the dialog works
 * on it by reference, so the tests read the outcome from the same variable after the click.
 * Prompts are scripted before the click or key that raises them. The confirma flag tells the
 * caller whether the refund went through.
 */
#include "sales/uFrmManutencaoVendas5.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;

namespace {
// The total is written with a decimal point, as in 0.004, unlike the comma used in the dialog's
// fields. The history is in lower case so that the capitals shown by the dialog can be checked.
TCaimov1 Movimento(const char* total) {
    TCaimov1 m;
    m.operacao = OperacaoCaixa::Devolucao;
    m.total = D(total);
    m.dinheiro = D(total);
    m.historico = S("referente a devolução da venda: 12");
    return m;
}
} // namespace

// The refund split dialog: its debit, its checks in order, and its cancel question.
class TstSangriaDevolucao : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void debito_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("chequeBom");
        QTest::addColumn<QString>("chequePre");
        QTest::addColumn<QString>("debito");
        QTest::addColumn<QString>("recusa"); // empty: confirmed
        QTest::newRow("tudo em dinheiro")
            << S("50") << S("50,00") << S("0,00") << S("0,00") << S("R$ 0,00") << QString();
        // Debit is the total less the three parts: 50 - 30 - 10 leaves 10 uncovered.
        QTest::newRow("falta cobrir") << S("50") << S("30,00") << S("10,00") << S("0,00") << S("R$ 10,00")
                                      << S("Não pode conter débito!");
        // 50 - 40 - 20 gives -10: too much was entered, and the refusal differs from the one for a
        // shortfall.
        QTest::newRow("passa do total") << S("50") << S("40,00") << S("0,00") << S("20,00") << S("-R$ 10,00")
                                        << S("Somatória dos valores diferente do valor total, verifique!");
        QTest::newRow("dinheiro e cheques")
            << S("50") << S("20,00") << S("10,00") << S("20,00") << S("R$ 0,00") << QString();
        // The debit shows as zero, yet the dialog refuses: a total under one cent cannot be
        // refunded even when the parts seem to match.
        QTest::newRow("total abaixo de um centavo")
            << S("0.004") << S("0,00") << S("0,00") << S("0,00") << S("R$ 0,00") << S("Valor Inválido !");
    }
    void debito() {
        QFETCH(QString, total);
        QFETCH(QString, dinheiro);
        QFETCH(QString, chequeBom);
        QFETCH(QString, chequePre);
        QFETCH(QString, debito);
        QFETCH(QString, recusa);
        TCaimov1 m = Movimento(total.toLatin1().constData());
        TFrmManutencaoVendas5 f(m);
        QCOMPARE(f.windowTitle(), S("Sangria De Caixa"));
        QCOMPARE(f.HISTORICO->text(), S("REFERENTE A DEVOLUÇÃO DA VENDA: 12"));
        QVERIFY(f.total->isReadOnly());
        f.dinheiro->setText(dinheiro);
        f.cheque_bom->setText(chequeBom);
        f.cheque_pre->setText(chequePre);
        QCOMPARE(f.debito->text(), debito);
        test::ScriptedPrompts p;
        p.expect(recusa.isEmpty() ? S("Devolução Efetuada!") : recusa);
        f.Confirmar->click();
        CONFERE(p);
        QCOMPARE(f.confirma, recusa.isEmpty());
        if (recusa.isEmpty()) {
            // The fields use a decimal comma, which is turned into a point before parsing for the
            // comparison.
            QCOMPARE(m.dinheiro, Decimal::fromString(dinheiro.replace(QLatin1Char(','), QLatin1Char('.'))));
            QCOMPARE(m.cheque_pre,
                     Decimal::fromString(chequePre.replace(QLatin1Char(','), QLatin1Char('.'))));
        } else {
            // A refused split leaves the movement as its caller prepared it.
            QCOMPARE(m.dinheiro, D(total.toLatin1().constData()));
        }
    }

    // Opened by a return, Esc closes at once; opened for a recalculated sale it asks first, and No
    // keeps it open.
    void cancela() {
        TCaimov1 m = Movimento("50");
        {
            TFrmManutencaoVendas5 f(m);
            f.fazer_pergunta = false;
            f.show();
            // Nothing is expected here, so a question on Esc would fail the test.
            test::ScriptedPrompts p;
            QTest::keyClick(&f, Qt::Key_Escape);
            CONFERE(p);
            QVERIFY(!f.isVisible());
            QVERIFY(!f.confirma);
        }
        // fazer_pergunta is left at its default, which asks.
        TFrmManutencaoVendas5 f(m);
        f.show();
        const QString pergunta = S("Situação será alterada Automaticamento para \"GAVETA\", Deseja realmente "
                                   "cancelar está operação?");
        {
            test::ScriptedPrompts p;
            p.expect(pergunta, ui::PromptAnswer::No);
            QTest::keyClick(&f, Qt::Key_Escape);
            CONFERE(p);
            QVERIFY(f.isVisible());
        }
        test::ScriptedPrompts p;
        p.expect(pergunta, ui::PromptAnswer::Yes);
        // The button leads to the same question as Esc, and Yes closes the dialog with confirma
        // still false.
        f.Cancelar->click();
        CONFERE(p);
        QVERIFY(!f.isVisible());
        QVERIFY(!f.confirma);
    }
};

QTEST_MAIN(TstSangriaDevolucao)
#include "tst_sangriadevolucao.moc"
