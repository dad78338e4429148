/*
 * Checks the grid in which products are edited right in the cells: a changed cell is saved at
 * once, and F3 deletes the current row after a question. A single test takes one window through
 * opening, changing a name, changing a margin and deleting, and compares the model and the table
 * along the way. The clock is fixed for the whole class, while the database is rebuilt for each
 * test.
 */
#include "catalogue/uFrmManutencaoProdutos.h"
#include "platform/core/Clock.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace tulvar;

class TstFrmManutencaoProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

    QString col(qint64 codigo, const QString& coluna) { return test::ColunaProduto(*c, codigo, coluna); }
    // Finds a column by its caption so that the test does not depend on the column order. An
    // absent caption gives -1, for which the model has no item.
    static int coluna(const QStandardItemModel* m, const QString& titulo) {
        for (int i = 0; i < m->columnCount(); ++i)
            if (m->horizontalHeaderItem(i)->text() == titulo)
                return i;
        return -1;
    }

private Q_SLOTS:
    void initTestCase() { Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(8, 0))); }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->execBatch(QStringLiteral(
            "insert into produtos (codigo, nome, un, custo, ml, preco_vista, juros, preco_prazo, estoque) "
            "values "
            "(1, 'CANETA', 'UN', 10, 0, 0, 0, 0, 5), (2, 'BORRACHA', 'UN', 2, 0, 3, 0, 3, 1)"));
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
    }

    // A typed cell is saved at once through the register's rules and the row shows what was
    // stored; a read-only cell cannot be edited; F3 deletes after the question.
    void editaEExclui() {
        TFrmManutencaoProdutos w(nullptr, c);
        w.Apoio.usuario = QStringLiteral(" ANA Caixa: 1 Turno: 1");
        {
            test::ScriptedPrompts nenhuma; // opening asks nothing
            w.show();
            CONFERE(nenhuma);
        }
        QCOMPARE(w.Produtos->rowCount(), 2);
        // Row 0 is product 1, as the edits below show, yet the title names product 2, the second
        // row.
        QCOMPARE(w.windowTitle(), QStringLiteral("Manutenção De Produtos - 2 - BORRACHA"));
        QVERIFY(!(w.Produtos->item(0, 0)->flags() & Qt::ItemIsEditable));

        {
            test::ScriptedPrompts nenhuma; // no question while saving a plain cell
            // Setting an item's text emits the model's change signal, as a finished cell edit
            // does, so the save has run when the call returns.
            w.Produtos->item(0, coluna(w.Produtos, QStringLiteral("Nome")))->setText(QStringLiteral("LAPIS"));
            CONFERE(nenhuma);
        }
        QCOMPARE(col(1, QStringLiteral("nome")), QStringLiteral("LAPIS"));

        {
            test::ScriptedPrompts nenhuma;
            // A 50 % margin on the cost of 10 gives a cash price of 15, which must reach the table
            // and the same row of the grid.
            w.Produtos->item(0, coluna(w.Produtos, QStringLiteral("% ML")))->setText(QStringLiteral("50,00"));
            CONFERE(nenhuma);
        }
        QCOMPARE(col(1, QStringLiteral("preco_vista")), QStringLiteral("15.000"));
        QCOMPARE(w.Produtos->item(0, coluna(w.Produtos, QStringLiteral("Preço Vista")))->text(),
                 QStringLiteral("15,00"));

        // F3 acts on the current row, so product 2 is made current first.
        w.Grid->setCurrentIndex(w.Produtos->index(1, 1));
        w.Grid->setFocus();
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), ui::PromptAnswer::Yes);
            QTest::keyClick(w.Grid, Qt::Key_F3);
            CONFERE(prompts);
        }
        QCOMPARE(w.Produtos->rowCount(), 1);
        QCOMPARE(c->exec(QStringLiteral("select count(*) from produtos where codigo = 2")).text(0, 0),
                 QStringLiteral("0"));
    }
};

QTEST_MAIN(TstFrmManutencaoProdutos)
#include "tst_frmmanutencaoprodutos.moc"
