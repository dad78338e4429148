// The receivables report screen driven offscreen: its defaults and enabling rules, the code and
// period checks with their messages and focus, the matrix question and which output follows,
// the workbook export with its button and status bar, and the menu item.

#include "parties/CampoCodigoNome.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/Show.h"
#include "receivables/PlanilhaContasReceber.h"
#include "receivables/uFrmRelatorioContasAReceber.h"
#include "tests/receivables/ApoioContasReceber.h"
#include "tests/receivables/ApoioExtratos.h"
#include "tests/support/EscolhaImpressoraTexto.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using test::ScriptedPrompts;

namespace {
// Literals here hold accented text such as "Relatório". Decoding them as UTF-8 lets them compare
// equal to the QString a widget returns.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Qt Test calls init() before and cleanup() after each test function, and also around each data
// row. Every case therefore starts from a freshly filled database, and nothing one case changes
// there reaches the next.
class TstFrmRelatorioContasReceber : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Dereferences tdb, so it may be called only between init() and cleanup().
    db::Connection& c() { return tdb->conn(); }

    // Hands ownership of the screen to the caller. Tests keep it in a local variable, so it is
    // destroyed before cleanup() drops the database whose connection it was given.
    std::unique_ptr<TFrmRelatorioContasAReceber> abre() {
        return test::abreExtrato<TFrmRelatorioContasAReceber>(c(), QString());
    }

