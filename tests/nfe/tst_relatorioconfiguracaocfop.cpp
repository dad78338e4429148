// The tax-profile report: the screen's CFOP typed, looked up or not found, and the landscape
// report written through the output dialog's PDF choice, its text (pdftotext) against golden
// files.

#include "nfe/uFrmRelatorioConfiguracaocfop.h"
#include "platform/report/Render.h"
#include "tests/support/ConstrutoresFiscais.h"
#include "tests/support/Golden.h"
#include "tests/support/PdfTools.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tulvar;

namespace {
// Captions and descriptions contain accents, as in "SAÍDA", and need UTF-8 decoding to compare
// equal.
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// init() stores two profiles, replaces the output dialog with a fixed answer and opens the screen;
// the tests then work that one window. relatorio() follows the path from the typed CFOP to the
// finished PDF, which is checked for page size, overlapping words and text. The output chooser is
// global to the program, so cleanup() has to take it out again.
class TstRelatorioConfiguracaoCfop : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    // Lives as long as the test object, so every test and data row writes to the same path inside
    // it.
    QTemporaryDir pasta;
    QString pdf;
    // Counts how often the screen asked for an output; init() sets it back to zero for each data
    // row.
    int saidas = 0;
    QPointer<TFrmRelatorioConfiguracaocfop> w;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        test::DadosPerfilFiscal a;
        a.descricaoCfop = S("VENDA TRIBUTADA DENTRO DO ESTADO");
        a.descricaoIcms = S("000 - TRIBUTADO INTEGRALMENTE");
        a.descricaoIpi = S("50 - SAÍDA TRIBUTADA");
        a.descricaoPis = S("01 - OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA BÁSICA");
        a.descricaoCofins = S("01 - OPERAÇÃO TRIBUTÁVEL COM ALÍQUOTA BÁSICA");
        a.icms = S("18.00");
        a.ipi = S("5.00");
        a.pis = S("1.65");
        a.cofins = S("7.60");
        a.reducao = S("33.33");
        test::CriaPerfilFiscal(*c, 5102, a);
        test::DadosPerfilFiscal b;
        b.descricaoCfop = S("VENDA COM SUBSTITUICAO TRIBUTARIA");
        // By far the longest description of the two profiles, and so the likeliest to run into its
        // neighbours when words are checked for overlap.
        b.descricaoIcms =
            S("201 - TRIBUTADA PELO SIMPLES NACIONAL COM PERMISSÃO DE CRÉDITO E COM COBRANÇA DO "
              "ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA");
        b.porcSubst = S("40.00");
        b.icmsSubst = S("12.50");
        b.pCredsn = S("2.56");
        test::CriaPerfilFiscal(*c, 5405, b);
        saidas = 0;
        pdf = pasta.filePath(S("perfis.pdf"));
        // Without this, a PDF left by an earlier row could pass the checks although the current
        // row wrote nothing.
        QFile::remove(pdf);
        // Stands in for the output dialog and answers at once with a file destination, so no modal
        // window stops the test. It captures this object, and must not stay installed after the
        // test.
        report::setOutputChooser([this](const report::Report&, QWidget*) {
            ++saidas;
            report::OutputChoice o;
            o.destination = report::Destination::File;
            o.fileName = pdf;
            return std::optional<report::OutputChoice>(o);
        });
        w = new TFrmRelatorioConfiguracaocfop(nullptr, c);
        w->NomeEmpresa = S("MERCADO SOL LTDA");
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // The pointer is already null when a test closed the window itself, as fecha() does. The order
    // matters: the window is closed and really destroyed first, and only then do the chooser and
    // the database behind it go.
    void cleanup() {
        if (w)
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        report::setOutputChooser({});
        tdb.reset();
    }

