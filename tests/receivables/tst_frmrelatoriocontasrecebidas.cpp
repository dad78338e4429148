// The received installments screen driven offscreen: its defaults, the salesperson's code, the
// period check, the matrix question and which listing or page report follows each sort, the
// listing's print dialog, the run's table gone after the run, and the menu item.

#include "parties/CampoCodigoNome.h"
#include "receivables/uFrmRelatorioContasRecebidas.h"
#include "tests/receivables/ApoioContasRecebidas.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// Keeps accented captions and messages intact when they are compared with widget text.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// The database lives for one test function or one data row: init() builds and fills it, cleanup()
// discards it. The tests share nothing else but the fixed clock.
class TstFrmRelatorioContasRecebidas : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

    // Opens the screen with March 2026 already typed in. The clock stands at 02/04/2026, so the
    // default period would be that one day and would miss the March receipts.
    std::unique_ptr<TFrmRelatorioContasRecebidas> abre() {
        auto w = test::abreExtrato<TFrmRelatorioContasRecebidas>(c(), QString());
        w->de->setText(S("01/03/2026"));
        w->ate->setText(S("31/03/2026"));
        return w;
    }

    // A plain bool is enough here, because all three sorts ask the matrix question. Cancelling the
    // print dialog is not offered, so listagemCancelada() calls the shared helper itself.
    static test::SaidaRelatorio confirma(TFrmRelatorioContasRecebidas& w, bool matricial) {
        return test::confirmaRelatorio(w, matricial);
    }

