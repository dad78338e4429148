// The listing import screen worked as a clerk does, opened from its menu item: the path typed or
// chosen through the button, "Importar" clicked, the answers to its questions, and a line ticked
// "Conferido" with the keyboard; a malformed listing stores nothing.

#include "payables/ModeloGradeImediata.h"
#include "payables/TelasPagar.h"
#include "payables/uFrmImportaArqBoletos.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ArquivoTeste.h"
#include "tests/support/ListagemBoletosTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/VendaTrabalho.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::payables;
using ui::PromptAnswer;

namespace {

// Runs the import screen end to end against a real connection and compares both the grid and the
// importacao_boletos table. init() builds a new window and seeds one checked and one unchecked
// row, and each test then writes a listing into the shared temporary folder and opens the screen
// through abre(), which replaces the file chooser. From there the tests act only through clicks
// and keys, with the expected questions scripted before the action that raises them. The steps
// inside a test build on each other: focus, path text and stored rows left by one step are the
// start of the next.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

class TstFrmImportaArqBoletos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::JanelaTeste> j;
    // Borrowed from j, so it is valid only between init() and cleanup().
    db::Connection* c = nullptr;
    // One folder serves all the tests of the class, so each listing needs its own file name.
    // QTemporaryDir removes it at the end.
    QTemporaryDir pasta;

    // Returns a QPointer because the tests wait for it to turn null as proof that the screen was
    // destroyed after closing. The checks sit in a lambda since QVERIFY expands to a plain return,
    // which does not compile in a function that returns a value. The chooser captures the path by
    // copy, as it is called long after this function has ended.
    QPointer<TFrmImportaArqBoletos> abre(const QString& escolhido = QString()) {
        test::MostraAtiva(j->f());
        j->acao(S("ImportaoparaConferencia1"))->trigger();
        QPointer<TFrmImportaArqBoletos> t = FrmImportaArqBoletos;
        [&] {
            QVERIFY(t);
            QVERIFY(qobject_cast<QMdiSubWindow*>(t->parentWidget()));
        }();
        t->EscolheArquivo = [escolhido](QWidget*) { return escolhido; };
        return t;
    }
    QString grava(const QString& nome, const QByteArray& conteudo) {
        return test::GravaArquivo(pasta.path(), nome, conteudo);
    }
    // Flattens each grid row to one string with cells joined by "|", so a whole grid is compared
    // at once. Column 6 holds a check state instead of text and is written as "[x]" or "[ ]"; an
    // unchecked row with only a name and a value reads "|A CONFERIR||7,00|||[ ]".
    QStringList grade(TFrmImportaArqBoletos& t) {
        QStringList l;
        const QAbstractItemModel* m = t.grade->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cel;
            for (int k = 0; k < m->columnCount(); ++k)
                cel << (k == 6 ? (m->index(i, k).data(Qt::CheckStateRole).toInt() == Qt::Checked ? S("[x]")
                                                                                                 : S("[ ]"))
                               : m->index(i, k).data().toString());
            l << cel.join(u'|');
        }
        return l;
    }
    // The two payments differ on purpose: the name ending in 000123 is expected in the grid with
    // client code 123, while BIA LIMA has no number and must raise the question about a client
    // without code.
    static QStringList pagamentos() {
        return {test::LinhaListagem(S("237"), S("05/01/2027"), S("ANA SOUZA 000123"), S("12/01/2027"),
                                    S("100,00"), S("102,50")),
                test::LinhaListagem(S("237"), S("06/01/2027"), S("BIA LIMA"), S("13/01/2027"), S("80,50"),
                                    S("80,50"))};
    }

