// The settlement's rules on a customer's open installments: bringing them up to date on the
// database, the totals, the marks and the spreading of an amount.

#include "receivables/ContasReceber.h"

#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

// Tests the settlement of a customer's open installments, partly on a database and partly on lists
// built in memory. The database tests insert rows in receber, let IniciaContas write today's
// values and running sums and clear old marks, then read the rows back with LeParcelasAbertas.
// Marks set on that list reach the table only through GravaMarcas. The tests of totals, single
// marks and spreading need no rows in the table. One database serves the whole run, and receber is
// emptied before each case. Both types are declared to Qt because data table columns carry them.
Q_DECLARE_METATYPE(tulvar::parties::ParametrosJuros)
Q_DECLARE_METATYPE(tulvar::receivables::TParcelaReceber)

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;

namespace {

// Passed wherever the code under test asks for today, so the days late do not depend on the clock.
// Due dates are written as offsets from it.
const QDate kHoje(2026, 12, 17);

// A row of the list as the marks see it.
TParcelaReceber parcela(const char* valorAtual, const QString& marca = TipoBaixa::Nenhuma,
                        const char* parcial = "0", std::optional<QDate> dataParc = std::nullopt) {
    // valor and tmp_valor start equal, as if no interest had been added; a test that needs them
    // apart changes valor afterwards, as marcasDeUmaLinha does. These rows are not inserted in the
    // database.
    TParcelaReceber p;
    p.valor = D(valorAtual);
    p.tmp_valor = D(valorAtual);
    p.tmp_tiporec = marca;
    p.tmp_parcial = D(parcial);
    p.data_parc = dataParc;
    return p;
}

// The arguments are grace days and monthly percentage for interest, then grace days and percentage
// for the fine, then the rule letter and the rounding letter. Cases without a fine pass 999 grace
// days and 0 percent, far beyond the 40 days that are the longest delay in the rule table.
ParametrosJuros juros(int carencia, const char* mensal, int carenciaMulta, const char* multa,
                      const char* tipoRec, const char* arredonda) {
    ParametrosJuros j;
    j.dias_carencia = carencia;
    j.juros_mensal = D(mensal);
    j.dias_carencia_multa = carenciaMulta;
    j.juros_multa = D(multa);
    j.tipo_rec_parc = QString::fromLatin1(tipoRec);
    j.arredondar_ultima_casa = QString::fromLatin1(arredonda);
    return j;
}

} // namespace

class TstContasReceber : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Valid only after initTestCase has filled tdb.
    db::Connection& c() { return tdb->conn(); }

    // Serves tests with one open row for the customer. An empty list gives a default row instead
    // of a call to first() on nothing, so the comparisons that follow fail with a message and the
    // run goes on.
    TParcelaReceber unica(qint64 cliente) {
        const QList<TParcelaReceber> l = LeParcelasAbertas(c(), cliente, TOrdemParcelas::Vencimento);
        return l.isEmpty() ? TParcelaReceber() : l.first();
    }