private Q_SLOTS:
    // The order matters: the rows need the open connection, and the clock must be fixed before a
    // test creates the screen and reads its default dates.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 30)));
        test::insereContasRecebidas(c());
    }
    // Also runs when a check has failed, so the real clock is back before the next case starts.
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // Opens the screen without abre(), which would overwrite the default dates checked here.
    void padroes() {
        auto w = test::abreExtrato<TFrmRelatorioContasRecebidas>(c(), QString());
        QCOMPARE(w->windowTitle(), S("Relatório De Contas Recebidas"));
        QCOMPARE(w->de->text(), S("02/04/2026"));
        QCOMPARE(w->ate->text(), S("02/04/2026"));
        QCOMPARE(w->campoCodigo->nome->text(), S("TODOS"));
        QCOMPARE(w->campoVendedor->nome->text(), S("TODOS"));
        QCOMPARE(w->ordenar_por->checkedId(), 0);
        // Ties the button id to its caption, since saidas() picks the sorts by id alone.
        QCOMPARE(w->ordenar_por->button(1)->text(), S("Código Cliente"));
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        w->campoVendedor->codigo->setFocus();
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        w->campoVendedor->codigo->setText(S("2"));
        // Setting text from code does not count as typing, so the change handler is called by hand
        // to look up the name.
        w->campoVendedor->PropertiesEditValueChanged();
        QCOMPARE(w->campoVendedor->nome->text(), S("DORA"));
        QCOMPARE(w->filtro().vendedor, std::optional<qint64>(2));
        ScriptedPrompts p;
        p.expect(S("Código Não Encontrado !"));
        w->campoVendedor->codigo->setText(S("77"));
        w->campoVendedor->PropertiesEditValueChanged();
        CONFERE(p);
        QCOMPARE(w->campoVendedor->nome->text(), S("TODOS"));
        QVERIFY(!w->filtro().vendedor);
    }

    void periodoIncorreto_data() {
        QTest::addColumn<QString>("apagada");
        QTest::newRow("de") << S("de");
        QTest::newRow("ate") << S("ate");
    }
    // The cleared field's object name doubles as the expected focus, so the user lands on the date
    // that has to be filled in.
    void periodoIncorreto() {
        QFETCH(QString, apagada);
        auto w = abre();
        (apagada == S("de") ? w->de : w->ate)->clear();
        bool rodou = false;
        w->Executa = [&](report::Report&) { rodou = true; };
        ScriptedPrompts p;
        p.expect(S("Período Incorreto !"));
        w->Confirmar->click();
        CONFERE(p);
        QVERIFY(!rodou);
        // No rows were loaded either, so the period check comes before the query and not just
        // before the output.
        QCOMPARE(w->TabelaTemporaria.rows(), 0);
        QCOMPARE(QApplication::focusWidget()->objectName(), apagada);
    }

    // Sort 0 prints the listing by date or its page report; sorts 1 and 2 those by customer.
    void saidas_data() {
        // An empty relatorio means that no page report may run. An empty naListagem marks the page
        // rows, where the listing itself must be empty.
        QTest::addColumn<int>("ordem");
        QTest::addColumn<bool>("matricial");
        QTest::addColumn<QString>("relatorio");
        QTest::addColumn<QString>("naListagem");
        const QString resto = S(" Período De: 01/03/2026   Até: 31/03/2026");
        QTest::newRow("data, matricial") << 0 << true << QString() << S("Data Recebimento: 05/03/2026");
        QTest::newRow("data, página") << 0 << false << S("RelatorioContasRecebidas_1") + resto << QString();
        QTest::newRow("código, matricial") << 1 << true << QString() << S("Codigo: 1");
        QTest::newRow("código, página") << 1 << false << S("RelatorioContasRecebidas_2") + resto << QString();
        // Sorts 1 and 2 share the customer listing and the page report ending in _2, so the first
        // group tells them apart: customer 1 comes first by code, customer 3 by name.
        QTest::newRow("nome, matricial") << 2 << true << QString() << S("Codigo: 3");
        QTest::newRow("nome, página") << 2 << false << S("RelatorioContasRecebidas_2") + resto << QString();
    }
    void saidas() {
        QFETCH(int, ordem);
        QFETCH(bool, matricial);
        QFETCH(QString, relatorio);
        QFETCH(QString, naListagem);
        auto w = abre();
        w->ordenar_por->button(ordem)->setChecked(true);
        const test::SaidaRelatorio s = confirma(*w, matricial);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        QCOMPARE(s.relatorio, relatorio);
        if (matricial) {
            // Takes the first page. value() returns an empty list or string when the page or line
            // is missing, so a short listing fails the check below instead of reading out of
            // range. Index 6 is the seventh line.
            const QStringList linhas = test::paginasListagem(s.listagem).value(0);
            // The first group heading follows the banner.
            QVERIFY2(linhas.value(6).startsWith(naListagem), qPrintable(linhas.join(u'\n')));
        } else {
            QVERIFY(s.listagem.isEmpty());
        }
        // Sort and output change only the presentation: the same seven rows are loaded in all six
        // cases.
        QCOMPARE(w->TabelaTemporaria.rows(), 7);
        QCOMPARE(QApplication::focusWidget(), w->de);
        // pg_class lists the relations of all schemas, temporary ones included, so a count of 0
        // means the run's table was dropped. The screen is still open at this point, so the run
        // itself removed it, while the loaded rows remain readable. The fallback of -1 keeps an
        // unreadable count from passing as 0.
        const db::Result t = c().exec(S("SELECT count(*) FROM pg_class WHERE relname = 'contas_recebidas'"));
        QCOMPARE(t.integerOr(0, S("count"), -1), 0);
    }

    // Both codes must apply together: of the seven March rows only two belong to customer 1 and
    // seller 1.
    void clienteEVendedor() {
        auto w = abre();
        w->campoCodigo->codigo->setText(S("1"));
        w->campoCodigo->PropertiesEditValueChanged();
        w->campoVendedor->codigo->setText(S("1"));
        w->campoVendedor->PropertiesEditValueChanged();
        const test::SaidaRelatorio s = confirma(*w, false);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        // The order of the names is compared too. The extra parentheses keep the comma inside the
        // braces from splitting the macro's arguments.
        QCOMPARE(test::nomesRecebidas(w->TabelaTemporaria), (QStringList{"500/B*", "500/A"}));
    }

    // Cancel in the print dialog prints nothing and runs no page report.
    void listagemCancelada() {
        // Yes to the matrix question, then Cancel in the print dialog. The focus still returns to
        // the first date, as it does after a completed run.
        auto w = abre();
        const test::SaidaRelatorio s = test::confirmaRelatorio(*w, true, true);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        QVERIFY(s.listagem.isEmpty());
        QVERIFY(s.relatorio.isEmpty());
        QCOMPARE(QApplication::focusWidget(), w->de);
    }

    // The caption goes to the page report as its title.
    void cabecalho() {
        // Answering No leads to the page report, which is handed to Executa. The replacement reads
        // the parameter inside the callback, where the report is available, and keeps a copy for
        // the comparison after the click.
        auto w = abre();
        QString cabecalho;
        w->Executa = [&](report::Report& r) { cabecalho = r.param(S("pCabecalho")); };
        ScriptedPrompts p;
        p.expect(S("Deseja Imprimir Na Impressora Matricial ?"), PromptAnswer::No);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(cabecalho, S("Relatório De Contas Recebidas"));
    }

    // Opens the screen through its menu item. The helper returns an empty text on success, and
    // otherwise the text shown with the failure.
    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha =
            test::abrePeloMenu(j, S("RelatrioDeContasRecebidas1"), FrmRelatorioContasRecebidas);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
    }
};

// Provides main() and the application object. The moc include must follow the class, as its
// Q_OBJECT declaration is in this .cpp and not in a header.
QTEST_MAIN(TstFrmRelatorioContasRecebidas)
#include "tst_frmrelatoriocontasrecebidas.moc"
