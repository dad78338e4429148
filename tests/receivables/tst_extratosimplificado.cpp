// The counter's strip: not yet due, then overdue with interest; a section without rows is left
// out; the page report is a 102 mm strip in Courier.

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "receivables/ExtratoSimplificado.h"
#include "receivables/uFrmRelatorioExtratoSimplificado.h"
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
// Literals go through UTF-8 so that accented text such as "São João" compares as the same QString
// the strip prints.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Due dates below are offsets from this day, so the expected text stays constant: 30 days back
// from 05/03/2026 is 03/02/2026.
const QDate kHoje(2026, 3, 5);
} // namespace

// Each test gets its own database and a fixed clock, fills in instalments for customer 7, then
// confirms the form once and inspects either the printer bytes or the pages that come out.
class TstExtratoSimplificado : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Usable only between init() and cleanup(), while tdb holds a database.
    db::Connection& c() { return tdb->conn(); }

    // Opens the form on customer 7, the one init() inserts; the rate is typed as text with a
    // decimal comma.
    std::unique_ptr<TFrmRelatorioExtratoSimplificado> abre(const QString& juros) {
        auto w = test::abreExtrato<TFrmRelatorioExtratoSimplificado>(c(), QStringLiteral("7"));
        w->juros->setText(juros);
        return w;
    }

    // The open amounts add up to 200.00 not yet due and 160.00 overdue, the two totals the tests
    // look for.
    void insereParcelas() {
        for (const auto& [valor, dias] : {std::pair{"120.00", 0}, std::pair{"80.00", 31}})
            test::insereParcela(c(), 7, test::dec(valor), kHoje.addDays(dias));
        for (const auto& [valor, dias] : {std::pair{"100.00", -30}, std::pair{"60.00", -1}})
            test::insereParcela(c(), 7, test::dec(valor), kHoje.addDays(dias));
        // Already received, so it must stay out; if it were listed, the overdue total would be
        // 1159.00 instead of 160.00.
        test::insereParcela(c(), 7, test::dec("999.00"), kHoje.addDays(-5), {{S("recebido"), S("S")}});
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(9, 30, 0)));
        test::limpaTabelasClientes(c());
        // The spaces around the name must be gone from the strip, and the name is long enough to
        // be cut: "Cliente: 7 - " takes 13 characters and 35 of the name follow, 48 in all.
        test::insereCliente(c(), 7, S(" ANA MARIA LIMA DE SOUZA OLIVEIRA FERREIRA "));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Due today counts as not yet due; the customer line is cut to the strip.
    void listagem() {
        insereParcelas();
        auto w = abre(S("3,00"));
        const test::SaidaExtrato s = test::confirmaExtrato(*w, true);
        CONFERE_SAIDA(s);
        const QByteArray& b = s.listagem;
        TULVAR_COMPARE_GOLDEN(b, S("extrato_simplificado.prn"));
        // value(0) yields an empty list when no page came out, so the checks fail instead of
        // indexing out of range.
        const QStringList l = test::paginasListagem(b).value(0);
        QCOMPARE(l.value(10), S("Cliente: 7 - ANA MARIA LIMA DE SOUZA OLIVEIRA FE"));
        const QString t = l.join(u'\n');
        QVERIFY2(t.contains(S("05/03/2026                   120,00\n")), qPrintable(t));
        QVERIFY(t.contains(S("Total A Vencer               200,00\n")));
        // At 3% a month, 30 days late add 3.00 to 100.00; one day late adds 60.00 x 3% / 30 = 0.06
        // to 60.00.
        QVERIFY(t.contains(S("03/02/2026                100,00          103,00\n")));
        QVERIFY(t.contains(S("04/03/2026                 60,00           60,06\n")));
        QVERIFY(t.contains(S("Total                     160,00          163,06\n")));
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
    }

    void listagemSemParcelas() {
        auto w = abre(S("0,00"));
        const test::SaidaExtrato s = test::confirmaExtrato(*w, true);
        CONFERE_SAIDA(s);
        const QByteArray& b = s.listagem;
        TULVAR_COMPARE_GOLDEN(b, S("extrato_simplificado_vazio.prn"));
        const QString t = test::paginasListagem(b).value(0).join(u'\n');
        // Both section headings begin with this word, so one check covers the two of them.
        QVERIFY(!t.contains(S("Parcelas")));
        QVERIFY(t.contains(S("Sem Valor Fiscal")));
    }

    void relatorio() {
        insereParcelas();
        auto w = abre(S("3,00"));
        const test::SaidaExtrato s = test::confirmaExtrato(*w, false);
        CONFERE_SAIDA(s);
        const QStringList& paginas = s.paginas;
        QCOMPARE(paginas.size(), 1);
        // The width is a floating point number of millimetres, hence the rounding.
        QCOMPARE(qRound(s.tamanhos.value(0).width()), 102);
        // simplified() folds column gaps and line ends into single spaces, so the parts below
        // don't depend on the layout.
        const QString t = paginas[0].simplified();
        for (const char* parte :
             {"Mercearia São João", "Extrato Simplificado", "Sem Valor Fiscal", "Data: 05/03/2026",
              "Hora: 09:30:00", "Cliente: 7 - ANA MARIA LIMA DE SOUZA OLIVEIRA FE", "Parcelas A Vencer Valor",
              "05/03/2026 120,00", "Total A Vencer 200,00", "Parcelas Vencidas Valor Normal Valor Com Juros",
              "03/02/2026 100,00 103,00", "Total 160,00 163,06", "1/1"})
            QVERIFY2(t.contains(S(parte)), qPrintable(t));
    }

    // Nothing overdue: the second section is left out of the page report too.
    void relatorioSemVencidas() {
        test::insereParcela(c(), 7, test::dec("120.00"), kHoje.addDays(3));
        auto w = abre(S("0,00"));
        const test::SaidaExtrato s = test::confirmaExtrato(*w, false);
        CONFERE_SAIDA(s);
        const QStringList& paginas = s.paginas;
        const QString t = paginas.value(0).simplified();
        QVERIFY2(t.contains(S("Total A Vencer 120,00")), qPrintable(t));
        QVERIFY(!t.contains(S("Parcelas Vencidas")));
    }

    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha =
            test::abrePeloMenu(j, S("ExtratoSimplificado1"), FrmRelatorioExtratoSimplificado);
        // An empty text means the form opened; this has to pass before the form pointer is used.
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QCOMPARE(FrmRelatorioExtratoSimplificado->windowTitle(), S("Extrato Simplificado"));
    }
};

QTEST_MAIN(TstExtratoSimplificado)
#include "tst_extratosimplificado.moc"
