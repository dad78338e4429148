// The statement and the inventory book screens offscreen, worked by clicks and keys: the code box
// and its messages, the period, the dot-matrix question both ways, the focus afterwards.

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "shell/RegistroTelas.h"
#include "stock/TelasEstoque.h"
#include "stock/uFrmExtratoProdutos.h"
#include "stock/uFrmRelatorioRegistroInventario.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/PaperFile.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// The fixed clock, the sale's issue date and the screen's default period all fall on this day, so
// the literal "10/03/2026" in the tests must change with it.
const QDate kHoje(2026, 3, 10);
// confirma compares prompt texts with this one to pick the answer, so it has to match the screen's
// question to the letter.
const QString kMatricial = QStringLiteral("Deseja Imprimir Na Impressora Matricial ?");
} // namespace

// The database is filled once in initTestCase and no test inserts rows of its own, so the expected
// figures hold whatever the order of the tests.
class TstFrmExtratoInventario : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Filled by the Executa callbacks and emptied by init before each test and data row, so
    // relatorios[0] belongs to the running test.
    QList<report::PageDump> relatorios;
    db::Connection& c() { return tdb->conn(); }

    // The click has to come first, because the text and the Tab go to whichever widget has the
    // focus. Callers rely on the code's lookup, or its refusal, being done on return.
    void digita(QLineEdit* e, const QString& texto) {
        QTest::mouseClick(e, Qt::LeftButton);
        SubstituiNoFoco(texto, false);
        TeclaNoFoco(Qt::Key_Tab);
    }
    // The prompts are scripted before the click that raises them. The matricial answer goes only
    // to the dot-matrix question; other texts get Ok. A failed check returns from this helper, not
    // from the calling test.
    void confirma(QPushButton* b, const QStringList& textos, PromptAnswer matricial = PromptAnswer::No) {
        ScriptedPrompts prompts;
        for (const QString& t : textos)
            prompts.expect(t, t == kMatricial ? matricial : PromptAnswer::Ok);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(14, 7, 9)));
        // Detail tables are emptied before their headers, and products last, so no row is left
        // pointing at a deleted one. Leftover movements would alter the expected totals.
        for (const char* t : {"entrad2", "entrad1", "vendas2", "vendas1", "produtos_estoque", "produtos"})
            c().exec(S("delete from ") + S(t));
        // Stock 5 at cost 30 gives the 150,00 that livro expects.
        InsereProduto(c(), 1, S("CAMISETA"), {{S("estoque"), V("5")}, {S("custo"), V("30")}});
        const qint64 n =
            InsereLinha(c(), S("vendas1"), {{S("emissao"), kHoje}, {S("lancado"), S("S")}}, S("numero"));
        // This is the only movement, tied to its header by n: 1.5 units for 45 become "1,50 45,00"
        // in the statement, while its other two figures stay 0,00.
        InsereLinha(
            c(), S("vendas2"),
            {{S("numero"), n}, {S("codigo_produto"), 1}, {S("qtd"), V("1.5")}, {S("valor_total"), V("45")}});
    }
    void cleanupTestCase() { Clock::release(); }
    void init() { relatorios.clear(); }

    void extratoMensagens_data() {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QStringList>("textos");
        // Each row spoils a single field and keeps the other valid, so just one message is
        // expected.
        QTest::newRow("sem codigo") << ""
                                    << "10/03/2026" << QStringList{"Codigo Não Informado !"};
        QTest::newRow("sem de") << "1"
                                << "" << QStringList{"Período Incorreto !"};
    }
    void extratoMensagens() {
        QFETCH(QString, codigo);
        QFETCH(QString, de);
        QFETCH(QStringList, textos);
        TFrmExtratoProdutos f(nullptr, &c());
        f.Executa = [this](report::Report& r) { relatorios << r.dump(); };
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // An empty code leaves the field untouched, but the date is typed even when blank, since
        // the screen opens with today's date in it.
        if (!codigo.isEmpty())
            digita(f.produto->codigo, codigo);
        digita(f.de, de);
        confirma(f.Confirmar, textos);
        QVERIFY(relatorios.isEmpty());
    }

    // A code typed shows the name; an unknown one is refused; both outputs; the focus back on the
    // code.
    void extrato() {
        TFrmExtratoProdutos f(nullptr, &c());
        f.NomeEmpresa = S("LOJA DO BAIRRO");
        f.Executa = [this](report::Report& r) { relatorios << r.dump(); };
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), S("Extrato De Produtos"));
        QCOMPARE(f.de->text(), S("10/03/2026"));
        QTest::mouseClick(f.produto->codigo, Qt::LeftButton);
        QCOMPARE(f.StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        {
            // The inner block ends this script before confirma sets up its own.
            ScriptedPrompts prompts;
            prompts.expect(S("Código Não Encontrado !"));
            digita(f.produto->codigo, S("9"));
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        QCOMPARE(f.produto->nome->text(), QString());
        digita(f.produto->codigo, S("1"));
        QCOMPARE(f.produto->nome->text(), S("CAMISETA"));
        confirma(f.Confirmar, {kMatricial});
        QCOMPARE(relatorios.size(), 1);
        const QStringList l = relatorios[0].lines();
        QVERIFY2(l.contains(S("Produto CAMISETA")), qPrintable(l.join(u'\n')));
        QVERIFY(l.contains(S("Período De: 10/03/2026   Até: 10/03/2026")));
        QVERIFY(l.contains(S("0,00 0,00 1,50 45,00")));
        QCOMPARE(f.focusWidget(), f.produto->codigo);
        // The paper and the form's printer must share the name, and both be ready before Yes is
        // answered, for the bytes to be captured here.
        PaperFile paper(S("Matricial"));
        f.Impressora.setPrinterName(S("Matricial"));
        confirma(f.Confirmar, {kMatricial}, PromptAnswer::Yes);
        const QList<QStringList> p = paginasListagem(paper.bytes());
        // Twelfth line of the first page; the spaces are compared too, so a changed column width
        // fails here.
        QCOMPARE(p[0][11], S("          0,00           0,00           1,50          45,00"));
    }

    void livro() {
        TFrmRelatorioRegistroInventario f(nullptr, &c());
        f.Executa = [this](report::Report& r) { relatorios << r.dump(); };
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QCOMPARE(f.windowTitle(), S("Registro de Inventário"));
        QCOMPARE(f.Ordem->checkedButton()->text(), S("Código"));
        confirma(f.Confirmar, {kMatricial});
        QVERIFY(relatorios[0].lines().contains(S("1 CAMISETA UN 5,00 30,00 150,00")));
        QCOMPARE(f.focusWidget(), f.Ordem->checkedButton());
    }

    void registro() {
        RegistraTelasEstoque();
        // The keys must match the registered spelling exactly, missing letters included. Each
        // entry is removed once found, leaving none of the two behind.
        for (const char* item : {"ExtratoDeProdutos1", "RelatrioRegistrodeInventrio1"}) {
            QVERIFY(ItemRegistrado(S(item)));
            RemoveRegistro(S(item));
        }
    }
};

QTEST_MAIN(TstFrmExtratoInventario)
#include "tst_frmextratoinventario.moc"
