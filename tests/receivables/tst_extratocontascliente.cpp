// A customer's full statement: interest to today on each open installment, the listing with the
// record on its first page only, and the page report.

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "receivables/ExtratoContasCliente.h"
#include "receivables/uFrmRelatorioExtratoContasAReceberPorCliente.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Most due dates are offsets from this day, but the expected texts such as "05/03/2026" and the
// golden files contain it, so moving it means changing them too.
const QDate kHoje(2026, 3, 5);
} // namespace

// Each test, and each data row of juros(), starts from cleared customer tables and a fixed clock.
// The interest is checked on the query itself; the other tests go through the window, by listing
// or by page report.
class TstExtratoContasCliente : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // A customer with most of the record filled in. The listing and report tests look for some of
    // these values in the output and the golden files hold the printed record, so a change here
    // shows up there.
    void insereAna() {
        test::insereCliente(c(), 7, S("ANA LIMA"),
                            {{S("endereco"), S("RUA DAS FLORES, 10")},
                             {S("bairro"), S("CENTRO")},
                             {S("nome_cidade"), S("CAMPINAS")},
                             {S("cpf"), S("123.456.789-09")},
                             {S("rg"), S("12345678")},
                             {S("telefone"), S("(19)3333-4444")},
                             {S("nome_empresa"), S("PADARIA BOM PÃO")},
                             {S("telefone_empresa"), S("(19)3222-1111")},
                             {S("endereco_empresa"), S("AV. BRASIL, 200")},
                             {S("nome_conjuge"), S("JOSÉ LIMA")},
                             {S("referencia_pessoal1"), S("MARIA SOUZA")},
                             {S("obs1"), S("CLIENTE ANTIGA")},
                             {S("ultima_compra"), QDate(2026, 2, 10)},
                             {S("situacao"), S("NADA CONSTA")},
                             {S("nome_vendedor"), S("CARLOS")}});
    }

    // The rate is typed as on the screen, with a decimal comma, after the window has been opened
    // with the customer's code.
    std::unique_ptr<TFrmRelatorioExtratoContasAReceberPorCliente> abre(const QString& codigo,
                                                                       const QString& juros) {
        auto w = test::abreExtrato<TFrmRelatorioExtratoContasAReceberPorCliente>(c(), codigo);
        w->juros->setText(juros);
        return w;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        // The hour is part of the banner: listagemComQuebra looks for "Hora: 09".
        Clock::setFixed(QDateTime(kHoje, QTime(9, 30, 0)));
        test::limpaTabelasClientes(c());
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // A thirtieth of the monthly rate a day, from the day after the due date, to the cent.
    void juros_data() {
        // The due dates are relative to kHoje, the day passed to the query. The expected amounts
        // are text and are compared as decimals.
        QTest::addColumn<QString>("taxa");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QDate>("vencimento");
        QTest::addColumn<QString>("juros");
        QTest::addColumn<QString>("total");
        QTest::newRow("taxa zero") << S("0") << test::dec("100.00") << kHoje.addDays(-30) << S("0.00")
                                   << S("100.00");
        // 100.00 x 3% / 30 = 0.10 a day, and 30 days make 3.00.
        QTest::newRow("30 dias a 3%")
            << S("3") << test::dec("100.00") << kHoje.addDays(-30) << S("3.00") << S("103.00");
        // The first day after the due date already counts: one day, 0.10.
        QTest::newRow("vencida ontem")
            << S("3") << test::dec("100.00") << kHoje.addDays(-1) << S("0.10") << S("100.10");
        // No day has passed yet, so there is no interest; a future due date must not give a
        // negative one either.
        QTest::newRow("vence hoje") << S("3") << test::dec("100.00") << kHoje << S("0") << S("100.00");
        QTest::newRow("a vencer") << S("3") << test::dec("100.00") << kHoje.addDays(10) << S("0")
                                  << S("100.00");
        // 33.33 x 2.5% / 30 x 7 = 0.194425, which gives 0.19. Rounding each day first would give
        // 0.03 x 7 = 0.21, so this row guards the point at which the rounding is done.
        QTest::newRow("ao centavo") << S("2.5") << test::dec("33.33") << kHoje.addDays(-7) << S("0.19")
                                    << S("33.52");
        // An installment with a null value still returns its row, with zeros and not nulls.
        QTest::newRow("sem valor") << S("3") << QVariant() << kHoje.addDays(-30) << S("0") << S("0");
    }
    void juros() {
        QFETCH(QString, taxa);
        QFETCH(QVariant, valor);
        QFETCH(QDate, vencimento);
        QFETCH(QString, juros);
        QFETCH(QString, total);
        test::insereCliente(c(), 7, S("ANA"));
        test::insereParcela(c(), 7, valor, vencimento);
        // Two rows the query must leave out: a received installment of the same customer and an
        // open one of customer 8. Both are 90 days overdue, so either would bring interest if it
        // slipped in.
        test::insereParcela(c(), 7, test::dec("50.00"), kHoje.addDays(-90), {{S("recebido"), S("S")}});
        test::insereParcela(c(), 8, test::dec("50.00"), kHoje.addDays(-90));
        const db::Result r = ConsultaExtratoCliente(c(), 7, Decimal::fromString(taxa), kHoje);
        // Just the installment under test is left; the amounts below are read from row 0.
        QCOMPARE(r.rows(), 1);
        QCOMPARE(*r.decimal(0, S("valor_juros")), Decimal::fromString(juros));
        QCOMPARE(*r.decimal(0, S("valor_com_juros")), Decimal::fromString(total));
    }

    void codigoNaoInformado() {
        // The window is opened with no code. The message must come before anything is printed, and
        // the focus goes to the code field.
        auto w = abre(S(""), S("0,00"));
        ScriptedPrompts p;
        p.expect(S("Codigo Não Informado !"));
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    // A found code shows the name; an emptied one clears it.
    void nomeDoCliente() {
        insereAna();
        auto w = abre(S("7"), S("0,00"));
        QCOMPARE(w->campoCodigo->nome->text(), S("ANA LIMA"));
        // Clearing the field is enough to empty the name; no key or button is needed.
        w->campoCodigo->codigo->clear();
        QCOMPARE(w->campoCodigo->nome->text(), QString());
    }

    // Twenty installments: the record on the first page only, the banner again on the second,
    // the totals at the end.
    void listagemComQuebra() {
        insereAna();
        // Due dates run from 60 days ago in steps of 30, so only the first two are overdue. At 3%
        // a month 150.00 earns 0.15 a day: 9.00 for 60 days and 4.50 for 30. Hence the totals
        // below: 20 x 150.00 = 3000.00, interest 13.50, together 3013.50.
        for (int i = 0; i < 20; ++i)
            test::insereParcela(c(), 7, test::dec("150.00"), kHoje.addDays(30 * (i - 2)),
                                {{S("emissao"), QDate(2026, 1, 5)},
                                 {S("documento"), 1000 + i},
                                 {S("abc"), QStringLiteral("%1/20").arg(i + 1)}});
        auto w = abre(S("7"), S("3,00"));
        // The true asks for the listing by printer code; relatorio() passes false to get the page
        // report.
        const test::SaidaExtrato s = test::confirmaExtrato(*w, true);
        CONFERE_SAIDA(s);
        const QByteArray& b = s.listagem;
        TULVAR_COMPARE_GOLDEN(b, S("extrato_contas_cliente.prn"));
        const QList<QStringList> paginas = test::paginasListagem(b);
        // Two pages, then the closing eject.
        QCOMPARE(paginas.size(), 3);
        // What follows the last eject is a page without text, not a third page of the statement.
        QCOMPARE(paginas[2].join(QString()).trimmed(), QString());
        // value() returns an empty string for a missing line, so a short page fails the comparison
        // instead of reading out of range.
        QCOMPARE(paginas[0].value(2),
                 S("*  Cliente: ANA LIMA Codigo: 7 - % Juros Ao Mes: 3,00                          *"));
        QVERIFY(paginas[0].value(6).startsWith(S("Endereco: RUA DAS FLORES, 10 - CENTRO")));
        QVERIFY(!paginas[1].join(u'\n').contains(S("Endereco:")));
        // The comparison stops after the hour; the minutes are left to the golden file.
        QCOMPARE(paginas[1].value(3).left(30), S("*  Data: 05/03/2026   Hora: 09"));
        QVERIFY2(paginas[1].join(u'\n').contains(S("Total                                               "
                                                   "3.000,00          13,50       3.013,50")),
                 qPrintable(paginas[1].join(u'\n')));
        // Focus returns to the code, ready for the next customer.
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    // Nothing open: the banner and the record still head the zero totals.
    void listagemSemParcelas() {
        insereAna();
        // The only installment is received, so the statement has no rows although the customer
        // does have a past installment.
        test::insereParcela(c(), 7, test::dec("80.00"), kHoje.addDays(-3), {{S("recebido"), S("S")}});
        auto w = abre(S("7"), S("0,00"));
        const test::SaidaExtrato s = test::confirmaExtrato(*w, true);
        CONFERE_SAIDA(s);
        const QByteArray& b = s.listagem;
        TULVAR_COMPARE_GOLDEN(b, S("extrato_contas_cliente_sem_parcelas.prn"));
        // An output without pages gives an empty list here, and the checks below fail instead of
        // crashing.
        const QStringList l = test::paginasListagem(b).value(0);
        QVERIFY(l.value(0).startsWith(S("=====")));
        QVERIFY(l.join(u'\n').contains(S("Situacao SPC: NADA CONSTA     Vendedor: CARLOS")));
    }

    void relatorio() {
        insereAna();
        // Thirty days overdue at 3%: interest 3.00, so 103,00. The second installment is not yet
        // due and stays at 100.00, which gives the totals 200,00, 3,00 and 203,00.
        test::insereParcela(c(), 7, test::dec("100.00"), kHoje.addDays(-30),
                            {{S("emissao"), QDate(2026, 1, 5)}, {S("documento"), 55}, {S("abc"), S("1/2")}});
        test::insereParcela(c(), 7, test::dec("100.00"), kHoje.addDays(30),
                            {{S("emissao"), QDate(2026, 1, 5)}, {S("documento"), 55}, {S("abc"), S("2/2")}});
        auto w = abre(S("7"), S("3,00"));
        const test::SaidaExtrato s = test::confirmaExtrato(*w, false);
        CONFERE_SAIDA(s);
        const QStringList& paginas = s.paginas;
        QCOMPARE(paginas.size(), 1);
        // Runs of blanks and line breaks become one space, so the texts match whatever gaps the
        // layout leaves between columns.
        const QString t = paginas[0].simplified();
        for (const char* parte :
             {"Mercearia São João", "Extrato De Contas A Receber Por Cliente",
              "Cliente: ANA LIMA Código: 7 - % Juros Ao Mês: 3,00", "Impresso Em: 05/03/2026",
              "RUA DAS FLORES, 10 - CENTRO", "CAMPINAS", "NADA CONSTA", "10/02/2026", "55/1/2", "55/2/2",
              "103,00", "200,00 3,00 203,00", "Total", "1/1"})
            QVERIFY2(t.contains(S(parte)), qPrintable(t));
    }

    // The form is opened from the menu and read through its global pointer, so abrePeloMenu's
    // result is checked first.
    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha = test::abrePeloMenu(j, S("ExtratoDeContasAReceberPorCliente1"),
                                                 FrmRelatorioExtratoContasAReceberPorCliente);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        // The rate starts at zero: no interest is added unless the user types one.
        QCOMPARE(FrmRelatorioExtratoContasAReceberPorCliente->juros->text(), S("0,00"));
        // No "TODOS" here: a statement is always of one customer.
        QCOMPARE(FrmRelatorioExtratoContasAReceberPorCliente->campoCodigo->nome->text(), QString());
    }
};

// Creates the QApplication the windows need. The .moc include stays after the class, whose
// definition it uses.
QTEST_MAIN(TstExtratoContasCliente)
#include "tst_extratocontascliente.moc"