    using Saida = test::SaidaRelatorio;
    // The optional has three states: true answers Yes to the matrix question, false answers No,
    // and an empty one is for runs where no question is expected, such as the ordering by seller.
    // With cancela the print dialog is cancelled, which matters only after a Yes.
    static Saida confirma(TFrmRelatorioContasAReceber& w, std::optional<bool> matricial,
                          bool cancela = false) {
        return test::confirmaRelatorio(w, matricial, cancela);
    }

private Q_SLOTS:
    // The database must exist before c() is used to insert the rows. The clock is fixed before a
    // test opens the screen, because the screen's default dates come from it: padroes() expects
    // 05/03/2026 in both.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(test::kHojeContas, QTime(10, 0)));
        test::insereContasReceber(c());
    }
    // Qt Test runs this after a failed check too, so the fixed clock does not leak into the next
    // case.
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    void padroes() {
        auto w = abre();
        QCOMPARE(w->windowTitle(), S("Relatório De Contas A Receber"));
        QCOMPARE(w->pos(), QPoint(0, 0));
        QCOMPARE(w->de->text(), S("05/03/2026"));
        QCOMPARE(w->ate->text(), S("05/03/2026"));
        QCOMPARE(w->campoCodigo->nome->text(), S("TODOS"));
        QCOMPARE(w->campoDepartamento->nome->text(), S("TODOS"));
        QCOMPARE(w->ordenar_por->checkedId(), 0);
        QCOMPARE(w->selecionar->checkedId(), 0);
        QVERIFY(!w->grupoReceitas->isEnabled());
        QVERIFY(!w->cidade->isEnabled());
        // findText() gives -1 when the text is missing, and index 0 is the blank state used
        // further down. Greater than 0 therefore means SP is listed and comes after the blank
        // entry.
        QVERIFY(w->estado->findText(S("SP")) > 0);
        QCOMPARE(w->cxButton2->text(), S("GERAR NO EXCEL"));
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));

        w->check_rf->setChecked(true);
        QVERIFY(w->grupoReceitas->isEnabled());
        w->vencidas->setChecked(true);
        QVERIFY(!w->de->isEnabled() && !w->ate->isEnabled());
        // With the overdue box still ticked, ticking spc must not bring the dates back. Unticking
        // the overdue box then enables them while spc stays ticked, so the dates follow the
        // overdue box alone.
        w->spc->setChecked(true);
        QVERIFY(!w->de->isEnabled());
        w->vencidas->setChecked(false);
        QVERIFY(w->de->isEnabled() && w->ate->isEnabled());

        // Leaving the state loads its cities; a blank state empties and disables them.
        w->estado->setCurrentText(S("SP"));
        // The exit handler is called directly, because choosing the state from code does not move
        // the focus. It also has to place the focus on the city, where the [F6] hint gives way to
        // an empty status bar.
        w->estadoExit();
        QVERIFY(w->cidade->isEnabled());
        QVERIFY(w->cidade->findText(S("CAMPINAS")) > 0);
        QCOMPARE(QApplication::focusWidget(), w->cidade);
        QCOMPARE(w->StatusBar1->currentMessage(), QString());
        w->estado->setCurrentIndex(0);
        w->estadoExit();
        QVERIFY(!w->cidade->isEnabled());
        // Checks the list itself, since a disabled combo could still hold the cities of SP.
        QCOMPARE(w->cidade->count(), 0);
    }

    // Text set from code is not a user's edit, so each code typed here is followed by a direct
    // call to the field's change handler.
    void codigos() {
        auto w = abre();
        w->campoCodigo->codigo->setText(S("3"));
        w->campoCodigo->PropertiesEditValueChanged();
        QCOMPARE(w->campoCodigo->nome->text(), S("CARLA DIAS"));
        // A long name shows from its start.
        QCOMPARE(w->campoCodigo->nome->cursorPosition(), 0);
        // The expected message is queued before the handler runs, because the prompt comes up
        // inside that call.
        ScriptedPrompts p;
        p.expect(S("Código Não Encontrado !"));
        w->campoCodigo->codigo->setText(S("77"));
        w->campoCodigo->PropertiesEditValueChanged();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(w->campoCodigo->codigo->text(), QString());
        QCOMPARE(w->campoCodigo->nome->text(), S("TODOS"));
        QCOMPARE(QApplication::focusWidget(), w->campoCodigo->codigo);
        w->check_rf->setChecked(true);
        w->campoDepartamento->codigo->setText(S("20"));
        w->campoDepartamento->PropertiesEditValueChanged();
        QCOMPARE(w->campoDepartamento->nome->text(), S("ESCOLA"));
        // The name on screen is not enough. The run works from filtro(), so the code must arrive
        // there as the number 20.
        QCOMPARE(w->filtro().departamento, std::optional<qint64>(20));
    }

    // A blank date stops the run on it; the summary sends the focus to the first date.
    void periodoIncorreto_data() {
        QTest::addColumn<bool>("resumo");
        QTest::addColumn<QString>("apagada");
        QTest::addColumn<QString>("foco");
        QTest::newRow("até em branco") << false << S("ate") << S("ate");
        QTest::newRow("de em branco") << false << S("de") << S("de");
        QTest::newRow("resumo, até em branco") << true << S("ate") << S("de");
    }
    // The column apagada picks the date to clear, and foco holds the object name of the widget
    // expected to have the focus afterwards. They differ only in the summary row, where ate is
    // cleared but de gets the focus.
    void periodoIncorreto() {
        QFETCH(bool, resumo);
        QFETCH(QString, apagada);
        QFETCH(QString, foco);
        auto w = abre();
        w->CheckResumo->setChecked(resumo);
        (apagada == S("de") ? w->de : w->ate)->clear();
        ScriptedPrompts p;
        p.expect(S("Período Incorreto !"));
        bool rodou = false;
        // Replaces the step that runs a page report, so the flag shows whether the click got past
        // the period check.
        w->Executa = [&](report::Report&) { rodou = true; };
        w->Confirmar->click();
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QVERIFY(!rodou);
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    }

    // Yes prints the listing of the ordering, No runs its page report; by seller nothing is
    // asked; the summary runs its own report whatever the customer.
    void saidas_data() {
        // An invalid QVariant in matricial means that no question is expected. Of relatorio and
        // naListagem exactly one is filled in each row, and the empty one states that this output
        // must not appear.
        QTest::addColumn<int>("ordem");
        QTest::addColumn<bool>("resumo");
        QTest::addColumn<QVariant>("matricial");
        QTest::addColumn<QString>("relatorio");
        QTest::addColumn<QString>("naListagem");
        // The captured report text is its name followed by this period, for example
        // "RelatorioContasAReceber2 Período De: 01/03/2026   Até: 31/03/2026". The leading space
        // and the three inner spaces are part of the comparison.
        const QString obs = S(" Período De: 01/03/2026   Até: 31/03/2026");
        QTest::newRow("vencimento, matricial")
            << 0 << false << QVariant(true) << QString() << S("Vencimento: 01/03/2026");
        QTest::newRow("vencimento, página")
            << 0 << false << QVariant(false) << S("RelatorioContasAReceber") + obs << QString();
        QTest::newRow("cliente, matricial") << 1 << false << QVariant(true) << QString() << S("Codigo: 1");
        QTest::newRow("cliente, página")
            << 1 << false << QVariant(false) << S("RelatorioContasAReceber2") + obs << QString();
        // The report suffix does not follow the button id: ordering 1 runs the report ending in 2,
        // and ordering 2 the one ending in 1.
        QTest::newRow("bairro, matricial") << 2 << false << QVariant(true) << QString() << S("Bairro: ALTO");
        QTest::newRow("bairro, página")
            << 2 << false << QVariant(false) << S("RelatorioContasAReceber1") + obs << QString();
        QTest::newRow("vendedor") << 3 << false << QVariant() << S("RelatorioContasAReceberVendedores") + obs
                                  << QString();
        // Ordering 1 would normally raise the matrix question. With the summary ticked it is not
        // asked, so the summary takes precedence over the ordering.
        QTest::newRow("resumo") << 1 << true << QVariant() << S("RelatorioContasAReceberResumo") + obs
                                << QString();
    }
    void saidas() {
        QFETCH(int, ordem);
        QFETCH(bool, resumo);
        QFETCH(QVariant, matricial);
        QFETCH(QString, relatorio);
        QFETCH(QString, naListagem);
        auto w = abre();
        // The default period is the single day 05/03/2026, so the whole of March is typed in to
        // reach the six rows expected below.
        w->de->setText(S("01/03/2026"));
        w->ate->setText(S("31/03/2026"));
        w->ordenar_por->button(ordem)->setChecked(true);
        w->CheckResumo->setChecked(resumo);
        const Saida s = confirma(*w, matricial.isValid() ? std::optional<bool>(matricial.toBool())
                                                         : std::optional<bool>());
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        QCOMPARE(s.relatorio, relatorio);
        if (naListagem.isEmpty()) {
            QVERIFY(s.listagem.isEmpty());
        } else {
            // value(0) yields an empty page when there is no listing, so the check fails with a
            // message instead of reading out of range.
            const QString texto = test::paginasListagem(s.listagem).value(0).join(u'\n');
            QVERIFY2(texto.contains(naListagem), qPrintable(texto));
        }
        // The two kinds of run fill different tables: the summary puts its rows in Resumo, the
        // other orderings put theirs in Tabela.
        if (resumo)
            QCOMPARE(w->Resumo.rows(), 2); // CARLA and DAVI, issued in March
        else
            QCOMPARE(w->Tabela.rows(), 6);
    }

    // Cancel in the print dialog prints nothing and runs no page report.
    void listagemCancelada() {
        // The first true answers Yes to the matrix question and the second cancels the print
        // dialog that follows. Cancelling must not fall back to the page report that a No would
        // give.
        auto w = abre();
        const Saida s = confirma(*w, true, true);
        QVERIFY2(s.problemas.isEmpty(), qPrintable(s.problemas));
        QVERIFY(s.listagem.isEmpty());
        QVERIFY(s.relatorio.isEmpty());
    }

    // "Vencidas até hoje" reaches back before the period; the header still shows the dates.
    void vencidas() {
        // The dates stay at the default 05/03/2026, yet customer 2 still brings two rows.
        auto w = abre();
        w->vencidas->setChecked(true);
        w->campoCodigo->codigo->setText(S("2"));
        w->campoCodigo->PropertiesEditValueChanged();
        const Saida s = confirma(*w, false);
        QCOMPARE(s.relatorio, S("RelatorioContasAReceber Período De: 05/03/2026   Até: 05/03/2026"));
        QCOMPARE(w->Tabela.rows(), 2);
    }

    // Test mode is switched on before the path is requested, so that standard locations resolve to
    // Qt's test folders instead of the user's own. Any file left by an earlier run is removed,
    // otherwise the later check that no file exists could fail wrongly.
    void exportacao() {
        QStandardPaths::setTestModeEnabled(true);
        const QString arquivo = ArquivoPlanilhaContasReceber();
        QFile::remove(arquivo);
        QStringList abertos;
        // Records the path instead of starting a spreadsheet program, and returns true to report
        // success. The lambda refers to the local list abertos, so the previous opener, kept in
        // anterior, has to be put back before the function ends.
        const sheet::Opener anterior = sheet::setOpener([&](const QString& p) {
            abertos << p;
            return true;
        });
        auto w = abre();
        // A blank date, also with "Vencidas até hoje".
        w->vencidas->setChecked(true);
        w->ate->clear();
        {
            // Each message has its own block, so one prompt script is finished before the next is
            // set up.
            ScriptedPrompts p;
            p.expect(S("Período Incorreto !"));
            w->cxButton2->click();
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
            // The caption started as "GERAR NO EXCEL" and becomes "Gerar" even when the run is
            // refused. The button must be enabled again, since the same screen is clicked twice
            // more.
            QCOMPARE(w->cxButton2->text(), S("Gerar"));
            QVERIFY(w->cxButton2->isEnabled());
        }
        w->vencidas->setChecked(false);
        // No installment falls in January 2030, so the export reports that and must stop before
        // writing a file.
        w->de->setText(S("01/01/2030"));
        w->ate->setText(S("31/01/2030"));
        {
            ScriptedPrompts p;
            p.expect(S("Nenhum Registro encontrado no periodo Selecionado"));
            w->cxButton2->click();
            QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
            QVERIFY(!QFile::exists(arquivo));
        }
        // The customer and state choices do not apply.
        w->de->setText(S("01/03/2026"));
        w->ate->setText(S("31/03/2026"));
        // Customer 1 and state MG are chosen on purpose: the sheet must still hold the six March
        // rows, including those of CARLA DIAS, whose code is 3.
        w->campoCodigo->codigo->setText(S("1"));
        w->campoCodigo->PropertiesEditValueChanged();
        w->estado->setCurrentText(S("MG"));
        w->estadoExit();
        w->cxButton2->click();
        sheet::setOpener(anterior);
        // Three clicks but a single opening: the blank date and the empty period opened nothing.
        QCOMPARE(abertos, QStringList{arquivo});
        QCOMPARE(w->StatusBar1->currentMessage(), QDir::toNativeSeparators(arquivo));
        QCOMPARE(w->cxButton2->text(), S("Gerar"));
        // The bar is back at 0 once the export ends, while its maximum keeps the number of
        // exported rows, 6.
        QCOMPARE(w->cxProgressBar->value(), 0);
        QCOMPARE(w->cxProgressBar->maximum(), 6);
        const sheet::ReadSheet s = sheet::readSheet(arquivo);
        // Six rows fill sheet rows 7 to 12, so these two checks read the customer name in the
        // first and the last of them.
        QCOMPARE(s.text(7, 3), S("ANA LIMA"));
        QCOMPARE(s.text(12, 3), S("CARLA DIAS"));
        QFile::remove(arquivo);
        QStandardPaths::setTestModeEnabled(false);
    }

    // Goes through the main window's menu item, found by its object name. An empty falha means the
    // screen opened; otherwise it holds the text shown with the failure.
    void itemDoMenu() {
        test::JanelaTeste j;
        const QString falha =
            test::abrePeloMenu(j, S("RelatrioDeContasAReceber1"), FrmRelatorioContasAReceber);
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QVERIFY(j.acao(S("RelatrioDeContasAReceber1"))->isEnabled());
    }
};

// Supplies main() with the application object that widgets need. The class is declared in a .cpp,
// so its moc output has to be included after it.
QTEST_MAIN(TstFrmRelatorioContasReceber)
#include "tst_frmrelatoriocontasreceber.moc"
