// The consignment return screen as the clerk works it: the customer typed, the quantities typed
// (kept on the screen until "Devolver"), the over-quantity warning, the return with and without
// its slip, and Esc.

#include "platform/core/Clock.h"
#include "pos/PuxaCondicionalVenda.h"
#include "quotes/uFrmDevolucaoCondicional1.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// Appears in the grid as "03/07/2026" on the lines closed by a return.
const QDate kHoje(2026, 7, 3);
// The carriage return belongs to the text that is expected from the prompt.
const QString kPergunta = S("Devolução Concluida com Sucesso!\rDeseja imprimir a devolução?");

// After the key, pending events are processed and a further 5 ms pass, so work the screen
// postpones to the event loop is done before the next check reads the grid or the focus.
void Tecla(Qt::Key k) {
    TeclaNoFoco(k);
    QApplication::processEvents();
    QTest::qWait(5);
}
} // namespace

// Every test starts from one consignment of two lines, rebuilt by init, and works through the
// window made by abre. Keys go to the focused widget, so the order of the steps inside a test
// matters: each one relies on where the previous one left the cursor.
class TstFrmDevolucaoCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<ImpressorasComprovante> imp;
    // Becomes null when the window is destroyed, by the test or by its own closing, so deleting it
    // again does nothing.
    QPointer<TFrmDevolucaoCondicional1> w;
    // The customer is made once for the class; the consignment's number and its lines are new for
    // each test.
    qint64 cliente = 0, numero = 0, grande = 0, pequena = 0;
    db::Connection& c() { return tdb->conn(); }

    // Opens a fresh window, dropping any earlier one, and waits until it is active:
    // QApplication::focusWidget() names a field of this window only while the window is active.
    // Not becoming active gives just a warning here, and the focus checks of the tests then tell
    // the rest.
    TFrmDevolucaoCondicional1& abre() {
        delete w;
        w = new TFrmDevolucaoCondicional1(c(), S("1"));
        w->CarimboEstoque = S(" ANA Caixa: 1 Turno: 1");
        w->resize(1100, 600);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        QApplication::processEvents();
        return *w;
    }
    // Each row becomes its displayed cells joined by "|": code, name, unit, price, quantity,
    // total, "QTD Devolver" and return date. The texts are the formatted ones, such as "10,00".
    QStringList grade() {
        QStringList l;
        auto* m = w->GridTmpDevolucaoCondicional2->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList cel;
            for (int col = 0; col < m->columnCount(); ++col)
                cel << m->index(i, col).data().toString();
            l << cel.join(u'|');
        }
        return l;
    }
    // A quantity typed into the current line's "QTD Devolver", then Enter.
    void devolve(const QString& q) {
        // Precondition: the grid has the focus with the cursor in column 6. A failed check here
        // marks the test as failed but returns only from this helper, so the caller goes on.
        QVERIFY(w->GridTmpDevolucaoCondicional2->hasFocus());
        QCOMPARE(w->GridTmpDevolucaoCondicional2->currentIndex().column(), 6);
        DigitaNoFoco(q);
        Tecla(Qt::Key_Return);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        cliente = InsereCliente(c(), S("BEATRIZ"));
    }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(15, 0)));
        // Rows that refer to others go first: the consignment lines before their header, and the
        // products last.
        for (const char* t : {"produtos_estoque", "condicional2", "condicional1", "produtos"})
            c().exec(S("delete from ") + QLatin1String(t));
        c().exec(S("delete from parametros_condicional where estacao = 1"));
        // Printer code 04 is directed to 'Caixa'; the tests read back what it received with
        // deCodigo("04").
        c().exec(S(
            "insert into parametros_condicional (estacao, impressora, outra_impressora, numero_linhas_pular) "
            "values (1, '04 - Generico', 'Caixa', 0)"));
        // Stock starts at zero, so after a return the stock equals exactly the quantity given
        // back.
        InsereProduto(c(), 30, S("CAMISA"), {{S("estoque"), 0}});
        InsereProduto(c(), 40, S("SAIA"), {{S("estoque"), 0}});
        numero = InsereCondicional(c(), cliente);
        // Five at 10 make 50 and five at 4 make 20, the 70,00 expected in the footer. The null
        // qtd_devolvida marks a line as still out.
        grande = InsereItemCondicional(c(), numero, 30, S("5"),
                                       {{S("valor_un"), 10},
                                        {S("valor_total"), 50},
                                        {S("nome_produto"), S("CAMISA")},
                                        {S("un"), S("UN")},
                                        {S("qtd_devolvida"), QVariant()}});
        pequena = InsereItemCondicional(c(), numero, 40, S("5"),
                                        {{S("valor_un"), 4},
                                         {S("valor_total"), 20},
                                         {S("nome_produto"), S("SAIA")},
                                         {S("un"), S("UN")},
                                         {S("qtd_devolvida"), QVariant()}});
        imp = std::make_unique<ImpressorasComprovante>();
    }
    void cleanup() {
        // The window goes before the printers it may print on, and the clock is released last.
        // This also runs after a failed test.
        delete w;
        imp.reset();
        Clock::release();
    }

    // The customer typed loads the lines; 2 of the first and, after 6 is refused, 5 of the second;
    // nothing of it reaches the database before "Devolver", and the sale still counts it all out.
    // Then "Devolver", No to the slip: the closed lines stay in view and a second "Devolver" has
    // nothing to return.
    void devolveSemImprimir() {
        ScriptedPrompts p;
        TFrmDevolucaoCondicional1& f = abre();
        QCOMPARE(QApplication::focusWidget(), f.codigo_cliente);
        DigitaNoFoco(QString::number(cliente));
        Tecla(Qt::Key_Return);
        QCOMPARE(f.nome_cliente->text(), S("BEATRIZ"));
        // Column 6 starts empty rather than as 0,00, and the date after it is empty while the line
        // is open.
        QCOMPARE(grade(),
                 (QStringList{S("30|CAMISA|UN|10,00|5,00|50,00||"), S("40|SAIA|UN|4,00|5,00|20,00||")}));
        QCOMPARE(f.RodapeTotal->text(), S("70,00"));
        devolve(S("2"));
        // Moves to the second line and stays in "QTD Devolver", which the next devolve checks.
        Tecla(Qt::Key_Down);
        // The refused 6 is above the 5 that are out. The cell goes back to empty and the cursor
        // stays in it, so 5 can be typed straight away.
        p.expect(S("Quantidade acima da condicional"));
        devolve(S("6"));
        QCOMPARE(grade().at(1).section(u'|', 6, 6), QString());
        devolve(S("5"));
        QCOMPARE(grade().at(0).section(u'|', 6, 6), S("2,00"));
        QCOMPARE(grade().at(1).section(u'|', 6, 6), S("5,00"));
        // A second connection sees only committed data, so a count of zero here shows that the
        // typed quantities have not been stored; the sale's own query, run the same way, still
        // finds both lines.
        auto outra = tdb->connect();
        QCOMPARE(
            LinhasConsulta(*outra, S("select count(*) from condicional2 where qtd_devolvida is not null")),
            QStringList{S("0")});
        QCOMPARE(pos::LinhasCondicional(*outra, cliente, std::nullopt).rows(), 2);

        p.expect(kPergunta, PromptAnswer::No);
        QTest::mouseClick(f.Finalizar, Qt::LeftButton);
        QCOMPARE(f.Finalizar->text(), S("Devolver"));
        QVERIFY(f.Finalizar->isEnabled());
        // The first line now shows the part returned, 2 at 10,00 making 20,00, with the return
        // date. The 3 that remain out are not in view until the reload, and "QTD Devolver" is
        // empty again.
        QCOMPARE(grade(), (QStringList{S("30|CAMISA|UN|10,00|2,00|20,00||03/07/2026"),
                                       S("40|SAIA|UN|4,00|5,00|20,00||03/07/2026")}));
        QCOMPARE(ColunaProduto(c(), 30, S("estoque")), S("2.000"));
        QCOMPARE(ColunaProduto(c(), 40, S("estoque")), S("5.000"));
        // With no quantity typed since the last return, the same button only warns, and the grid
        // is then loaded again: 5 less 2 leaves 3, worth 30,00.
        p.expect(S("Informe a quantidade para ser devolvida!"));
        QTest::mouseClick(f.Finalizar, Qt::LeftButton);
        CONFERE(p);
        // reloaded: only the rest of the first line is still out
        QCOMPARE(grade(), QStringList{S("30|CAMISA|UN|10,00|3,00|30,00||")});
        // Answering No sent nothing to the printer.
        QCOMPARE(imp->deCodigo(S("04")), QByteArray());
    }

    // Yes to the slip: it lists what is still out, and the screen is emptied for the next customer;
    // Esc with a customer empties it, Esc again closes it.
    void devolveImprimindoEEsc() {
        ScriptedPrompts p;
        TFrmDevolucaoCondicional1& f = abre();
        DigitaNoFoco(QString::number(cliente));
        Tecla(Qt::Key_Return);
        devolve(S("1"));
        p.expect(kPergunta, PromptAnswer::Yes);
        QTest::mouseClick(f.Finalizar, Qt::LeftButton);
        CONFERE(p);
        const QByteArray b = imp->deCodigo(S("04"));
        QVERIFY(b.contains("Produtos Restantes"));
        // One CAMISA returned leaves 4, and with the 5 SAIA that makes 9. The literal is split
        // after \xE7 because the "a" that follows is a hexadecimal digit and would be read as part
        // of the escape.
        const QByteArray restantes = QByteArray("Quantidade Pe\xE7"
                                                "as Restantes....: ") +
                                     QByteArray(13, ' ') + "9";
        QVERIFY(b.contains(restantes));
        QVERIFY(!b.contains("\x1Bm"));
        QVERIFY(f.codigo_cliente->text().isEmpty() && f.nome_cliente->text().isEmpty());
        QCOMPARE(grade(), QStringList());
        DigitaNoFoco(QString::number(cliente));
        Tecla(Qt::Key_Return);
        // Both lines come back, since the first still has 4 of its 5 out.
        QCOMPARE(grade().size(), 2);
        f.codigo_cliente->setFocus();
        Tecla(Qt::Key_Escape);
        QVERIFY(f.codigo_cliente->text().isEmpty());
        QCOMPARE(grade(), QStringList());
        QVERIFY(f.isVisible());
        Tecla(Qt::Key_Escape);
        // The null test comes first because closing may already have destroyed the window.
        QTRY_VERIFY(!w || !w->isVisible());
        CONFERE(p);
    }

    // An unknown customer, and one without consignments out.
    void clientes() {
        // init does not clear the customers, so this one stays for the rest of the run; it simply
        // has no consignment.
        const qint64 semNada = InsereCliente(c(), S("SEM NADA"));
        ScriptedPrompts p;
        TFrmDevolucaoCondicional1& f = abre();
        p.expect(S("Código Não Encontrado !"));
        DigitaNoFoco(S("999999"));
        Tecla(Qt::Key_Return);
        QVERIFY(f.codigo_cliente->text().isEmpty());
        p.expect(S("Cliente não possui Condicional!"));
        // Typed without clicking the field, which works only because the refused code left the
        // focus there.
        DigitaNoFoco(QString::number(semNada));
        Tecla(Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.codigo_cliente);
        CONFERE(p);
    }
};

QTEST_MAIN(TstFrmDevolucaoCondicional)
#include "tst_frmdevolucaocondicional.moc"
