// The credit-limit calculator over fixture receipts with a set clock, its dialog, and what a
// confirmed analysis stores.

#include "parties/LimiteCliente.h"
#include "parties/uFrmAnaliseCredito.h"

#include "platform/core/Clock.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tulvar;

namespace {
// All ages of receipts are counted back from this day, which is also the clock's date. The 365-day
// window thus reaches back to 30 June 2025, and 366 days falls on the 29th.
const QDate kHoje(2026, 6, 30);

// One received installment: received `diasAtras` days before today, `atraso` days after its due date.
struct Recebido {
    // The entry {10, 45} was received on 20 June 2026 and fell due on 6 May. A negative delay
    // means paid early: with -20 the due date lies 20 days after the payment.
    int diasAtras;
    int atraso;
    QString valor;
    QString recebido = QStringLiteral("S");
};
} // namespace
// Lets the list be a column type for addColumn and QFETCH. It has to stand outside the unnamed
// namespace, as the macro specializes a global template, and before the first use of the column.
Q_DECLARE_METATYPE(QList<Recebido>)

class TstLimiteCliente : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid only from init to cleanup.
    db::Connection* c = nullptr;

    // Creates the customer with the given receipts and returns the code to analyse. The due date
    // is worked back from the day of receipt by the delay.
    qint64 clienteCom(const QList<Recebido>& recebidos) {
        const qint64 cliente = test::InsereCliente(*c, {{QStringLiteral("nome"), QStringLiteral("CLIENTE")}});
        // Another customer's receipts never count.
        const qint64 outro = test::InsereCliente(*c, {{QStringLiteral("nome"), QStringLiteral("OUTRO")}});
        // Received yesterday and 399 days late, this receipt would change both the sum and the
        // grade if the calculator forgot to filter by customer. The row without receipts would
        // then no longer read 0,00 and N.
        test::InsereRecebimento(*c, outro, kHoje.addDays(-400), kHoje.addDays(-1), QStringLiteral("999"));
        for (const Recebido& r : recebidos) {
            const QDate em = kHoje.addDays(-r.diasAtras);
            test::InsereRecebimento(*c, cliente, em.addDays(-r.atraso), em, r.valor, r.recebido);
        }
        return cliente;
    }