private Q_SLOTS:
    // Qt Test runs this once, before the other slots. The customers inserted here stay for the
    // whole run, since init() removes only installments.
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        limpaTabelasClientes(c());
        insereCliente(c(), 1, QStringLiteral("MARIA"));
        insereCliente(c(), 2, QStringLiteral("JOSE"));
    }
    // Runs before every test function and also before every row of a data table, which is why
    // regraAtualizacao can count on finding a single installment.
    void init() { c().exec(QStringLiteral("DELETE FROM receber")); }

    // The station's settings x one installment -> days late, today's value and interest, written
    // by the one statement over the customer's rows.
    void regraAtualizacao_data() {
        // The expected interest is value x monthly percentage x days / 30. For 100.00 at 3% over
        // 11 days that is 3.00 x 11 / 30 = 1.10.
        QTest::addColumn<ParametrosJuros>("j");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("atraso");      // days since the due date; negative: due in the future
        QTest::addColumn<int>("diasParcial"); // days since a partial payment; -1: none
        QTest::addColumn<QString>("saldo");   // what that payment left open
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("atual");

        // Interest starts only when the days late exceed the grace: 10 days with a grace of 10
        // cost nothing. At 11 days it runs over all 11, not just over the one beyond the grace.
        QTest::newRow("10 dias com carência 10: sem juros")
            << juros(10, "3", 999, "0", "A", "N") << "100.00" << 10 << -1 << "" << 10 << "100.00";
        QTest::newRow("11 dias, 3% ao mês")
            << juros(10, "3", 999, "0", "A", "N") << "100.00" << 11 << -1 << "" << 11 << "101.10";
        QTest::newRow("11 dias, arredondando: 101,10 fica")
            << juros(10, "3", 999, "0", "A", "S") << "100.00" << 11 << -1 << "" << 11 << "101.10";
        // 100.00 x 2.9% x 12 / 30 is 1.16, so the value is 101.16; with S the last decimal becomes
        // zero and the 6 carries up to 101.20. The next row is the same sum with N and keeps
        // 101.16.
        QTest::newRow("101,16 arredonda para 101,20")
            << juros(0, "2.9", 999, "0", "A", "S") << "100.00" << 12 << -1 << "" << 12 << "101.20";
        QTest::newRow("101,16 sem arredondar")
            << juros(0, "2.9", 999, "0", "A", "N") << "100.00" << 12 << -1 << "" << 12 << "101.16";
        // 2.3% over 15 days is 1.15. A last digit of 5 goes down here, to 101.10, so this rounding
        // is neither half up nor half to even, which would both give 101.20.
        QTest::newRow("101,15 arredonda para 101,10")
            << juros(0, "2.3", 999, "0", "A", "S") << "100.00" << 15 << -1 << "" << 15 << "101.10";
        // Rule N rounds the interest itself, 1.16 to 1.20, although the rounding letter is N too.
        QTest::newRow("regra N arredonda os juros mesmo sem arredondar")
            << juros(0, "2.9", 999, "0", "N", "N") << "100.00" << 12 << -1 << "" << 12 << "101.20";
        // Interest counts the 12 days since the partial payment, not the 40 since the due date:
        // 1.16 on the 100.00 left open, this time kept to the cent.
        QTest::newRow("regra N depois de parcial não arredonda")
            << juros(0, "2.9", 999, "0", "N", "N") << "100.00" << 40 << 12 << "100.00" << 40 << "101.16";
        // An interest grace of 30 leaves only the fine. One day is more than a fine grace of 0, so
        // the 2% is charged whole, with no share per day.
        QTest::newRow("multa desde o 1º dia")
            << juros(30, "3", 0, "2", "A", "N") << "100.00" << 1 << -1 << "" << 1 << "102.00";
        QTest::newRow("vence hoje: sem multa")
            << juros(30, "3", 0, "2", "A", "N") << "100.00" << 0 << -1 << "" << 0 << "100.00";
        // A due date 5 days ahead is stored as 0 days late, not -5, and the value stays as it was.
        QTest::newRow("vencimento futuro: 0 dias")
            << juros(0, "3", 0, "2", "A", "N") << "100.00" << -5 << -1 << "" << 0 << "100.00";
        // Interest of 1.10 and a fine of 2.00, both taken on the original 100.00, give 103.10. A
        // fine on the value with interest would give 103.12.
        QTest::newRow("juros e multa somados")
            << juros(10, "3", 5, "2", "A", "N") << "100.00" << 11 << -1 << "" << 11 << "103.10";
        // The 50.00 left open takes the place of the 80.00: 50.00 x 3% x 20 / 30 = 1.00, so 51.00.
        // No fine is added, though its grace of 0 days is long past.
        QTest::newRow("juros sobre o saldo depois de parcial, sem multa")
            << juros(10, "3", 0, "2", "A", "N") << "80.00" << 40 << 20 << "50.00" << 40 << "51.00";
        // Grace is measured from the due date even after a partial payment. The payment is 20 days
        // old, but 8 days late is within the 10, so today's value is the full 80.00 and not the
        // 50.00 left open.
        QTest::newRow("parcial dentro da carência: o valor")
            << juros(10, "3", 0, "2", "A", "N") << "80.00" << 8 << 20 << "50.00" << 8 << "80.00";
        // 1% of 100.50 is 1.005, a tie at the half cent. It goes to the even cent and gives
        // 101.50, where half up would give 101.51.
        QTest::newRow("meio centavo vai ao par")
            << juros(0, "1", 999, "0", "A", "N") << "100.50" << 30 << -1 << "" << 30 << "101.50";
        // 10.00 x 1% / 30 is about 0.0033, which disappears when the value is rounded to cents.
        QTest::newRow("um terço de centavo")
            << juros(0, "1", 999, "0", "A", "N") << "10.00" << 1 << -1 << "" << 1 << "10.00";
    }
    void regraAtualizacao() {
        QFETCH(ParametrosJuros, j);
        QFETCH(QString, valor);
        QFETCH(int, atraso);
        QFETCH(int, diasParcial);
        QFETCH(QString, saldo);
        QFETCH(int, dias);
        QFETCH(QString, atual);
        // The row starts with marks from an earlier settlement, so the checks at the end show that
        // IniciaContas clears them and not merely that they were never set.
        Colunas outras{{QStringLiteral("tmp_tiporec"), QStringLiteral("P")},
                       {QStringLiteral("tmp_parcial"), dec("5")},
                       {QStringLiteral("tmp_venc_parcial"), kHoje.addDays(30)}};
        // Zero would mean a payment made today, so only -1 stands for no payment. In that case
        // data_parc and tmp_valor2 are left out of the insert.
        if (diasParcial >= 0)
            outras << qMakePair(QStringLiteral("data_parc"), QVariant(kHoje.addDays(-diasParcial)))
                   << qMakePair(QStringLiteral("tmp_valor2"),
                                QVariant::fromValue(Decimal::fromString(saldo)));
        insereParcela(c(), 1, QVariant::fromValue(Decimal::fromString(valor)), kHoje.addDays(-atraso),
                      outras);
        // The return value is the number of rows brought up to date, here the customer's only one.
        QCOMPARE(IniciaContas(c(), 1, j, kHoje, TOrdemParcelas::Vencimento), 1);
        const TParcelaReceber p = unica(1);
        QCOMPARE(p.tmp_dias, qint64(dias));
        QCOMPARE(p.tmp_valor, Decimal::fromString(atual));
        // tmp_juros is today's value less the original value, not the interest alone. After a
        // partial payment it can be negative: 51.00 - 80.00 = -29.00 in the case with 50.00 left
        // open.
        QCOMPARE(p.tmp_juros, Decimal::fromString(atual) - Decimal::fromString(valor));
        // the old marks are gone
        QCOMPARE(p.tmp_tiporec, TipoBaixa::Nenhuma);
        QCOMPARE(p.tmp_parcial, Decimal());
        QVERIFY(!p.tmp_venc_parcial);
        // With one row in the list, the running sums equal that row's own original value and
        // today's value.
        QCOMPARE(p.tmp_debito_acumulado, Decimal::fromString(valor));
        QCOMPARE(p.tmp_debito_acumulado_juros, Decimal::fromString(atual));
    }

    // Only the customer's open rows, the running sums down the list in its order.
    void somasAcumuladas() {
        // With no grace, a carries 100.00 x 3% x 10 / 30 = 1.00 of interest and b carries 50.00 x
        // 3% x 20 / 30 = 1.00. Due-date order is b, a, d and document order is d, b, a, so one
        // cannot be mistaken for the other.
        const ParametrosJuros j = juros(0, "3", 999, "0", "A", "N");
        // documents out of due-date order
        const qint64 a =
            insereParcela(c(), 1, dec("100.00"), kHoje.addDays(-10), {{QStringLiteral("documento"), 30}});
        const qint64 b =
            insereParcela(c(), 1, dec("50.00"), kHoje.addDays(-20), {{QStringLiteral("documento"), 20}});
        const qint64 d =
            insereParcela(c(), 1, dec("80.00"), kHoje.addDays(5), {{QStringLiteral("documento"), 10}});
        // This row and the next must be passed over: one is already received, the other belongs to
        // customer 2. Both hold a T that would be cleared if the update reached them.
        const qint64 recebida = insereParcela(c(), 1, dec("70.00"), kHoje.addDays(-90),
                                              {{QStringLiteral("recebido"), QStringLiteral("S")},
                                               {QStringLiteral("tmp_tiporec"), QStringLiteral("T")}});
        const qint64 outro = insereParcela(c(), 2, dec("10.00"), kHoje.addDays(-90),
                                           {{QStringLiteral("tmp_tiporec"), QStringLiteral("T")}});
        QCOMPARE(IniciaContas(c(), 1, j, kHoje, TOrdemParcelas::Vencimento), 3);
        // The order here has to be the one given to IniciaContas, because the sums are stored in
        // the rows; read in another order they would not grow down the list.
        QList<TParcelaReceber> l = LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento);
        QCOMPARE(l.size(), 3);
        QCOMPARE(l[0].lancamento, b);
        QCOMPARE(l[1].lancamento, a);
        QCOMPARE(l[2].lancamento, d);
        // 50 + 1,00 interest; 100 + 1,00; 80 not yet due
        QCOMPARE(l[0].tmp_valor, D("51.00"));
        QCOMPARE(l[1].tmp_valor, D("101.00"));
        QCOMPARE(l[2].tmp_valor, D("80.00"));
        QCOMPARE(l[0].tmp_debito_acumulado, D("50.00"));
        QCOMPARE(l[1].tmp_debito_acumulado, D("150.00"));
        QCOMPARE(l[2].tmp_debito_acumulado, D("230.00"));
        QCOMPARE(l[0].tmp_debito_acumulado_juros, D("51.00"));
        QCOMPARE(l[1].tmp_debito_acumulado_juros, D("152.00"));
        QCOMPARE(l[2].tmp_debito_acumulado_juros, D("232.00"));

        // A second run replaces the stored sums to fit the new order: 80.00 first, then 80.00 +
        // 51.00 = 131.00 with interest, and 230.00 without interest on the last row.
        QCOMPARE(IniciaContas(c(), 1, j, kHoje, TOrdemParcelas::Documento), 3);
        l = LeParcelasAbertas(c(), 1, TOrdemParcelas::Documento);
        QCOMPARE(l[0].lancamento, d);
        QCOMPARE(l[0].tmp_debito_acumulado, D("80.00"));
        QCOMPARE(l[1].tmp_debito_acumulado_juros, D("131.00"));
        QCOMPARE(l[2].tmp_debito_acumulado, D("230.00"));

        const db::Result r =
            c().exec(QStringLiteral("SELECT lancamento, tmp_tiporec FROM receber WHERE lancamento IN "
                                    "(:a, :b) ORDER BY lancamento"),
                     {{QStringLiteral("a"), recebida}, {QStringLiteral("b"), outro}});
        // Both rows should still hold their T, so it does not matter which of them got the lower
        // lancamento.
        QCOMPARE(r.text(0, 1), QStringLiteral("T"));
        QCOMPARE(r.text(1, 1), QStringLiteral("T"));
    }

    // A customer whose only row is received counts as owing nothing: the update returns 0 and the
    // list comes back empty.
    void semDebito() {
        insereParcela(c(), 1, dec("70.00"), kHoje, {{QStringLiteral("recebido"), QStringLiteral("S")}});
        QCOMPARE(IniciaContas(c(), 1, juros(0, "3", 0, "2", "A", "N"), kHoje, TOrdemParcelas::Vencimento), 0);
        QVERIFY(LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento).isEmpty());
    }

    // An unmarked row adds today's value to what is still to receive, a T puts all of it on the
    // received side, and a P splits it: 100.00 with 30.00 paid leaves 70.00, and the other 80.00
    // makes 150.00.
    void totais_data() {
        QTest::addColumn<QList<TParcelaReceber>>("linhas");
        QTest::addColumn<QString>("receber");
        QTest::addColumn<QString>("recebido");
        // The date of a partial payment from an earlier settlement. The 51.00 in those rows is
        // already today's value, so nothing more is deducted for that payment.
        const QDate antes = kHoje.addDays(-40);
        QTest::newRow("nenhuma marca")
            << QList<TParcelaReceber>{parcela("100.00"), parcela("80.00")} << "180.00"
            << "0";
        QTest::newRow("total") << QList<TParcelaReceber>{parcela("100.00", TipoBaixa::Total),
                                                         parcela("80.00")}
                               << "80.00"
                               << "100.00";
        QTest::newRow("parcial") << QList<TParcelaReceber>{parcela("100.00", TipoBaixa::Parcial, "30.00"),
                                                           parcela("80.00")}
                                 << "150.00"
                                 << "30.00";
        QTest::newRow("espalhado") << QList<TParcelaReceber>{parcela("100.00", TipoBaixa::Total),
                                                             parcela("80.00", TipoBaixa::Parcial, "50.00")}
                                   << "30.00"
                                   << "150.00";
        // a row with an earlier partial payment counts through the partial rule even unmarked
        QTest::newRow("parcial anterior sem marca")
            << QList<TParcelaReceber>{parcela("51.00", TipoBaixa::Nenhuma, "0", antes), parcela("80.00")}
            << "131.00"
            << "0";
        QTest::newRow("parcial anterior marcada total")
            << QList<TParcelaReceber>{parcela("51.00", TipoBaixa::Total, "0", antes)} << "0"
            << "51.00";
        // A mark that is none of the known ones takes the row out of both sums, so the two
        // together need not equal the value of the list.
        QTest::newRow("marca desconhecida")
            << QList<TParcelaReceber>{parcela("51.00", QStringLiteral("X"))} << "0"
            << "0";
        QTest::newRow("lista vazia") << QList<TParcelaReceber>{} << "0"
                                     << "0";
    }
    void totais() {
        QFETCH(QList<TParcelaReceber>, linhas);
        QFETCH(QString, receber);
        QFETCH(QString, recebido);
        const TTotaisContas t = TotalizaContas(linhas);
        QCOMPARE(t.total_receber, Decimal::fromString(receber));
        QCOMPARE(t.total_recebido, Decimal::fromString(recebido));
    }

    void marcasDeUmaLinha() {
        TParcelaReceber p = parcela("100.00");
        p.tmp_venc_parcial = kHoje;
        BaixarTotal(p);
        QCOMPARE(p.tmp_tiporec, TipoBaixa::Total);
        // a double click on a full mark clears it, another marks it again
        AlternaBaixa(p);
        QCOMPARE(p.tmp_tiporec, TipoBaixa::Nenhuma);
        AlternaBaixa(p);
        QCOMPARE(p.tmp_tiporec, TipoBaixa::Total);

        // "Baixar Parcial": above 0 and below today's value only
        for (const char* v : {"100.00", "100.01", "0", "-1"}) {
            // A fresh row for each amount, so the checks prove that a refused amount leaves the
            // mark and the partial amount untouched.
            TParcelaReceber q = parcela("100.00");
            QVERIFY2(!BaixarParcial(q, D(v), kHoje), v);
            QCOMPARE(q.tmp_tiporec, TipoBaixa::Nenhuma);
            QCOMPARE(q.tmp_parcial, Decimal());
        }
        TParcelaReceber q = parcela("100.00");
        // The original value is put below today's 100.00. Accepting 99.99 then shows that the
        // limit is today's value, while valor_s_juro shows that the original 95.00 is what gets
        // kept.
        q.valor = D("95.00");
        QVERIFY(BaixarParcial(q, D("99.99"), kHoje.addDays(30)));
        QCOMPARE(q.tmp_tiporec, TipoBaixa::Parcial);
        QCOMPARE(q.tmp_parcial, D("99.99"));
        QCOMPARE(q.valor_s_juro, std::optional<Decimal>(D("95.00")));
        QCOMPARE(q.tmp_venc_parcial, std::optional<QDate>(kHoje.addDays(30)));
        // without a new due date the one set stays
        QVERIFY(BaixarParcial(q, D("10.00"), std::nullopt));
        QCOMPARE(q.tmp_venc_parcial, std::optional<QDate>(kHoje.addDays(30)));

        // a double click on a partial mark keeps its new due date
        AlternaBaixa(q);
        QCOMPARE(q.tmp_tiporec, TipoBaixa::Nenhuma);
        QCOMPARE(q.tmp_parcial, Decimal());
        QCOMPARE(q.tmp_venc_parcial, std::optional<QDate>(kHoje.addDays(30)));
        // "Estornar Baixa" drops it too
        BaixarParcial(q, D("10.00"), std::nullopt);
        // The toggle above left the due date in place, and the row was marked again just now. The
        // date is what tells the two ways of clearing apart.
        EstornarBaixa(q);
        QCOMPARE(q.tmp_tiporec, TipoBaixa::Nenhuma);
        QCOMPARE(q.tmp_parcial, Decimal());
        QVERIFY(!q.tmp_venc_parcial);
    }

    void baixarValor_data() {
        QTest::addColumn<QList<TParcelaReceber>>("linhas");
        QTest::addColumn<QString>("valor"); // empty: not given
        QTest::addColumn<int>("situacao");
        // An unmarked row adds one blank to this text, so two blanks mean that neither row was
        // marked.
        QTest::addColumn<QString>("marcas");   // the marks after it, joined
        QTest::addColumn<QString>("parciais"); // the partial amounts, joined by "|"
        QTest::addColumn<QString>("receber");
        QTest::addColumn<QString>("recebido");
        // Both rows are open, 180.00 in all, and the amount fills them from the top: 150.00 takes
        // the 100.00 whole and leaves 50.00 as a partial on the second.
        const QList<TParcelaReceber> duas{parcela("100.00"), parcela("80.00")};
        QTest::newRow("150 sobre 100 e 80") << duas << "150.00" << int(TBaixaValor::Feita) << "TP"
                                            << "0|50.00"
                                            << "30.00"
                                            << "150.00";
        QTest::newRow("o total a receber") << duas << "180.00" << int(TBaixaValor::Feita) << "TT"
                                           << "0|0"
                                           << "0"
                                           << "180.00";
        // The amount is rounded to cents before it is compared with the total, so 180.004 passes
        // as 180.00, while the 180.01 of the next case is refused whole and marks nothing.
        QTest::newRow("meio centavo acima do total arredonda ao total")
            << duas << "180.004" << int(TBaixaValor::Feita) << "TT"
            << "0|0"
            << "0"
            << "180.00";
        QTest::newRow("acima do total") << duas << "180.01" << int(TBaixaValor::Invalido) << "  "
                                        << "0|0"
                                        << "180.00"
                                        << "0";
        QTest::newRow("zero") << duas << "0" << int(TBaixaValor::Invalido) << "  "
                              << "0|0"
                              << "180.00"
                              << "0";
        QTest::newRow("negativo") << duas << "-5" << int(TBaixaValor::Invalido) << "  "
                                  << "0|0"
                                  << "180.00"
                                  << "0";
        // An amount not given has an outcome of its own, apart from Invalido, but leaves the rows
        // just as they were.
        QTest::newRow("não informado") << duas << "" << int(TBaixaValor::NaoInformado) << "  "
                                       << "0|0"
                                       << "180.00"
                                       << "0";
        // a row already marked in full is skipped; a partial one is completed first
        QTest::newRow("sobre marcas")
            << QList<TParcelaReceber>{parcela("40.00", TipoBaixa::Total),
                                      parcela("100.00", TipoBaixa::Parcial, "30.00"), parcela("80.00"),
                                      parcela("60.00")}
            << "90.00" << int(TBaixaValor::Feita) << "TTP "
            << "0|30.00|20.00|0"
            << "120.00"
            << "160.00";
        // The first row still lacks 70.00, so the 20.00 only raises its partial from 30.00 to
        // 50.00; it stays a P and nothing reaches the second row.
        QTest::newRow("completa só a parcial")
            << QList<TParcelaReceber>{parcela("100.00", TipoBaixa::Parcial, "30.00"), parcela("80.00")}
            << "20.00" << int(TBaixaValor::Feita) << "P "
            << "50.00|0"
            << "130.00"
            << "50.00";
    }
    void baixarValor() {
        QFETCH(QList<TParcelaReceber>, linhas);
        QFETCH(QString, valor);
        QFETCH(int, situacao);
        QFETCH(QString, marcas);
        QFETCH(QString, parciais);
        QFETCH(QString, receber);
        QFETCH(QString, recebido);
        // The limit is the open total before the spread. In the case of four rows it is 70.00 +
        // 80.00 + 60.00 = 210.00, and of the 90.00 given, 70.00 completes the second row and 20.00
        // is left for the third.
        const TResultadoBaixaValor r =
            BaixarValor(linhas, valor.isEmpty() ? std::nullopt : std::optional(Decimal::fromString(valor)),
                        TotalizaContas(linhas).total_receber);
        QCOMPARE(int(r.situacao), situacao);
        QString m;
        QStringList p;
        for (const TParcelaReceber& l : linhas) {
            m += l.tmp_tiporec;
            // Testing isZero makes 0 and 0.00 read alike in the joined text. A row completed to T
            // keeps its earlier partial amount, which is why a 30.00 is expected beside a T.
            p << (l.tmp_parcial.isZero() ? QStringLiteral("0") : l.tmp_parcial.toString());
        }
        QCOMPARE(m, marcas);
        QCOMPARE(p.join(u'|'), parciais);
        // What was spread leaves the open sum and enters the received one: in the case of four
        // rows 210.00 - 90.00 = 120.00 and 70.00 + 90.00 = 160.00. A completed row counts by
        // today's value, not by the partial amount it still holds.
        const TTotaisContas t = TotalizaContas(linhas);
        QCOMPARE(t.total_receber, Decimal::fromString(receber));
        QCOMPARE(t.total_recebido, Decimal::fromString(recebido));
        // spread marks set neither the value without interest nor a new due date
        for (const TParcelaReceber& l : linhas) {
            QVERIFY(!l.valor_s_juro);
            QVERIFY(!l.tmp_venc_parcial);
        }
    }

    // The marks reach the rows at once, in one statement for all of them.
    void gravaMarcas() {
        const ParametrosJuros j = juros(0, "3", 999, "0", "A", "N");
        insereParcela(c(), 1, dec("100.00"), kHoje.addDays(-10), {{QStringLiteral("documento"), 1}});
        insereParcela(c(), 1, dec("80.00"), kHoje.addDays(-5), {{QStringLiteral("documento"), 2}});
        // Has to come before the marks are written, since it clears those in the table. It also
        // brings the older row to 101.00, the limit that the partial 40.00 is held against.
        IniciaContas(c(), 1, j, kHoje, TOrdemParcelas::Vencimento);
        QList<TParcelaReceber> l = LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento);
        QVERIFY(BaixarParcial(l[0], D("40.00"), kHoje.addDays(15)));
        BaixarTotal(l[1]);
        // Until this call the marks exist only in l; the list read next comes from the table and
        // so proves they were stored.
        GravaMarcas(c(), l);
        const QList<TParcelaReceber> lidas = LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento);
        QCOMPARE(lidas[0].tmp_tiporec, TipoBaixa::Parcial);
        QCOMPARE(lidas[0].tmp_parcial, D("40.00"));
        QCOMPARE(lidas[0].tmp_venc_parcial, std::optional<QDate>(kHoje.addDays(15)));
        // The value kept with a partial mark is the original 100.00, not the 101.00 with interest.
        QCOMPARE(lidas[0].valor_s_juro, std::optional<Decimal>(D("100.00")));
        QCOMPARE(lidas[1].tmp_tiporec, TipoBaixa::Total);
        QVERIFY(!lidas[1].tmp_venc_parcial);
        // back to nothing
        EstornarBaixa(l[0]);
        // Clearing has to be written too, or the old mark and due date would stay in the table. A
        // list with just the changed row is enough.
        GravaMarcas(c(), {l[0]});
        QVERIFY(!LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento)[0].tmp_venc_parcial);
        QCOMPARE(LeParcelasAbertas(c(), 1, TOrdemParcelas::Vencimento)[0].tmp_tiporec, TipoBaixa::Nenhuma);
    }

    void clientePorDocumentoOuProtocolo() {
        // The protocol numbers are beyond the 32-bit range, so a narrower integer anywhere on the
        // way would lose them.
        insereParcela(
            c(), 2, dec("10.00"), kHoje,
            {{QStringLiteral("documento"), 77}, {QStringLiteral("numero_protocolo"), qint64(9000000001)}});
        // This row is found by neither number because it is received; document 79 further down is
        // the case of a number that does not exist.
        insereParcela(c(), 1, dec("10.00"), kHoje,
                      {{QStringLiteral("documento"), 78},
                       {QStringLiteral("numero_protocolo"), qint64(9000000002)},
                       {QStringLiteral("recebido"), QStringLiteral("S")}});
        QCOMPARE(ClienteDoDocumento(c(), 77), std::optional<qint64>(2));
        QCOMPARE(ClienteDoProtocolo(c(), 9000000001), std::optional<qint64>(2));
        // received already, or unknown
        QVERIFY(!ClienteDoDocumento(c(), 78));
        QVERIFY(!ClienteDoProtocolo(c(), 9000000002));
        QVERIFY(!ClienteDoDocumento(c(), 79));
    }
};

// Supplies main() and runs the slots. The moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp.
QTEST_MAIN(TstContasReceber)
#include "tst_contasreceber.moc"
