// The two commission screens offscreen: their menu items, the failure table's messages, the
// status bar of the code box, and the matrix choice (Yes only the listing, No only the report).

#include "parties/CampoCodigoNome.h"
#include "parties/TelasEtiquetasComissoes.h"
#include "parties/uFrmRelatorioComissoesDescriminado.h"
#include "parties/uFrmRelatorioComissoesNaoDescriminado.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "shell/RegistroTelas.h"
#include "tests/parties/Comissoes.h"
#include "tests/support/PaperFile.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
const QString kMatricial = QStringLiteral("Deseja Imprimir Na Impressora Matricial ?");
}

// The commission rows are loaded once and shared, while each case starts with no caught reports
// and a fixed clock. The two ways out are watched separately: Executa catches the page report in
// memory, and a PaperFile named "Matricial" catches the listing. A case can therefore show that
// one was produced and the other was not.
class TstFrmComissoes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Holds dumps rather than reports, since Executa only receives the report by reference for the
    // length of the call.
    QList<report::PageDump> relatorios;

    db::Connection& c() { return db->conn(); }
    // Sets what the screen needs before it can confirm: the company name printed in the heading,
    // the listing printer's name and the function that takes the finished report. The caller
    // deletes the screen.
    template <class T> T* abre() {
        auto* f = new T(nullptr, &c());
        f->NomeEmpresa = QStringLiteral("LOJA DO BAIRRO LTDA");
        f->Impressora.setPrinterName(QStringLiteral("Matricial"));
        f->Executa = [this](report::Report& r) { relatorios << r.dump(); };
        f->show();
        return f;
    }

