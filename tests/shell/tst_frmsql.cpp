/*
 * Drives the SQL console window as a user would, putting text in the editor and pressing F5, then
 * reads which tab came up and what it holds. A new TestDatabase with the same two rows is made
 * before each test, so the expected counts and values are fixed numbers. A query ends on the
 * result tab with its rows in the table, while errors and commands without rows end on the text
 * tab. What a command did to the data is read back through the window's own connection or through
 * a second one, which sees committed work only.
 */
#include "shell/uFrmSQL.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

using namespace tulvar;

class TstFrmSQL : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it is valid only from init to cleanup.
    db::Connection* c = nullptr;

    // The query must name its column n, and row 0 is read. No count or price queried here can be
    // -1, so the fallback never passes for a real value.
    qint64 valor(const QString& sql) { return c->exec(sql).integerOr(0, QStringLiteral("n"), -1); }

    // Types the text, selects from `inicio` for `tamanho` characters (or nothing) and presses F5.
    void executa(TFrmSQL& w, const QString& texto, int inicio = -1, int tamanho = 0) {
        w.codigo->setPlainText(texto);
        QTextCursor cur = w.codigo->textCursor();
        cur.clearSelection();
        if (inicio >= 0) {
            cur.setPosition(inicio);
            // The first setPosition puts the anchor at inicio; this one moves only the caret,
            // which selects the characters between.
            cur.setPosition(inicio + tamanho, QTextCursor::KeepAnchor);
        }
        // textCursor() gives a copy, so the selection reaches the editor only when it is set back.
        w.codigo->setTextCursor(cur);
        QTest::keyClick(w.codigo, Qt::Key_F5);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        c->execBatch(
            QStringLiteral("create table console_teste (codigo integer primary key, nome varchar(30), "
                           "valor numeric(14,2));"
                           "insert into console_teste values (1, 'ANA', 10.50), (2, 'BRUNO', 3.00)"));
    }
    void cleanup() { tdb.reset(); }

    // Without a selection the whole text is the command; a selection replaces it. Both lose their
    // outer blanks.
    void comandoDoTexto() {
        QCOMPARE(ComandoDoConsole(QStringLiteral("  select 1  "), QString()), QStringLiteral("select 1"));
        QCOMPARE(ComandoDoConsole(QStringLiteral("xx select 2 yy"), QStringLiteral(" select 2 ")),
                 QStringLiteral("select 2"));
    }

    void selecaoErroEDeNovoResultado() {
        TFrmSQL w(nullptr, c);
        // Stays attached through all the runs below, so a wrong model signal while the table is
        // refilled or emptied also fails the test.
        QAbstractItemModelTester tester(w.tabela, QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("COnsultaSQL"));
        const QString texto =
            QStringLiteral("-- antes\nselect codigo, nome, valor from console_teste order by codigo\nlixo");
        // The comment line and its break take 9 characters, so inicio is 9. Were the whole text
        // sent, the trailing word would break the statement; rows appear only if the selection
        // alone is run.
        const int inicio = int(texto.indexOf(QStringLiteral("select")));
        executa(w, texto, inicio, int(texto.indexOf(QStringLiteral("\nlixo")) - inicio));
        QCOMPARE(w.cxPageControl1->currentWidget(), w.Resultado);
        QCOMPARE(w.tabela->rowCount(), 2);
        QCOMPARE(w.tabela->columnCount(), 3);
        QCOMPARE(w.tabela->headerData(1, Qt::Horizontal).toString(), QStringLiteral("nome"));
        QCOMPARE(w.tabela->data(w.tabela->index(0, 2)).toString(), QStringLiteral("10,50"));
        QCOMPARE(w.tabela->data(w.tabela->index(1, 1)).toString(), QStringLiteral("BRUNO"));

        executa(w, QStringLiteral("selec * form console_teste"));
        QCOMPARE(w.cxPageControl1->currentWidget(), w.Resposta);
        QVERIFY2(w.respostas->toPlainText().contains(QStringLiteral("syntax error")),
                 qPrintable(w.respostas->toPlainText()));
        // The two rows of the earlier query must go, or they would look like the answer to the
        // failed command.
        QCOMPARE(w.tabela->rowCount(), 0);
        QVERIFY(w.isVisible());

        executa(w, QStringLiteral("select count(*) as n from console_teste"));
        QCOMPARE(w.cxPageControl1->currentWidget(), w.Resultado);
        QCOMPARE(w.tabela->data(w.tabela->index(0, 0)).toString(), QStringLiteral("2"));

        // Row 1 already exists, so the primary key refuses this one.
        executa(w, QStringLiteral("insert into console_teste values (1, 'REPETIDO', 0)"));
        QCOMPARE(w.cxPageControl1->currentWidget(), w.Resposta);
        QVERIFY(w.respostas->toPlainText().contains(QStringLiteral("duplicate key")));
        QCOMPARE(w.respostas->toPlainText().count(u'\n'), 0); // one line
    }

    void updateGravaUmaVez() {
        TFrmSQL w(nullptr, c);
        executa(w, QStringLiteral("update console_teste set valor = valor + 1 where codigo = 1"));
        QCOMPARE(w.cxPageControl1->currentWidget(), w.Resposta);
        QCOMPARE(w.respostas->toPlainText(), QStringLiteral("Comando executado. Linhas afetadas: 1"));
        // 10.50 + 1 = 11.50, read as 1150 hundredths to compare whole numbers. A command sent
        // twice would give 1250.
        QCOMPARE(valor(QStringLiteral("select (valor * 100)::int as n from console_teste where codigo = 1")),
                 1150);
        // committed at once: another connection sees it
        auto outra = tdb->connect();
        QCOMPARE(
            outra->exec(QStringLiteral("select (valor * 100)::int as n from console_teste where codigo = 1"))
                .integerOr(0, QStringLiteral("n"), -1),
            1150);
        QVERIFY(!c->inTransaction());
    }

    void transacaoAbertaEDesfeita() {
        TFrmSQL w(nullptr, c);
        // The command leaves its transaction open. The window has to roll it back and say so,
        // which is why both rows are still there below.
        executa(w, QStringLiteral("begin; delete from console_teste"));
        QCOMPARE(w.cxPageControl1->currentWidget(), w.Resposta);
        QVERIFY(w.respostas->toPlainText().contains(QStringLiteral("desfeita")));
        QVERIFY(!c->inTransaction());
        QCOMPARE(valor(QStringLiteral("select count(*) as n from console_teste")), 2);
        // An error inside an open transaction must end it as well, or PostgreSQL would refuse the
        // next commands on this connection.
        executa(w, QStringLiteral("begin; select 1/0"));
        QVERIFY(!c->inTransaction());
        QVERIFY(w.respostas->toPlainText().contains(QStringLiteral("division by zero")));
    }

    void teclas() {
        // On the heap because Esc is expected to destroy the window; guarda turns null when that
        // happens.
        auto* w = new TFrmSQL(nullptr, c);
        FrmSQL = w;
        QPointer<TFrmSQL> guarda(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->codigo->setPlainText(QStringLiteral("select 1"));
        QTest::keyClick(w->codigo, Qt::Key_Return); // moves on, writes no line break
        QCOMPARE(w->codigo->toPlainText(), QStringLiteral("select 1"));
        QTest::keyClick(w->codigo, Qt::Key_Escape);
        // The deletion may wait for the event loop, so the check is repeated while events run.
        QTRY_VERIFY(!guarda);
        QVERIFY(!FrmSQL);
    }
};

QTEST_MAIN(TstFrmSQL)
#include "tst_frmsql.moc"
