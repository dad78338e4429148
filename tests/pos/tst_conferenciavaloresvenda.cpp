/*
 * Writes a small sale into the work tables, calls LancarVenda() directly and checks its result,
 * the warnings collected in b->avisos and, in valores(), the rows booked. The amounts reach it by
 * two routes: columns of the work row, and tela.entrada for the down payment. The fixture is
 * opened by init() before every data row and closed by cleanup(), so one booking cannot affect the
 * next. The sale is one line of quantity 2 worth 20.00, and the figures in the data rows are built
 * around that amount.
 */
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

// The amounts of the sale checked once more before the booking starts, as the header work row
// holds them and as the payment dialog handed the down payment over: a refusal names the field
// and nothing is written.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::S;

class TstConferenciaValoresVenda : public test::BaseLancamento {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        abre(QTime(11, 0));
        // Product 1 is the one named by the sale line in both tests.
        test::InsereProdutoVenda(c(), 1, S("CAFE"));
    }
    void cleanup() { fecha(); }

    void valores_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QVariantMap>("colunas");
        QTest::addColumn<QString>("entradaDinheiro");
        QTest::addColumn<QString>("recusa");
        // An empty refusal means the booking is expected to go through.
        const QString nada;
        QTest::newRow("à vista em dinheiro") << "V" << QVariantMap{{S("dinheiro"), 20}} << "0" << nada;
        QTest::newRow("desconto negativo") << "V" << QVariantMap{{S("desconto"), -20}, {S("total"), 40}}
                                           << "0" << S("Desconto inválido: menor que zero.");
        // One cent over the limit: 20.00 - 20.01 = -0.01. The message is about the discount, not
        // about the negative total that follows from it.
        QTest::newRow("desconto maior que a venda")
            << "V" << QVariantMap{{S("desconto"), S("20.01")}, {S("total"), S("-0.01")}} << "0"
            << S("Desconto inválido: maior que o valor da venda.");
        // A discount above the goods is accepted when freight covers the rest: 20.00 + 5 - 25 = 0.
        QTest::newRow("desconto coberto pelo frete")
            << "V" << QVariantMap{{S("desconto"), 25}, {S("frete"), 5}, {S("total"), 0}} << "0" << nada;
        QTest::newRow("total negativo") << "V" << QVariantMap{{S("total"), S("-1234547.89")}} << "0"
                                        << S("Total inválido: menor que zero.");
        QTest::newRow("dinheiro negativo") << "V" << QVariantMap{{S("dinheiro"), -20}} << "0"
                                           << S("Valor inválido em Dinheiro: menor que zero.");
        QTest::newRow("cartão negativo") << "V" << QVariantMap{{S("cartao"), S("-0.01")}} << "0"
                                         << S("Valor inválido em Cartão: menor que zero.");
        QTest::newRow("cheque negativo") << "V" << QVariantMap{{S("cheque_bom"), -1}} << "0"
                                         << S("Valor inválido em Cheque: menor que zero.");
        QTest::newRow("troco maior que o pago")
            << "V" << QVariantMap{{S("dinheiro"), 20}, {S("troco"), S("999999999979.00")}} << "0"
            << S("Troco inválido: maior que o valor pago.");
        // 50 paid less 30 of change is exactly the 20.00 of the sale.
        QTest::newRow("troco do que foi pago")
            << "V" << QVariantMap{{S("dinheiro"), 50}, {S("troco"), 30}} << "0" << nada;
        // No column is changed here: the negative amount arrives through tela.entrada alone.
        QTest::newRow("entrada negativa")
            << "P" << QVariantMap{} << "-5" << S("Valor inválido em Dinheiro da entrada: menor que zero.");
    }

    // The change the credit page hands over counts only where a down payment is due today;
    // without one it is the first installment's debit, as the dialog shows it ("Débito").
    void trocoDaEntrada_data() {
        QTest::addColumn<int>("diasPrimeira");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("troco");
        QTest::addColumn<QString>("recusa");
        // Nothing is paid and 20.00 of change is still accepted, since the first installment falls
        // 30 days later.
        QTest::newRow("sem entrada: o débito da primeira parcela") << 30 << "0"
                                                                   << "20.00" << QString();
        QTest::newRow("entrada hoje com troco do pago") << 0 << "50"
                                                        << "30.00" << QString();
        // One cent more than the 10 paid is enough for the refusal.
        QTest::newRow("entrada hoje com troco maior que o pago")
            << 0 << "10"
            << "10.01" << S("Troco inválido: maior que o valor pago.");
    }
    void trocoDaEntrada() {
        QFETCH(int, diasPrimeira);
        QFETCH(QString, dinheiro);
        QFETCH(QString, troco);
        QFETCH(QString, recusa);
        CabecalhoTrabalho cab;
        cab.tipo = S("P");
        cab.codigo_cliente = test::InsereCliente(c(), S("ANA"));
        cab.outras.insert(S("nome_cliente"), S("ANA"));
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("20.00")}});
        test::InsereParcelaVenda(c(), test::kDiaLancamento.addDays(diasPrimeira), S("20.00"), 1);
        tela.np = S("P");
        tela.entrada.dinheiro = Decimal::fromString(dinheiro);
        tela.entrada.troco = Decimal::fromString(troco);
        const TResultadoLancamento r = LancarVenda(c(), *t, tela, b->servicos);
        // Looks only for the change message, since a down payment due today can be stopped by
        // other warnings.
        QCOMPARE(b->avisos.textos().contains(S("Troco inválido: maior que o valor pago.")),
                 !recusa.isEmpty());
        // Without a down payment nothing else stops the booking (one due today wants the cash open).
        if (diasPrimeira > 0)
            QVERIFY(r.concluida);
    }
    void valores() {
        QFETCH(QString, tipo);
        QFETCH(QVariantMap, colunas);
        QFETCH(QString, entradaDinheiro);
        QFETCH(QString, recusa);
        CabecalhoTrabalho cab;
        cab.tipo = tipo;
        cab.codigo_cliente = test::InsereCliente(c(), S("ANA"));
        cab.outras = colunas;
        cab.outras.insert(S("nome_cliente"), S("ANA"));
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("2"), D("20.00")}});
        // Overwrites the columns once the row exists, so the case's amounts stand as given. A
        // column name cannot be a bound parameter and goes through db::identifier; the value is
        // bound as text and cast, which keeps decimals such as -0.01 exact.
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
            c().exec(S("UPDATE tmpvendas1_1 SET ") + db::identifier(it.key()) + S(" = CAST(:v AS numeric)"),
                     {{S("v"), it.value().toString()}});
        // A credit sale needs its installment: one of 20.00, due in 30 days.
        if (tipo == u"P")
            test::InsereParcelaVenda(c(), test::kDiaLancamento.addDays(30), S("20.00"), 1);
        tela.np = S("P");
        tela.entrada.dinheiro = Decimal::fromString(entradaDinheiro);
        const TResultadoLancamento r = LancarVenda(c(), *t, tela, b->servicos);
        // The fallback of -1 keeps an unreadable count from passing as the 0 expected after a
        // refusal.
        const qint64 vendas = c().exec(S("SELECT count(*) FROM vendas1")).integerOr(0, S("count"), -1);
        if (recusa.isEmpty()) {
            QVERIFY(r.concluida);
            QCOMPARE(vendas, Q_INT64_C(1));
            return;
        }
        QVERIFY(!r.concluida);
        // The whole list is compared, so a second warning would fail the case too.
        QCOMPARE(b->avisos.textos(), QStringList{recusa});
        QCOMPARE(vendas, Q_INT64_C(0));
        QCOMPARE(c().exec(S("SELECT count(*) FROM receber")).integerOr(0, S("count"), -1), Q_INT64_C(0));
    }
};

// No widget is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstConferenciaValoresVenda)
#include "tst_conferenciavaloresvenda.moc"
