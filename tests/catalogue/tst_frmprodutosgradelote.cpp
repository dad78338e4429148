/*
 * Tests the size-and-colour page and the lot page of the product register, driving the form with
 * mouse clicks and keys as a user would. init() stores two sizes and three colours; a test then
 * adds product 1 with produto(), opens it with abre(), moves between pages with pagina() and works
 * the editors through escolhe(), quantidade() and digita(). Results are checked on the form and in
 * the tables, which grade(), lotes() and estoque() read as text. Much of it turns on
 * Controle_Alterado_Incluido_Delete: a saved change raises it, and leaving the page then compares
 * the totals and sets the product's stock.
 */
#include "catalogue/uFrmCadastroProdutos.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "tests/catalogue/ConsultasTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using ui::PromptAnswer;

namespace {

// Encodes a small picture of one colour in memory. QBuffer writes straight into bytes, so the
// array is complete when save() returns.
QByteArray jpeg(Qt::GlobalColor cor) {
    QImage img(16, 10, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return bytes;
}
} // namespace

// The "Grade" and "Lote" pages of the product register, driven through their buttons and keys.
class TstFrmProdutosGradeLote : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, so it is valid only between init() and cleanup().
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;
    // Keys the database gave to the sizes and colours in init(). They are read back from the
    // inserts, so the tests do not depend on their values.
    qint64 M = 0, G = 0, azul = 0, vermelho = 0, branco = 0;

    // The statement needs a "returning" clause to yield a key; a result without a value gives 0.
    qint64 insere(const QString& sql, const db::Params& p = {}) {
        return c->exec(sql, p).integer(0, 0).value_or(0);
    }
    // Stores product 1, the one abre() opens. The "S" or "N" flags decide which of the two pages
    // are enabled. The stock is set on its own, so a test can start with a stock that differs from
    // its grade or lot rows.
    void produto(const char* grade, const char* lote, int estoque) {
        test::InsereProdutoVenda(
            *c, 1, S("CAMISA"),
            {{S("estoque"), estoque}, {S("controlar_grade"), S(grade)}, {S("controlar_lote"), S(lote)}});
    }
    // Writes a grade row past the form. A page already on display does not learn of it until it
    // reads the table again.
    void linhaGrade(qint64 tamanho, qint64 cor, int q) {
        c->exec(S("insert into produto_grade (codigo_produto, codigo_tamanho, codigo_cor, qtd) values (1, "
                  ":t, :c, :q)"),
                {{S("t"), tamanho}, {S("c"), cor}, {S("q"), q}});
    }
    // Gives one "size|colour|quantity" line for each grade row of product 1, in the order the rows
    // were created, such as "M|AZUL|2". The left joins keep rows without a size or colour, which
    // show "-" in that place.
    QString grade() {
        return Linhas(
            *c, S("select coalesce(t.nome, '-'), coalesce(c.nome, '-'), g.qtd::int from produto_grade g "
                  "left join tamanhos t on t.codigo = g.codigo_tamanho left join cores c on c.codigo = "
                  "g.codigo_cor "
                  "where g.codigo_produto = 1 order by g.pk"));
    }
    // Lines have the date as the database writes it and the quantity with its column's decimals,
    // as in "L1|2027-05-01|8.00".
    QString lotes() { return Linhas(*c, S("select lote, validade, qtd from produto_lote order by pk")); }
    // The cast fixes two decimals, so that seven units read "7.00" however the value was stored.
    QString estoque() {
        return Linhas(*c, S("select estoque::numeric(14,2) from produtos where codigo = 1"));
    }

