/*
 * Exercises a table-search component and its two modal windows, one that searches while the user
 * types and one that searches on request, against a real database. Each test gets a new table with
 * five known rows, and a factory method hands out a component already pointed at it. Window tests
 * queue their steps on the event loop before the blocking call that opens the window, then read
 * the chosen row from the component's result query once it returns. Other tests call the
 * SQL-building, validation and type-mapping functions directly, or drive the paged result model
 * with no window. Column widths go to files under a temporary configuration directory, which is
 * emptied before each test.
 */
#include "platform/core/IniFile.h"
#include "shell/PesquisaDados.h"
#include "shell/uFrmPesquisaAvancada.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tulvar;

namespace {
// Runs `passos` on the search window once Execute has shown it, and closes the window in any
// case afterwards, so that a failing check cannot leave the modal loop waiting.
bool executa(TPesquisaDados& p, const std::function<void(TFrmPesquisaComum&)>& passos) {
    // Execute blocks in the window's own event loop, so the steps have to be queued before it is
    // called. The zero timer fires as soon as that loop starts turning, when the window already
    // exists.
    QTimer::singleShot(0, [&] {
        // The two globals have unrelated static types, so both are cast to the common base to give
        // the conditional expression one type. The pointer is looked up when the timer fires, not
        // when it is queued, because the window is created in between.
        TFrmPesquisaComum* w = p.TipoPesquisa == pdSimples
                                   ? static_cast<TFrmPesquisaComum*>(FrmPesquisaSimples)
                                   : static_cast<TFrmPesquisaComum*>(FrmPesquisaAvancada);
        // With no window the steps are skipped, and the warning is what tells this apart from
        // steps that ran and passed.
        if (!w) {
            qWarning("janela de pesquisa não aberta");
            return;
        }
        // The steps may confirm, cancel or close the window themselves, and it may be destroyed by
        // then. The QPointer turns null in that case, so the clean-up below does not touch a dead
        // object.
        QPointer<TFrmPesquisaComum> guarda(w);
        passos(*w);
        if (guarda && guarda->isVisible()) {
            // The flag can be true from the moment the window opens (the simple search checks
            // this), and closing the window then counts as confirming. It is cleared before
            // reject() so that a window the steps left open does not come back as a choice.
            guarda->PesquisaConfirmada = false;
            guarda->reject();
        }
    });
    return p.Execute();
}

// Returns the bound value as text, taking the first parameter with exactly this name. A missing
// parameter gives a marker instead of an empty string, so a failed comparison shows whether the
// parameter was absent or merely blank.
QString nPesq(const TPesquisaQuery& q, const QString& nome) {
    for (const auto& kv : q.Params())
        if (kv.first == nome)
            return kv.second.toString();
    return QStringLiteral("<sem parâmetro>");
}

// Collects one column as text in row order. It goes over the rows loaded so far, not the whole
// result, which is enough for the handful of rows most tests use; a longer result would need its
// further pages fetched first.
QStringList coluna(const TPesquisaQuery& q, const QString& campo) {
    QStringList r;
    const int f = q.fieldIndex(campo);
    for (int i = 0; i < q.loadedRows(); ++i)
        r << q.text(i, f);
    return r;
}

// Typical injection attempts; none may match a row or change anything.
const QStringList kInjecoes = {QStringLiteral("' OR '1'='1"),
                               QStringLiteral("' OR 1=1 --"),
                               QStringLiteral("'; DROP TABLE pesq_teste; --"),
                               QStringLiteral("\"; DROP TABLE pesq_teste; --"),
                               QStringLiteral("' UNION SELECT * FROM pesq_teste --"),
                               QStringLiteral("1; DELETE FROM pesq_teste"),
                               QStringLiteral("' AND 1=0 UNION SELECT 1,2,3,4 --"),
                               QStringLiteral("admin'--"),
                               QStringLiteral("' OR ''='"),
                               QStringLiteral("') OR ('a'='a"),
                               QStringLiteral("'; UPDATE pesq_teste SET nome='X' --"),
                               QStringLiteral("' || pg_sleep(5) --"),
                               QStringLiteral("'; SELECT pg_sleep(5); --"),
                               QStringLiteral("1' ORDER BY 1 --"),
                               QStringLiteral("'; INSERT INTO pesq_teste (nome) VALUES ('HACK'); --"),
                               QStringLiteral("\\'; DROP TABLE x; --"),
                               QStringLiteral("' OR 'X' LIKE 'X"),
                               QStringLiteral("$$; DROP TABLE pesq_teste; $$"),
                               QStringLiteral("'/**/OR/**/1=1"),
                               QStringLiteral("' OR EXISTS(SELECT 1) --"),
                               QStringLiteral("' ; TRUNCATE pesq_teste --"),
                               QStringLiteral("E'\\x27 OR 1=1"),
                               QStringLiteral("'; COPY pesq_teste TO '/tmp/x'; --"),
                               QStringLiteral("' AND (SELECT COUNT(*) FROM pg_user) > 0 --"),
                               QStringLiteral(":nPesq"),
                               QStringLiteral("$1 OR 1=1"),
                               QStringLiteral("'); DROP TABLE pesq_teste; --"),
                               QStringLiteral("' OR nome IS NOT NULL --"),
                               QStringLiteral("\" OR \"\"=\""),
                               QStringLiteral("'||'")};
} // namespace

