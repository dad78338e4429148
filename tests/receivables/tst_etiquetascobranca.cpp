// The collection labels: one six-line job per customer with an installment due in the period
// (received or not, each customer once), the positioning tests before them, the print dialog
// before the first job only, the order, and the period checks.

#include "receivables/EtiquetasCobranca.h"
#include "receivables/uFrmEtiquetasCobranca.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/Golden.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include "platform/core/Clock.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// Decodes the literal as UTF-8, so accented text such as "Período" compares as characters whatever
// the system's locale is.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
// Asked once, before anything is printed. kDeNovo is the question after a test that was printed,
// so a script of answers shows which round it belongs to.
const QString kTeste = S("Deseja Fazer Teste De Posicionamento ?");
const QString kDeNovo = S("Deseja Fazer Teste De Posicionamento Novamente ?");
} // namespace

// Each test gets its own database, filled by fixture(), and a clock fixed inside March 2026. The
// print tests script the questions and the print dialog, click Confirmar and read back the bytes
// that reached a PaperFile.
class TstEtiquetasCobranca : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Valid only between init() and cleanup(), since it dereferences tdb.
    db::Connection& c() { return tdb->conn(); }

    // In March: ANA three installments (one received), BRUNO one received, ALBERTO one; CARLA only
    // in April.
    void fixture() {
        test::limpaTabelasClientes(c());
        const struct {
            int codigo;
            const char* nome;
        } clientes[] = {{1, "ANA LIMA"}, {2, "BRUNO COSTA"}, {3, "CARLA DIAS"}, {4, "ALBERTO"}};
        for (const auto& k : clientes)
            test::insereCliente(c(), k.codigo, S(k.nome),
                                {{S("endereco"), S("RUA %1, 10").arg(k.codigo)},
                                 {S("bairro"), S("CENTRO")},
                                 {S("nome_cidade"), S("CAMPINAS")},
                                 {S("nome_estado"), S("SP")},
                                 {S("cep"), S("13000-00%1").arg(k.codigo)}});
        // Received is "N" unless a call says otherwise; the amount is the same for all, as no
        // label shows it.
        const auto parcela = [&](int cliente, const QDate& venc, const char* recebido = "N") {
            test::insereParcela(c(), cliente, test::dec("10.00"), venc, {{S("recebido"), S(recebido)}});
        };
        // The due dates sit on the edges of the period 01/03 to 31/03 that the tests ask for:
        // ALBERTO's is the first day, BRUNO's the last, and CARLA's one day too late. A period
        // that left out either end would lose a label.
        parcela(1, QDate(2026, 3, 2));
        parcela(1, QDate(2026, 3, 12));
        parcela(1, QDate(2026, 3, 22), "S");
        parcela(2, QDate(2026, 3, 31), "S");
        parcela(4, QDate(2026, 3, 1));
        parcela(3, QDate(2026, 4, 1));
    }

    // The window has to be active, not just visible: QApplication::focusWidget() is null while no
    // window of the application has the focus, and several tests compare it. A failure ends the
    // run with qFatal because QVERIFY returns without a value and so cannot be used here.
    std::unique_ptr<TFrmEtiquetasCobranca> abre(const QString& de, const QString& ate) {
        auto w = std::make_unique<TFrmEtiquetasCobranca>(nullptr, &c());
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("window not active");
        // Replaces the dates the window starts with, so each test states its own period.
        w->de->setText(de);
        w->ate->setText(ate);
        return w;
    }

    // Follows the patterns of fixture(): code 4 gives "RUA 4, 10" and "CAMPINAS - SP - 13000-004".
    // The blank first and last lines belong to the label and bring it to six lines.
    static QStringList etiqueta(const char* nome, int codigo) {
        return {QString(),
                S(nome),
                S("RUA %1, 10").arg(codigo),
                S("CENTRO"),
                S("CAMPINAS - SP - 13000-00%1").arg(codigo),
                QString()};
    }
    // A positioning test is as tall as a label, six rows of 40 "x", so the next job starts at the
    // same place on the following label.
    static QStringList teste() { return QStringList(6, QString(40, u'x')); }

    // The printed lines of every job, and the number of jobs (each opens with ESC @).
    struct Papel {
        QStringList linhas;
        int jobs = 0;
    };
    static Papel le(const QByteArray& bytes) {
        Papel p;
        // The initialize command is counted in the raw bytes, as the split into lines does not
        // show where one job ends and the next begins.
        p.jobs = int(bytes.count(QByteArray("\x1b@")));
        // Jobs end without a page eject: their lines follow one another on one page.
        for (const QStringList& pagina : test::paginasListagem(bytes))
            p.linhas += pagina;
        // Drops one empty entry at most. The sixth line of the last label is blank too and the
        // tests expect it, so trimming every blank at the end would make them fail.
        if (!p.linhas.isEmpty() && p.linhas.last().isEmpty())
            p.linhas.removeLast();
        return p;
    }

