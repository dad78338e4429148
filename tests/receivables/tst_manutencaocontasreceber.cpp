// The receivables maintenance grid over a fixture: its listings, the customer search, adding,
// editing and deleting installments, the customer cell, the colours, the products viewer and the
// installment printout against golden files.

#include "platform/core/Clock.h"
#include "receivables/ModeloManutencaoReceber.h"
#include "receivables/uFrmManutencaoContasReceber.h"
#include "receivables/uFrmManutencaoContasReceber2.h"
#include "shell/funcoes_impressoras.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Golden.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;
using M = TModeloManutencaoReceber;

namespace {

// Pinning the day keeps the literal dates below valid: the due dates are offsets from it (-3 is
// 14/12, -30 is 17/11), the opening period runs from 10/12 to 17/12, and the issue date, 60 days
// back, is the 18/10/2026 expected on the printout.
const QDate kHoje(2026, 12, 17);

} // namespace

// One database serves the whole class and init() refills its tables before each case, so a case
// may change rows freely but has to undo a change to the schema itself. A case inserts its extra
// rows, opens the window with tela(), acts through the widgets or straight on the model in
// t->Receber, and then compares two views of the result: what the grid shows and, through
// coluna(), what the table holds. An edit stays pending in the model until the cursor leaves the
// row or posta() is called, so the two views may differ in between.
class TstManutencaoContasReceber : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    // a: due in the period, open; b: in the period, received; x and y before it, open and received;
    // z: another customer's, in the period, open
    qint64 a = 0, b = 0, x = 0, y = 0, z = 0;

    // Opens the window on the test connection and hands its ownership to the case. Rows and
    // parameters the window has to find must be inserted before this call. The 1 is the same
    // number as the estacao of the parameter rows that colunaNota() and impressao() insert.
    std::unique_ptr<TFrmManutencaoContasReceber> tela() {
        TConfigSistema e;
        e.NomeEmpresa = S("Mercado São João");
        e.DadosAdicionais.EndEmpresa = QStringLiteral("Rua Um, 10");
        e.DadosAdicionais.TelefoneEmpresa = QStringLiteral("(48) 3333-0000");
        e.DadosAdicionais.CgcEmpresa = QStringLiteral("11.222.333/0001-81");
        auto t = std::make_unique<TFrmManutencaoContasReceber>(nullptr, &c(), 1, e);
        // The unique_ptr owns the window. With delete on close left on, a case that closes it with
        // Escape, such as incluiEAbandona(), would then read a deleted object and free it twice.
        t->setAttribute(Qt::WA_DeleteOnClose, false);
        t->show();
        // Focus and key handling depend on the active window; enterNoEditorAvanca(), for one,
        // checks hasFocus() on the grid.
        QApplication::setActiveWindow(t.get());
        return t;
    }
    // Gives the installment numbers in grid order, so a comparison with it checks the order as
    // well as the content. A row without a number becomes -1, which matches none of the
    // installments.
    QList<qint64> lancamentos(const TFrmManutencaoContasReceber& t) {
        QList<qint64> l;
        for (int i = 0; i < t.Receber->rowCount(); ++i)
            l << t.Receber->lancamento(i).value_or(-1);
        return l;
    }
    // Reads the stored value from the table and not from the model, so a pending edit doesn't show
    // here. The column name goes into the text of the query because a name can't be bound as a
    // parameter; the number is bound. It is meant for a row that exists: the cases that expect a
    // deletion use count(*) or isEmpty() instead.
    QString coluna(qint64 lancamento, const char* nome) {
        return c()
            .exec(QStringLiteral("select %1 from receber where lancamento = :l").arg(QLatin1String(nome)),
                  {{QStringLiteral("l"), lancamento}})
            .text(0, 0);
    }
    // Rows are looked up by installment number because a reload or a deletion shifts positions: a
    // is row 0 in the opening list, and once it is deleted b takes that place.
    int linha(const TFrmManutencaoContasReceber& t, qint64 lancamento) {
        return t.Receber->linhaDoLancamento(lancamento);
    }
    // The cell editor open in the grid.
    QLineEdit* editor(const TFrmManutencaoContasReceber& t) {
        // Qt parents cell editors to the viewport, and a closed one may linger there hidden until
        // its deferred deletion, hence the visibility test. The result is null when no cell is
        // being edited.
        for (QLineEdit* e : t.grade->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }
    // Writes through the model, as an editor does on commit, without opening one. A refused value
    // fails the case, but QVERIFY returns from this helper alone, so the calling case still runs
    // on.
    void digita(TFrmManutencaoContasReceber& t, int linha, int col, const QString& texto) {
        QVERIFY(t.Receber->setData(t.Receber->index(linha, col), texto));
    }

private Q_SLOTS:
    void initTestCase() {
        ListarImpressorasDoSistema(false);
        tdb = std::make_unique<TestDatabase>();
    }
    void init() {
        // The clock is set before the window exists, since the window takes its opening period
        // from it. cleanup() releases it again.
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        limpaTabelasClientes(c());
        // exclui() adds a receipt row here that points at b. As the numbering of the installments
        // restarts for each case, a row left behind would point at the next case's b and block its
        // deletion.
        c().exec(QStringLiteral("DELETE FROM caimov2"));
        c().exec(QStringLiteral("DELETE FROM receber"));
        // the same numbers whatever the order the cases run in
        c().exec(
            QStringLiteral("SELECT setval(pg_get_serial_sequence('receber', 'lancamento'), 100, false)"));
        // These two tables are filled by single cases. Left over, their rows would add products to
        // another case's viewer or printout, or change whether the Nota column shows.
        c().exec(QStringLiteral("DELETE FROM vendas2"));
        c().exec(QStringLiteral("DELETE FROM parametros_venda"));
        insereCliente(c(), 1, QStringLiteral("MARIA SOUZA"),
                      {{QStringLiteral("endereco"), QStringLiteral("RUA DAS FLORES")},
                       {QStringLiteral("bairro"), QStringLiteral("CENTRO")},
                       {QStringLiteral("numero"), QStringLiteral("120")},
                       {QStringLiteral("nome_cidade"), QStringLiteral("LAGES")},
                       {QStringLiteral("nome_estado"), QStringLiteral("SC")},
                       {QStringLiteral("cep"), QStringLiteral("88500-000")},
                       {QStringLiteral("telefone"), QStringLiteral("3222-1111")},
                       {QStringLiteral("cpf"), QStringLiteral("123.456.789-09")}});
        insereCliente(c(), 2, QStringLiteral("JOAO PEREIRA"));
        // The five installments share document 900, the number under which produtos() and
        // impressao() insert their vendas2 rows. The sale document is a different number, 1900, so
        // a lookup by the wrong field would find no products.
        const auto parcela = [&](int cliente, int dias, const char* recebido) {
            return insereParcela(
                c(), cliente, dec("150.00"), kHoje.addDays(dias),
                {{QStringLiteral("recebido"), QString::fromLatin1(recebido)},
                 {QStringLiteral("nome_cliente"),
                  cliente == 1 ? QStringLiteral("MARIA SOUZA") : QStringLiteral("JOAO PEREIRA")},
                 {QStringLiteral("emissao"), kHoje.addDays(-60)},
                 {QStringLiteral("documento"), 900},
                 {QStringLiteral("documento_vendas"), 1900},
                 {QStringLiteral("abc"), QStringLiteral("1/3")}});
        };
        // The order of these inserts matters. The expected lists follow it and not the due date: x
        // is due 27 days before a but is listed after it. z comes last, so a number drawn later
        // from the sequence is greater than z, which incluiEAbandona() checks.
        a = parcela(1, -3, "N");
        b = parcela(1, -2, "S");
        x = parcela(1, -30, "N");
        y = parcela(1, -40, "S");
        z = parcela(2, -1, "N");
    }
    void cleanup() { Clock::release(); }

    // The expected rows are given as letters because QtTest runs this function before init(), when
    // the installments don't have their numbers yet. listagens() turns the letters into numbers.
    void listagens_data() {
        QTest::addColumn<bool>("periodo");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("período, Todas") << true << QStringLiteral("Todas") << QStringLiteral("a b z");
        QTest::newRow("período, Receber") << true << QStringLiteral("Receber") << QStringLiteral("a z");
        QTest::newRow("período, Recebidas") << true << QStringLiteral("Recebidas") << QStringLiteral("b");
        QTest::newRow("sem período, Receber")
            << false << QStringLiteral("Receber") << QStringLiteral("a x z");
        // With the start date empty, this filter lists the received rows b and y, the same as
        // Recebidas; the open ones a, x and z come with Receber.
        QTest::newRow("sem período, Todas") << false << QStringLiteral("Todas") << QStringLiteral("b y");
        QTest::newRow("sem período, Recebidas")
            << false << QStringLiteral("Recebidas") << QStringLiteral("b y");
    }
    void listagens() {
        QFETCH(bool, periodo);
        QFETCH(QString, filtro);
        QFETCH(QString, esperado);
        const auto t = tela();
        // The window opens on the seven days up to the fixed date: 17/12 minus 7 is 10/12.
        QCOMPARE(t->Ini->text(), QStringLiteral("10/12/2026"));
        QCOMPARE(t->Fim->text(), QStringLiteral("17/12/2026"));
        // An empty start date is enough to switch the period off; the end date stays filled in. It
        // is cleared before the filter changes because the change is what reloads the list. A
        // radio button that is already checked signals nothing, which is why the filter goes
        // through another one first: Receber on the way to Todas, Todas on the way to the others.
        if (!periodo)
            t->Ini->clear();
        // the filter is changed through another one, so that each ends with a reload
        (filtro == u"Todas" ? t->filtroReceber : t->filtroTodas)->setChecked(true);
        (filtro == u"Todas"     ? t->filtroTodas
         : filtro == u"Receber" ? t->filtroReceber
                                : t->filtroRecebidas)
            ->setChecked(true);
        // Built here and not in the data function, since the numbers exist once init() has run.
        const QMap<QString, qint64> nomes{{QStringLiteral("a"), a},
                                          {QStringLiteral("b"), b},
                                          {QStringLiteral("x"), x},
                                          {QStringLiteral("y"), y},
                                          {QStringLiteral("z"), z}};
        QList<qint64> l;
        for (const QString& n : esperado.split(u' '))
            l << nomes[n];
        QCOMPARE(lancamentos(*t), l);
        // the last row focused
        QCOMPARE(t->linhaAtual(), t->Receber->rowCount() - 1);
    }

    // The search shows every installment of the chosen customer; the period and filter return.
    void pesquisaCliente() {
        const auto t = tela();
        // Customer 1 has rows outside the period (x, y) and both open and received ones, so a list
        // of four shows that neither the period nor the filter was applied. The second argument
        // picks the row to focus, here x.
        t->carregaCliente(1, x);
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, x, y}));
        QCOMPARE(t->linhaAtual(), linha(*t, x));
        // The window opens on Todas, so checking Receber is a real change and reloads. z belongs
        // to customer 2: its return shows that the restriction to the customer is gone too.
        t->filtroReceber->setChecked(true);
        QCOMPARE(lancamentos(*t), QList<qint64>({a, z}));
    }

    // F6 runs the installment search over "Lançamento"; the chosen one's customer fills the grid.
    void pesquisaF6() {
        const auto t = tela();
        QString titulo;
        // The first lambda opens the search and the second works inside it. The title is copied to
        // a local there, because it is compared after the search has closed.
        QVERIFY(NaPesquisa(
            false, [&] { QTest::keyClick(t->grade, Qt::Key_F6); },
            [&](TFrmPesquisaComum& w) {
                titulo = w.windowTitle();
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(0);
                // y is due 40 days back and isn't in the opening list, so finding it shows that
                // the search reaches beyond the rows in the grid.
                QTest::keyClicks(w.ChavePesquisa, QString::number(y));
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                w.confirmar->click();
            }));
        QCOMPARE(titulo.trimmed(), QStringLiteral("Pesquisa De Contas A Receber"));
        QCOMPARE(lancamentos(*t), QList<qint64>({a, b, x, y}));
        QCOMPARE(t->linhaAtual(), linha(*t, y));
    }

    // F6 in the code cell: the customer lookup; the choice is stored and the editor moves on.
    void pesquisaClienteNaCelula() {
        const auto t = tela();
        // Including a row stores it and leaves an editor open on its code cell, the state the rest
        // of the case needs. The number is read now, while the cursor is on the new row.
        t->incluirClick();
        const qint64 novo = *t->Receber->lancamento(t->linhaAtual());
        QLineEdit* e = editor(*t);
        QVERIFY(e);
        // The key goes to the editor and not to the grid. On the grid the same key opens the
        // installment search, as in pesquisaF6().
        QVERIFY(naPesquisa([&] { QTest::keyClick(e, Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               QTest::keyClicks(j.ChavePesquisa, QStringLiteral("JOAO"));
                               j.confirmar->click();
                           }));
        // There is no posta() before this read: making the choice is enough for the code and the
        // name to reach the table.
        QCOMPARE(coluna(novo, "codigo_cliente"), QStringLiteral("2"));
        QCOMPARE(coluna(novo, "nome_cliente"), QStringLiteral("JOAO PEREIRA"));
        QCOMPARE(t->grade->currentIndex().column(), int(M::Documento));
        QVERIFY(t->editandoCelula());
    }

    // Enter moves to the next cell, past the hidden ones, and on to the next row.
    void enterAvanca() {
        const auto t = tela();
        t->grade->setCurrentIndex(t->Receber->index(0, M::Abc));
        QTest::keyClick(t->grade, Qt::Key_Return);
        QCOMPARE(t->grade->currentIndex().column(), int(M::Nota));
        // Hidden by hand here, whereas colunaNota() hides it through the setting. From the same
        // cell Abc, Enter now lands one column further, on Emissao instead of Nota.
        t->grade->setColumnHidden(M::Nota, true);
        t->grade->setCurrentIndex(t->Receber->index(0, M::Abc));
        QTest::keyClick(t->grade, Qt::Key_Return);
        QCOMPARE(t->grade->currentIndex().column(), int(M::Emissao));
        // From Historico, Enter wraps to the first column of the next row. The opening list has
        // three rows, so row 1 exists.
        t->grade->setCurrentIndex(t->Receber->index(0, M::Historico));
        QTest::keyClick(t->grade, Qt::Key_Return);
        QCOMPARE(t->grade->currentIndex(), t->Receber->index(1, M::Lancamento));
    }

    // Enter in an open editor keeps what was typed and moves to the next cell; the grid keeps
    // the focus.
    void enterNoEditorAvanca() {
        const auto t = tela();
        const int l = linha(*t, a);
        t->grade->setFocus();
        t->grade->setCurrentIndex(t->Receber->index(l, M::Abc));
        t->grade->edit(t->grade->currentIndex());
        QLineEdit* e = editor(*t);
        QVERIFY(e);
        // Selecting the old text makes the typing replace the stored 1/3 instead of adding to it.
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("9/9"));
        QTest::keyClick(e, Qt::Key_Return);
        // Qt's item delegates commit and close on Enter through a queued call, so the events have
        // to run before the cursor and the focus are checked.
        QApplication::processEvents();
        QCOMPARE(t->grade->currentIndex(), t->Receber->index(l, M::Nota));
        QVERIFY(t->grade->hasFocus());
        // Nota is in the same row, so the move didn't save anything yet. posta() writes the
        // pending edit, and then the table can be read.
        t->Receber->posta();
        QCOMPARE(coluna(a, "abc"), QStringLiteral("9/9"));
    }

    // There are no comparisons here: the tester watches the model's signals and reports a broken
    // row count, index or parent as a test failure. It is attached before the first change, and
    // the steps take the model through an insertion, an edit, a save, a reload and a removal.
    void modeloConsistente() {
        const auto t = tela();
        QAbstractItemModelTester tester(t->Receber, QAbstractItemModelTester::FailureReportingMode::QtTest);
        t->incluirClick();
        QApplication::processEvents();
        digita(*t, t->linhaAtual(), M::Valor, QStringLiteral("10,00"));
        t->Receber->posta();
        t->filtroReceber->setChecked(true);
        // Deleting on the model skips the confirmation, which the window asks, so no prompt has to
        // be scripted.
        t->Receber->exclui(0);
    }

    // F2: a row stored at once, open, numbered by the sequence, the editor on its code; abandoned
    // empty it is deleted again, with a customer it stays.
    void incluiEAbandona() {
        const auto t = tela();
        const int antes = t->Receber->rowCount();
        QTest::keyClick(t->grade, Qt::Key_F2);
        QCOMPARE(t->Receber->rowCount(), antes + 1);
        const qint64 novo = *t->Receber->lancamento(t->linhaAtual());
        // Shows that the number was drawn from the sequence after the five installments, z being
        // the last of them.
        QVERIFY(novo > z);
        QCOMPARE(coluna(novo, "recebido"), QStringLiteral("N"));
        QVERIFY(t->editandoCelula());
        QCOMPARE(t->grade->currentIndex().column(), int(M::Codigo));
        QCOMPARE(t->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        QLineEdit* e = editor(*t);
        QVERIFY(e);
        // Escape inside the editor gives up the new row but leaves the window open, as checked
        // below. The Escape at the end of the case goes to the grid with no editor open, and that
        // one closes the window.
        QTest::keyClick(e, Qt::Key_Escape);
        // The rows are counted because coluna() needs the row to exist.
        QCOMPARE(c().exec(QStringLiteral("select count(*) from receber where lancamento = :l"),
                          {{QStringLiteral("l"), novo}})
                     .text(0, 0),
                 QStringLiteral("0"));
        QCOMPARE(t->Receber->rowCount(), antes);
        QVERIFY(t->isVisible());

        // with a customer typed it is kept
        t->incluirClick();
        // Kept now because the cursor is about to leave this row.
        const qint64 outro = *t->Receber->lancamento(t->linhaAtual());
        QTest::keyClicks(editor(*t), QStringLiteral("2"));
        // The cursor moves in two steps. Going to another cell of the same row ends the editor and
        // passes the typed code to the model; going to row 0 afterwards leaves the row, and with a
        // customer in it the row is kept.
        t->grade->setCurrentIndex(t->Receber->index(t->linhaAtual(), M::Documento));
        QApplication::processEvents();
        t->grade->setCurrentIndex(t->Receber->index(0, M::Documento));
        QCOMPARE(coluna(outro, "codigo_cliente"), QStringLiteral("2"));
        QCOMPARE(coluna(outro, "nome_cliente"), QStringLiteral("JOAO PEREIRA"));
        QTest::keyClick(t->grade, Qt::Key_Escape);
        QVERIFY(!t->isVisible());
    }

    // A saved edit writes only its own columns: a settlement made meanwhile stays.
    void gravaSoOQueMudou() {
        // Two writers meet on row a: the window holds a pending edit of valor and historico while
        // a second connection settles the same installment. A save of the whole row would put
        // recebido back to N and abc back to 1/3.
        const auto t = tela();
        const int l = linha(*t, a);
        digita(*t, l, M::Valor, QStringLiteral("175,50"));
        digita(*t, l, M::Historico, QStringLiteral("acerto de valor"));
        digita(*t, l, M::Abc, QStringLiteral("1/3")); // unchanged: not written
        QVERIFY(t->Receber->editando());
        const auto outra = tdb->connect();
        // abc is changed here as well because the window was given the value it already had. X
        // surviving the save shows that setting an equal value doesn't mark the column as changed.
        outra->exec(QStringLiteral("update receber set recebido = 'S', valor_recebido = 150, abc = 'X' "
                                   "where lancamento = :l"),
                    {{QStringLiteral("l"), a}});
        // Still the old amount: the edit lives in the model until the row is left.
        QCOMPARE(coluna(a, "valor"), QStringLiteral("150.00"));
        // Moving to another row is what saves the edit.
        t->grade->setCurrentIndex(t->Receber->index(linha(*t, b), M::Valor));
        QVERIFY(!t->Receber->editando());
        QCOMPARE(coluna(a, "valor"), QStringLiteral("175.50"));
        // The text was given in lower case and is stored in capitals.
        QCOMPARE(coluna(a, "historico"), QStringLiteral("ACERTO DE VALOR"));
        QCOMPARE(coluna(a, "recebido"), QStringLiteral("S"));
        QCOMPARE(coluna(a, "abc"), QStringLiteral("X"));
        // the row read back shows the settlement
        QCOMPARE(t->Receber->data(t->Receber->index(l, M::Recebido)).toString(), QStringLiteral("Sim"));
        QCOMPARE(t->Receber->data(t->Receber->index(l, M::ValorRecebido)).toString(),
                 QStringLiteral("R$ 150,00"));
    }

    // A save the database refuses: its message, the row kept in editing, the cursor on it.
    void gravacaoRecusada() {
        // The constraint gives the database a reason to refuse a save. The installments are
        // 150.00, so adding it succeeds.
        c().exec(QStringLiteral("alter table receber add constraint valor_positivo check (valor >= 0)"));
        const auto t = tela();
        const int l = linha(*t, a);
        t->grade->setCurrentIndex(t->Receber->index(l, M::Valor));
        digita(*t, l, M::Valor, QStringLiteral("-5,00"));
        {
            ScriptedPrompts p;
            // The database's error text carries the name of the constraint, so finding that name
            // shows that the message is passed on to the user.
            p.expectContaining(QStringLiteral("valor_positivo"));
            // Leaving the row triggers the save. The prompt appears during this call, so the
            // script has to be in place before it.
            t->grade->setCurrentIndex(t->Receber->index(linha(*t, b), M::Valor));
            CONFERE(p);
        }
        QVERIFY(t->Receber->editando());
        // The move to b is undone: the cursor is back on the row that couldn't be saved, which
        // still holds the refused text, while the table keeps 150.00.
        QCOMPARE(t->linhaAtual(), l);
        QCOMPARE(t->Receber->data(t->Receber->index(l, M::Valor)).toString(), QStringLiteral("-5,00"));
        QCOMPARE(coluna(a, "valor"), QStringLiteral("150.00"));
        // A valid amount clears the way: the same move now saves, and 5,00 in the grid is 5.00 in
        // the table.
        digita(*t, l, M::Valor, QStringLiteral("5,00"));
        t->grade->setCurrentIndex(t->Receber->index(linha(*t, b), M::Valor));
        QCOMPARE(coluna(a, "valor"), QStringLiteral("5.00"));
        // init() deletes rows but leaves the schema alone, so the constraint must go before the
        // next case.
        c().exec(QStringLiteral("alter table receber drop constraint valor_positivo"));
    }

    void exclui() {
        // A receipt row that names b in lanc_receber; this link is what blocks the deletion of b
        // further down.
        insereLinha(c(), QStringLiteral("caimov2"),
                    {{QStringLiteral("lancamento"), 1}, {QStringLiteral("lanc_receber"), b}});
        const auto t = tela();
        t->grade->setCurrentIndex(t->Receber->index(linha(*t, a), 0));
        {
            ScriptedPrompts p;
            // Answered No first: a must still be there, and reading its recebido from the table
            // shows it.
            p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
            QTest::keyClick(t->grade, Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(coluna(a, "recebido"), QStringLiteral("N"));
        {
            ScriptedPrompts p;
            p.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            QTest::keyClick(t->grade, Qt::Key_F3);
            CONFERE(p);
        }
        QVERIFY(c().exec(QStringLiteral("select 1 from receber where lancamento = :l"),
                         {{QStringLiteral("l"), a}})
                    .isEmpty());
        QCOMPARE(lancamentos(*t), QList<qint64>({b, z}));
        // an installment a receipt points at stays
        t->grade->setCurrentIndex(t->Receber->index(linha(*t, b), 0));
        {
            ScriptedPrompts p;
            // The refusal is the one prompt scripted, as the question whether to delete isn't
            // expected for this row.
            p.expect(S("Parcela Com Recebimento Lançado Não Pode Ser Excluída !"));
            t->excluirClick();
            CONFERE(p);
        }
        QCOMPARE(coluna(b, "recebido"), QStringLiteral("S"));
        QCOMPARE(lancamentos(*t), QList<qint64>({b, z}));
    }

    // The customer cell: a registered code brings its name, an unknown one clears both with the
    // warning and takes the editor back to the cell with the hint.
    void celulaCliente() {
        const auto t = tela();
        const int l = linha(*t, a);
        digita(*t, l, M::Codigo, QStringLiteral("2"));
        QCOMPARE(t->Receber->nomeCliente(l), QStringLiteral("JOAO PEREIRA"));
        t->grade->setCurrentIndex(t->Receber->index(l, M::Codigo));
        ScriptedPrompts p;
        // Scripted before the write, because the warning is a consequence of it.
        p.expect(S("Código Não Encontrado !"));
        // digita() requires the model to accept the text, so an unknown code isn't refused
        // outright: 77 is taken, looked up, and then cleared together with the name.
        digita(*t, l, M::Codigo, QStringLiteral("77"));
        // Runs whatever the write left queued, so that the warning and the reopened editor are
        // there when they are checked.
        QApplication::processEvents();
        CONFERE(p);
        QVERIFY(t->Receber->valor(l, M::Codigo).isNull());
        QVERIFY(t->Receber->nomeCliente(l).isEmpty());
        QCOMPARE(t->grade->currentIndex(), t->Receber->index(l, M::Codigo));
        QVERIFY(t->editandoCelula());
        QCOMPARE(t->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        // digits only in the code and document cells
        QVERIFY(!t->Receber->setData(t->Receber->index(l, M::Documento), QStringLiteral("12a")));
        QLineEdit* e = editor(*t);
        QVERIFY(e);
        // The editor drops the letter as it is typed and keeps 12, while the model above refuses
        // 12a as a whole. The cell was cleared, so the text holds nothing but these keys.
        QTest::keyClicks(e, QStringLiteral("1x2"));
        QCOMPARE(e->text(), QStringLiteral("12"));
    }

    // The row's colour tells open from received, a being open and b received. It has to be the
    // same in each column, hidden ones included, so the loop runs up to NumeroColunas.
    void coresEFontes() {
        const auto t = tela();
        for (const auto& [lanc, fundo] :
             {std::pair{a, QColor(0xFF, 0xC6, 0x8C)}, std::pair{b, QColor(0xC0, 0xDC, 0xC0)}})
            for (int col = 0; col < M::NumeroColunas; ++col) {
                const QModelIndex i = t->Receber->index(linha(*t, lanc), col);
                QCOMPARE(i.data(Qt::BackgroundRole).value<QColor>(), fundo);
                QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
                QVERIFY(i.data(Qt::FontRole).value<QFont>().bold());
            }
        const QModelIndex i = t->Receber->index(linha(*t, a), 0);
        // The amount shows without a currency sign, unlike ValorRecebido, which gravaSoOQueMudou()
        // expects as R$ 150,00.
        QCOMPARE(t->Receber->data(i.siblingAtColumn(M::Valor)).toString(), QStringLiteral("150,00"));
        QCOMPARE(t->Receber->data(i.siblingAtColumn(M::Recebido)).toString(), S("Não"));
        // Neither cell can be typed into: recebido is changed by a settlement, and the name
        // follows from the customer code.
        QVERIFY(!(t->Receber->flags(i.siblingAtColumn(M::Recebido)) & Qt::ItemIsEditable));
        QVERIFY(!(t->Receber->flags(i.siblingAtColumn(M::Cliente)) & Qt::ItemIsEditable));
        QVERIFY(t->Receber->flags(i.siblingAtColumn(M::Vencimento)) & Qt::ItemIsEditable);
        QCOMPARE(t->Receber->headerData(M::Nota, Qt::Horizontal).toString(), QStringLiteral("Nota?"));
    }

    void colunaNota_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<bool>("oculta");
        QTest::newRow("N") << QStringLiteral("N") << true;
        QTest::newRow("S") << QStringLiteral("S") << false;
    }
    void colunaNota() {
        QFETCH(QString, botao);
        QFETCH(bool, oculta);
        // The row has to exist before the window opens and carry the window's number, 1. Without
        // such a row the column shows, as enterAvanca() relies on.
        insereLinha(c(), QStringLiteral("parametros_venda"),
                    {{QStringLiteral("estacao"), 1}, {QStringLiteral("botao_com_sem_nota"), botao}});
        const auto t = tela();
        QCOMPARE(t->grade->isColumnHidden(M::Nota), oculta);
    }

    // Two units at 25.00 would make 50.00, but the row stores 1234.50. Seeing 1.234,50 therefore
    // shows that the viewer displays the stored total and doesn't work it out, and the size also
    // tests the thousands separator.
    void produtos() {
        insereLinha(c(), QStringLiteral("vendas2"),
                    {{QStringLiteral("numero"), 900},
                     {QStringLiteral("codigo_produto"), 789},
                     {QStringLiteral("nome_produto"), QStringLiteral("ARROZ 5KG")},
                     {QStringLiteral("un"), QStringLiteral("UN")},
                     {QStringLiteral("valor_un"), dec("25.00")},
                     {QStringLiteral("qtd"), dec("2")},
                     {QStringLiteral("valor_total"), dec("1234.50")}});
        const auto t = tela();
        t->grade->setCurrentIndex(t->Receber->index(linha(*t, a), 0));
        QString titulo;
        // The starting values can't pass the checks below, so the case fails if the timer doesn't
        // find the dialog.
        int linhas = -1;
        bool somenteLeitura = false;
        QString total;
        // ProdutosClick() blocks while the modal dialog is open. The timer, started beforehand,
        // fires in the dialog's own event loop, copies what has to be checked and closes the
        // dialog so that the call can return.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmManutencaoContasReceber2*>(QApplication::activeModalWidget());
            if (!d)
                return;
            titulo = d->windowTitle();
            linhas = d->grade->model()->rowCount();
            total = d->grade->model()->index(0, 5).data().toString();
            somenteLeitura = !d->grade->isEnabled();
            d->reject();
        });
        t->ProdutosClick();
        QCOMPARE(titulo, QStringLiteral("Contas A Receber - Produtos - Cliente: MARIA SOUZA"));
        QCOMPARE(linhas, 1);
        QVERIFY(somenteLeitura);
        QCOMPARE(total, QStringLiteral("1.234,50"));
    }

    // The three rows pair each port with a different mix of address, items and cut, and each has
    // its own golden file.
    void impressao_data() {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<bool>("endereco");
        QTest::addColumn<bool>("itens");
        QTest::addColumn<bool>("corte");
        QTest::addColumn<QString>("golden");
        QTest::newRow("01 endereço itens corte")
            << QStringLiteral("01") << true << true << true << QStringLiteral("parcela_01_completa.prn");
        QTest::newRow("02 sem endereço sem itens")
            << QStringLiteral("02") << false << false << false << QStringLiteral("parcela_02_simples.prn");
        QTest::newRow("03 itens sem corte")
            << QStringLiteral("03") << false << true << false << QStringLiteral("parcela_03_itens.prn");
    }
    void impressao() {
        QFETCH(QString, porta);
        QFETCH(bool, endereco);
        QFETCH(bool, itens);
        QFETCH(bool, corte);
        QFETCH(QString, golden);
        // The test printers are set up before the window prints. The bytes sent to Caixa are read
        // under code 04 and those sent to Padrao under 01.
        ImpressorasComprovante impressoras;
        insereParametrosCaixa(
            c(), 1,
            {{QStringLiteral("porta"), porta},
             {QStringLiteral("outra_impressora"), QStringLiteral("Caixa")},
             {QStringLiteral("seta_impressora_padrao"), true},
             {QStringLiteral("extrato_cliente"), endereco ? QStringLiteral("I") : QStringLiteral("N")}});
        insereLinha(c(), QStringLiteral("parametros_venda"),
                    {{QStringLiteral("estacao"), 1},
                     {QStringLiteral("cortar_papel"), corte ? QStringLiteral("S") : QStringLiteral("N")}});
        if (itens) {
            // The first item has a long code and a long name with leading blanks, and a fractional
            // quantity: 2.5 at 25.90 is 64.75. The second pairs a short code and name with a very
            // large amount, so the columns are tried at both ends.
            insereLinha(
                c(), QStringLiteral("vendas2"),
                {{QStringLiteral("numero"), 900},
                 {QStringLiteral("codigo_produto"), 7891234567895LL},
                 {QStringLiteral("nome_produto"), QStringLiteral("  ARROZ TIPO 1 PACOTE DE CINCO QUILOS")},
                 {QStringLiteral("valor_un"), dec("25.90")},
                 {QStringLiteral("qtd"), dec("2.5")},
                 {QStringLiteral("valor_total"), dec("64.75")}});
            insereLinha(c(), QStringLiteral("vendas2"),
                        {{QStringLiteral("numero"), 900},
                         {QStringLiteral("codigo_produto"), 12},
                         {QStringLiteral("nome_produto"), QStringLiteral("FEIJAO")},
                         {QStringLiteral("valor_un"), dec("12345678.90")},
                         {QStringLiteral("qtd"), dec("1")},
                         {QStringLiteral("valor_total"), dec("12345678.90")}});
        }
        const auto t = tela();
        t->grade->setCurrentIndex(t->Receber->index(linha(*t, a), 0));
        t->ImprimirClick();
        const QByteArray bytes = impressoras.deCodigo(QStringLiteral("04"));
        // ESC @ resets the printer. Ports 02 and 03 follow it with a print mode command that
        // differs in its last byte, while 01 goes on with a plain blank. The lengths are given
        // explicitly because these are raw bytes and not text.
        QVERIFY(bytes.startsWith(porta.startsWith(u"02")   ? QByteArray("\x1B\x40\x1B\x21\x01", 5)
                                 : porta.startsWith(u"03") ? QByteArray("\x1B\x40\x1B\x21\x09", 5)
                                                           : QByteArray("\x1B\x40 ", 3)));
        QVERIFY(bytes.contains(QByteArray(QByteArray(46, '-') + "\r\n")));
        // Fails when the longest run of dashes is exactly 47; longer runs, of 48 and up, are
        // accepted.
        QVERIFY(!bytes.contains(QByteArray(47, '-')) || bytes.contains(QByteArray(48, '-')));
        QCOMPARE(bytes.contains("Produtos"), itens);
        QCOMPARE(bytes.contains("Endereco: "), endereco);
        // One ESC m closes the printout whatever the setting, after nine line breaks; cortar_papel
        // adds a second one earlier.
        QCOMPARE(bytes.count("\x1B\x6D"), corte ? 2 : 1);
        QVERIFY(bytes.endsWith(QByteArray(QByteArray("\r\n").repeated(9) + "\x1B\x6D")));
        QVERIFY(impressoras.deCodigo(QStringLiteral("01")).isEmpty());
        // The printout went to Caixa by making it the default printer for a while; afterwards the
        // default must be Padrao again.
        QCOMPARE(GetDefaultPrinterName(), QStringLiteral("Padrao"));
        TULVAR_COMPARE_GOLDEN(bytes, golden);
    }

    // Without the switch of the default printer, the printout goes to the default one.
    void impressaoNaPadrao() {
        ImpressorasComprovante impressoras;
        insereParametrosCaixa(c(), 1,
                              {{QStringLiteral("outra_impressora"), QStringLiteral("Caixa")},
                               {QStringLiteral("seta_impressora_padrao"), false}});
        const auto t = tela();
        t->grade->setCurrentIndex(t->Receber->index(linha(*t, a), 0));
        t->ImprimirClick();
        // With the switch off, the name in outra_impressora has no effect: Caixa gets nothing and
        // the same printout arrives at Padrao.
        QVERIFY(impressoras.deCodigo(QStringLiteral("04")).isEmpty());
        QVERIFY(
            impressoras.deCodigo(QStringLiteral("01")).contains("Nota promissoria - Emissao: 18/10/2026"));
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstManutencaoContasReceber)
#include "tst_manutencaocontasreceber.moc"
