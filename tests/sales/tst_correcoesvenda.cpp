/*
 * Stores sales with a chosen day of issue and booking flag, runs the correction functions on them
 * and reads the columns back as text to see what reached the database. One test database serves
 * the whole class, so a test inserts its own sale and reaches its rows by the number that insert
 * returned. The result code and the stored columns are checked together, since a refusal must also
 * leave the row as it was.
 */
#include "sales/CorrecoesVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using R = sales::TResultadoCorrecao;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// The corrections take the current day as an argument, so a fixed date gives the same results on
// any calendar day.
const QDate kHoje(2026, 3, 5);
} // namespace

// The header corrections of a stored sale: only before booking and on its day of issue, with the
// condition in the statement that writes.
class TstCorrecoesVenda : public QObject {
    Q_OBJECT

    test::TestDatabase tdb;
    db::Connection& c() { return tdb.conn(); }

    // The amounts agree with each other: 100 - 5 = 95. The payments add up to 110, above the
    // sub-total, so a change to cash has something to give back. obs1 and nome_cliente are left
    // out, so a refused correction reads back as empty text.
    qint64 venda(const QDate& emissao, const char* lancado, const char* tipo = "P") {
        return test::InsereLinha(c(), S("vendas1"),
                                 {{S("emissao"), emissao},
                                  {S("lancado"), S(lancado)},
                                  {S("tipo"), S(tipo)},
                                  {S("sub_total"), 100},
                                  {S("desconto"), 5},
                                  {S("total"), 95},
                                  {S("dinheiro"), 50},
                                  {S("cartao"), 60},
                                  {S("descricao"), S("3 VEZES")}},
                                 S("numero"));
    }
    // The database does the cast, so amounts come back with their stored scale, 95 as "95.00". A
    // column name cannot be a bound parameter and goes through db::identifier instead.
    QString col(qint64 numero, const char* coluna) {
        return c()
            .exec(S("select ") + db::identifier(QLatin1String(coluna)) +
                      S("::text from vendas1 where numero = :n"),
                  {{S("n"), numero}})
            .text(0, 0);
    }
    // The -1 keeps a count that could not be read from passing for zero installments.
    int parcelas(qint64 numero) {
        return int(c().exec(S("select count(*) from vendas3 where numero = :n"), {{S("n"), numero}})
                       .integer(0, 0)
                       .value_or(-1));
    }
    void parcela(qint64 numero) {
        test::InsereLinha(c(), S("vendas3"),
                          {{S("numero"), numero}, {S("valor"), 50}, {S("vencimento"), kHoje}});
    }

private Q_SLOTS:
    // By day of issue and booking state, every correction alike.
    void regraDoDia_data() {
        // dias is an offset from kHoje: -1 is a sale issued the day before.
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("lancado");
        QTest::addColumn<bool>("grava");
        QTest::newRow("hoje, nao lancada") << 0 << S("N") << true;
        QTest::newRow("ontem, nao lancada") << -1 << S("N") << false;
        QTest::newRow("hoje, lancada") << 0 << S("S") << false;
    }
    void regraDoDia() {
        QFETCH(int, dias);
        QFETCH(QString, lancado);
        QFETCH(bool, grava);
        const qint64 n = venda(kHoje.addDays(dias), lancado.toUtf8().constData());
        // A sale of another day and a booked one give the same result code, so a caller cannot
        // tell the two refusals apart.
        const R esperado = grava ? R::Gravada : R::JaLancada;
        QCOMPARE(sales::CorrigeColuna(c(), n, kHoje, S("obs1"), S("ENTREGAR")), esperado);
        QCOMPARE(sales::CorrigeDesconto(c(), n, kHoje, Decimal::fromInt(10)), esperado);
        QCOMPARE(sales::CorrigeCliente(c(), n, kHoje, 7, S("ANA")), esperado);
        QCOMPARE(sales::CorrigeVendedor(c(), n, kHoje, 3, S("BETO")), esperado);
        // Stored before the type correction, so there is an installment for it to drop or, when
        // refused, to leave.
        parcela(n);
        QCOMPARE(sales::CorrigeTipo(c(), n, kHoje, true), esperado);
        QCOMPARE(col(n, "obs1"), grava ? S("ENTREGAR") : QString());
        QCOMPARE(col(n, "nome_cliente"), grava ? S("ANA") : QString());
        QCOMPARE(parcelas(n), grava ? 0 : 1);
        // The discount of 10 had brought the total to 90; the type correction then cleared the
        // discount, hence 100.00. A refused sale keeps its first 95.00.
        QCOMPARE(col(n, "total"), grava ? S("100.00") : S("95.00"));
    }