private Q_SLOTS:
    // Runs before each test. The clock is fixed before any window is created because the period
    // fields start with today's date.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        fixture();
    }
    // The windows are locals of the tests and are gone by now, so none is left holding the
    // connection when the database goes.
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Both ends of the period start as the fixed day, 20/03/2026. Order 0 is by code, which
    // testesEEtiquetas relies on by leaving the choice alone.
    void defaults() {
        TFrmEtiquetasCobranca novo(nullptr, &c());
        QCOMPARE(novo.de->text(), S("20/03/2026"));
        QCOMPARE(novo.ate->text(), S("20/03/2026"));
        QCOMPARE(novo.Ordem->checkedId(), 0);
        QCOMPARE(novo.windowTitle(), S("Etiquetas Para Cobrança"));
    }

    // Two positioning tests and then a label per customer by code; the dialog before the first
    // test only; ANA once for her three installments; BRUNO although all of his are received.
    void testesEEtiquetas() {
        auto w = abre(S("01/03/2026"), S("31/03/2026"));
        test::PaperFile papel(S("Etiquetas"));
        w->Impressora.setPrinterName(papel.printerName());
        // Answers the print dialog with the printer whose output is captured. It must exist before
        // the click, which runs the whole printing.
        test::TEscolhaImpressoraTexto escolha{papel.printerName()};
        // Each Yes prints one test and brings the second question; the No ends the tests and
        // starts the labels. Yes, Yes, No therefore gives two tests.
        ScriptedPrompts p;
        p.expect(kTeste, PromptAnswer::Yes)
            .expect(kDeNovo, PromptAnswer::Yes)
            .expect(kDeNovo, PromptAnswer::No);
        w->Confirmar->click();
        CONFERE(p);
        QVERIFY2(escolha.verify(), qPrintable(escolha.problems().join(S("; "))));
        // One call for five jobs: the printer chosen before the first test also serves the labels.
        QCOMPARE(escolha.chamadas().size(), 1);
        QCOMPARE(escolha.chamadas()[0].titulo, S("Etiquetas Para Cobrança"));
        const QByteArray bytes = papel.bytes();
        TULVAR_COMPARE_GOLDEN(bytes, S("etiquetas_cobranca.prn"));
        const Papel l = le(bytes);
        // Two tests and three labels, each a job of its own.
        QCOMPARE(l.jobs, 5);
        // Codes 1, 2, 4. CARLA, code 3, is missing because her only installment is due in April.
        QCOMPARE(l.linhas, teste() + teste() + etiqueta("ANA LIMA", 1) + etiqueta("BRUNO COSTA", 2) +
                               etiqueta("ALBERTO", 4));
        // Focus goes back to the first field, ready for another period.
        QCOMPARE(QApplication::focusWidget(), w->de);
    }

    // By name, without a test: the dialog before the first label.
    void porNome() {
        auto w = abre(S("01/03/2026"), S("31/03/2026"));
        // Button 1 is the order by name, which moves ALBERTO, code 4, from last to first.
        w->Ordem->button(1)->setChecked(true);
        test::PaperFile papel(S("Etiquetas"));
        w->Impressora.setPrinterName(papel.printerName());
        test::TEscolhaImpressoraTexto escolha{papel.printerName()};
        ScriptedPrompts p;
        // After a No the second question is not asked, so the script ends here.
        p.expect(kTeste, PromptAnswer::No);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(escolha.chamadas().size(), 1);
        const Papel l = le(papel.bytes());
        QCOMPARE(l.jobs, 3);
        QCOMPARE(l.linhas, etiqueta("ALBERTO", 4) + etiqueta("ANA LIMA", 1) + etiqueta("BRUNO COSTA", 2));
    }

    // Giving up in the dialog prints nothing.
    void desiste() {
        auto w = abre(S("01/03/2026"), S("31/03/2026"));
        test::PaperFile papel(S("Etiquetas"));
        w->Impressora.setPrinterName(papel.printerName());
        // An empty choice stands for the dialog being given up.
        test::TEscolhaImpressoraTexto escolha{std::nullopt};
        ScriptedPrompts p;
        p.expect(kTeste, PromptAnswer::No);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(escolha.chamadas().size(), 1);
        QVERIFY(papel.bytes().isEmpty());
    }

    // "De" after "Até" selects nobody: nothing printed, no message.
    void periodoInvertido() {
        auto w = abre(S("31/03/2026"), S("01/03/2026"));
        test::PaperFile papel(S("Etiquetas"));
        w->Impressora.setPrinterName(papel.printerName());
        test::TEscolhaImpressoraTexto escolha;
        ScriptedPrompts p;
        // The positioning question still comes, although the period then turns out to hold no
        // customer.
        p.expect(kTeste, PromptAnswer::No);
        w->Confirmar->click();
        CONFERE(p);
        // With no test and no label there is no first job, so the dialog is not opened either.
        QVERIFY(escolha.chamadas().isEmpty());
        QVERIFY(papel.bytes().isEmpty());
    }

    // An empty field and a text that is no date are refused alike; 31/02/2026 has the right shape
    // but is not in the calendar. The last column tells which field is at fault and must get the
    // focus.
    void periodoIncorreto_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<bool>("focoEmDe");
        QTest::newRow("De vazio") << QString() << S("31/03/2026") << true;
        QTest::newRow("Até vazio") << S("01/03/2026") << QString() << false;
        QTest::newRow("Até que não é data") << S("01/03/2026") << S("31/02/2026") << false;
        QTest::newRow("De que não é data") << S("45/13/2026") << S("31/03/2026") << true;
    }
    void periodoIncorreto() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(bool, focoEmDe);
        auto w = abre(de, ate);
        test::PaperFile papel(S("Etiquetas"));
        w->Impressora.setPrinterName(papel.printerName());
        // The message is the only prompt expected: the period is checked before the positioning
        // question is asked.
        ScriptedPrompts p;
        p.expect(S("Período Incorreto !"));
        w->Confirmar->click();
        CONFERE(p);
        QVERIFY(papel.bytes().isEmpty());
        QCOMPARE(QApplication::focusWidget(), focoEmDe ? w->de : w->ate);
    }

    // Opens the window through its menu item. The helper returns the reason of a failure, empty
    // when it worked, and the global form pointer is read only after that check.
    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha = test::abrePeloMenu(j, S("EtiquetasParaCobrana1"), FrmEtiquetasCobranca);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QCOMPARE(FrmEtiquetasCobranca->windowTitle(), S("Etiquetas Para Cobrança"));
    }
};

// Supplies main() with a QApplication, needed for the widgets. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstEtiquetasCobranca)
#include "tst_etiquetascobranca.moc"