    std::unique_ptr<TFrmCadastroProdutos> abre() { return test::AbreProduto(*c, 1); }
    // A click on the page's tab, as the user changes pages; false when the tab did not answer.
    [[nodiscard]] bool pagina(TFrmCadastroProdutos& w, QWidget* p) {
        // The click goes to the middle of the tab and the page is compared afterwards. A disabled
        // tab ignores the click, so false is also the expected answer for a product without that
        // control.
        QTabBar* abas = w.Paginas->tabBar();
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(w.Paginas->indexOf(p)).center());
        return w.Paginas->currentWidget() == p;
    }
    // A key to the control that has the focus.
    void tecla(TFrmCadastroProdutos& w, Qt::Key k) {
        // Sending the key to the focused control lets it travel the way a real key press does. The
        // window itself takes it when nothing in the window has the focus.
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f && w.isAncestorOf(f) ? f : &w, k);
    }
    // An item chosen in a list by clicking it in the list's drop-down.
    [[nodiscard]] bool escolhe(QComboBox* lista, const QString& texto) {
        // findText() gives -1 for a text that is not listed, which ends the choice before the list
        // is opened.
        const int i = lista->findText(texto);
        if (i < 0)
            return false;
        lista->showPopup();
        QAbstractItemView* v = lista->view();
        // A click before the drop-down is on screen could be lost, so the choice waits for its
        // window.
        if (!QTest::qWaitForWindowExposed(v->window()))
            return false;
        // The colour list is a table with more than one column, so the click aims at the column
        // whose text the box shows.
        const QModelIndex idx = v->model()->index(i, lista->modelColumn());
        // An item outside the visible part has no usable place to click, so it is brought into
        // view first.
        v->scrollTo(idx);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(idx).center());
        // The list must also have closed, which shows that the click was taken as a choice.
        return lista->currentIndex() == i && !v->isVisible();
    }
    // Selecting the old value makes the typed digits replace it. Otherwise typing 2 into a box
    // that holds 0 would add a digit beside it.
    void quantidade(QSpinBox* q, const QString& t) {
        q->setFocus();
        q->selectAll();
        QTest::keyClicks(q, t);
    }
    // Types over what the box holds.
    void digita(QLineEdit* e, const QString& t) {
        // Backspace clears the selection even when t is empty, which is how a test leaves a field
        // blank. Home then puts the cursor at the start, so a date typed as plain digits fills the
        // field from its first position.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, t);
    }
    // A button's own state, also on a page whose tab is off.
    static bool ativo(QPushButton* b) { return b->isEnabledTo(b->parentWidget()); }
    // The arguments come in the order add, delete, alter, save, abandon. This is not just the
    // opposite of editando(): with a mixture of enabled and disabled buttons both return false, so
    // a half-switched page fails whichever check is made.
    static bool navegando(QPushButton* i, QPushButton* e, QPushButton* a, QPushButton* s, QPushButton* b) {
        return ativo(i) && ativo(e) && ativo(a) && !ativo(s) && !ativo(b);
    }
    // Takes the same argument order as navegando(), with the expected states turned round.
    static bool editando(QPushButton* i, QPushButton* e, QPushButton* a, QPushButton* s, QPushButton* b) {
        return !ativo(i) && !ativo(e) && !ativo(a) && ativo(s) && ativo(b);
    }
    static bool gradeNavegando(TFrmCadastroProdutos& w) {
        return navegando(w.Grade->incluir2, w.Grade->excluir2, w.Grade->alterar2, w.Grade->Salvar2,
                         w.Grade->Abandonar2);
    }
    static bool gradeEditando(TFrmCadastroProdutos& w) {
        return editando(w.Grade->incluir2, w.Grade->excluir2, w.Grade->alterar2, w.Grade->Salvar2,
                        w.Grade->Abandonar2);
    }
    static bool loteNavegando(TFrmCadastroProdutos& w) {
        return navegando(w.Lote->Incluir3, w.Lote->Excluir3, w.Lote->Alterar3, w.Lote->Salvar3,
                         w.Lote->Abandonar3);
    }
    static bool loteEditando(TFrmCadastroProdutos& w) {
        return editando(w.Lote->Incluir3, w.Lote->Excluir3, w.Lote->Alterar3, w.Lote->Salvar3,
                        w.Lote->Abandonar3);
    }
    // The grid as the user reads it: the shown cells joined by "|", rows by line breaks.
    static QString celulas(QTableView* g) {
        // Reads each cell's display text, so a cell that holds only a picture counts as empty:
        // "G||VERMELHO|1" has the picture column between the size and the colour name. A grid
        // without rows gives an empty string.
        QStringList l;
        for (int r = 0; r < g->model()->rowCount(); ++r) {
            QStringList cols;
            for (int k = 0; k < g->model()->columnCount(); ++k)
                cols << g->model()->index(r, k).data().toString();
            l << cols.join(S("|"));
        }
        return l.join(S("\n"));
    }
    // Adds a grade row through the page: Incluir, the size and colour (empty: none), the quantity, Salvar.
    void incluiGrade(TFrmCadastroProdutos& w, const QString& tamanho, const QString& cor, const QString& q) {
        // A check that fails in this helper records the failure but returns only to the test,
        // which goes on. The outcome of Salvar is left to the caller, so the helper also serves
        // for an add the page is meant to refuse.
        QTest::mouseClick(w.Grade->incluir2, Qt::LeftButton);
        QVERIFY(gradeEditando(w));
        if (!tamanho.isEmpty())
            QVERIFY(escolhe(w.Grade->codigo_tamanho, tamanho));
        if (!cor.isEmpty())
            QVERIFY(escolhe(w.Grade->codigo_cor, cor));
        quantidade(w.Grade->qtd, q);
        QTest::mouseClick(w.Grade->Salvar2, Qt::LeftButton);
    }
    // The date is typed as ddmmyyyy without separators, and the quantity with a decimal comma. As
    // in incluiGrade(), the caller judges what Salvar did, which lets loteRecusado() use it for
    // lots that must not be stored.
    void incluiLote(TFrmCadastroProdutos& w, const QString& l, const QString& v, const QString& q) {
        QTest::mouseClick(w.Lote->Incluir3, Qt::LeftButton);
        QVERIFY(loteEditando(w));
        // The lot code is typed below without clearing the box, which relies on an add starting
        // there with an empty code.
        QCOMPARE(QApplication::focusWidget(), w.Lote->lote);
        QTest::keyClicks(w.Lote->lote, l);
        digita(w.Lote->validade, v);
        digita(w.Lote->qtd_lote, q);
        QTest::mouseClick(w.Lote->Salvar3, Qt::LeftButton);
    }