    // Cash drops the installments and computes the change; credit clears what was paid; either
    // way the discount goes back to zero.
    void tipo() {
        const qint64 n = venda(kHoje, "N", "P");
        parcela(n);
        parcela(n);
        QCOMPARE(sales::CorrigeTipo(c(), n, kHoje, true), R::Gravada);
        QCOMPARE(parcelas(n), 0);
        QCOMPARE(col(n, "tipo"), S("V"));
        QCOMPARE(col(n, "desconto"), S("0.00"));
        QCOMPARE(col(n, "descricao"), QString());
        QCOMPARE(col(n, "troco"), S("10.00")); // 50 + 60 - 100
        // Runs on the row the first correction left, a cash sale with 10.00 of change, so the
        // zeros below were really written by this call.
        QCOMPARE(sales::CorrigeTipo(c(), n, kHoje, false), R::Gravada);
        QCOMPARE(col(n, "tipo"), S("P"));
        QCOMPARE(col(n, "dinheiro"), S("0.00"));
        QCOMPARE(col(n, "cartao"), S("0.00"));
        QCOMPARE(col(n, "troco"), S("0.00"));
    }

    // Below zero or above the sub-total is refused; empty clears it.
    void desconto_data() {
        QTest::addColumn<QString>("valor"); // empty: no value
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("total");
        QTest::newRow("dentro") << S("12.5") << int(R::Gravada) << S("87.50");
        // Both limits belong to the valid range: 100 leaves a total of 0.00, while one cent more
        // is refused and the total stays at 95.00.
        QTest::newRow("igual ao sub-total") << S("100") << int(R::Gravada) << S("0.00");
        QTest::newRow("negativo") << S("-1") << int(R::Invalida) << S("95.00");
        QTest::newRow("acima") << S("100.01") << int(R::Invalida) << S("95.00");
        QTest::newRow("vazio") << QString() << int(R::Gravada) << S("100.00");
    }
    void desconto() {
        QFETCH(QString, valor);
        QFETCH(int, resultado);
        QFETCH(QString, total);
        const qint64 n = venda(kHoje, "N");
        // An empty cell becomes nullopt, which removes the stored discount of 5 and brings the
        // total to 100.00.
        const std::optional<Decimal> d = valor.isEmpty() ? std::nullopt : Decimal::parse(valor);
        QCOMPARE(int(sales::CorrigeDesconto(c(), n, kHoje, d)), resultado);
        QCOMPARE(col(n, "total"), total);
    }

    // Another station books the sale after this one read it: nothing is written.
    void corrida() {
        const qint64 n = venda(kHoje, "N");
        std::unique_ptr<db::Connection> outra = tdb.connect();
        // The booking goes through a second connection, so only the condition checked by the
        // writing statement can find it.
        outra->exec(S("update vendas1 set lancado = 'S' where numero = :n"), {{S("n"), n}});
        QCOMPARE(sales::CorrigeDesconto(c(), n, kHoje, Decimal::fromInt(1)), R::JaLancada);
        // Inserted straight into the table, past the booking rule. It must survive the refused
        // change to cash, which would otherwise drop it.
        parcela(n);
        QCOMPARE(sales::CorrigeTipo(c(), n, kHoje, true), R::JaLancada);
        QCOMPARE(parcelas(n), 1);
        QCOMPARE(col(n, "desconto"), S("5.00"));
        QCOMPARE(sales::GravaObservacoes(c(), n, {S("A"), S("B"), S("C"), S("D")}), R::JaLancada);
    }

    // The name a sale takes from the customer, and who is irregular.
    void nomeCliente() {
        sales::TClienteVenda f{S("JOSE"), S("ZE"), S("S"), S("N"), S("F")};
        QCOMPARE(sales::NomeClienteVenda(f, S("ANTES")), S("JOSE"));
        // "F" takes the name and "J" the trade name, falling back to the name when the trade name
        // is only blanks. Another value keeps what the sale already had.
        f.pessoa = S("J");
        QCOMPARE(sales::NomeClienteVenda(f, S("ANTES")), S("ZE"));
        f.fantasia = S("  ");
        QCOMPARE(sales::NomeClienteVenda(f, S("ANTES")), S("JOSE"));
        f.pessoa = S("X");
        QCOMPARE(sales::NomeClienteVenda(f, S("ANTES")), S("ANTES"));
        QVERIFY(!sales::ClienteIrregular(f));
        f.spc = S("S");
        QVERIFY(sales::ClienteIrregular(f));
        // Put back so that credito alone makes the customer irregular; either flag is enough.
        f.spc = S("N");
        f.credito = S("N");
        QVERIFY(sales::ClienteIrregular(f));
        const qint64 cod = test::InsereCliente(c(), S("CARLA"), {{S("pessoa"), S("F")}});
        QCOMPARE(sales::LeClienteVenda(c(), cod)->nome, S("CARLA"));
        QVERIFY(!sales::LeClienteVenda(c(), cod + 1000));
    }

    // Observations go on a sale not booked of any day.
    void observacoes() {
        const qint64 n = venda(kHoje.addDays(-3), "N");
        QCOMPARE(sales::GravaObservacoes(c(), n, {S("A"), S("B"), S("C"), S("D")}), R::Gravada);
        QCOMPARE(col(n, "obs4"), S("D"));
        // The sale's own day is passed, so the day cannot be the reason for the refusal: total is
        // not a column this function accepts.
        QCOMPARE(sales::CorrigeColuna(c(), n, kHoje.addDays(-3), S("total"), 1), R::Invalida);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the .moc include below must stay for its
// meta-object code to be built.
QTEST_MAIN(TstCorrecoesVenda)
#include "tst_correcoesvenda.moc"