private Q_SLOTS:
    void init() {
        // Qt Test calls init for each data row, so every row starts with a new database and no
        // receipts from the row before.
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    void calculo_data() {
        QTest::addColumn<QList<Recebido>>("recebidos");
        QTest::addColumn<QString>("limite");
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<QString>("informacao");
        QTest::addColumn<QString>("nota");
        const QString s = QStringLiteral("S");
        QTest::newRow("nenhum recebimento no ano") << QList<Recebido>{} << "Limite Compra : 0,00"
                                                   << "Situação : 0(N)"
                                                   << "Informação : 0,00 (N) 0"
                                                   << "N";
        // One day beyond the window is the same as no receipt at all; the row with exactly 365
        // days marks the last day that counts.
        QTest::newRow("fora dos 365 dias") << QList<Recebido>{{366, 0, "500"}} << "Limite Compra : 0,00"
                                           << "Situação : 0(N)"
                                           << "Informação : 0,00 (N) 0"
                                           << "N";
        QTest::newRow("parcela nao recebida nao conta")
            << QList<Recebido>{{10, 0, "500", "N"}} << "Limite Compra : 0,00"
            << "Situação : 0(N)"
            << "Informação : 0,00 (N) 0"
            << "N";
        // The limit is three times the 600 received in the last half year, not three times the
        // 1.200 of the year. The last number of the information is half the year's sum, 1200 / 2 =
        // 600.
        QTest::newRow("1200 no ano, 600 no semestre, em dia")
            << QList<Recebido>{{300, 0, "300"}, {250, 0, "300"}, {100, 0, "300"}, {50, 0, "300"}}
            << "Limite Compra : 1.800,00"
            << "Situação : 1800(A)"
            << "Informação : 1.200,00 (A) 600"
            << "A";
        // With nothing received in the half year, the whole year is used instead: 100 times 3
        // gives 300.
        QTest::newRow("exatamente 365 dias conta")
            << QList<Recebido>{{365, 0, "100"}} << "Limite Compra : 300,00"
            << "Situação : 300(A)"
            << "Informação : 100,00 (A) 50"
            << "A";
        QTest::newRow("pago adiantado") << QList<Recebido>{{10, -20, "100"}} << "Limite Compra : 300,00"
                                        << "Situação : 300(A)"
                                        << "Informação : 100,00 (A) 50"
                                        << "A";
        // Thirty days is still grade A, so the limit keeps the factor 3.
        QTest::newRow("atraso 30 ainda A") << QList<Recebido>{{10, 30, "100"}} << "Limite Compra : 300,00"
                                           << "Situação : 300(A)"
                                           << "Informação : 100,00 (A) 50"
                                           << "A";
        // The worst delay sets the grade, not the average: 45, 0 and -3 average 14 days, which
        // would be an A. Grade B doubles the sum, 300 to 600.
        QTest::newRow("45 dias de atraso no semestre")
            << QList<Recebido>{{10, 45, "100"}, {20, 0, "100"}, {30, -3, "100"}} << "Limite Compra : 600,00"
            << "Situação : 600(B)"
            << "Informação : 300,00 (B) 150"
            << "B";
        // Grade C grants the sum itself, 70 for 70.
        QTest::newRow("75 dias C") << QList<Recebido>{{5, 75, "70"}} << "Limite Compra : 70,00"
                                   << "Situação : 70(C)"
                                   << "Informação : 70,00 (C) 35"
                                   << "C";
        // Grade D doubles the sum, 50 to 100, and is the grade whose situation text ends in "ENT".
        // That suffix does not appear in the information or in the grade.
        QTest::newRow("120 dias D") << QList<Recebido>{{10, 120, "50"}} << "Limite Compra : 100,00"
                                    << "Situação : 100(D) ENT"
                                    << "Informação : 50,00 (D) 25"
                                    << "D";
        QTest::newRow("so entre 181 e 365 dias")
            << QList<Recebido>{{200, 10, "100"}, {250, 0, "100"}, {300, 0, "100"}} << "Limite Compra : 900,00"
            << "Situação : 900(A)"
            << "Informação : 300,00 (A) 150"
            << "A";
        // Grade O halves the sum, 1.000 to 500.
        QTest::newRow("200 dias no semestre O")
            << QList<Recebido>{{10, 200, "1000"}} << "Limite Compra : 500,00"
            << "Situação : 500(O)"
            << "Informação : 1.000,00 (O) 500"
            << "O";
        // A delay of 400 days gets no grade. Here the receipt is older than the half year, so it
        // is judged in the second attempt over the whole year, and the limit stays 0 with an empty
        // grade.
        QTest::newRow("400 dias na segunda tentativa")
            << QList<Recebido>{{200, 400, "100"}} << "Limite Compra : 0,00"
            << "Situação : 0()"
            << "Informação : 100,00 () 50"
            << "";
        // The same delay inside the half year ends as O with half the sum, 100 to 50. The
        // information still shows the empty grade, so the two texts differ on purpose in this
        // expectation.
        QTest::newRow("400 dias no semestre O")
            << QList<Recebido>{{10, 400, "100"}} << "Limite Compra : 50,00"
            << "Situação : 50(O)"
            << "Informação : 100,00 () 50"
            << "O";
        // Half of 101 is 50.5, which goes to the even 50; the next row takes 51.5 up to the even
        // 52. Rounding halves always up would give 51 here.
        QTest::newRow("metade arredonda para o par")
            << QList<Recebido>{{10, 0, "101"}} << "Limite Compra : 303,00"
            << "Situação : 303(A)"
            << "Informação : 101,00 (A) 50"
            << "A";
        QTest::newRow("metade impar sobe") << QList<Recebido>{{10, 0, "103"}} << "Limite Compra : 309,00"
                                           << "Situação : 309(A)"
                                           << "Informação : 103,00 (A) 52"
                                           << "A";
        // The limit keeps its cents, 33.33 times 3 being 99,99, while the situation rounds it to
        // 100 and the half, 16.665, becomes 17.
        QTest::newRow("centavos") << QList<Recebido>{{10, 0, "33,33"}} << "Limite Compra : 99,99"
                                  << "Situação : 100(A)"
                                  << "Informação : 33,33 (A) 17"
                                  << "A";
        Q_UNUSED(s);
    }
    void calculo() {
        QFETCH(QList<Recebido>, recebidos);
        QFETCH(QString, limite);
        QFETCH(QString, situacao);
        QFETCH(QString, informacao);
        QFETCH(QString, nota);
        // A copy whose decimal commas are turned into points before the rows are inserted, so a
        // table row may be written either way.
        QList<Recebido> rs = recebidos;
        for (Recebido& r : rs)
            r.valor.replace(u',', u'.');
        const qint64 cliente = clienteCom(rs);
        const AnaliseLimiteCliente a = CalculaLimiteCliente(*c, cliente, Clock::today());
        QCOMPARE(a.Limite_Compra, limite);
        QCOMPARE(a.Situacao, situacao);
        QCOMPARE(a.Informacao, informacao);
        QCOMPARE(a.nota, nota);
    }

    // A confirmed analysis stores the four columns; a text longer than 15 characters whole.
    void gravaQuatroColunas() {
        const qint64 cliente = clienteCom({{10, 0, "12345.67"}});
        const AnaliseLimiteCliente a = CalculaLimiteCliente(*c, cliente, Clock::today());
        // The stored text drops the "Informação : " label. It has 18 characters, and half of
        // 12345.67 is 6172.835, rounded to 6173.
        QCOMPARE(a.informacaoGravada(), QStringLiteral("12.345,67 (A) 6173"));
        QVERIFY(a.informacaoGravada().size() > 15);
        GravaLimiteCliente(*c, cliente, a, Clock::today());
        const db::Result r = c->exec(
            QStringLiteral("select limite, situacao, informacao, data from clientes where codigo = :c"),
            {{QStringLiteral("c"), cliente}});
        // The exact 12345.67 times 3, with its cents, read back as a decimal. The situation beside
        // it holds the whole number and, like the information, no label.
        QCOMPARE(r.decimal(0, 0)->toString(), QStringLiteral("37037.01"));
        QCOMPARE(r.text(0, 1), QStringLiteral("37037(A)"));
        QCOMPARE(r.text(0, 2), QStringLiteral("12.345,67 (A) 6173"));
        QCOMPARE(*r.date(0, 3), kHoje);
    }

    void dialogo_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<bool>("confirma");
        QTest::newRow("Confirmar") << "Confirmar" << true;
        QTest::newRow("Cancelar") << "Cancelar" << false;
        QTest::newRow("Esc") << "Esc" << false;
    }
    void dialogo() {
        QFETCH(QString, botao);
        QFETCH(bool, confirma);
        TFrmAnaliseCredito d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Limite Cliente"));
        QCOMPARE(d.Confirmar->text(), QStringLiteral("&Confirmar"));
        QCOMPARE(d.Cancelar->text(), QStringLiteral("C&ancelar"));
        // The caller learns the outcome from this flag, so it must start false and become true
        // through Confirmar alone; Cancelar and Esc both leave it untouched.
        QVERIFY(!d.blConfirma);
        d.Situacao->setText(QStringLiteral("Situação : 0(N)"));
        // Queued before exec, which blocks until the dialog closes. The timer fires inside the
        // dialog's loop and acts as the user.
        QTimer::singleShot(0, &d, [&] {
            if (botao == QLatin1String("Esc"))
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.findChild<QPushButton*>(botao)->click();
        });
        d.exec();
        QCOMPARE(d.blConfirma, confirma);
        QVERIFY(!d.isVisible());
    }

    void enterPassaAdiante() {
        TFrmAnaliseCredito d;
        d.show();
        // Keyboard focus is reported only for an active window, so the focus check below needs
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.Confirmar->setFocus();
        // Enter on Confirmar moves on to Cancelar instead of pressing the button: the dialog stays
        // open and nothing is confirmed.
        QTest::keyClick(d.Confirmar, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY(!d.blConfirma);
        QCOMPARE(QApplication::focusWidget(), d.Cancelar);
    }
};

QTEST_MAIN(TstLimiteCliente)
#include "tst_limitecliente.moc"