private Q_SLOTS:
    // Gives each test its own folder, database and clock. The folder comes first because its path
    // goes into the environment variable.
    void init() {
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_PASTA_CONFIGURACAO", pasta->path().toLocal8Bit());
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
        M = insere(S("insert into tamanhos (nome) values ('M') returning codigo"));
        G = insere(S("insert into tamanhos (nome) values ('G') returning codigo"));
        azul = insere(S("insert into cores (nome, imagem) values ('AZUL', :i) returning codigo"),
                      {{S("i"), jpeg(Qt::blue)}});
        vermelho = insere(S("insert into cores (nome, imagem) values ('VERMELHO', :i) returning codigo"),
                          {{S("i"), jpeg(Qt::red)}});
        // This colour has no picture on purpose, to show that the colour list copes with a missing
        // one.
        branco = insere(S("insert into cores (nome) values ('BRANCO') returning codigo"));
    }
    // The clock and the environment variable belong to the whole process and are put back for the
    // next test; the folder is removed after the database is gone.
    void cleanup() {
        Clock::release();
        tdb.reset();
        qunsetenv("TULVAR_PASTA_CONFIGURACAO");
        pasta.reset();
    }

    // Checks how the two pages are built before any row exists: captions, hints, object names,
    // headers and colour pictures. It ends by switching between products, whose flags must turn
    // the tabs on and off.
    void paginasMontadas() {
        produto("S", "S", 0);
        // Products 2 and 3 complete the combinations: the first controls only lots and the second
        // neither, beside product 1, which controls both.
        c->exec(
            S("insert into produtos (codigo, nome, un, custo, preco_vista, controlar_grade, controlar_lote) "
              "values (2, 'CALCA', 'UN', 5, 10, 'N', 'S'), (3, 'MEIA', 'UN', 5, 10, 'N', 'N')"));
        test::ScriptedPrompts p;
        auto w = abre();
        // Each page is shown once, the record page last.
        QVERIFY(pagina(*w, w->PaginaLote));
        QVERIFY(pagina(*w, w->PaginaGrade));
        QVERIFY(pagina(*w, w->PaginaCadastro));
        // Captions are compared with their spaces and "&" marks, so the shortcut letters are
        // covered too.
        const struct {
            QPushButton* b;
            const char* nome;
            const char* legenda;
            const char* dica;
        } botoes[] = {
            {w->Grade->incluir2, "incluir2", " &Incluir - [F2] ", "Incluir Novo Registro"},
            {w->Grade->excluir2, "excluir2", "&Excluir - [F3] ", "Excluir Registro Atual"},
            {w->Grade->alterar2, "alterar2", "&Alterar - [F4]", "Alterar Registro Atual"},
            {w->Grade->Salvar2, "Salvar2", "&Salvar - [F7]", "Salvar Inclusão Ou Alteração Do Registro"},
            {w->Grade->Abandonar2, "Abandonar2", "[F8] - A&bandonar",
             "Abandonar Inclusão Ou Alteração Do Registro"},
            {w->Lote->Incluir3, "Incluir3", " &Incluir - [F2] ", "Incluir Novo Registro"},
            {w->Lote->Excluir3, "Excluir3", "&Excluir - [F3] ", "Excluir Registro Atual"},
            {w->Lote->Alterar3, "Alterar3", "&Alterar - [F4]", "Alterar Registro Atual"},
            {w->Lote->Salvar3, "Salvar3", "&Salvar - [F7]", "Salvar Inclusão Ou Alteração Do Registro"},
            {w->Lote->Abandonar3, "Abandonar3", "[F8] - A&bandonar",
             "Abandonar Inclusão Ou Alteração Do Registro"},
        };
        for (const auto& b : botoes) {
            QCOMPARE(b.b->objectName(), S(b.nome));
            QCOMPARE(b.b->text(), S(b.legenda));
            QCOMPARE(b.b->toolTip(), S(b.dica));
        }
        // A product without rows must start with both pages browsing: add, delete and alter on,
        // save and abandon off.
        QVERIFY(gradeNavegando(*w) && loteNavegando(*w));
        // Each of the pages' controls is found by its name in its own page, and once only in the
        // window but for `validade`, whose other holder is the record page's spin box.
        for (const char* n : {"incluir2", "excluir2", "Salvar2", "Abandonar2", "alterar2", "codigo_tamanho",
                              "codigo_cor", "qtd"})
            QCOMPARE(w->findChildren<QWidget*>(S(n)),
                     QList<QWidget*>{w->PaginaGrade->findChild<QWidget*>(S(n))});
        for (const char* n :
             {"Incluir3", "Excluir3", "Salvar3", "Abandonar3", "Alterar3", "lote", "qtd_lote"})
            QCOMPARE(w->findChildren<QWidget*>(S(n)),
                     QList<QWidget*>{w->PaginaLote->findChild<QWidget*>(S(n))});
        QCOMPARE(w->PaginaLote->findChild<QLineEdit*>(S("validade")), w->Lote->validade);
        QCOMPARE(w->findChildren<QWidget*>(S("validade")).size(), 2);
        QVERIFY(qobject_cast<QSpinBox*>(w->campo(S("validade"))));
        QVERIFY(w->PaginaComplemento->isAncestorOf(w->campo(S("validade"))));
        // The box has to accept 0, the value an add starts from, and quantities of six digits.
        QCOMPARE(w->Grade->qtd->minimum() <= 0 && w->Grade->qtd->maximum() >= 999999, true);
        // The grids' captions.
        QStringList titulos;
        for (int k = 0; k < w->Grade->GridGrade->model()->columnCount(); ++k)
            titulos << w->Grade->GridGrade->model()->headerData(k, Qt::Horizontal).toString().trimmed();
        // The second column has no caption because it shows the colour's picture.
        QCOMPARE(titulos, (QStringList{S("Tamanho"), QString(), S("Descrição Cor"), S("QTD")}));
        titulos.clear();
        for (int k = 0; k < w->Lote->GridLote->model()->columnCount(); ++k)
            titulos << w->Lote->GridLote->model()->headerData(k, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{S("Lote"), S("Validade"), S("QTD")}));
        // The colour list shows each colour's picture beside its name, without a header.
        QCOMPARE(w->Grade->codigo_cor->count(), 3);
        QCOMPARE(w->Grade->codigo_cor->currentIndex(), -1);
        QCOMPARE(w->Grade->codigo_tamanho->currentIndex(), -1);
        auto* lista = qobject_cast<QTableView*>(w->Grade->codigo_cor->view());
        QVERIFY(lista);
        QVERIFY(!lista->horizontalHeader()->isVisible());
        const QAbstractItemModel* cores = w->Grade->codigo_cor->model();
        // The testers stay attached until the test ends, so the model resets caused by the product
        // changes below are checked as well. They are declared after the window and so are
        // destroyed before it.
        QAbstractItemModelTester t1(w->Grade->ListarCores,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester t2(w->Grade->VW_GRID_PRODUTOGRADE,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The picture belongs to the item in column 0, the decoration beside the name.
        const QModelIndex iAzul = cores->index(w->Grade->codigo_cor->findText(S("AZUL")), 0);
        const QPixmap figura = iAzul.data(Qt::DecorationRole).value<QPixmap>();
        QVERIFY(!figura.isNull());
        // The picture is the colour's own: blue, not red.
        const QColor meio = figura.toImage().pixelColor(figura.width() / 2, figura.height() / 2);
        // JPEG does not keep colours exactly, so the middle pixel is held to limits rather than
        // compared with pure blue.
        QVERIFY2(meio.blue() > 150 && meio.red() < 100, qPrintable(meio.name()));
        QVERIFY(
            cores->index(w->Grade->codigo_cor->findText(S("BRANCO")), 0).data(Qt::DecorationRole).isNull());
        // The tabs follow the product's controls.
        const struct {
            // Product 1 comes last, so its two tabs have to be turned on again after product 3
            // turned both off.
            const char* codigo;
            bool grade, lote;
        } produtos[] = {{"2", false, true}, {"3", false, false}, {"1", true, true}};
        for (const auto& pr : produtos) {
            // Each product is found as a user would find it: on the search page, with the code
            // typed over the old key and Return pressed.
            QVERIFY(pagina(*w, w->PaginaPesquisa));
            w->ChavePesquisa->setFocus();
            w->ChavePesquisa->selectAll();
            QTest::keyClicks(w->ChavePesquisa, S(pr.codigo));
            QTest::keyClick(w->ChavePesquisa, Qt::Key_Return);
            QCOMPARE(w->CodigoProdutoAtual(), std::optional<qint64>(S(pr.codigo).toLongLong()));
            QCOMPARE(w->Paginas->isTabEnabled(w->Paginas->indexOf(w->PaginaGrade)), pr.grade);
            QCOMPARE(w->Paginas->isTabEnabled(w->Paginas->indexOf(w->PaginaLote)), pr.lote);
            // For product 2 or 3 the click on the grade tab must change nothing, so pagina() is
            // expected to return false.
            QCOMPARE(pagina(*w, w->PaginaGrade), pr.grade);
        }
        CONFERE(p);
    }

    // Adding a size and colour the product already has must raise that row's quantity and not
    // create a second row. The first add goes by mouse and the second by keys, so both ways into
    // the buttons are covered.
    void inclusaoJuntaMesmoTamanhoECor() {
        produto("S", "N", 0);
        // A row of another size and colour stands first, so the cursor has to move to the second
        // row to end on the one that changed.
        linhaGrade(G, vermelho, 1);
        test::ScriptedPrompts p;
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        QCOMPARE(celulas(w->Grade->GridGrade), S("G||VERMELHO|1"));
        QTest::mouseClick(w->Grade->incluir2, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->Grade->codigo_tamanho);
        QCOMPARE(w->Grade->qtd->value(), 0);
        QVERIFY(w->Grade->codigo_tamanho->isEnabled() && w->Grade->codigo_cor->isEnabled());
        // The hints name the operation in progress; paginasMontadas() checks the general ones
        // shown while browsing.
        QCOMPARE(w->Grade->Salvar2->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        QCOMPARE(w->Grade->Abandonar2->toolTip(), S("Abandonar Inclusão Do Novo Registro"));
        QVERIFY(escolhe(w->Grade->codigo_tamanho, S("M")));
        QVERIFY(escolhe(w->Grade->codigo_cor, S("AZUL")));
        quantidade(w->Grade->qtd, S("2"));
        QTest::mouseClick(w->Grade->Salvar2, Qt::LeftButton);
        QVERIFY(gradeNavegando(*w));
        // The saved add raises the flag. The test lowers it by hand afterwards, so that the check
        // after the second add proves that the second add raises it as well.
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        QCOMPARE(grade(), S("G|VERMELHO|1\nM|AZUL|2"));
        // The second add of the same pair, by the keys: F2, the choices, F7.
        w->Controle_Alterado_Incluido_Delete = false;
        tecla(*w, Qt::Key_F2);
        QVERIFY(gradeEditando(*w));
        QVERIFY(escolhe(w->Grade->codigo_tamanho, S("M")));
        QVERIFY(escolhe(w->Grade->codigo_cor, S("AZUL")));
        quantidade(w->Grade->qtd, S("3"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(gradeNavegando(*w));
        // The quantities join in one row, 2 + 3 = 5, and the other row keeps its 1.
        QCOMPARE(grade(), S("G|VERMELHO|1\nM|AZUL|5"));
        QCOMPARE(celulas(w->Grade->GridGrade), S("G||VERMELHO|1\nM||AZUL|5"));
        // The grid and the editors stand on the row that took the quantity; its picture is shown.
        QCOMPARE(w->Grade->GridGrade->currentIndex().row(), 1);
        QCOMPARE(w->Grade->codigo_tamanho->currentText(), S("M"));
        QCOMPARE(w->Grade->codigo_cor->currentText(), S("AZUL"));
        QCOMPARE(w->Grade->qtd->value(), 5);
        QVERIFY(
            !w->Grade->GridGrade->model()->index(1, 1).data(Qt::DecorationRole).value<QPixmap>().isNull());
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        // The product's stock waits for the totals check.
        QCOMPARE(estoque(), S("0.00"));
        CONFERE(p);
    }

    // An add with only a size, or only a colour, joins the first existing row that matches it, in
    // the order of the rows. Neither the cursor's place nor the empty choice narrows the search.
    void soTamanhoVaiParaAPrimeiraLinha() {
        produto("S", "N", 0);
        linhaGrade(M, vermelho, 2);
        linhaGrade(M, azul, 4);
        test::ScriptedPrompts p;
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        // The cursor on the second row: the quantity still goes to the first M.
        w->Grade->GridGrade->setCurrentIndex(w->Grade->GridGrade->model()->index(1, 0));
        incluiGrade(*w, S("M"), QString(), S("1"));
        QVERIFY(gradeNavegando(*w));
        // The first M takes the unit, 2 + 1 = 3, and the row under the cursor keeps its 4.
        QCOMPARE(grade(), S("M|VERMELHO|3\nM|AZUL|4"));
        QCOMPARE(w->Grade->GridGrade->currentIndex().row(), 0);
        // No colour was chosen for the add; the editors show the one of the row that took the
        // quantity.
        QCOMPARE(w->Grade->codigo_cor->currentText(), S("VERMELHO"));
        QCOMPARE(w->Grade->qtd->value(), 3);
        // The colour alone: the first row of that colour, whatever its size.
        linhaGrade(G, azul, 1);
        // The G row was stored behind the open page. AZUL alone goes to the M row, the older of
        // the two with that colour: 4 + 2 = 6, and G keeps 1.
        incluiGrade(*w, QString(), S("AZUL"), S("2"));
        QCOMPARE(grade(), S("M|VERMELHO|3\nM|AZUL|6\nG|AZUL|1"));
        CONFERE(p);
    }

    // With neither a size nor a colour, Salvar stores nothing and leaves the add open with its
    // quantity, and the cursor waits on the size.
    void semTamanhoNemCorFicaAberta() {
        produto("S", "N", 0);
        test::ScriptedPrompts p;
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        incluiGrade(*w, QString(), QString(), S("3"));
        QVERIFY(gradeEditando(*w));
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_grade")), 0);
        QCOMPARE(w->Grade->qtd->value(), 3);
        QCOMPARE(QApplication::focusWidget(), w->Grade->codigo_tamanho);
        // The row stays open for its size: chosen now, the same Salvar stores it.
        QVERIFY(escolhe(w->Grade->codigo_tamanho, S("G")));
        tecla(*w, Qt::Key_F7);
        QVERIFY(gradeNavegando(*w));
        // A size alone is enough for a new row when nothing matches it; the "-" stands for the
        // missing colour.
        QCOMPARE(grade(), S("G|-|3"));
        // Without a colour both the picture and the name cells are empty, which leaves three bars
        // in a row.
        QCOMPARE(celulas(w->Grade->GridGrade), S("G|||3"));
        // Abandonar drops an add: nothing stored, the editors empty.
        tecla(*w, Qt::Key_F2);
        QVERIFY(escolhe(w->Grade->codigo_tamanho, S("M")));
        quantidade(w->Grade->qtd, S("7"));
        tecla(*w, Qt::Key_F8);
        QVERIFY(gradeNavegando(*w));
        QCOMPARE(grade(), S("G|-|3"));
        // The 3 already stored for G is untouched by the abandoned 7 for M.
        QCOMPARE(w->Grade->codigo_tamanho->currentIndex(), -1);
        CONFERE(p);
    }

    // First, altering or deleting with no rows must only bring a message. Then an alteration is
    // taken through both saving and abandoning, and it may change nothing but the quantity.
    void alteracaoSoDaQuantidade() {
        produto("S", "N", 0);
        test::ScriptedPrompts p;
        p.expect(S("Nenhum Registro Selecionado Para Alteração !"))
            .expect(S("Nenhum Registro Selecionado Para Exclusão !"));
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        // The keys follow the order of the expected messages, alteration first and deletion
        // second.
        tecla(*w, Qt::Key_F4);
        tecla(*w, Qt::Key_F3);
        QVERIFY(gradeNavegando(*w));
        CONFERE(p);

        linhaGrade(M, azul, 2);
        linhaGrade(G, vermelho, 1);
        test::ScriptedPrompts q;
        // The rows were inserted behind the open page, so it is left and shown again to make it
        // read them.
        QVERIFY(pagina(*w, w->PaginaCadastro));
        QVERIFY(pagina(*w, w->PaginaGrade));
        w->Grade->GridGrade->setCurrentIndex(w->Grade->GridGrade->model()->index(1, 0));
        QTest::mouseClick(w->Grade->alterar2, Qt::LeftButton);
        QVERIFY(gradeEditando(*w));
        QCOMPARE(QApplication::focusWidget(), w->Grade->qtd);
        // Size and colour identify the row and are locked while it is altered; the quantity alone
        // takes the focus.
        QVERIFY(!w->Grade->codigo_tamanho->isEnabled() && !w->Grade->codigo_cor->isEnabled());
        QCOMPARE(w->Grade->codigo_tamanho->currentText(), S("G"));
        QCOMPARE(w->Grade->codigo_cor->currentText(), S("VERMELHO"));
        QCOMPARE(w->Grade->qtd->value(), 1);
        QCOMPARE(w->Grade->Salvar2->toolTip(), S("Salvar Alteração Do Registro Atual"));
        QCOMPARE(w->Grade->Abandonar2->toolTip(), S("Abandonar Alteração Do Registro Atual"));
        // The digit is typed without selecting anything first. The result of 9 shows that the
        // alteration starts with the old quantity selected; otherwise the 1 would still be part of
        // the number.
        QTest::keyClicks(w->Grade->qtd, S("9"));
        QTest::mouseClick(w->Grade->Salvar2, Qt::LeftButton);
        QVERIFY(gradeNavegando(*w));
        QCOMPARE(grade(), S("M|AZUL|2\nG|VERMELHO|9"));
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        // An alteration abandoned shows the stored quantity again and stores nothing.
        tecla(*w, Qt::Key_F4);
        QCOMPARE(QApplication::focusWidget(), w->Grade->qtd);
        QTest::keyClicks(w->Grade->qtd, S("4"));
        QCOMPARE(w->Grade->qtd->value(), 4);
        QTest::mouseClick(w->Grade->Abandonar2, Qt::LeftButton);
        QVERIFY(gradeNavegando(*w));
        // The 4 was only in the editor, so abandoning brings back the 9 saved before it.
        QCOMPARE(w->Grade->qtd->value(), 9);
        QVERIFY(w->Grade->codigo_tamanho->isEnabled() && w->Grade->codigo_cor->isEnabled());
        QCOMPARE(grade(), S("M|AZUL|2\nG|VERMELHO|9"));
        // Enter moves to the next control of the page.
        w->Grade->qtd->setFocus();
        QWidget* antes = QApplication::focusWidget();
        tecla(*w, Qt::Key_Return);
        // Which control comes next is left open; the focus only has to move and stay inside the
        // window.
        QVERIFY(QApplication::focusWidget() != antes);
        QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
        CONFERE(q);
    }

    // Deleting a grade row takes its quantity off the product's stock at once, 12 - 5 = 7, without
    // an entry in produtos_estoque.
    void exclusaoBaixaOEstoque() {
        produto("S", "N", 12);
        linhaGrade(M, azul, 5);
        linhaGrade(G, vermelho, 1);
        test::ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No)
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        QCOMPARE(w->Grade->GridGrade->currentIndex().row(), 0);
        // The first answer is No, so both rows must still be there; the F3 below gets the Yes.
        QTest::mouseClick(w->Grade->excluir2, Qt::LeftButton);
        QCOMPARE(grade(), S("M|AZUL|5\nG|VERMELHO|1"));
        tecla(*w, Qt::Key_F3);
        CONFERE(p);
        QCOMPARE(grade(), S("G|VERMELHO|1"));
        QCOMPARE(celulas(w->Grade->GridGrade), S("G||VERMELHO|1"));
        QCOMPARE(estoque(), S("7.00"));
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_estoque")), 0);
        // The flag has to stay down. The remaining grade row adds up to 1 while the stock is 7,
        // and a totals check on leaving the page would set the stock to that 1.
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        // The record shows the lowered stock, and a later save of the product keeps it.
        test::ScriptedPrompts q;
        QVERIFY(pagina(*w, w->PaginaCadastro));
        QCOMPARE(parseScreenDecimal(w->texto(S("estoque"))->text()),
                 std::optional<Decimal>(Decimal::fromInt(7)));
        // The form read the product while its stock was 12. Saving it now must write back 7 and
        // not the older figure.
        QTest::mouseClick(w->alterar, Qt::LeftButton);
        QVERIFY(w->editando());
        QTest::mouseClick(w->salvar, Qt::LeftButton);
        QVERIFY(!w->editando());
        QCOMPARE(estoque(), S("7.00"));
        QCOMPARE(Conta(*c, S("select count(*) as n from produtos_estoque")), 0);
        CONFERE(q);
    }

    // documentos lists the sales and purchases that use the row, as "kind number" separated by
    // commas, in the order in which they are stored.
    void exclusaoRecusada_data() {
        QTest::addColumn<bool>("ehLote");
        QTest::addColumn<QString>("documentos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("grade vendida")
            << false << S("venda 40")
            << S("Existe venda(s) desta grade, impossivel excluir!\rPara continuar estorne "
                 "e exclua a venda! Nº Venda .: 40");
        // When both kinds exist, the message names only the purchases. Their numbers come in the
        // order stored, 31 before 7, not sorted.
        QTest::newRow("grade comprada e vendida")
            << false << S("entrada 31,entrada 7,venda 40")
            << S("Existe entrada(s) desta grade, impossivel excluir!\rPara continuar estorne e exclua a "
                 "entrada! Nº "
                 "Entrada .: 31, 7");
        QTest::newRow("lote vendido")
            << true << S("venda 9,venda 4")
            << S("Existe venda(s) deste lote, impossivel excluir!\rPara continuar estorne e "
                 "exclua a venda! Nº Venda .: 9, 4");
        // The sale is stored first here, yet the purchase is still the one reported, so the kind
        // decides and not the order.
        QTest::newRow("lote comprado e vendido")
            << true << S("venda 9,entrada 3")
            << S("Existe entrada(s) deste lote, impossivel excluir!\rPara continuar estorne e exclua a "
                 "entrada! Nº "
                 "Entrada .: 3");
    }
    // A grade row or lot used by a sale or purchase cannot be deleted, even after Yes: the refusal
    // lists the document numbers, and the rows, the stock and the flag stay as they were.
    void exclusaoRecusada() {
        QFETCH(bool, ehLote);
        QFETCH(QString, documentos);
        QFETCH(QString, mensagem);
        produto("S", "S", 12);
        linhaGrade(M, azul, 5);
        c->exec(S("insert into produto_lote (codigo_produto, lote, validade, qtd) values (1, 'A1', "
                  "'2027-05-01', 5)"));
        // "entrada 31" splits at the space into the kind, which chooses the tables, and the
        // number.
        for (const QString& d : documentos.split(u',')) {
            const QString tipo = d.section(u' ', 0, 0);
            const int numero = d.section(u' ', 1).toInt();
            const bool entrada = tipo == S("entrada");
            // The document's header is stored before its line, and only if that number is not
            // there yet.
            c->exec(S("insert into ") + (entrada ? S("entrad1") : S("vendas1")) +
                        S(" (numero) select :n where not exists (select 1 from ") +
                        (entrada ? S("entrad1") : S("vendas1")) + S(" where numero = :n)"),
                    {{S("n"), numero}});
            // A lot line names the lot by its code, and a grade line names its row by colour and
            // size, matching the rows created above.
            if (ehLote)
                c->exec(S("insert into ") + (entrada ? S("entrad_lote") : S("vendas_lote")) +
                            S(" (numero, codigo_produto, lote, qtd) values (:n, 1, 'A1', 1)"),
                        {{S("n"), numero}});
            else
                c->exec(S("insert into ") + (entrada ? S("entrad_grade") : S("vendas_grade")) +
                            S(" (numero, codigo_produto, codigo_cor, codigo_tamanho, qtd) values (:n, 1, :c, "
                              ":t, 1)"),
                        {{S("n"), numero}, {S("c"), azul}, {S("t"), M}});
        }
        test::ScriptedPrompts p;
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes).expect(mensagem);
        auto w = abre();
        QVERIFY(pagina(*w, ehLote ? w->PaginaLote : w->PaginaGrade));
        // Each page has a single row, so the cursor is already on the one to delete.
        QTest::mouseClick(ehLote ? w->Lote->Excluir3 : w->Grade->excluir2, Qt::LeftButton);
        CONFERE(p);
        QCOMPARE(grade(), S("M|AZUL|5"));
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_lote")), 1);
        QCOMPARE(estoque(), S("12.00"));
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
    }

    // With both controls on, the grade and lot totals must agree before the form may close. Here
    // the grade holds 6 + 4 = 10 and the lot 8, until the lot is altered to 10.
    void totaisDiferentesNaoDeixamFechar() {
        produto("S", "S", 0);
        test::ScriptedPrompts p;
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        incluiGrade(*w, S("M"), S("AZUL"), S("6"));
        incluiGrade(*w, S("G"), S("AZUL"), S("4"));
        QVERIFY(pagina(*w, w->PaginaLote));
        incluiLote(*w, S("l1"), S("01052027"), S("8"));
        QVERIFY(loteNavegando(*w));
        // The code typed as "l1" is stored in capitals, and the digits 01052027 as the first of
        // May.
        QCOMPARE(lotes(), S("L1|2027-05-01|8.00"));
        CONFERE(p);
        {
            test::ScriptedPrompts q;
            q.expect(S("Quantidade Grade superior que Lote, Verifique!"));
            // The message does not hold the user on the page: the search page does open. The flag
            // stays raised, though, so the difference is reported again on closing.
            QVERIFY(pagina(*w, w->PaginaPesquisa));
            CONFERE(q);
        }
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        {
            test::ScriptedPrompts q;
            q.expect(S("Quantidade Grade superior que Lote, Verifique!"));
            // close() returns false when the window refuses, which leaves it visible and the stock
            // at 0.
            QVERIFY(!w->close());
            CONFERE(q);
        }
        QVERIFY(w->isVisible());
        QCOMPARE(estoque(), S("0.00"));
        // The lot altered to the grade's total: the check passes and the stock follows.
        test::ScriptedPrompts q;
        QVERIFY(pagina(*w, w->PaginaLote));
        tecla(*w, Qt::Key_F4);
        QVERIFY(loteEditando(*w));
        // The lot's code is locked during an alteration, so the focus starts on the expiry date.
        QVERIFY(!w->Lote->lote->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->Lote->validade);
        digita(w->Lote->qtd_lote, S("10"));
        tecla(*w, Qt::Key_F7);
        QCOMPARE(lotes(), S("L1|2027-05-01|10.00"));
        // Leaving the page runs the check. Both totals are now 10, so the flag is lowered, the
        // stock goes from 0 to 10 and the change is recorded with its reason.
        QVERIFY(pagina(*w, w->PaginaCadastro));
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        QCOMPARE(estoque(), S("10.00"));
        QCOMPARE(Linhas(*c, S("select motivo from produtos_estoque")),
                 S("Alterado - Tinha 0 alterou para 10"));
        QVERIFY(w->close());
        CONFERE(q);
    }

    // Without lot control there is no second total to compare, so the grade's total becomes the
    // stock when the page is left.
    void soGradeAcertaOEstoque() {
        produto("S", "N", 7);
        test::ScriptedPrompts p;
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        incluiGrade(*w, S("M"), S("AZUL"), S("10"));
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        // Saving the row does not touch the stock yet; it still has the 7 the product started
        // with.
        QCOMPARE(estoque(), S("7.00"));
        QVERIFY(pagina(*w, w->PaginaCadastro));
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        // The new stock is stored without opening the product itself for alteration.
        QVERIFY(!w->editando());
        QCOMPARE(estoque(), S("10.00"));
        QCOMPARE(parseScreenDecimal(w->texto(S("estoque"))->text()),
                 std::optional<Decimal>(Decimal::fromInt(10)));
        QCOMPARE(Linhas(*c, S("select motivo from produtos_estoque")),
                 S("Alterado - Tinha 7 alterou para 10"));
        CONFERE(p);
    }

    // Each row gives what is typed, the message it must bring and the object name of the editor
    // that must then have the focus.
    void loteRecusado_data() {
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("validade");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem lote") << ""
                                  << "01052027"
                                  << "3" << S("Lote não foi Informada!") << "lote";
        QTest::newRow("sem validade") << "A1"
                                      << ""
                                      << "3" << S("Validade não foi Informada!") << "validade";
        // 31 February is complete but is no date, so it is treated like a missing one.
        QTest::newRow("validade impossível") << "A1"
                                             << "31022027"
                                             << "3" << S("Validade não foi Informada!") << "validade";
        QTest::newRow("quantidade zero") << "A1"
                                         << "01052027"
                                         << "0" << S("Quantidade não foi Informada!") << "qtd_lote";
        QTest::newRow("quantidade vazia") << "A1"
                                          << "01052027"
                                          << "" << S("Quantidade não foi Informada!") << "qtd_lote";
        // The quantity is kept with two decimals, where 0,004 becomes 0,00 and so counts as not
        // given.
        QTest::newRow("menos que um centésimo")
            << "A1"
            << "01052027"
            << "0,004" << S("Quantidade não foi Informada!") << "qtd_lote";
    }
    // A refused lot brings its message and stays open with nothing stored, the cursor on the
    // editor at fault and the flag down.
    void loteRecusado() {
        QFETCH(QString, lote);
        QFETCH(QString, validade);
        QFETCH(QString, qtd);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        produto("N", "S", 0);
        test::ScriptedPrompts p;
        p.expect(mensagem);
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaLote));
        incluiLote(*w, lote, validade, qtd);
        CONFERE(p);
        QVERIFY(loteEditando(*w));
        // The focus is compared by object name, because the data rows can only name an editor as
        // text.
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_lote")), 0);
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        // Abandonar drops it.
        test::ScriptedPrompts q;
        tecla(*w, Qt::Key_F8);
        QVERIFY(loteNavegando(*w));
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_lote")), 0);
        CONFERE(q);
    }

    // Follows lots through alteration, addition, abandoning and deletion in one window, so that
    // each step starts from the state the last one left, above all the locked lot code.
    void loteAlteradoEDepoisOutroIncluido() {
        produto("N", "S", 0);
        c->exec(S("insert into produto_lote (codigo_produto, lote, validade, qtd) values (1, 'A1', "
                  "'2027-05-01', 4.5)"));
        // Held by pointer so that this set of expected prompts can end before the next set begins.
        auto p = std::make_unique<test::ScriptedPrompts>();
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaLote));
        // The editors show the lot under the cursor; they take no typing while browsing.
        QCOMPARE(celulas(w->Lote->GridLote), S("A1|01/05/2027|4,50"));
        QCOMPARE(w->Lote->lote->text(), S("A1"));
        QCOMPARE(w->Lote->validade->text(), S("01/05/2027"));
        QCOMPARE(w->Lote->qtd_lote->text(), S("4,5"));
        QVERIFY(w->Lote->qtd_lote->isReadOnly() && w->Lote->validade->isReadOnly());
        QTest::mouseClick(w->Lote->Alterar3, Qt::LeftButton);
        QVERIFY(loteEditando(*w));
        QVERIFY(!w->Lote->lote->isEnabled());
        QVERIFY(!w->Lote->qtd_lote->isReadOnly());
        QCOMPARE(w->Lote->Salvar3->toolTip(), S("Salvar Alteração Do Registro Atual"));
        digita(w->Lote->validade, S("31122027"));
        digita(w->Lote->qtd_lote, S("6"));
        QTest::mouseClick(w->Lote->Salvar3, Qt::LeftButton);
        QVERIFY(loteNavegando(*w));
        // The row keeps its code A1 and takes both new values.
        QCOMPARE(lotes(), S("A1|2027-12-31|6.00"));
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        // Incluir after the alteration: the lot code is typed again.
        tecla(*w, Qt::Key_F2);
        QVERIFY(w->Lote->lote->isEnabled());
        QCOMPARE(QApplication::focusWidget(), w->Lote->lote);
        QCOMPARE(w->Lote->lote->text(), QString());
        QCOMPARE(w->Lote->Salvar3->toolTip(), S("Salvar Inclusão Do Novo Registro"));
        QTest::keyClicks(w->Lote->lote, S("b2"));
        // The capital appears while typing, before anything is saved.
        QCOMPARE(w->Lote->lote->text(), S("B2"));
        digita(w->Lote->validade, S("01062028"));
        digita(w->Lote->qtd_lote, S("1234,5"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(loteNavegando(*w));
        // The comma is read as the decimal sign, so 1234,5 is stored as 1234.50.
        QCOMPARE(lotes(), S("A1|2027-12-31|6.00\nB2|2028-06-01|1234.50"));
        // The saved lot is the one shown, its quantity as "#,##0.##".
        QCOMPARE(w->Lote->lote->text(), S("B2"));
        QCOMPARE(w->Lote->qtd_lote->text(), S("1.234,5"));
        QCOMPARE(w->Lote->GridLote->model()->rowCount(), 2);
        // Altering it again: the quantity is typed over without its thousands dot.
        tecla(*w, Qt::Key_F4);
        QCOMPARE(w->Lote->qtd_lote->text(), S("1234,5"));
        tecla(*w, Qt::Key_F8);
        // Abandoning an alteration must unlock the code again and bring back the browsing form of
        // the quantity.
        QVERIFY(w->Lote->lote->isEnabled());
        QCOMPARE(w->Lote->qtd_lote->text(), S("1.234,5"));
        CONFERE(*p);
        p.reset();
        // Deleting both: No keeps the lot, Yes removes it, the stock stays.
        auto q = std::make_unique<test::ScriptedPrompts>();
        // One answer for each of the three deletions below: No by F3, then Yes twice by the
        // button.
        q->expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No)
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        // Lowered by hand, so that the checks below can tell the refused deletion, which must
        // leave it down, from the confirmed one, which raises it.
        w->Controle_Alterado_Incluido_Delete = false;
        tecla(*w, Qt::Key_F3);
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_lote")), 2);
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        QTest::mouseClick(w->Lote->Excluir3, Qt::LeftButton);
        // The cursor was on B2, the lot just saved, so B2 goes first and the editors move to A1.
        QCOMPARE(lotes(), S("A1|2027-12-31|6.00"));
        QVERIFY(w->Controle_Alterado_Incluido_Delete);
        QCOMPARE(w->Lote->lote->text(), S("A1"));
        QTest::mouseClick(w->Lote->Excluir3, Qt::LeftButton);
        QCOMPARE(lotes(), QString());
        QCOMPARE(w->Lote->lote->text(), QString());
        // Deleting a lot leaves the stock to the totals check, whereas deleting a grade row lowers
        // it at once.
        QCOMPARE(estoque(), S("0.00"));
        CONFERE(*q);
        q.reset();
        // With no lot left, Excluir and Alterar say so.
        test::ScriptedPrompts r;
        r.expect(S("Nenhum Registro Selecionado Para Exclusão !"))
            .expect(S("Nenhum Registro Selecionado Para Alteração !"));
        QTest::mouseClick(w->Lote->Excluir3, Qt::LeftButton);
        QTest::mouseClick(w->Lote->Alterar3, Qt::LeftButton);
        QVERIFY(loteNavegando(*w));
        CONFERE(r);
    }

    // Makes the database itself refuse a grade add, a lot add and a lot deletion. Each must bring
    // a message and leave the rows and the flag as they were, and an open row must stay open.
    void falhasDoBancoDeixamTudoComoEstava() {
        produto("S", "S", 0);
        c->exec(S("insert into produto_lote (codigo_produto, lote, validade, qtd) values (1, 'A1', "
                  "'2027-05-01', 5)"));
        test::ScriptedPrompts p;
        // The prompts follow the steps below: the grade row, the lot, then the question and the
        // refusal of the deletion.
        p.expectContaining(S("Não Foi Possível Gravar O Registro !"))
            .expectContaining(S("Não Foi Possível Gravar O Registro !"))
            .expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
            .expect(S("Não É Possível Excluir Este Registro !"));
        auto w = abre();
        // A colour deleted by another station while the row was typed: nothing is stored and the
        // row stays open to be corrected.
        QVERIFY(pagina(*w, w->PaginaGrade));
        tecla(*w, Qt::Key_F2);
        QVERIFY(escolhe(w->Grade->codigo_tamanho, S("M")));
        QVERIFY(escolhe(w->Grade->codigo_cor, S("BRANCO")));
        quantidade(w->Grade->qtd, S("2"));
        // The colour goes after it was chosen, so the list still offers it and only the save finds
        // out.
        c->exec(S("delete from cores where codigo = :c"), {{S("c"), branco}});
        tecla(*w, Qt::Key_F7);
        QVERIFY(gradeEditando(*w));
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_grade")), 0);
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        // Corrected, the same row is saved.
        QVERIFY(escolhe(w->Grade->codigo_cor, S("AZUL")));
        // The size and quantity were kept from the failed attempt, so only the colour had to be
        // chosen again.
        tecla(*w, Qt::Key_F7);
        QVERIFY(gradeNavegando(*w));
        QCOMPARE(grade(), S("M|AZUL|2"));
        // A quantity beyond the column: the lot stays open.
        w->Controle_Alterado_Incluido_Delete = false;
        QVERIFY(pagina(*w, w->PaginaLote));
        incluiLote(*w, S("B2"), S("01052027"), S("123456789"));
        QVERIFY(loteEditando(*w));
        QCOMPARE(lotes(), S("A1|2027-05-01|5.00"));
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        // Drops the lot left open, so that the editors return to A1 before the deletion is tried.
        tecla(*w, Qt::Key_F8);
        // A lot that a sale still holds by its key, under another code: the database refuses.
        c->exec(S("insert into vendas1 (numero) values (12)"));
        // exclusaoRecusada() shows the form naming the sales that carry the lot's code. Under the
        // code OUTRO it finds none, so the deletion reaches the database, where lote_pk still
        // holds the row and the general message appears.
        c->exec(S("insert into vendas_lote (numero, codigo_produto, lote, lote_pk, qtd) "
                  "select 12, 1, 'OUTRO', pk, 1 from produto_lote"));
        QCOMPARE(w->Lote->lote->text(), S("A1"));
        tecla(*w, Qt::Key_F3);
        QCOMPARE(lotes(), S("A1|2027-05-01|5.00"));
        QVERIFY(!w->Controle_Alterado_Incluido_Delete);
        QVERIFY(loteNavegando(*w));
        CONFERE(p);
    }

    // Leaving a page with a row half typed asks nothing and stores nothing; the row is simply gone
    // when the page is shown again.
    void paginaDeixadaComLinhaAberta() {
        produto("S", "S", 0);
        test::ScriptedPrompts p;
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        tecla(*w, Qt::Key_F2);
        QVERIFY(escolhe(w->Grade->codigo_tamanho, S("M")));
        QVERIFY(pagina(*w, w->PaginaLote));
        tecla(*w, Qt::Key_F2);
        QTest::keyClicks(w->Lote->lote, S("X"));
        // Back on each page: the row left open is dropped and the buttons browse again.
        QVERIFY(pagina(*w, w->PaginaGrade));
        QVERIFY(gradeNavegando(*w));
        QCOMPARE(w->Grade->codigo_tamanho->currentIndex(), -1);
        QVERIFY(pagina(*w, w->PaginaLote));
        QVERIFY(loteNavegando(*w));
        // The code box has to be usable again, ready for the next add.
        QVERIFY(w->Lote->lote->isEnabled());
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_grade")), 0);
        QCOMPARE(Conta(*c, S("select count(*) as n from produto_lote")), 0);
        // The function keys of one page do not reach the other's buttons.
        tecla(*w, Qt::Key_F2);
        // F2 opened an add on the lot page only, although both pages answer to the same key.
        QVERIFY(loteEditando(*w) && gradeNavegando(*w));
        tecla(*w, Qt::Key_F8);
        QVERIFY(loteNavegando(*w));
        CONFERE(p);
    }

    // A double click in the colour list leads to the record page.
    void duploCliqueNaListaDeCores() {
        produto("S", "N", 0);
        test::ScriptedPrompts p;
        auto w = abre();
        QVERIFY(pagina(*w, w->PaginaGrade));
        QAbstractItemView* lista = w->Grade->codigo_cor->view();
        const QModelIndex i = lista->model()->index(0, 0);
        // The signal is emitted directly, without opening the drop-down, so only the form's answer
        // to it is tested.
        Q_EMIT lista->doubleClicked(i);
        QCOMPARE(w->Paginas->currentWidget(), w->PaginaCadastro);
        CONFERE(p);
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc code is included after it because
// the class is declared in this .cpp.
QTEST_MAIN(TstFrmProdutosGradeLote)
#include "tst_frmprodutosgradelote.moc"