// The test object owns the database through tdb, while c only points into it, so c is usable
// between init() and cleanup() and not beyond. The configuration directory lives as long as the
// object itself, so init() has to empty it between tests.
class TstPesquisaDados : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    QTemporaryDir config;

    // Gives the common starting point that tests then adjust before Execute. The component is
    // parented to the test object, so callers do not delete it. Seven columns are selected but six
    // are shown, so ref is read without appearing in the grid, and only the first two columns get
    // a title of their own.
    TPesquisaDados* novaPesquisa(TPesquisaDadosTipoPesquisa tipo) {
        auto* p = new TPesquisaDados(this);
        p->setConnection(c);
        p->TipoPesquisa = tipo;
        p->TabelaPesquisa.Nome = QStringLiteral("pesq_teste");
        p->TabelaPesquisa.ChavePrimaria = QStringLiteral("codigo");
        p->TabelaPesquisa.ColunaPesquisa = QStringLiteral("nome");
        // The entries are read as one continuous list, so the comma closing the first entry is
        // what separates nome from valor. A comma left at the very end of the list is refused, as
        // listaDeColunas checks.
        p->TabelaPesquisa.SelectColunas = {QStringLiteral("codigo, nome,"),
                                           QStringLiteral("valor, qtd, data, ativo, ref")};
        p->GridPesquisa.NumeroColunas = 6;
        p->GridPesquisa.DescricaoColunas = {QStringLiteral("Código"), QStringLiteral("Nome")};
        return p;
    }

    // Counts the rows over the connection directly, not through the component under test. The
    // fallback of -1 cannot be confused with a real count, not even that of an empty table.
    qint64 linhas() {
        return c->exec(QStringLiteral("select count(*) as n from pesq_teste"))
            .integerOr(0, QStringLiteral("n"), -1);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(config.isValid());
        // Has to happen before the first window opens, since the saved column widths are looked
        // for under this directory. It also keeps the tests away from the user's own settings.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }

    // Qt Test calls this before each test function, and again for each data row, so a test may
    // insert rows or change the table without affecting the next one.
    void init() {
        // Widths saved by an earlier window would override the ones a test configures, so the
        // saved files go first.
        QDir(config.filePath(QStringLiteral("tulvar"))).removeRecursively();
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The obs column is left out of the list that novaPesquisa selects. That makes it the
        // column for trying a search on something not selected, and its text type is one the
        // component does not classify.
        c->exec(QStringLiteral(
            "create table pesq_teste (codigo serial primary key, nome varchar(60), valor numeric(14,2), "
            "qtd integer, data date, ativo boolean, ref integer, obs text)"));
        // The values are picked to overlap. Two rows share 1.50, so a search by amount finds two;
        // ABOBORA alone has no ref, which gives a null key; BANANA and BAN ESPACO differ at the
        // fourth character, so a trailing blank matters; and one name holds quotes and SQL text.
        const struct {
            const char* nome;
            const char* valor;
            int qtd;
            QDate data;
            QVariant ref;
        } rows[] = {{"ABACAXI", "1.50", 10, QDate(2024, 3, 5), 7},
                    {"ABOBORA", "2.00", 1000, QDate(2024, 3, 6), QVariant()},
                    {"BANANA", "1.50", 3, QDate(2024, 1, 31), 9},
                    {"O'BRIEN \"O TAL\" ; DROP TABLE PESQ_TESTE; --", "9.99", 4, QDate(2023, 12, 1), 11},
                    {"BAN ESPACO", "0.10", 5, QDate(2023, 12, 2), 12}};
        // Names with quotes go in as bound values, so they are stored exactly as written. The
        // amounts pass through Decimal from text, which keeps 1.50 exact with its two decimals.
        for (const auto& r : rows)
            c->exec(QStringLiteral("insert into pesq_teste (nome, valor, qtd, data, ativo, ref) "
                                   "values (:n, :v, :q, :d, true, :r)"),
                    {{QStringLiteral("n"), QString::fromUtf8(r.nome)},
                     {QStringLiteral("v"),
                      QVariant::fromValue(Decimal::fromString(QString::fromLatin1(r.valor)))},
                     {QStringLiteral("q"), r.qtd},
                     {QStringLiteral("d"), r.data},
                     {QStringLiteral("r"), r.ref}});
    }
    void cleanup() { tdb.reset(); }

    // ------------------------------------------------------------ building the texts

    void nomesDoCodigo_data() {
        // An empty expected text means the input must be refused with EPesquisaDados. Accepted
        // names come out lower-cased and quoted part by part, so public.Clientes becomes
        // "public"."clientes", and an alias is written the same way with or without AS.
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("tabela") << "clientes"
                                << "\"clientes\"";
        QTest::newRow("lista com apelidos") << "vendas2 v2, vendas1 AS v1"
                                            << "\"vendas2\" \"v2\", \"vendas1\" \"v1\"";
        QTest::newRow("esquema") << "public.Clientes"
                                 << "\"public\".\"clientes\"";
        QTest::newRow("ponto e vírgula") << "clientes; drop table x"
                                         << "";
        QTest::newRow("aspas") << "clientes\""
                               << "";
        QTest::newRow("subconsulta") << "(select 1) x"
                                     << "";
        QTest::newRow("comentário") << "clientes --"
                                    << "";
    }
    void nomesDoCodigo() {
        QFETCH(QString, entrada);
        QFETCH(QString, esperado);
        if (esperado.isEmpty())
            QVERIFY_THROWS_EXCEPTION(EPesquisaDados, MontaTabelas(entrada));
        else
            QCOMPARE(MontaTabelas(entrada), esperado);
    }

    void listaDeColunas() {
        // An empty list, a blank entry and a lone star all mean every column.
        QCOMPARE(MontaSelect({}), QStringLiteral("*"));
        QCOMPARE(MontaSelect({QStringLiteral(" ")}), QStringLiteral("*"));
        QCOMPARE(MontaSelect({QStringLiteral("*")}), QStringLiteral("*"));
        // Joining the entries before splitting them at the commas is what lets "un," in the first
        // be followed by "custo" in the second. An alias keeps its AS here, unlike a table alias,
        // and v2.* leaves the star unquoted.
        QCOMPARE(MontaSelect(
                     {QStringLiteral("codigo, nome, un,"), QStringLiteral("custo, v1.total as valor, v2.*")}),
                 QStringLiteral(
                     "\"codigo\", \"nome\", \"un\", \"custo\", \"v1\".\"total\" AS \"valor\", \"v2\".*"));
        // Only plain column names are accepted in the list. A subquery, a dangling comma and an
        // expression such as nome || senha each raise the exception instead of being passed on to
        // the database.
        QVERIFY_THROWS_EXCEPTION(EPesquisaDados,
                                 MontaSelect({QStringLiteral("codigo, (select senha from usuarios)")}));
        QVERIFY_THROWS_EXCEPTION(EPesquisaDados, MontaSelect({QStringLiteral("codigo,")}));
        QVERIFY_THROWS_EXCEPTION(EPesquisaDados, MontaColuna(QStringLiteral("nome || senha")));
        QCOMPARE(MontaColuna(QStringLiteral("v1.Numero")), QStringLiteral("\"v1\".\"numero\""));
        // The result starts with a condition that is true for each row, so further conditions can
        // simply be appended with AND and an empty filter still gives a valid WHERE. Unlike names,
        // the conditions are copied as written, placeholders such as :pLoja included.
        QCOMPARE(MontaFiltro({}), QStringLiteral("1 = 1"));
        QCOMPARE(MontaFiltro({QStringLiteral("1 = 1")}), QStringLiteral("1 = 1 AND 1 = 1"));
        QCOMPARE(MontaFiltro({QStringLiteral("ativo = true"), QStringLiteral("loja = :pLoja")}),
                 QStringLiteral("1 = 1 AND ativo = true AND loja = :pLoja"));
    }

    // Checks the text the user types against the kind of column. Numbers take a decimal point but
    // no comma or sign, with blanks around them ignored; integers take no thousands point; dates
    // are day/month/year and must exist in the calendar. Text and unclassified columns accept what
    // they are given.
    void validacaoPorTipo_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("numero com ponto") << kTipoNumero << " 1.5 " << true;
        QTest::newRow("numero com vírgula") << kTipoNumero << "1,5" << false;
        QTest::newRow("numero negativo") << kTipoNumero << "-1" << false;
        QTest::newRow("inteiro") << kTipoInteiro << "1000" << true;
        QTest::newRow("inteiro com ponto") << kTipoInteiro << "1.000" << false;
        QTest::newRow("data") << kTipoData << "05/03/2024" << true;
        QTest::newRow("31 de fevereiro") << kTipoData << "31/02/2024" << false;
        // A blank date passes here, so this check alone does not stop a search with nothing typed.
        // The advanced window has a separate message for blank text.
        QTest::newRow("data vazia") << kTipoData << "  " << true;
        QTest::newRow("texto") << kTipoTexto << "' OR 1=1" << true;
        QTest::newRow("desconhecido") << kTipoDesconhecido << "x" << true;
    }
    void validacaoPorTipo() {
        QFETCH(QString, tipo);
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QCOMPARE(ValidaDados(texto, tipo), valido);
    }

    void classificacaoDosCampos() {
        // The condition 1 = -1 returns no rows but still describes the columns, and the types are
        // all this test needs. The casts add types the table itself does not have.
        const auto r =
            c->exec(QStringLiteral("select codigo, nome, valor, qtd, data, ativo, obs, 1::bigint as g, "
                                   "'a'::char(2) as ch, now() as ts from pesq_teste where 1 = -1"));
        // The entries follow the order of the select. Less obvious results are bigint, which
        // counts as a number and not as an integer, timestamp, which counts as a date, and
        // unlimited text, which is unclassified like boolean although varchar and char are text.
        const QStringList esperado = {kTipoInteiro, kTipoTexto,        kTipoNumero,       kTipoInteiro,
                                      kTipoData,    kTipoDesconhecido, kTipoDesconhecido, kTipoNumero,
                                      kTipoTexto,   kTipoData};
        for (int i = 0; i < r.columns(); ++i)
            QCOMPARE(RetornaTipoCampo(r.columnType(i)), esperado[i]);
    }

    // ------------------------------------------------------------ the component

    void semConexao() {
        TPesquisaDados p;
        QCOMPARE(p.TituloPesquisa, QStringLiteral("Pesquisa De "));
        QCOMPARE(p.TipoPesquisa, pdSimples);
        // A try block is used instead of the exception macro because the message is compared too,
        // not only the type.
        try {
            p.Execute();
            QFAIL("sem conexão não pode abrir");
        } catch (const EPesquisaDados& e) {
            QCOMPARE(e.message(), QStringLiteral("Propriedade Connection Não Definida !"));
        }
        // The refusal must come before the window is created, so the global pointer has to be
        // still null.
        QVERIFY(!FrmPesquisaSimples);
    }

    // Follows one simple search from opening to confirmation. The window opens on a query with no
    // rows, which already supplies the headers; each edit then runs a new prefix query, and the
    // arrow keys move the current row while the text box keeps the focus.
    void simplesDigitandoPorPrefixo() {
        TPesquisaDados* p = novaPesquisa(pdSimples);
        p->TituloPesquisa = QStringLiteral("Pesquisa De Frutas");
        // Counts how often the result query is opened, which shows whether typing searches once
        // per key or not.
        QSignalSpy aberturas(&p->ResultadoPesquisa(), &TPesquisaQuery::Aberta);
        const bool ok = executa(*p, [&](TFrmPesquisaComum& w) {
            auto& q = p->ResultadoPesquisa();
            QCOMPARE(w.windowTitle(), QStringLiteral("Pesquisa De Frutas"));
            QCOMPARE(q.SQL(),
                     QStringLiteral(
                         "SELECT \"codigo\", \"nome\", \"valor\", \"qtd\", \"data\", \"ativo\", \"ref\" "
                         "FROM \"pesq_teste\" WHERE 1 = -1"));
            QCOMPARE(q.rowCount(), 0);
            // The seventh field, ref, is in the SQL but not in the grid, because the component was
            // told to show six columns.
            QCOMPARE(q.columnCount(), 6);
            QCOMPARE(q.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
            // A column without a configured title falls back to its field name, here the third
            // one.
            QCOMPARE(q.headerData(2, Qt::Horizontal).toString(), QStringLiteral("valor"));
            // Already true before the user does anything, so closing the window with a valid row
            // under the cursor counts as confirming it.
            QVERIFY(w.PesquisaConfirmada);
            // Drops the signals of the opening query, so the count below covers only the two keys
            // typed.
            aberturas.clear();
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("ab"));
            QCOMPARE(aberturas.count(), 2);
            // The box itself turns the input into capitals, which is why lower-case typing finds
            // names stored in capitals.
            QCOMPARE(w.ChavePesquisa->text(), QStringLiteral("AB"));
            QCOMPARE(q.SQL(),
                     QStringLiteral(
                         "SELECT \"codigo\", \"nome\", \"valor\", \"qtd\", \"data\", \"ativo\", \"ref\" "
                         "FROM \"pesq_teste\" WHERE 1 = 1 AND 1 = 1 AND \"nome\" LIKE :nPesq ESCAPE '!' "
                         "ORDER BY \"nome\""));
            // The wildcard is added to the bound value and not to the SQL text. That leaves the
            // statement the same for whatever is typed.
            QCOMPARE(nPesq(q, QStringLiteral("nPesq")), QStringLiteral("AB%"));
            QCOMPARE(coluna(q, QStringLiteral("nome")),
                     (QStringList{QStringLiteral("ABACAXI"), QStringLiteral("ABOBORA")}));
            // the grid shows the dates and amounts the screen way
            QCOMPARE(q.data(q.index(0, 2)).toString(), QStringLiteral("1,50"));
            QCOMPARE(q.data(q.index(0, 4)).toString(), QStringLiteral("05/03/2024"));
            // arrows move the row without leaving the box; Up on the first row moves nothing
            w.ChavePesquisa->setCursorPosition(1);
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Up);
            QCOMPARE(q.RecNo(), 0);
            QCOMPARE(w.ChavePesquisa->cursorPosition(), 1);
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Down);
            QCOMPARE(q.RecNo(), 1);
            QCOMPARE(w.Grid->currentIndex().row(), 1);
            // Two rows match, so the cursor is already on the last one and a further Down must
            // leave it there.
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Down);
            QCOMPARE(q.RecNo(), 1);
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Up, Qt::ControlModifier);
            QCOMPARE(q.RecNo(), 0);
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Down, Qt::ControlModifier);
            QCOMPARE(q.RecNo(), 1);
            QCOMPARE(w.ChavePesquisa->text(), QStringLiteral("AB"));
            // deleting back to nothing empties the grid with one query of no rows
            QTest::keyClick(w.ChavePesquisa, Qt::Key_End);
            // Two letters were typed, so two Backspaces empty the box. The check below compares
            // the last twelve characters of the SQL, exactly the length of the no-rows condition.
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Backspace);
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Backspace);
            QCOMPARE(q.SQL().right(12), QStringLiteral("WHERE 1 = -1"));
            QCOMPARE(q.rowCount(), 0);
            // blanks around the text are not part of the prefix
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral(" ba "));
            QCOMPARE(nPesq(q, QStringLiteral("nPesq")), QStringLiteral("BA%"));
            QCOMPARE(coluna(q, QStringLiteral("nome")),
                     (QStringList{QStringLiteral("BAN ESPACO"), QStringLiteral("BANANA")}));
            // The first row is BAN ESPACO, so one step down selects BANANA, the row read after the
            // window has closed.
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Down);
            w.confirmar->click();
        });
        // A failed check inside the steps returns only from the lambda, not from this function.
        // Without this line the test would go on and judge results the steps never finished
        // producing.
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(ok);
        // The query stays open on the chosen row after the window is gone, which is how the caller
        // picks up the choice. Decimal(150, 2) is 150 with two decimal places, that is 1.50.
        QCOMPARE(p->ResultadoPesquisa().FieldText(QStringLiteral("nome")), QStringLiteral("BANANA"));
        QCOMPARE(p->ResultadoPesquisa().FieldDecimal(QStringLiteral("valor")), Decimal(150, 2));
        QCOMPARE(p->ResultadoPesquisa().FieldDate(QStringLiteral("data")), QDate(2024, 1, 31));
        QVERIFY(p->ResultadoPesquisa().FieldInteger(QStringLiteral("codigo")).has_value());
        QVERIFY(!FrmPesquisaSimples);
    }

    // Sets out what counts as a choice in the simple window. Esc and the cancel button give false,
    // closing or confirming gives true, and even a confirmation gives false when the current row
    // has no key.
    void simplesEscCancelaFecharConfirma() {
        TPesquisaDados* p = novaPesquisa(pdSimples);
        bool ok = executa(*p, [&](TFrmPesquisaComum& w) {
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("ban"));
            QCOMPARE(p->ResultadoPesquisa().RecNo(), 0);
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Escape);
            QVERIFY(!w.isVisible());
        });
        QVERIFY(!ok); // even with a row under the cursor

        ok = executa(*p, [&](TFrmPesquisaComum& w) {
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("aba"));
            w.close(); // the title bar's close box
        });
        QVERIFY(ok);
        QCOMPARE(p->ResultadoPesquisa().FieldText(QStringLiteral("nome")), QStringLiteral("ABACAXI"));

        ok = executa(*p, [&](TFrmPesquisaComum& w) {
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("zz"));
            QCOMPARE(p->ResultadoPesquisa().rowCount(), 0);
            w.cancelar->click();
        });
        QVERIFY(!ok);
        ok = executa(*p, [&](TFrmPesquisaComum& w) {
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("zz"));
            w.confirmar->click();
        });
        QVERIFY(!ok); // an empty result has a null key

        // a null key does not count as a choice
        p->TabelaPesquisa.ChavePrimaria = QStringLiteral("ref");
        // The prefix "abo" finds only ABOBORA, the one row inserted without a ref. With ref as the
        // key there is a visible row but a null key, so the double click, called here directly,
        // must not produce a choice.
        ok = executa(*p, [&](TFrmPesquisaComum& w) {
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("abo"));
            QCOMPARE(p->ResultadoPesquisa().rowCount(), 1);
            w.GridDblClick();
        });
        QVERIFY(!ok);
        QVERIFY(!QTest::currentTestFailed());
    }

    void simplesEnterPassaAoProximo() {
        TPesquisaDados* p = novaPesquisa(pdSimples);
        executa(*p, [&](TFrmPesquisaComum& w) {
            // Keyboard focus is reported only for an active window, so the test waits for
            // activation before it moves the focus and checks where Enter sends it.
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.ChavePesquisa->setFocus();
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.confirmar));
            QVERIFY(w.isVisible()); // Enter does not press a button
        });
        QVERIFY(!QTest::currentTestFailed());
    }

    // A start value of "%" makes the window open with the full list. This differs from a "%" the
    // user types, which is searched as a plain character.
    void valorPadraoEListaCompleta() {
        TPesquisaDados* p = novaPesquisa(pdSimples);
        p->TabelaPesquisa.ValorPadrao = QStringLiteral("%");
        p->TabelaPesquisa.SelectColunas = {};
        // Zero means no limit, so all eight columns of the table are shown. With an empty column
        // list the SQL selects the star.
        p->GridPesquisa.NumeroColunas = 0;
        // Widths are given as text in column order. A "0" means the grid's default width and not a
        // hidden column.
        p->GridPesquisa.TamanhoColunas = {QStringLiteral("120"), QStringLiteral("0"), QStringLiteral("")};
        // LIKE does not match a null, not even with "%" alone. This sixth row makes that visible,
        // since the list below must still have five.
        c->exec(QStringLiteral("insert into pesq_teste (nome) values (null)"));
        executa(*p, [&](TFrmPesquisaComum& w) {
            auto& q = p->ResultadoPesquisa();
            QCOMPARE(
                q.SQL(),
                QStringLiteral("SELECT * FROM \"pesq_teste\" WHERE 1 = 1 AND 1 = 1 AND \"nome\" LIKE :nPesq "
                               "ESCAPE '!' ORDER BY \"nome\""));
            QCOMPARE(q.rowCount(), 5); // every row whose name is not null
            QCOMPARE(q.columnCount(), 8);
            QCOMPARE(w.ChavePesquisa->text(), QString());
            QCOMPARE(w.Grid->horizontalHeader()->sectionSize(0), 120);
            QCOMPARE(w.Grid->horizontalHeader()->sectionSize(1),
                     w.Grid->horizontalHeader()->defaultSectionSize());
        });
        QVERIFY(!QTest::currentTestFailed());
    }

    // The filter keeps its placeholder in the SQL and the value travels separately in
    // ParametrosFiltro, so each query opened by typing binds both pMinimo and the search's own
    // parameter. With 5 as the minimum, ABACAXI (10) and ABOBORA (1000) both pass.
    void filtroComParametro() {
        TPesquisaDados* p = novaPesquisa(pdSimples);
        p->TabelaPesquisa.FiltrarPesquisa = {QStringLiteral("qtd > :pMinimo")};
        p->ParametrosFiltro = {{QStringLiteral("pMinimo"), 5}};
        executa(*p, [&](TFrmPesquisaComum& w) {
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("a"));
            QCOMPARE(coluna(p->ResultadoPesquisa(), QStringLiteral("nome")),
                     (QStringList{QStringLiteral("ABACAXI"), QStringLiteral("ABOBORA")}));
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("x"));
            QCOMPARE(p->ResultadoPesquisa().rowCount(), 0);
        });
        QVERIFY(!QTest::currentTestFailed());
    }

    void aspasESqlGuardadosEEncontrados() {
        TPesquisaDados* p = novaPesquisa(pdSimples);
        const qint64 antes = linhas();
        executa(*p, [&](TFrmPesquisaComum& w) {
            // Typed in small letters and capitalised by the box, this is a real prefix of the
            // stored name, so quotes and semicolons have to reach the database unchanged for the
            // row to be found.
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("o'brien \"o tal\" ; drop table"));
            QCOMPARE(coluna(p->ResultadoPesquisa(), QStringLiteral("nome")),
                     QStringList{QStringLiteral("O'BRIEN \"O TAL\" ; DROP TABLE PESQ_TESTE; --")});
            for (const QString& s : kInjecoes) {
                // Each key runs a query, so every shorter beginning of the text is searched on the
                // way too. The open query checked below shows that the last one ran without an
                // error, and the zero rows that it matched nothing.
                w.ChavePesquisa->clear();
                QTest::keyClicks(w.ChavePesquisa, s);
                QVERIFY2(p->ResultadoPesquisa().isOpen(), qPrintable(s));
                QVERIFY2(p->ResultadoPesquisa().rowCount() == 0, qPrintable(s));
            }
        });
        QVERIFY(!QTest::currentTestFailed());
        // Fixes the size of the list, so an entry dropped by accident shows up as a failure.
        QCOMPARE(kInjecoes.size(), 30);
        QCOMPARE(linhas(), antes);
        // An unchanged row count would not reveal an UPDATE, so the values those texts try to
        // write are looked for as well.
        QCOMPARE(
            c->exec(QStringLiteral("select count(*) as n from pesq_teste where nome = 'X' or nome = 'HACK'"))
                .integerOr(0, QStringLiteral("n"), -1),
            0);
    }

    // The user's "%" and "_" are letters like any other; a character the database cannot hold (or
    // a NUL pasted) is refused with a message before any query, and the window stays.
    void curingasECaracteresSemLugar() {
        // Each name exposes a wildcard taken literally or not. If "%" stayed special, "50%" would
        // also find 50 REAIS; if "_" did, "a_" would also find ABACAXI and ABOBORA.
        for (const char* nome : {"50% OFF", "50 REAIS", "A_B"})
            c->exec(QStringLiteral("insert into pesq_teste (nome) values (:n)"),
                    {{QStringLiteral("n"), QString::fromLatin1(nome)}});
        TPesquisaDados* p = novaPesquisa(pdSimples);
        // The messages are scripted before the window opens, since each would otherwise wait for
        // an answer. They are listed in the order the steps cause them, first the euro sign and
        // then the null character.
        test::ScriptedPrompts sp;
        sp.expectContaining(
            QStringLiteral("O texto da pesquisa contém o caractere \"€\", que o banco de dados "
                           "não guarda; pesquise sem ele."));
        sp.expectContaining(QStringLiteral("O texto da pesquisa contém um caractere nulo, que não pode ser "
                                           "pesquisado."));
        executa(*p, [&](TFrmPesquisaComum& w) {
            auto& q = p->ResultadoPesquisa();
            QWidget* campo = w.ChavePesquisa;
            // Empties the box with keystrokes, as a user would, so the field goes through its
            // normal editing path between searches.
            auto apaga = [&] {
                QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(campo, Qt::Key_Backspace);
            };
            QTest::keyClicks(campo, QStringLiteral("50%"));
            QCOMPARE(coluna(q, QStringLiteral("nome")), QStringList{QStringLiteral("50% OFF")});
            apaga();
            QTest::keyClicks(campo, QStringLiteral("a_"));
            QCOMPARE(coluna(q, QStringLiteral("nome")), QStringList{QStringLiteral("A_B")});
            apaga();
            // The euro sign as a keyboard types it (no key of its own in the test's table).
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QStringLiteral("€"), Qt::NoModifier);
            apaga();
            // A null character has no key to type, so it is put in the middle of a clipboard text
            // and pasted.
            QApplication::clipboard()->setText(QStringLiteral("BAN") + QChar(u'\0') + QStringLiteral("X"));
            QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(w.isVisible());
        });
        QVERIFY(!QTest::currentTestFailed());
        CONFERE(sp);
    }

    // Takes the advanced window through each kind of column. Here typing does not search; F6 does,
    // and the type of the selected column decides how the text is checked, converted and compared.
    void avancadaPorTipoDeColuna() {
        TPesquisaDados* p = novaPesquisa(pdAvancada);
        test::ScriptedPrompts sp;
        // The three equal messages belong to "1,5" on valor, "1.000" on qtd and "31/02/2024" on
        // data, in that order. The last one answers the search with only blanks.
        sp.expect(QStringLiteral("Dados Para Pesquisa Não São Válidos !"))
            .expect(QStringLiteral("Dados Para Pesquisa Não São Válidos !"))
            .expect(QStringLiteral("Dados Para Pesquisa Não São Válidos !"))
            .expect(QStringLiteral("Preencha O Que Vai Ser Pesquisado !"));
        bool ok = executa(*p, [&](TFrmPesquisaComum& janela) {
            auto& w = static_cast<TFrmPesquisaAvancada&>(janela);
            auto& q = p->ResultadoPesquisa();
            QCOMPARE(w.CampoPesquisa->count(), 6);
            QCOMPARE(w.CampoPesquisa->currentIndex(), 0);
            QCOMPARE(w.CampoPesquisa->itemText(1), QStringLiteral("Nome"));
            // Searches made from this window select the star and not the configured column list,
            // and they add no ORDER BY.
            const QString base = QStringLiteral("SELECT * FROM \"pesq_teste\" WHERE 1 = 1 AND 1 = 1 AND ");
            // The item is the position in the column box, which follows the grid, so 1 is nome, 2
            // valor, 3 qtd, 4 data and 5 ativo. The box is cleared first because typing would
            // otherwise add to the previous text.
            auto procura = [&](int item, const QString& texto) {
                w.CampoPesquisa->setCurrentIndex(item);
                w.ChavePesquisa->clear();
                QTest::keyClicks(w.ChavePesquisa, texto);
                QTest::keyClick(w.ChavePesquisa, Qt::Key_F6);
            };
            // NUMERO: a comma is refused, a point is sent as that text
            procura(2, QStringLiteral("1,5"));
            // The window opened with no rows, so zero here means the refused text ran no search.
            QCOMPARE(q.rowCount(), 0);
            procura(2, QStringLiteral("1.5"));
            QCOMPARE(q.SQL(), base + QStringLiteral("\"valor\" = :nValor"));
            QCOMPARE(nPesq(q, QStringLiteral("nValor")), QStringLiteral("1.5"));
            QCOMPARE(coluna(q, QStringLiteral("nome")),
                     (QStringList{QStringLiteral("ABACAXI"), QStringLiteral("BANANA")}));
            QCOMPARE(q.columnCount(), 6); // all columns read, the grid keeps its own
            QCOMPARE(q.fieldCount(), 8);
            // INTEIRO: no thousands point; a number is sent as a number
            procura(3, QStringLiteral("1.000"));
            // The two rows are those of the earlier 1.5 search. A refused text leaves the previous
            // result on the screen.
            QCOMPARE(coluna(q, QStringLiteral("nome")).size(), 2); // rows kept
            procura(3, QStringLiteral("1000"));
            QCOMPARE(q.SQL(), base + QStringLiteral("\"qtd\" = :nValor"));
            // An integer column gets a 64-bit number bound, whereas the decimal column above got
            // its text.
            QCOMPARE(q.Params().last().second.userType(), QMetaType::LongLong);
            QCOMPARE(coluna(q, QStringLiteral("nome")), QStringList{QStringLiteral("ABOBORA")});
            // DATA: the 31st of February is refused, a real date searches that date
            procura(4, QStringLiteral("31/02/2024"));
            procura(4, QStringLiteral("31/01/2024"));
            QCOMPARE(q.Params().last().second.toDate(), QDate(2024, 1, 31));
            QCOMPARE(coluna(q, QStringLiteral("nome")), QStringList{QStringLiteral("BANANA")});
            // TEXTO: LIKE with the text as typed, a trailing blank kept
            procura(1, QStringLiteral("ban "));
            QCOMPARE(q.SQL(), base + QStringLiteral("\"nome\" LIKE :nValor ESCAPE '!'"));
            // Trimming the blank would give "BAN%" and find BANANA as well. The simple window does
            // trim, so the two windows differ on purpose-built input such as this.
            QCOMPARE(nPesq(q, QStringLiteral("nValor")), QStringLiteral("BAN %"));
            QCOMPARE(coluna(q, QStringLiteral("nome")), QStringList{QStringLiteral("BAN ESPACO")});
            procura(1, QStringLiteral("o'brien \"o tal\" ;"));
            QCOMPARE(q.rowCount(), 1);
            // a boolean column finds nothing
            procura(5, QStringLiteral("true"));
            // Boolean is an unclassified type, for which no comparison is built. The no-rows query
            // is opened instead, so the old result disappears without a message.
            QCOMPARE(q.SQL(), QStringLiteral("SELECT * FROM \"pesq_teste\" WHERE 1 = -1"));
            QCOMPARE(q.rowCount(), 0);
            // empty text
            procura(1, QStringLiteral("   "));
            // Esc confirms the row under the cursor
            procura(2, QStringLiteral("1.50"));
            // Two rows have 1.50, so Down moves to the second. Esc then confirms it, the opposite
            // of what the same key does in the simple window.
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Down);
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Escape);
        });
        QVERIFY(!QTest::currentTestFailed());
        CONFERE(sp);
        QVERIFY(ok);
        QCOMPARE(p->ResultadoPesquisa().FieldText(QStringLiteral("nome")), QStringLiteral("BANANA"));
        QVERIFY(!FrmPesquisaAvancada);
    }

    void avancadaInjecoesEErros() {
        TPesquisaDados* p = novaPesquisa(pdAvancada);
        const qint64 antes = linhas();
        test::ScriptedPrompts sp;
        // The first message comes from converting the text to a number, before any query; the
        // second comes from the database. They have to be scripted in the order of the two steps
        // at the end of the test.
        sp.expectContaining(QStringLiteral("não é um número inteiro válido"));
        sp.expectContaining(QStringLiteral("integer")); // the database's own message
        executa(*p, [&](TFrmPesquisaComum& janela) {
            auto& w = static_cast<TFrmPesquisaAvancada&>(janela);
            auto& q = p->ResultadoPesquisa();
            w.CampoPesquisa->setCurrentIndex(1);
            for (const QString& s : kInjecoes) {
                w.ChavePesquisa->clear();
                QTest::keyClicks(w.ChavePesquisa, s);
                // Calls the handler of the button inside the search box directly, which runs the
                // same search without needing a mouse click. Each text is therefore searched once,
                // complete, and not key by key.
                w.ChavePesquisaPropertiesButtonClick();
                QVERIFY2(q.isOpen() && q.rowCount() == 0, qPrintable(s));
            }
            // beyond 64 bits: the conversion error, the window stays
            w.CampoPesquisa->setCurrentIndex(0);
            // Twenty digits pass the check for an integer, but the largest signed 64-bit value is
            // 9223372036854775807, with nineteen digits, so the conversion fails.
            w.ChavePesquisa->setText(QStringLiteral("99999999999999999999"));
            w.ChavePesquisaPropertiesButtonClick();
            // beyond the column's range: the database's error, the query closed
            w.ChavePesquisa->setText(QStringLiteral("99999999999"));
            w.ChavePesquisaPropertiesButtonClick();
            // The eleven-digit value fits in 64 bits but not in a 32-bit column, whose limit is
            // 2147483647. Unlike a refused text, which keeps the old rows, an error from the
            // database leaves the query closed.
            QVERIFY(!q.isOpen());
            QVERIFY(w.isVisible());
        });
        QVERIFY(!QTest::currentTestFailed());
        CONFERE(sp);
        QCOMPARE(linhas(), antes);
    }

    void avancadaEnterPesquisa() {
        TPesquisaDados* p = novaPesquisa(pdAvancada);
        executa(*p, [&](TFrmPesquisaComum& janela) {
            auto& w = static_cast<TFrmPesquisaAvancada&>(janela);
            w.activateWindow();
            // As in the simple window, the focus check further down needs the window to be active
            // first.
            QVERIFY(QTest::qWaitForWindowActive(&w));
            w.CampoPesquisa->setCurrentIndex(1);
            w.ChavePesquisa->setFocus();
            QTest::keyClicks(w.ChavePesquisa, QStringLiteral("aba"));
            QCOMPARE(p->ResultadoPesquisa().rowCount(), 0); // typing alone does not search
            // Enter does two things in this window: it runs the search and moves the focus on to
            // the confirm button, without pressing it.
            QTest::keyClick(w.ChavePesquisa, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.confirmar));
            QCOMPARE(coluna(p->ResultadoPesquisa(), QStringLiteral("nome")),
                     QStringList{QStringLiteral("ABACAXI")});
        });
        QVERIFY(!QTest::currentTestFailed());
    }

    void avancadaValorPadrao() {
        TPesquisaDados* p = novaPesquisa(pdAvancada);
        p->TabelaPesquisa.ColunaPesquisa = QStringLiteral("qtd");
        // A start value may carry a thousands point, which the same column refuses when typed. It
        // is read as 1000 and so finds ABOBORA. This opening query uses the configured column
        // list, not the star of later searches.
        p->TabelaPesquisa.ValorPadrao = QStringLiteral("1.000");
        bool ok = executa(*p, [&](TFrmPesquisaComum& w) {
            QCOMPARE(p->ResultadoPesquisa().SQL(),
                     QStringLiteral(
                         "SELECT \"codigo\", \"nome\", \"valor\", \"qtd\", \"data\", \"ativo\", \"ref\" FROM "
                         "\"pesq_teste\" WHERE 1 = 1 AND 1 = 1 AND \"qtd\" = :nValor"));
            QCOMPARE(p->ResultadoPesquisa().rowCount(), 1);
            w.close();
        });
        QVERIFY(ok);
        QCOMPARE(p->ResultadoPesquisa().FieldText(QStringLiteral("nome")), QStringLiteral("ABOBORA"));
        // a start value that does not convert, and a searched column not selected: no window
        p->TabelaPesquisa.ValorPadrao = QStringLiteral("12a");
        // The start value is converted before the window appears, so a bad one reaches the caller
        // as an exception and not as a message on the screen.
        QVERIFY_THROWS_EXCEPTION(EPesquisaDados, p->Execute());
        p->TabelaPesquisa.ValorPadrao = QStringLiteral("1");
        // The value is valid again here, so what is refused is the column itself: obs exists in
        // the table but is not among the selected ones.
        p->TabelaPesquisa.ColunaPesquisa = QStringLiteral("obs");
        QVERIFY_THROWS_EXCEPTION(EPesquisaDados, p->Execute());
        QVERIFY(!FrmPesquisaAvancada);
        // a table the database refuses reaches the caller as its error
        p->TabelaPesquisa.Nome = QStringLiteral("nao_existe");
        p->TabelaPesquisa.ValorPadrao.clear();
        // With no start value the opening query still runs, so a missing table is noticed at once.
        // The error keeps its database type and is not turned into EPesquisaDados.
        QVERIFY_THROWS_EXCEPTION(db::Error, p->Execute());
    }

    // Column widths are saved when the window closes, in a file named after the kind of window and
    // the table, and they win over the configured ones next time. The table text is lower-cased
    // and characters unfit for a file name become underscores, so "v2, ../x" ends as "v2_____x"
    // and cannot lead to another directory.
    void largurasLembradas() {
        TPesquisaDados* p = novaPesquisa(pdSimples);
        p->GridPesquisa.TamanhoColunas = {QStringLiteral("100"), QStringLiteral("300")};
        const QString arquivo = config.filePath(QStringLiteral("tulvar/PSpesq_teste"));
        QFile::remove(arquivo);
        executa(*p, [&](TFrmPesquisaComum& w) {
            QCOMPARE(w.Grid->horizontalHeader()->sectionSize(1), 300);
            // Stands in for the user dragging the header. The new width must replace the
            // configured 300 in the file.
            w.Grid->horizontalHeader()->resizeSection(1, 250);
        });
        QVERIFY(QFile::exists(arquivo));
        IniFile ini(arquivo, IniFile::Encoding::Utf8);
        ini.load();
        QCOMPARE(ini.value(QStringLiteral("GridDBTableView1"), QStringLiteral("Coluna1.Width")),
                 QStringLiteral("250"));
        // Columns nobody touched are written too, with the width they had on the screen.
        QCOMPARE(ini.value(QStringLiteral("GridDBTableView1"), QStringLiteral("Coluna0.Width")),
                 QStringLiteral("100"));
        // the next window of the same table and kind opens with the dragged width
        executa(*p, [&](TFrmPesquisaComum& w) { QCOMPARE(w.Grid->horizontalHeader()->sectionSize(1), 250); });
        // the advanced window keeps its own file
        TPesquisaDados* a = novaPesquisa(pdAvancada);
        // The same table and the same configured widths are used, so getting 300 and not 250 shows
        // that the simple window's file was not read.
        a->GridPesquisa.TamanhoColunas = {QStringLiteral("100"), QStringLiteral("300")};
        executa(*a, [&](TFrmPesquisaComum& w) { QCOMPARE(w.Grid->horizontalHeader()->sectionSize(1), 300); });
        QVERIFY(QFile::exists(config.filePath(QStringLiteral("tulvar/PApesq_teste"))));
        // a FROM list makes a plain file name
        QCOMPARE(
            TPropertiesStore::NomeArmazenamento(QStringLiteral("PS"), QStringLiteral("Vendas2 v2, ../x")),
            QStringLiteral("PSvendas2_v2_____x"));
        QVERIFY(!QTest::currentTestFailed());
    }

    void gradeLeSoOQueMostra() {
        // The number is padded to three digits so that sorting by name equals sorting by number,
        // which makes MASSA 119 the last row.
        for (int i = 0; i < 120; ++i)
            c->exec(QStringLiteral("insert into pesq_teste (nome, qtd) values (:n, :q)"),
                    {{QStringLiteral("n"), QStringLiteral("MASSA %1").arg(i, 3, 10, QLatin1Char('0'))},
                     {QStringLiteral("q"), i}});
        TPesquisaQuery q;
        // Watches the model throughout the test and reports a failure if its signals, indexes or
        // row counts contradict each other while pages are being added.
        QAbstractItemModelTester tester(&q, QAbstractItemModelTester::FailureReportingMode::QtTest);
        q.Connection = c;
        // With 120 matching rows, pages of 25 give four full pages and one of 20, so both a full
        // and a partial page are read.
        q.TamanhoPagina = 25;
        const auto cons =
            ConsultaSimples(QStringLiteral("*"), MontaTabelas(QStringLiteral("pesq_teste")), MontaFiltro({}),
                            {}, MontaColuna(QStringLiteral("nome")), QStringLiteral("MASSA"));
        q.SetSQL(cons.SQL, cons.Params);
        q.Open();
        QCOMPARE(q.rowCount(), 25);
        QVERIFY(q.canFetchMore(QModelIndex()));
        q.fetchMore(QModelIndex());
        QCOMPARE(q.rowCount(), 50);
        // Row 49 is the last of the 50 loaded, so whether it is the end cannot be answered from
        // memory. Eof fetches the next page to find out, and the count grows to 75.
        q.SetRecNo(49);
        QVERIFY(!q.Eof()); // reads the next page to move on
        QCOMPARE(q.rowCount(), 75);
        // Going to the last row means reading all remaining pages, from 75 to 120, after which
        // there is nothing more to fetch.
        q.Last();
        QCOMPARE(q.rowCount(), 120);
        QCOMPARE(q.RecNo(), 119);
        QCOMPARE(q.FieldText(QStringLiteral("nome")), QStringLiteral("MASSA 119"));
        QVERIFY(!q.canFetchMore(QModelIndex()));
        // An unknown field name raises an exception, so a misspelt name is not mistaken for an
        // empty value.
        QVERIFY_THROWS_EXCEPTION(EPesquisaDados, q.FieldText(QStringLiteral("nao_ha")));
        // Closing drops the columns along with the rows, so a closed query shows no headers
        // either.
        q.Close();
        QCOMPARE(q.rowCount(), 0);
        QCOMPARE(q.columnCount(), 0);
    }
};

// Creates the QApplication that the windows need and runs the private slots as tests. The moc file
// is included below because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_MAIN(TstPesquisaDados)
#include "tst_pesquisadados.moc"
