// The grade and lot dialogs of an entry item as a clerk works them: F2 opens the input line, the
// lists and boxes take keys, Return moves on, F7 stores (or merges), F8 abandons, F3 deletes after
// the question; a posted entry only shows its rows, and the colours show their pictures.

#include "shell/EditorValor.h"
#include "stock/uFrmEntradaProdutoGrade.h"
#include "stock/uFrmEntradaProdutoLote.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

// Drives the grade dialog and the lot dialog against a real test database, each opened on one
// entry and product 1. Keys go to whichever widget has the focus, so every test depends on the
// dialog being the active window first. Results are checked twice: grade() and lotes() read what
// was stored, lista() reads what the dialog shows. The database lives for the whole run, while
// init() empties the row tables and makes a new entry before each test, so tests do not depend on
// one another's rows.
class TstFrmEntradaProdutoGradeLote : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Dereferences tdb, so it can be used only once initTestCase() has made the database.
    db::Connection& c() { return tdb->conn(); }
    // Key of the entry made by init() for the running test; the dialogs and both queries use it.
    qint64 numero = 0;

    // The left joins keep rows that lack a size or a colour, and coalesce turns the gap into an
    // empty cell: size G without colour reads "G||3". trim_scale drops trailing zeros, so the text
    // does not depend on the column's scale.
    QStringList grade() {
        return LinhasConsulta(
            c(),
            S("select coalesce(t.nome, ''), coalesce(c.nome, ''), trim_scale(g.qtd) "
              "from entrad_grade g left join tamanhos t on t.codigo = g.codigo_tamanho "
              "left join cores c on c.codigo = g.codigo_cor where g.numero = :n order by g.pk"),
            {{S("n"), numero}});
    }
    // The expiry is formatted in the query, so the comparison does not hang on the server's date
    // style. Quantities come with a decimal point here, whereas the dialog's list shows a comma.
    QStringList lotes() {
        return LinhasConsulta(
            c(),
            S("select lote, to_char(validade, 'DD/MM/YYYY'), trim_scale(qtd) from entrad_lote "
              "where numero = :n order by pk"),
            {{S("n"), numero}});
    }
    // Events are processed after the key, so work it has queued is done before the next check.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        TeclaNoFoco(k, m);
        QCoreApplication::processEvents();
    }
    // The texts a list's rows show, cells joined by "|".
    static QStringList lista(QTableView* g) {
        QStringList l;
        // Reads the display text of the model, not the raw values, so number and date formatting
        // is part of what the tests compare.
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cel;
            for (int col = 0; col < g->model()->columnCount(); ++col)
                cel << g->model()->index(r, col).data().toString();
            l << cel.join(u'|');
        }
        return l;
    }
    // A grade row typed as the clerk does: F2, the size and colour by their first letter (none
    // for 0), Return between the inputs, the quantity, F7.
    void digitaGrade(TFrmEntradaProdutoGrade& w, char tamanho, char cor, const char* qtd) {
        tecla(Qt::Key_F2);
        // The focus checks prove that Return went to the expected input; without them a letter
        // could land in the wrong box and the error would surface only in the stored rows.
        QCOMPARE(QApplication::focusWidget(), w.codigo_tamanho);
        if (tamanho)
            LetraNoFoco(tamanho);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.codigo_cor);
        if (cor)
            LetraNoFoco(cor);
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.qtd);
        DigitaNoFoco(S(qtd));
        tecla(Qt::Key_F7);
    }
    // validade is eight digits, day, month and year without slashes: "01072027" is stored as
    // 01/07/2027.
    void digitaLote(TFrmEntradaProdutoLote& w, const char* lote, const char* validade, const char* qtd) {
        tecla(Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), w.lote);
        DigitaNoFoco(S(lote));
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.validade);
        // Puts the cursor before the first position, so the digits fill the date from the day
        // onwards.
        QTest::keyClick(w.validade, Qt::Key_Home);
        DigitaNoFoco(S(validade));
        tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.qtd);
        DigitaNoFoco(S(qtd));
        tecla(Qt::Key_F7);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // Item views join letters typed within this interval into one search. At 1 ms each letter
        // starts a new search, so an "M" followed by a "G" is not looked up as "MG".
        QApplication::setKeyboardInputInterval(1);
        InsereProduto(c(), 1, S("CAMISA"));
        // Sizes and colours each have distinct first letters, because digitaGrade() picks them by
        // a single letter.
        InsereTamanho(c(), 1, S("M"));
        InsereTamanho(c(), 2, S("G"));
        InsereCorComFigura(c(), 10, S("Azul"), Qt::blue);
        InsereCor(c(), 11, S("Verde"));
    }
    void init() {
        // Rows go before their header, so none is left pointing at a deleted entry.
        c().exec(S("delete from entrad_grade"));
        c().exec(S("delete from entrad_lote"));
        c().exec(S("delete from entrad1"));
        numero = InsereLinha(c(), S("entrad1"), {{S("lancado"), S("N")}}, S("numero"));
    }

    // The size and colour twice (whole pieces added, 1,5 counting 2), a size without colour, a
    // size into the coloured row; the zero quantity refused; F8 drops the open row.
    void gradeDigitada() {
        // The last argument tells whether the entry is posted; false leaves it open to changes.
        TFrmEntradaProdutoGrade w(nullptr, c(), numero, 1, false);
        MostraAtiva(w);
        QCOMPARE(w.windowTitle(), S("Entrada Produtos Grade"));
        QCOMPARE(w.incluir->text(), S(" &Incluir - [F2] "));
        QCOMPARE(w.excluir->text(), S("&Excluir - [F3] "));
        QCOMPARE(w.salvar->text(), S("&Salvar - [F7]"));
        QCOMPARE(w.abandonar->text(), S("[F8] - A&bandonar"));
        // The resting state: a row can be added or deleted, but there is nothing to store or
        // abandon, and the input is off until F2.
        QVERIFY(w.incluir->isEnabled() && w.excluir->isEnabled());
        QVERIFY(!w.salvar->isEnabled() && !w.abandonar->isEnabled());
        QVERIFY(!w.qtd->isEnabled());
        QCOMPARE(w.GridGrade->model()->headerData(1, Qt::Horizontal).toString(), S("Descrição Cor"));
        {
            ScriptedPrompts p;
            // The expected box is scripted before the keys, since F7 brings it up while the key is
            // still being handled.
            p.expect(S("Quantidade não foi Informada!"));
            digitaGrade(w, 'M', 'A', "0");
            CONFERE(p);
            // A refused row stays open with the cursor on the faulty input, hence the F8 below
            // before the next F2.
            QCOMPARE(QApplication::focusWidget(), w.qtd);
            QVERIFY(w.salvar->isEnabled());
            QCOMPARE(w.salvar->toolTip(), S("Salvar Inclusão Do Novo Registro"));
            QCOMPARE(w.abandonar->toolTip(), S("Abandonar Inclusão Do Novo Registro"));
            tecla(Qt::Key_F8);
            QVERIFY(w.incluir->isEnabled() && !w.salvar->isEnabled());
        }
        digitaGrade(w, 'M', 'A', "2");
        QVERIFY(w.incluir->isEnabled() && !w.salvar->isEnabled());
        // Merges into the row stored just before: 2 plus 1,5 counted as 2 gives 4.
        digitaGrade(w, 'M', 'A', "1,5");
        QCOMPARE(grade(), QStringList{S("M|Azul|4")});
        // With no M row involved, G without colour gets its own row of 3. G with Verde is another
        // new row, and its 1,25 is kept unrounded because nothing is merged. M without colour then
        // joins the M and Azul row, 4 + 1 = 5.
        digitaGrade(w, 'G', 0, "3");
        digitaGrade(w, 'G', 'V', "1,25");
        digitaGrade(w, 'M', 0, "1");
        QCOMPARE(grade(), (QStringList{S("M|Azul|5"), S("G||3"), S("G|Verde|1.25")}));
        // The list starts with the picture column, which has no text, and puts the colour before
        // the size. Quantities show three decimals: the stored 1.25 reads "1,250".
        QCOMPARE(lista(w.GridGrade), (QStringList{S("|Azul|M|5,000"), S("||G|3,000"), S("|Verde|G|1,250")}));
        // Nothing chosen: nothing stored, the row stays open, the input line emptied.
        digitaGrade(w, 0, 0, "2");
        QVERIFY(w.salvar->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w.codigo_tamanho);
        QCOMPARE(grade().size(), 3);
        tecla(Qt::Key_F8);
    }

    // The colour's picture in its list and in the rows' list, drawn.
    void figurasDasCores() {
        // Inserted before the dialog is built, so the row is there when it opens.
        InsereLinha(c(), S("entrad_grade"),
                    {{S("numero"), numero}, {S("codigo_produto"), 1}, {S("codigo_cor"), 10}, {S("qtd"), 2}});
        TFrmEntradaProdutoGrade w(nullptr, c(), numero, 1, false);
        MostraAtiva(w);
        QVERIFY(!w.Cores->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QVERIFY(w.Cores->index(1, 0).data(Qt::DecorationRole).isNull()); // Verde has no picture
        // The viewport is grabbed, not the whole table, because visualRect() answers in viewport
        // coordinates.
        const QImage tela = w.GridGrade->viewport()->grab().toImage();
        const QRect celula = w.GridGrade->visualRect(w.GridGrade->model()->index(0, 0));
        int azuis = 0;
        for (int x = celula.left(); x <= celula.right(); ++x)
            for (int y = celula.top(); y <= celula.bottom(); ++y) {
                const QColor px = tela.pixelColor(x, y);
                // Adds 1 for each nearly pure blue pixel; the margins allow for slight changes of
                // shade when the picture is drawn.
                azuis += px.blue() > 200 && px.red() < 60 && px.green() < 60;
            }
        // Checks that the picture is really painted, not merely present in the model; on failure
        // the message gives the count.
        QVERIFY2(azuis > 50, qPrintable(QString::number(azuis)));
    }

    // Excluir: no row, then the question answered No and Yes.
    void exclusao() {
        TFrmEntradaProdutoGrade w(nullptr, c(), numero, 1, false);
        MostraAtiva(w);
        {
            ScriptedPrompts p;
            p.expect(S("Nenhum Registro Selecionado Para Exclusão !"));
            tecla(Qt::Key_F3);
            CONFERE(p);
        }
        digitaGrade(w, 'M', 'A', "2");
        digitaGrade(w, 'G', 'A', "1");
        // Makes the M row current, so the deletion must leave the G row.
        QTest::mouseClick(w.GridGrade->viewport(), Qt::LeftButton, {},
                          w.GridGrade->visualRect(w.GridGrade->model()->index(0, 1)).center());
        ScriptedPrompts p;
        // One question for each attempt, in order: F3 gets No and both rows stay, the button gets
        // Yes and the current row goes.
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        tecla(Qt::Key_F3);
        QCOMPARE(grade().size(), 2);
        QTest::mouseClick(w.excluir, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(grade(), QStringList{S("G|Azul|1")});
        QCOMPARE(lista(w.GridGrade).size(), 1);
    }

    // The database refusing the deletion: its own warning, the row kept.
    void exclusaoRecusada() {
        InsereLinha(c(), S("entrad_lote"),
                    {{S("numero"), numero},
                     {S("codigo_produto"), 1},
                     {S("lote"), S("A1")},
                     {S("validade"), QDate(2027, 1, 1)},
                     {S("qtd"), 3}});
        // The exception makes the server refuse the delete statement. Its text, "em uso", must not
        // reach the clerk: the script expects the dialog's own warning.
        c().exec(S("create function recusa_exclusao() returns trigger language plpgsql as "
                   "$$ begin raise exception 'em uso'; end $$"));
        c().exec(S("create trigger recusa before delete on entrad_lote for each row execute function "
                   "recusa_exclusao()"));
        TFrmEntradaProdutoLote w(nullptr, c(), numero, 1, false);
        MostraAtiva(w);
        ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        p.expect(S("Não É Possível Excluir Este Registro !"));
        // No click is needed first: the only row is already current when the dialog opens.
        tecla(Qt::Key_F3);
        CONFERE(p);
        // The trigger goes first, as PostgreSQL will not drop a function that a trigger still
        // uses. Both must be gone before the next init(), whose delete on entrad_lote would
        // otherwise be refused.
        c().exec(S("drop trigger recusa on entrad_lote"));
        c().exec(S("drop function recusa_exclusao()"));
        QCOMPARE(lotes().size(), 1);
        QCOMPARE(lista(w.GridLote).size(), 1);
    }

    // A posted entry: both dialogs show the rows with Incluir and Excluir off, and F2 and F3 do
    // nothing.
    void entradaLancada() {
        InsereLinha(
            c(), S("entrad_grade"),
            {{S("numero"), numero}, {S("codigo_produto"), 1}, {S("codigo_tamanho"), 1}, {S("qtd"), 2}});
        InsereLinha(c(), S("entrad_lote"),
                    {{S("numero"), numero},
                     {S("codigo_produto"), 1},
                     {S("lote"), S("A1")},
                     {S("validade"), QDate(2027, 1, 1)},
                     {S("qtd"), 3}});
        TFrmEntradaProdutoGrade g(nullptr, c(), numero, 1, true);
        MostraAtiva(g);
        QVERIFY(!g.incluir->isEnabled() && !g.excluir->isEnabled() && !g.salvar->isEnabled());
        QCOMPARE(lista(g.GridGrade), QStringList{S("||M|2,000")});
        // Left without expectations and kept over both dialogs, so the single CONFERE at the end
        // covers the keys sent to each.
        ScriptedPrompts p; // no box at all
        tecla(Qt::Key_F2);
        tecla(Qt::Key_F3);
        QVERIFY(!g.salvar->isEnabled());
        // Closed before the second dialog opens, so that F2 and F3 go to the lot dialog.
        g.close();
        TFrmEntradaProdutoLote l(nullptr, c(), numero, 1, true);
        MostraAtiva(l);
        QVERIFY(!l.incluir->isEnabled() && !l.excluir->isEnabled() && !l.salvar->isEnabled());
        // Unlike the grade list, the lot list shows a whole quantity without decimals.
        QCOMPARE(lista(l.GridLote), QStringList{S("A1|01/01/2027|3")});
        tecla(Qt::Key_F2);
        tecla(Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(grade().size(), 1);
        QCOMPARE(lotes().size(), 1);
    }

    // Lots: the refusals in their order, a lot sharing a prefix, the same lot again with
    // decimals and another expiry (the first kept), typed in capitals.
    void lotesDigitados() {
        // The refusals all happen on one open row: each block corrects what the block before was
        // refused for and runs into the next check.
        TFrmEntradaProdutoLote w(nullptr, c(), numero, 1, false);
        MostraAtiva(w);
        QCOMPARE(w.windowTitle(), S("Entrada Produtos Lote"));
        {
            ScriptedPrompts p;
            p.expect(S("Lote não foi Informada!"));
            tecla(Qt::Key_F2);
            tecla(Qt::Key_F7);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w.lote);
        }
        {
            ScriptedPrompts p;
            p.expect(S("Validade não foi Informada!"));
            DigitaNoFoco(S("a1"));
            tecla(Qt::Key_F7);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w.validade);
        }
        {
            ScriptedPrompts p;
            p.expect(S("Data Inválida !"));
            QTest::keyClick(w.validade, Qt::Key_Home);
            // 31 February: all the digits are there but the day does not exist, so the message
            // differs from that of an empty date.
            DigitaNoFoco(S("31022027"));
            tecla(Qt::Key_F7);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w.validade);
        }
        {
            ScriptedPrompts p;
            p.expect(S("Quantidade não foi Informada!"));
            // Selects the refused date, so the new digits replace it.
            QTest::keyClick(w.validade, Qt::Key_A, Qt::ControlModifier);
            DigitaNoFoco(S("01062027"));
            tecla(Qt::Key_F7);
            CONFERE(p);
            QCOMPARE(QApplication::focusWidget(), w.qtd);
        }
        DigitaNoFoco(S("3"));
        tecla(Qt::Key_F7);
        QVERIFY(w.incluir->isEnabled() && !w.salvar->isEnabled());
        // "a10" begins with "a1" yet must become its own lot, which shows that lots are matched
        // whole. The second "a1" then joins the first: 3 + 2,5 = 5,5, with no rounding as in the
        // grade, and its expiry of 31/12/2028 is dropped for 01/06/2027.
        digitaLote(w, "a10", "01072027", "5");
        digitaLote(w, "a1", "31122028", "2,5");
        QCOMPARE(lotes(), (QStringList{S("A1|01/06/2027|5.5"), S("A10|01/07/2027|5")}));
        QCOMPARE(lista(w.GridLote), (QStringList{S("A1|01/06/2027|5,5"), S("A10|01/07/2027|5")}));
        // Abandoned: nothing of it stored.
        tecla(Qt::Key_F2);
        DigitaNoFoco(S("B2"));
        tecla(Qt::Key_F8);
        QCOMPARE(lotes().size(), 2);
        // F8 also empties the input, so the abandoned text does not carry over into the next row.
        QVERIFY(w.lote->text().isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(TstFrmEntradaProdutoGradeLote)
#include "tst_frmentradaprodutogradelote.moc"
