// The stock history and the stock snapshot screens offscreen, worked by clicks and keys: the
// history's filters, the grid on the newest change, a coupon typed and saved on leaving the row
// or refused, the dates remembered between openings; the snapshot saved twice with its question,
// its failure shown instead of the success, and the workbook of a chosen date.

#include "parties/CampoCodigoNome.h"
#include "platform/core/Clock.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/Show.h"
#include "platform/ui/ResultModel.h"
#include "shell/RegistroTelas.h"
#include "stock/InventarioPeriodico.h"
#include "stock/TelasEstoque.h"
#include "stock/uFrmEstoqueProdutos.h"
#include "stock/uFrmHistoricoEstoque.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// The day the clock is pinned to, and the base of every relative date below: minus 9 days is
// 01/03/2026, minus 5 is 05/03/2026 and minus 30 is 08/02/2026. Changing it means changing the
// date texts typed and compared in the slots as well.
const QDate kHoje(2026, 3, 10);
const QString kSucesso = QStringLiteral("Processo Concluido Com Sucesso!");
// Besides being the expected text, this is the key clica compares against to decide which box gets
// the caller's answer, so it has to match the screen's question to the letter, line break
// included.
const QString kSubstitui =
    QString::fromUtf8("Inventário já Gerado para data Selecionada\r\nDeseja Substituí-lo?");
} // namespace

// One database and one settings folder serve all the slots. initTestCase seeds products 1 and 2
// and empties the snapshot table, and inventario counts on exactly that state. historico clears
// the change log for itself, so its row numbers do not depend on what ran before. Each slot opens
// its own screen, drives it through the helpers here, and then checks the widgets and the tables
// side by side.
class TstFrmHistoricoInventario : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Stands in for the user's settings folder through XDG_CONFIG_HOME, so remembered dates are
    // written to a temporary directory that goes away with the test object.
    QTemporaryDir config;
    db::Connection& c() { return tdb->conn(); }

    // Works on whatever holds the focus after the click, so the field must be visible and enabled.
    // The closing Tab makes the field lose focus, which is when a typed code or date takes effect.
    void digita(QLineEdit* e, const QString& texto) {
        QTest::mouseClick(e, Qt::LeftButton);
        SubstituiNoFoco(texto, false);
        TeclaNoFoco(Qt::Key_Tab);
    }
    // The expected boxes are queued before the click because the click does not return until the
    // screen has dealt with them. `resposta` goes only to the replace question; any other text is
    // answered Ok. A failed check here returns from this helper alone, and the calling slot goes
    // on to its next line.
    void clica(QWidget* w, const QStringList& textos = {}, PromptAnswer resposta = PromptAnswer::Ok) {
        ScriptedPrompts prompts;
        for (const QString& t : textos)
            prompts.expect(t, t == kSubstitui ? resposta : PromptAnswer::Ok);
        QTest::mouseClick(w, Qt::LeftButton);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
    }
    // The lancamento of each row of the grid, in order.
    static QList<qint64> Lancamentos(TFrmHistoricoEstoque& f) {
        // All rows are fetched first so that rowCount covers the whole result and not only a
        // loaded part of it.
        f.Produtos->fetchAll();
        QList<qint64> l;
        for (int i = 0; i < f.Produtos->rowCount(); ++i)
            l << *f.Produtos->integer(i, f.Produtos->fieldIndex(S("lancamento")));
        return l;
    }
    // Returns the generated lancamento, which the slots use to identify the row. Names and reasons
    // go in with lower case letters on purpose, since the grid is expected to show them in
    // capitals, and cupom is left out so that the row starts without one.
    qint64 log(qint64 produto, const QDate& d, const char* motivo) {
        return InsereLinha(c(), S("produtos_estoque"),
                           {{S("codigo_produto"), produto},
                            {S("nome_produto"), S("camiseta")},
                            {S("un"), S("un")},
                            {S("data"), d},
                            {S("qtd_antiga"), V("1234.5")},
                            {S("qtd_nova"), V("1236")},
                            {S("motivo"), S(motivo)},
                            {S("nome_usuario"), S(" admin Caixa: 1")}},
                           S("lancamento"));
    }
    // Clicks the coupon cell of `linha` and types `texto` into it.
    static void digitaCupom(TFrmHistoricoEstoque& f, int linha, const QString& texto) {
        const QModelIndex i = f.cxGrid1->model()->index(linha, 9);
        // Scrolling comes before visualRect, because the click needs a point that lies inside the
        // viewport. With an empty `texto` nothing is typed and the call only makes the coupon cell
        // current.
        f.cxGrid1->scrollTo(i);
        QTest::mouseClick(f.cxGrid1->viewport(), Qt::LeftButton, {}, f.cxGrid1->visualRect(i).center());
        DigitaNoFoco(texto);
    }