private Q_SLOTS:
    void initTestCase() {
        db = std::make_unique<TestDatabase>();
        // init() does not load this again, so a case that changed commission rows would affect the
        // cases after it.
        fixtureComissoes(c());
    }
    void cleanupTestCase() { db.reset(); }
    void init() {
        relatorios.clear();
        // Whatever reads Clock sees the same instant on each run; the day lies inside the December
        // period the cases ask for.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(14, 7, 9)));
    }
    // Qt Test calls this after a failed case as well, so the fixed time does not outlast the case
    // that set it.
    void cleanup() { Clock::release(); }

    void itensDoMenu() {
        // Both items must be absent first, which proves that the call below adds them. An earlier
        // case that registered the screens would break this one.
        for (const char* item : {"RelatrioDeComissesNoDescriminado1", "RelatrioDeComisses1"})
            QVERIFY2(!ItemRegistrado(QString::fromLatin1(item)), item);
        RegistraTelasEtiquetasComissoes();
        for (const char* item : {"RelatrioDeComissesNoDescriminado1", "RelatrioDeComisses1"})
            QVERIFY2(ItemRegistrado(QString::fromLatin1(item)), item);
    }

    void resumoPeriodoIncorreto() {
        QPointer f = abre<TFrmRelatorioComissoesNaoDescriminado>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Relatório De Comissões Não Descriminado"));
        // Only the start is filled. The period message is the single prompt in the script, so the
        // matrix question must not be reached.
        f->de->setText(QStringLiteral("01/12/2026"));
        ScriptedPrompts prompts;
        prompts.expect(QStringLiteral("Período Incorreto !"));
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QVERIFY(relatorios.isEmpty());
        delete f;
    }

    void resumoMatricialOuPagina_data() {
        QTest::addColumn<bool>("matricial");
        QTest::newRow("Sim") << true;
        QTest::newRow("Não") << false;
    }
    void resumoMatricialOuPagina() {
        QFETCH(bool, matricial);
        PaperFile paper(QStringLiteral("Matricial"));
        QPointer f = abre<TFrmRelatorioComissoesNaoDescriminado>();
        f->de->setText(QStringLiteral("01/12/2026"));
        f->ate->setText(QStringLiteral("31/12/2026"));
        ScriptedPrompts prompts;
        // The same steps run for both rows; only this answer differs.
        prompts.expect(kMatricial, matricial ? PromptAnswer::Yes : PromptAnswer::No);
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        // One comparison covers both answers: the seller's name must be on the listing after Yes
        // and missing from it after No. The next line asks the reverse of the page report, so
        // neither answer can produce both.
        QCOMPARE(paper.bytes().contains("CARLOS SEM VENDAS"), matricial);
        QCOMPARE(relatorios.size(), matricial ? 0 : 1);
        if (!matricial) {
            // The size check above returns on failure, so the first report exists here.
            const QStringList l = relatorios[0].lines();
            QVERIFY(l.contains(QStringLiteral("LOJA DO BAIRRO LTDA")));
            QVERIFY(l.contains(QStringLiteral("Relatório De Comissões Não Descriminado")));
            QVERIFY(l.contains(QStringLiteral("Período De: 01/12/2026   Até: 31/12/2026")));
        }
        delete f;
    }

    void detalhadoMensagens() {
        QPointer f = abre<TFrmRelatorioComissoesDescriminado>();
        QCOMPARE(f->windowTitle(), QStringLiteral("Relatório De Comissões Descriminado"));
        QVERIFY(!f->validaestornos->isChecked());
        {
            ScriptedPrompts prompts;
            // Code and period are both missing, and only the code is complained about, so the code
            // is checked first.
            prompts.expect(QStringLiteral("Codigo Não Informado !"));
            f->confirmarClick();
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        {
            ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Código Não Encontrado !"));
            // An unknown code is refused at lookup, before any confirming, and the box is emptied
            // so that it cannot be used by mistake.
            f->campoCodigo->codigo->setText(QStringLiteral("99"));
            f->campoCodigo->PropertiesEditValueChanged();
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
            QVERIFY(f->campoCodigo->codigo->text().isEmpty());
        }
        f->campoCodigo->codigo->setText(QStringLiteral("2"));
        f->campoCodigo->PropertiesEditValueChanged();
        QCOMPARE(f->campoCodigo->nome->text(), QStringLiteral("BETO VENDEDOR"));
        {
            ScriptedPrompts prompts;
            // With code 2 found, the same click now gets as far as the period, which is still
            // empty.
            prompts.expect(QStringLiteral("Período Incorreto !"));
            f->confirmarClick();
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        delete f;
    }

    void barraDeStatus() {
        QPointer f = abre<TFrmRelatorioComissoesDescriminado>();
        // A widget receives focus only in an active window, so the hint would not appear without
        // this.
        f->activateWindow();
        f->campoCodigo->codigo->setFocus();
        // Activation and focus arrive through the event loop, hence the repeated try instead of a
        // single comparison.
        QTRY_COMPARE(f->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        f->de->setFocus();
        QTRY_COMPARE(f->StatusBar1->currentMessage(), QString());
        delete f;
    }

    // The validation's totals reach the page report; No prints nothing on the listing printer.
    void detalhadoValidado() {
        // Created even though nothing should be printed, so that the empty listing can be
        // verified.
        PaperFile paper(QStringLiteral("Matricial"));
        QPointer f = abre<TFrmRelatorioComissoesDescriminado>();
        f->campoCodigo->codigo->setText(QStringLiteral("2"));
        f->campoCodigo->PropertiesEditValueChanged();
        f->de->setText(QStringLiteral("01/12/2026"));
        f->ate->setText(QStringLiteral("31/12/2026"));
        // The box starts unchecked, as detalhadoMensagens() verifies, so the validation has to be
        // asked for.
        f->validaestornos->setChecked(true);
        ScriptedPrompts prompts;
        prompts.expect(kMatricial, PromptAnswer::No);
        f->confirmarClick();
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QVERIFY(paper.bytes().isEmpty());
        QCOMPARE(relatorios.size(), 1);
        const QString texto = relatorios[0].lines().join(u'\n');
        // The amounts belong together: 65,00 + 60,00 = 125,00. They are sought in the joined
        // lines, wherever the layout places them.
        QVERIFY(texto.contains(QStringLiteral("65,00")));
        QVERIFY(texto.contains(QStringLiteral("60,00")));
        QVERIFY(texto.contains(QStringLiteral("125,00")));
        delete f;
    }
};

QTEST_MAIN(TstFrmComissoes)
#include "tst_frmcomissoes.moc"
