// The debt update with interest and fine: the rule on its own, and the run over the installments
// of grouped customers in one transaction.

#include "parties/AtualizaContas.h"

#include "platform/core/Clock.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::parties;
using namespace tulvar::test;

namespace {
// Due dates are built backwards from this day, so the expected day counts do not depend on when
// the test runs.
const QDate kHoje(2026, 12, 17);

Decimal D(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}

// The work columns of one installment as the run left them. The optionals tell an empty column
// from a zero.
struct Trabalho {
    std::optional<qint64> dias;
    std::optional<Decimal> valor, juros;
    QString tiporec;
};

// Reads row 0 directly, so lanc must be the number of an installment that exists, as returned by
// insereParcela.
Trabalho trabalho(db::Connection& c, qint64 lanc) {
    const db::Result r =
        c.exec(QStringLiteral(
                   "SELECT tmp_dias, tmp_valor, tmp_juros, tmp_tiporec FROM receber WHERE lancamento = :l"),
               {{QStringLiteral("l"), lanc}});
    // The values fill Trabalho by position, so the SELECT list, these indexes and the order of the
    // struct's fields must change together.
    return {r.integer(0, 0), r.decimal(0, 1), r.decimal(0, 2), r.text(0, 3)};
}
} // namespace

// The rounding rule is tested without a database. Each test that runs AtualizaContas makes its own
// TestDatabase and clears the customer tables, so it sees only the installments it inserted.
class TstAtualizaContas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // casos passes Clock::today() to the run while its due dates come from kHoje; fixing the clock
    // makes the two agree.
    void init() { Clock::setFixed(QDateTime(kHoje, QTime(9, 0))); }
    // Runs after failed tests too, so the fixed time does not leak into later ones.
    void cleanup() { Clock::release(); }

    // The rule works in two steps: first to whole centavos, with a half going to the even one,
    // then to ten centavos, where a final 5 goes down and a 6 goes up.
    void arredondaUltimaCasa_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("12,34") << "12.34"
                               << "12.30";
        // A final 5 goes down even though the digit before it is odd; half-to-even at this step
        // would give 12.40.
        QTest::newRow("12,35") << "12.35"
                               << "12.30";
        QTest::newRow("12,36") << "12.36"
                               << "12.40";
        // Rounding up carries through the whole number.
        QTest::newRow("99,99") << "99.99"
                               << "100.00";
        QTest::newRow("10,00") << "10.00"
                               << "10.00";
        QTest::newRow("meio centavo par") << "12.345"
                                          << "12.30"; // 12,34 first
        // Cutting off the half centavo instead would leave 12.35, which ends at 12.30.
        QTest::newRow("meio centavo impar") << "12.355"
                                            << "12.40"; // 12,36 first
        QTest::newRow("51,05") << "51.05"
                               << "51.00";
        QTest::newRow("101,37") << "101.37"
                                << "101.40";
    }
    void arredondaUltimaCasa() {
        QFETCH(QString, valor);
        QFETCH(QString, esperado);
        QCOMPARE(ArredondaUltimaCasaDecimal(Decimal::fromString(valor)), Decimal::fromString(esperado));
    }

    // Settings x installment -> the three work columns, through a real run on the database.
    void casos_data() {
        QTest::addColumn<int>("carencia");
        QTest::addColumn<QString>("juros");
        QTest::addColumn<int>("carenciaMulta");
        QTest::addColumn<QString>("multa");
        QTest::addColumn<QString>("tipoRec");
        QTest::addColumn<QString>("arredonda");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("atraso");    // days past the due date (negative: not yet due)
        QTest::addColumn<int>("parcialHa"); // days since a partial receipt, -1 for none
        QTest::addColumn<QString>("saldo"); // tmp_valor2
        // QTEST reads this column with the type of the value it compares, here a qint64, which is
        // why the rows write 10ll and not 10.
        QTest::addColumn<qint64>("dias");
        QTest::addColumn<QString>("tmpValor");
        QTest::addColumn<QString>("tmpJuros");
        // Once the grace of 5 days is passed, interest covers all ten days and not just the five
        // beyond it: 100.00 x 3% / 30 x 10 = 1.00.
        QTest::newRow("juros de 10 dias") << 5 << "3" << 99 << "0"
                                          << "A"
                                          << "N"
                                          << "100.00" << 10 << -1 << "" << 10ll << "101.00"
                                          << "1.00";
        // A delay equal to the grace is still inside it, so day 5 of 5 bears no interest.
        QTest::newRow("na carencia") << 5 << "3" << 99 << "0"
                                     << "A"
                                     << "N"
                                     << "100.00" << 5 << -1 << "" << 5ll << "100.00"
                                     << "0.00";
        // Interest is 50.00 x 3% / 30 = 0.05 and the fine 2% = 1.00; tmp_juros holds both. Unlike
        // the interest grace, the fine already applies when the delay equals its limit, here one
        // day.
        QTest::newRow("juros e multa") << 0 << "3" << 1 << "2"
                                       << "A"
                                       << "N"
                                       << "50.00" << 1 << -1 << "" << 1ll << "51.05"
                                       << "1.05";
        // The total 51.05 is rounded to 51.00, and tmp_juros follows as the difference from the
        // face value, 51.00 - 50.00 = 1.00.
        QTest::newRow("juros e multa arredondados") << 0 << "3" << 1 << "2"
                                                    << "A"
                                                    << "S"
                                                    << "50.00" << 1 << -1 << "" << 1ll << "51.00"
                                                    << "1.00";
        // Rounding applies even without delay. A due date ahead counts as 0 days, not -3, and the
        // 0.01 in tmp_juros comes from rounding alone.
        QTest::newRow("a vencer arredondada") << 0 << "3" << 1 << "2"
                                              << "A"
                                              << "S"
                                              << "99.99" << -3 << -1 << "" << 0ll << "100.00"
                                              << "0.01";
        // With rounding off and no delay, the face value passes through unchanged.
        QTest::newRow("vence hoje") << 0 << "3" << 1 << "2"
                                    << "A"
                                    << "N"
                                    << "99.99" << 0 << -1 << "" << 0ll << "99.99"
                                    << "0.00";
        // After a partial receipt, interest runs on the balance from the receipt date: 40.00 x 3%
        // / 30 x 30 = 1.20. There is no fine, although 40 days is past its limit. tmp_dias still
        // counts from the due date, and tmp_juros is measured against the full face value: 41.20 -
        // 100.00 = -58.80.
        QTest::newRow("parcial sem multa") << 0 << "3" << 1 << "2"
                                           << "A"
                                           << "N"
                                           << "100.00" << 40 << 30 << "40.00" << 40ll << "41.20"
                                           << "-58.80";
        // Interest is 100.00 x 4.11% / 30 x 10 = 1.37, which becomes 1.40 here although
        // arredondar_ultima_casa is N.
        QTest::newRow("tipo N arredonda os juros") << 0 << "4.11" << 99 << "0"
                                                   << "N"
                                                   << "N"
                                                   << "100.00" << 10 << -1 << "" << 10ll << "101.40"
                                                   << "1.40";
        // Three days late is short of the fine's limit of five, so only the interest of 0.30 is
        // added.
        QTest::newRow("multa ainda nao") << 0 << "3" << 5 << "2"
                                         << "A"
                                         << "N"
                                         << "100.00" << 3 << -1 << "" << 3ll << "100.30"
                                         << "0.30";
        // 25,00 x 3% / 30 = 0,025 exactly: half a centavo goes to the even one.
        QTest::newRow("meio centavo exato") << 0 << "3" << 99 << "0"
                                            << "A"
                                            << "N"
                                            << "25.00" << 1 << -1 << "" << 1ll << "25.02"
                                            << "0.02";
        // A third of a centavo a day is kept between the steps, not rounded away early.
        QTest::newRow("terco de centavo") << 0 << "1" << 1 << "0.5"
                                          << "A"
                                          << "N"
                                          << "10.00" << 1 << -1 << "" << 1ll << "10.05"
                                          << "0.05";
        // The day count loses its hundred thousand: 100003 becomes 3, which lies within the grace
        // of 5, so no interest is due.
        QTest::newRow("cem mil dias") << 5 << "3" << 99 << "0"
                                      << "A"
                                      << "N"
                                      << "100.00" << 100003 << -1 << "" << 3ll << "100.00"
                                      << "0.00";
    }
    // Turns a row into settings and one installment, runs the update for all groups and compares
    // what was stored in that installment.
    void casos() {
        QFETCH(int, carencia);
        QFETCH(QString, juros);
        QFETCH(int, carenciaMulta);
        QFETCH(QString, multa);
        QFETCH(QString, tipoRec);
        QFETCH(QString, arredonda);
        QFETCH(QString, valor);
        QFETCH(int, atraso);
        QFETCH(int, parcialHa);
        QFETCH(QString, saldo);
        TestDatabase db;
        db::Connection& c = db.conn();
        limpaTabelasClientes(c);
        insereParametrosCaixa(
            c, 1,
            {{QStringLiteral("dias_carencia"), carencia},
             {QStringLiteral("juros_mensal"), QVariant::fromValue(Decimal::fromString(juros))},
             {QStringLiteral("dias_carencia_multa"), carenciaMulta},
             {QStringLiteral("juros_multa"), QVariant::fromValue(Decimal::fromString(multa))},
             {QStringLiteral("tipo_rec_parc"), tipoRec},
             {QStringLiteral("arredondar_ultima_casa"), arredonda}});
        // The group row must exist, because the run passes over customers whose group does not.
        insereGrupoCliente(c, 1, QStringLiteral("VAREJO"));
        insereCliente(c, 10, QStringLiteral("ANA"), {{QStringLiteral("codigo_grupo"), 1}});
        // Starting from X makes the final check meaningful: the run has to replace it with a
        // single space.
        Colunas extra{{QStringLiteral("tmp_tiporec"), QStringLiteral("X")}};
        // Only -1 means no partial receipt; 0 would be one received today. Without it, data_parc
        // and tmp_valor2 are not passed at all.
        if (parcialHa >= 0) {
            extra << qMakePair(QStringLiteral("data_parc"), QVariant(kHoje.addDays(-parcialHa)));
            extra << qMakePair(QStringLiteral("tmp_valor2"), QVariant::fromValue(Decimal::fromString(saldo)));
        }
        // A negative atraso puts the due date ahead: -3 gives 20/12/2026.
        const qint64 l = insereParcela(c, 10, QVariant::fromValue(Decimal::fromString(valor)),
                                       kHoje.addDays(-atraso), extra);
        QVERIFY(AtualizaContas(c, 1, std::nullopt, Clock::today()));
        const Trabalho t = trabalho(c, l);
        QTEST(*t.dias, "dias");
        QFETCH(QString, tmpValor);
        QFETCH(QString, tmpJuros);
        QCOMPARE(*t.valor, Decimal::fromString(tmpValor));
        QCOMPARE(*t.juros, Decimal::fromString(tmpJuros));
        QCOMPARE(t.tiporec, QStringLiteral(" "));
    }

    // Only customers of an existing group are concerned; the group filter narrows them further;
    // received installments are left alone.
    void quemEAtualizado() {
        TestDatabase db;
        db::Connection& c = db.conn();
        limpaTabelasClientes(c);
        // No rate is set here, so a processed installment ends at its face value, which is easy to
        // tell from the 1.23 it starts with.
        insereParametrosCaixa(c, 1, {{QStringLiteral("arredondar_ultima_casa"), QStringLiteral("N")}});
        insereGrupoCliente(c, 1, QStringLiteral("VAREJO"));
        insereGrupoCliente(c, 2, QStringLiteral("ATACADO"));
        insereCliente(c, 10, QStringLiteral("ANA"), {{QStringLiteral("codigo_grupo"), 1}});
        insereCliente(c, 11, QStringLiteral("BETO"), {{QStringLiteral("codigo_grupo"), 2}});
        insereCliente(c, 12, QStringLiteral("CAIO SEM GRUPO"));
        // Group 9 is never inserted, so the customer names a group that does not exist.
        insereCliente(c, 13, QStringLiteral("DIANA GRUPO APAGADO"), {{QStringLiteral("codigo_grupo"), 9}});
        // None of the face values equals 1.23, so finding it afterwards shows that the run left
        // the row alone.
        const Colunas antes{{QStringLiteral("tmp_valor"), dec("1.23")}};
        const qint64 ana = insereParcela(c, 10, dec("10.00"), kHoje.addDays(-2), antes);
        const qint64 anaPaga =
            insereParcela(c, 10, dec("10.00"), kHoje.addDays(-2),
                          antes + Colunas{{QStringLiteral("recebido"), QStringLiteral("S")}});
        const qint64 beto = insereParcela(c, 11, dec("20.00"), kHoje, antes);
        const qint64 caio = insereParcela(c, 12, dec("30.00"), kHoje, antes);
        const qint64 diana = insereParcela(c, 13, dec("40.00"), kHoje, antes);

        QList<QPair<int, int>> passos;
        // With the filter on group 2 only BETO's installment is concerned, hence a single progress
        // call of 1 out of 1.
        QVERIFY(AtualizaContas(c, 1, qint64(2), kHoje, [&](int f, int t) { passos.append({f, t}); }));
        QCOMPARE(passos, (QList<QPair<int, int>>{{1, 1}}));
        QCOMPARE(*trabalho(c, beto).valor, D("20.00"));
        QCOMPARE(*trabalho(c, ana).valor, D("1.23"));

        passos.clear();
        // Without a filter the total is 2: ANA's open installment and BETO's. ANA's received one
        // and those of CAIO and DIANA are not counted.
        QVERIFY(AtualizaContas(c, 1, std::nullopt, kHoje, [&](int f, int t) { passos.append({f, t}); }));
        QCOMPARE(passos, (QList<QPair<int, int>>{{1, 2}, {2, 2}}));
        QCOMPARE(*trabalho(c, ana).valor, D("10.00"));
        QCOMPARE(*trabalho(c, ana).dias, 2);
        QCOMPARE(*trabalho(c, anaPaga).valor, D("1.23"));
        QCOMPARE(*trabalho(c, caio).valor, D("1.23"));
        QCOMPARE(*trabalho(c, diana).valor, D("1.23"));

        // Nobody concerned: false, nothing written.
        QVERIFY(!AtualizaContas(c, 1, qint64(7), kHoje));
    }

    // Without a cash settings row: no grace, no interest, no fine, and the ten-centavo rounding.
    void estacaoSemParametros() {
        TestDatabase db;
        db::Connection& c = db.conn();
        limpaTabelasClientes(c);
        // These settings belong to 2 while the run is for 1. If they were picked up, 9% over ten
        // days would add 0.37 and the result would be 12.70.
        insereParametrosCaixa(c, 2, {{QStringLiteral("juros_mensal"), dec("9")}});
        insereGrupoCliente(c, 1, QStringLiteral("VAREJO"));
        insereCliente(c, 10, QStringLiteral("ANA"), {{QStringLiteral("codigo_grupo"), 1}});
        const qint64 l = insereParcela(c, 10, dec("12.34"), kHoje.addDays(-10));
        QVERIFY(AtualizaContas(c, 1, std::nullopt, kHoje));
        const Trabalho t = trabalho(c, l);
        QCOMPARE(*t.dias, 10);
        QCOMPARE(*t.valor, D("12.30"));
        // Rounding down makes the difference negative: 12.30 - 12.34.
        QCOMPARE(*t.juros, D("-0.04"));
    }

    // A failure half-way (the database refuses one customer's installment, after others were
    // written in earlier statements) leaves every installment as it was.
    void falhaNaoDeixaNadaPelaMetade() {
        TestDatabase db;
        db::Connection& c = db.conn();
        limpaTabelasClientes(c);
        insereParametrosCaixa(c, 1, {{QStringLiteral("juros_mensal"), dec("3")}});
        insereGrupoCliente(c, 1, QStringLiteral("VAREJO"));
        QList<qint64> parcelas;
        // One installment per customer, so the refusal of customer 4 affects exactly one of the
        // four.
        for (int cli = 1; cli <= 4; ++cli) {
            insereCliente(c, cli, QStringLiteral("CLIENTE %1").arg(cli),
                          {{QStringLiteral("codigo_grupo"), 1}});
            parcelas << insereParcela(c, cli, dec("100.00"), kHoje.addDays(-30),
                                      {{QStringLiteral("tmp_valor"), dec("1.23")}});
        }
        // The trigger sees each row before it is updated and raises an error only for customer 4;
        // PostgreSQL then fails the whole statement that carried the row.
        c.execBatch(QStringLiteral("CREATE FUNCTION recusa_cliente_4() RETURNS trigger AS $$ BEGIN "
                                   "IF NEW.codigo_cliente = 4 THEN RAISE EXCEPTION 'recusado'; END IF; "
                                   "RETURN NEW; END $$ LANGUAGE plpgsql;"
                                   "CREATE TRIGGER recusa BEFORE UPDATE ON receber FOR EACH ROW EXECUTE "
                                   "FUNCTION recusa_cliente_4();"));
        int avancos = 0;
        // The final 1 limits each statement to one installment. In a single statement for all
        // four, the database itself would undo everything and the rollback of earlier statements
        // would go untested.
        QVERIFY_THROWS_EXCEPTION(db::Error, AtualizaContas(
                                                c, 1, std::nullopt, kHoje, [&](int, int) { ++avancos; }, 1));
        // Three progress calls show that three installments had been written before the fourth was
        // refused.
        QCOMPARE(avancos, 3);
        // PostgreSQL rejects further commands in a failed transaction until it is rolled back, so
        // the reads below also need it closed.
        QVERIFY(!c.inTransaction());
        for (qint64 l : parcelas)
            QCOMPARE(*trabalho(c, l).valor, D("1.23"));
    }
};

// No window is opened here, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TstAtualizaContas)
#include "tst_atualizacontas.moc"