    // The CFOP typed and left with Return: found, its first profile's description; not found,
    // both fields emptied and the focus back. Confirmed, one CFOP's profiles or every profile
    // are reported, on landscape pages.
    void relatorio_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("golden");
        QTest::newRow("um cfop") << "5405"
                                 << ""
                                 << "VENDA COM SUBSTITUICAO TRIBUTARIA"
                                 << "perfis_5405.txt";
        QTest::newRow("todos") << ""
                               << ""
                               << "TODOS"
                               << "perfis_todos.txt";
        QTest::newRow("não encontrado") << "7777" << S("Cfop não Encontrado!") << ""
                                        << "perfis_todos.txt";
    }
    void relatorio() {
        QFETCH(QString, digitado);
        QFETCH(QString, aviso);
        QFETCH(QString, descricao);
        QFETCH(QString, golden);
        QCOMPARE(w->windowTitle(), S("Relatório de Configuração de CFOP"));
        QCOMPARE(w->Descricao->text(), S("TODOS"));
        QCOMPARE(QApplication::focusWidget(), w->CFOP);
        test::ScriptedPrompts p;
        if (!aviso.isEmpty())
            p.expect(aviso);
        if (!digitado.isEmpty()) {
            QTest::keyClicks(w->CFOP, digitado);
            QTest::keyClick(w->CFOP, Qt::Key_Return);
        }
        CONFERE(p);
        QCOMPARE(w->Descricao->text(), descricao);
        if (!aviso.isEmpty()) {
            QCOMPARE(w->CFOP->text(), QString());
            // Return would normally move on; after the message the focus has to be back on the
            // CFOP, ready for another try.
            QCOMPARE(QApplication::focusWidget(), w->CFOP);
        }
        QTest::mouseClick(w->Confirmar, Qt::LeftButton);
        // One confirmation must ask for the output exactly once, neither skipping the report nor
        // producing it twice.
        QCOMPARE(saidas, 1);
        const QStringList paginas = test::pdfPages(pdf);
        QVERIFY(!paginas.isEmpty());
        // The 1 mm tolerance absorbs page sizes held in whole points: 842 points are about 297.04
        // mm and 595 points about 209.90 mm.
        for (const QSizeF& s : test::pdfPageSizesMm(pdf))
            QVERIFY2(qAbs(s.width() - 297) < 1 && qAbs(s.height() - 210) < 1, "landscape A4");
        // Words printed over each other can still be extracted as correct text, so the golden
        // comparison alone might not reveal them.
        QVERIFY2(test::overlappingWords(test::pdfWords(pdf)).isEmpty(),
                 qPrintable(test::overlappingWords(test::pdfWords(pdf)).join(S("; "))));
        // Pages are joined by a form feed, so a line that moves to another page changes the text
        // even when its words stay the same.
        TULVAR_COMPARE_GOLDEN(test::pdfLayoutPages(pdf).join(u'\f').toUtf8(), golden);
    }

    // The lookup lists the profiles by CFOP and fills both fields.
    void pesquisa() {
        QString titulo;
        QVERIFY(test::naPesquisa([&] { w->CFOPBotao->click(); },
                                 [&](TFrmPesquisaComum& j) {
                                     titulo = j.windowTitle();
                                     // "VENDA COM" matches only the second profile, as the first
                                     // one begins with "VENDA TRIBUTADA"; confirming therefore has
                                     // to bring back 5405.
                                     QTest::keyClicks(j.ChavePesquisa, S("VENDA COM"));
                                     j.confirmar->click();
                                 }));
        // Here the title has no trailing blank, unlike the lookup title expected from the rules
        // screen.
        QCOMPARE(titulo, S("Pesquisa De CFOP"));
        QCOMPARE(w->CFOP->text(), S("5405"));
        QCOMPARE(w->Descricao->text(), S("VENDA COM SUBSTITUICAO TRIBUTARIA"));
    }

    // "C&ancelar" and Esc close the screen.
    void fecha() {
        QTest::keyClick(w->CFOP, Qt::Key_Escape);
        // Waits for the window to be destroyed, not merely hidden, since only destruction clears
        // the pointer.
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(TstRelatorioConfiguracaoCfop)
#include "tst_relatorioconfiguracaocfop.moc"