private Q_SLOTS:
    void initTestCase() { RegistraTelasPagar(); }
    void init() {
        j = std::make_unique<test::JanelaTeste>();
        c = &j->c();
        // The checked row must stay out of the grid and the unchecked one must show. Both count in
        // the table total checked later.
        c->exec(S("INSERT INTO importacao_boletos (codigo_banco, nome_cliente, valor, conferido) VALUES "
                  "(1, 'JA CONFERIDO', 5, true), (1, 'A CONFERIR', 7, false)"));
    }
    void cleanup() { j.reset(); }

    void importaEConfere() {
        const QString arquivo = grava(S("pagos.txt"), test::ListagemBoletos(pagamentos()));
        auto t = abre(arquivo);
        QCOMPARE(t->windowTitle(), S("Importação de Arquivo de Boletos"));
        QCOMPARE(grade(*t), (QStringList{S("|A CONFERIR||7,00|||[ ]")}));
        {
            // With the path still empty, the click must ask for a file and leave the focus in the
            // path box. The next step types without clicking anywhere, so it depends on that
            // focus.
            test::ScriptedPrompts p;
            p.expect(S("Selecione o arquivo que deseja importar!"));
            QTest::mouseClick(t->btnImportar, Qt::LeftButton);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), t->arquivo);
        }
        {
            test::DigitaNoFoco(pasta.filePath(S("outro.txt")));
            test::ScriptedPrompts p;
            p.expect(S("Arquivo não encontrado no caminho especificado!"));
            QTest::mouseClick(t->btnImportar, Qt::LeftButton);
            CONFERE(p);
        }
        // The chosen path must replace the missing one typed before, otherwise the import below
        // would fail on outro.txt.
        QTest::mouseClick(t->btnArquivo, Qt::LeftButton);
        QCOMPARE(t->arquivo->text(), arquivo);
        {
            test::ScriptedPrompts p;
            p.expect(S("Existe um Cliente sem Código no Arquivo"));
            p.expect(S("Arquivo importado êxito"));
            QTest::mouseClick(t->btnImportar, Qt::LeftButton);
            CONFERE(p);
        }
        // The imported lines follow the row that was already pending, so row 0 is still A CONFERIR
        // when it is ticked further down.
        QCOMPARE(grade(*t), (QStringList{S("|A CONFERIR||7,00|||[ ]"),
                                         S("123|ANA SOUZA 000123|05/01/2027|100,00|12/01/2027|102,50|[ ]"),
                                         S("|BIA LIMA|06/01/2027|80,50|13/01/2027|80,50|[ ]")}));
        {
            // The same file again: asked first, and No stores nothing.
            test::ScriptedPrompts p;
            p.expect(S("2 dos 2 pagamentos deste arquivo já foram importados antes. Deseja importar o "
                       "arquivo assim "
                       "mesmo?"),
                     PromptAnswer::No);
            QTest::mouseClick(t->btnImportar, Qt::LeftButton);
            CONFERE(p);
        }
        // Two seeded rows plus two imported ones make 4; a second import would have made 6.
        QCOMPARE(c->exec(S("SELECT count(*) FROM importacao_boletos")).integer(0, 0),
                 std::optional<qint64>(4));
        // "Conferido" ticked on the first line with the space bar, stored at once.
        t->grade->setFocus();
        // The space bar acts on the current cell, so the index must be the check column of row 0
        // and the grid must hold the focus first.
        t->grade->setCurrentIndex(t->grade->model()->index(0, 6));
        test::TeclaNoFoco(Qt::Key_Space);
        QCOMPARE(test::LinhasConsulta(
                     *c, S("SELECT conferido FROM importacao_boletos WHERE nome_cliente = 'A CONFERIR'")),
                 QStringList{S("t")});
        test::TeclaNoFoco(Qt::Key_Escape);
        // The screen is destroyed through the event loop, so its end is awaited instead of checked
        // at once.
        QTRY_VERIFY(t.isNull());
        auto de_novo = abre();
        // Three rows were pending and one is now checked, so a fresh load shows 2. This proves
        // that the grid is filtered by the stored value and not by what the old screen held.
        QCOMPARE(grade(*de_novo).size(), 2);
        de_novo->close();
        QTRY_VERIFY(de_novo.isNull());
    }

    void listagemInvalidaNaoGravaNada() {
        QStringList p = pagamentos();
        // Month 13 makes the date impossible. The bad line goes between two good ones, so a
        // payment read before the error would show up in the table if it were kept.
        p.insert(1, test::LinhaListagem(S("237"), S("07/01/2027"), S("CAIO"), S("14/13/2027"), S("1,00"),
                                        S("1,00")));
        auto t = abre(grava(S("ruim.txt"), test::ListagemBoletos(p)));
        QTest::mouseClick(t->btnArquivo, Qt::LeftButton);
        // Taken after the file is chosen and just before the import, so the comparison covers only
        // what the click does.
        const QString antes = test::RetratoTabelas(*c, {S("importacao_boletos")});
        test::ScriptedPrompts prompts;
        // The 13 counts lines of the listing and not payments, as the bad payment is only the
        // second of three. A change to the layout that ListagemBoletos writes would move this
        // number.
        prompts.expectContaining(
            S("a linha 13 não pôde ser lida (o pagamento \"14/13/2027\" não é uma data)"));
        QTest::mouseClick(t->btnImportar, Qt::LeftButton);
        CONFERE(prompts);
        QCOMPARE(test::RetratoTabelas(*c, {S("importacao_boletos")}), antes);
        t->close();
        QTRY_VERIFY(t.isNull());
    }
};

QTEST_MAIN(TstFrmImportaArqBoletos)
#include "tst_frmimportaarqboletos.moc"