private Q_SLOTS:
    void initTestCase() {
        // Set before any screen is built, so that no opening reads or writes the real settings of
        // whoever runs the test.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        tdb = std::make_unique<TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(14, 7, 9)));
        for (const char* t : {"inventario_periodico", "produtos_estoque", "produtos"})
            c().exec(S("delete from ") + S(t));
        InsereProduto(c(), 1, S("CAMISETA"), {{S("estoque"), V("5")}, {S("custo"), V("30")}});
        InsereProduto(c(), 2, S("BONE"), {{S("custo"), V("12")}});
    }
    void cleanupTestCase() { Clock::release(); }

    void registro() {
        RegistraTelasEstoque();
        QVERIFY(ItemRegistrado(S("HistricodoEstoque1")));
        QVERIFY(ItemRegistrado(S("SalvaEstoqueAtual1")));
    }

    // Filters typed, Carregar, the grid's texts and the newest row selected; a coupon typed and
    // saved when the cursor leaves the row; a bad one refused.
    void historico() {
        c().exec(S("delete from produtos_estoque"));
        // Three changes on 1, 5 and 10 March, for products 1, 2 and 1. That spread lets each
        // filter below give a different list: all three, a and d by product, a and b by period.
        const qint64 a = log(1, kHoje.addDays(-9), "Inclusao Entradas");
        const qint64 b = log(2, kHoje.addDays(-5), "Inclusao Condicional");
        const qint64 d = log(1, kHoje, "Estorno de Entrada");
        auto* f = new TFrmHistoricoEstoque(nullptr, &c());
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->windowTitle(), S("Histórico do Estoque"));
        QCOMPARE(f->produto->nome->text(), S("TODOS"));
        QCOMPARE(f->Produtos->rowCount(), 0);
        digita(f->Ini, S("01/03/2026"));
        digita(f->Fim, QString());
        // Enter goes through the dates to Carregar, and presses it
        f->Ini->setFocus();
        TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->Fim);
        TeclaNoFoco(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f->cxButton1);
        TeclaNoFoco(Qt::Key_Return);
        QTRY_COMPARE(Lancamentos(*f), (QList<qint64>{a, b, d})); // one date: every row
        // Row 2 is the last of three, the change of 10 March, so the cursor lands on the newest
        // row without a click.
        QCOMPARE(f->cxGrid1->currentIndex().row(), 2);
        // Taken once and still used after later loads, so these checks also rely on the grid
        // keeping the same model object when Carregar runs again.
        const QAbstractItemModel* m = f->cxGrid1->model();
        QCOMPARE(m->headerData(5, Qt::Horizontal).toString(), S("Estoque Antigo"));
        QCOMPARE(m->index(2, 2).data().toString(), S("CAMISETA"));
        // 1234.5 in the table has to appear with a thousands point, a decimal comma and two
        // places.
        QCOMPARE(m->index(2, 5).data().toString(), S("1.234,50"));
        QCOMPARE(m->index(2, 7).data().toString(), S("ESTORNO DE ENTRADA"));
        QCOMPARE(m->index(2, 8).data().toString(), S(" ADMIN CAIXA: 1"));
        QCOMPARE(m->index(2, 4).data().toString(), S("10/03/2026"));
        // Only the coupon column, number 9, may be edited; the product name stands here for a
        // column that must refuse it.
        QVERIFY(!(m->flags(m->index(2, 2)) & Qt::ItemIsEditable));
        QVERIFY(m->flags(m->index(2, 9)) & Qt::ItemIsEditable);

        digita(f->produto->codigo, S("1"));
        QCOMPARE(f->produto->nome->text(), S("CAMISETA"));
        clica(f->cxButton1);
        QCOMPARE(Lancamentos(*f), (QList<qint64>{a, d})); // a code and one date: that product's rows
        // Both ends of the period count: a falls on the first day, 1 March, and b on the last, 5
        // March, while d on the 10th drops out.
        digita(f->Fim, S("05/03/2026"));
        f->produto->codigo->setFocus();
        SubstituiNoFoco(QString(), false);
        TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(f->produto->nome->text(), S("TODOS"));
        clica(f->cxButton1);
        QCOMPARE(Lancamentos(*f), (QList<qint64>{a, b})); // the period, every product

        // typed in the newest row, saved when the cursor goes up
        digitaCupom(*f, 1, S("4711"));
        // Read while the cursor is still on the row: the typed coupon must not have reached the
        // table yet. The same query after Key_Up shows that leaving the row is what writes it.
        QCOMPARE(
            LinhasConsulta(c(), S("select cupom from produtos_estoque where lancamento = :b"), {{S("b"), b}}),
            QStringList{QString()});
        TeclaNoFoco(Qt::Key_Up);
        QCOMPARE(f->cxGrid1->currentIndex().row(), 0);
        QCOMPARE(
            LinhasConsulta(c(), S("select cupom from produtos_estoque where lancamento = :b"), {{S("b"), b}}),
            QStringList{S("4711")});
        QTRY_COMPARE(m->index(1, 9).data().toString(), S("4711"));

        {
            ScriptedPrompts prompts;
            // The refusal has to arrive while this script is alive, which is why events are
            // processed inside the block, before verify.
            prompts.expect(S("Cupom inválido!"));
            digitaCupom(*f, 1, S("12x"));
            TeclaNoFoco(Qt::Key_Return);
            QApplication::processEvents(); // the editor's Return commits on the next turn
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        QTRY_COMPARE(QApplication::focusWidget(), f->cxGrid1);
        // Leaving the row after the refusal must not save 12x: both the cell and the table still
        // hold 4711.
        TeclaNoFoco(Qt::Key_Up);
        QCOMPARE(m->index(1, 9).data().toString(), S("4711"));
        QCOMPARE(
            LinhasConsulta(c(), S("select cupom from produtos_estoque where lancamento = :b"), {{S("b"), b}}),
            QStringList{S("4711")});

        // emptied: the coupon is cleared when the row is left by Carregar
        digitaCupom(*f, 1, QString());
        // digitaCupom typed nothing, so F2 is what opens the editor on the current cell, and the
        // replacement with an empty text then deletes 4711.
        TeclaNoFoco(Qt::Key_F2);
        SubstituiNoFoco(QString());
        clica(f->cxButton1);
        // Asks for null and not for an empty text, since the two would look the same in the grid.
        QCOMPARE(LinhasConsulta(c(), S("select cupom is null from produtos_estoque where lancamento = :b"),
                                {{S("b"), b}}),
                 QStringList{S("t")});
        f->close();
    }

    // The dates of the last use come back at the next opening; an unwritable folder loses only them.
    void datasLembradas() {
        // Queued with no expectation and verified at the end, so it covers both openings: closing
        // the first screen and building the second must not raise a box.
        ScriptedPrompts semCaixas;
        {
            auto* f = new TFrmHistoricoEstoque(nullptr, &c());
            f->show();
            QVERIFY(QTest::qWaitForWindowActive(f));
            // Dates that differ from today and from those historico left in its fields, so a
            // default or an older file could not pass for the ones saved here.
            digita(f->Ini, S("02/03/2026"));
            digita(f->Fim, S("09/03/2026"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!f->isVisible());
        }
        QVERIFY(QFile::exists(QDir(config.path()).filePath(S("tulvar/PS_historico_estoque"))));
        // Never shown: the remembered dates must already be in the fields when the constructor
        // returns.
        TFrmHistoricoEstoque f(nullptr, &c());
        QCOMPARE(f.Ini->text(), S("02/03/2026"));
        QCOMPARE(f.Fim->text(), S("09/03/2026"));
        QVERIFY2(semCaixas.verify(), qPrintable(semCaixas.problems().join(u'\n')));
    }

    // Saved, then asked before replacing: No keeps it, Yes adds the new product; a product too
    // large shows the error and keeps the day's snapshot; GERAR without and with a date.
    void inventario() {
        auto* f = new TFrmEstoqueProdutos(nullptr, &c());
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(f->windowTitle(), S("Salva Estoque Atual Produtos"));
        QCOMPARE(f->data_atual->count(), 0);
        clica(f->cxButton2, {S("Nenhuma Data Selecionada para gerar o Arquivo")});
        QCOMPARE(QApplication::focusWidget(), f->data_atual);

        clica(f->cxButton1, {kSucesso});
        QCOMPARE(f->cxButton1->text(), S("Salvar Todos Produtos"));
        QVERIFY(f->cxButton1->isEnabled());
        QCOMPARE(f->Texto->text(), S("Salvando Dados Da Tabela Produtos"));
        // The final count is the two products seeded in initTestCase; a product added there would
        // change it.
        QCOMPARE(f->Contador->text(), S("2 De 2"));
        QCOMPARE(f->data_atual->count(), 1);
        QCOMPARE(f->data_atual->currentItem()->text(), S("10/03/2026"));

        InsereProduto(c(), 3, S("MEIA"), {{S("estoque"), V("2")}, {S("custo"), V("1")}});
        clica(f->cxButton1, {kSubstitui}, PromptAnswer::No);
        // The register now has three products, so two rows prove that No left the stored snapshot
        // alone. After Yes the count becomes three.
        QCOMPARE(estoque::LeInventario(c(), kHoje).rows(), 2);
        clica(f->cxButton1, {kSubstitui, kSucesso}, PromptAnswer::Yes);
        QCOMPARE(estoque::LeInventario(c(), kHoje).rows(), 3);

        InsereProduto(c(), 9, S("GIGANTE"), {{S("estoque"), V("100000000")}});
        {
            ScriptedPrompts prompts;
            // Written out instead of calling clica because the failure box is matched by a part of
            // its text, the code and name of the product that could not be stored.
            prompts.expect(kSubstitui, PromptAnswer::Yes);
            prompts.expectContaining(S("9 - GIGANTE"));
            QTest::mouseClick(f->cxButton1, Qt::LeftButton);
            QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        }
        // Three rows, neither zero nor four: a replacement that fails halfway must leave the day's
        // earlier snapshot whole.
        QCOMPARE(estoque::LeInventario(c(), kHoje).rows(), 3);
        QVERIFY(f->cxButton1->isEnabled());
        c().exec(S("delete from produtos where codigo = 9"));

        // Inserted behind the screen's back, hence the explicit Carregadatas below. It holds one
        // product where today's holds three, so the workbook shows which date was really used.
        c().exec(
            S("insert into inventario_periodico (data, codigo_produto, nome, un, qtd, custo, total) values "
              "(:d, 1, 'CAMISETA', 'UN', 1, 30, 30)"),
            {{S("d"), kHoje.addDays(-30)}});
        f->Carregadatas();
        QCOMPARE(f->data_atual->count(), 2);
        QCOMPARE(f->data_atual->item(1)->text(), S("08/02/2026"));
        QStringList abertos;
        // Records the path of the workbook instead of opening it. The lambda refers to the local
        // list `abertos`, so the previous opener has to be put back before this slot ends.
        const auto anterior = sheet::setOpener([&](const QString& p) {
            abertos << p;
            return true;
        });
        QTest::mouseClick(f->data_atual->viewport(), Qt::LeftButton, {},
                          f->data_atual->visualItemRect(f->data_atual->item(1)).center());
        clica(f->cxButton2);
        sheet::setOpener(anterior);
        QCOMPARE(abertos, QStringList{estoque::ArquivoInventario()});
        QCOMPARE(f->cxButton2->text(), S("Gerar"));
        QCOMPARE(f->Contador->text(), S("1 De 1"));
        const sheet::ReadSheet s = sheet::readSheet(abertos[0]);
        QCOMPARE(s.text(2, 3), S("CAMISETA"));
        // Row 2 carries the single product of 8 February; an empty row 3 shows that none of
        // today's three rows got in.
        QVERIFY(!s.find(3, 1));
        QFile::remove(abertos[0]);
        f->close();
    }
};

QTEST_MAIN(TstFrmHistoricoInventario)
#include "tst_frmhistoricoinventario.moc"
