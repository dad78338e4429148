/*
 * Checks the rules that delete product and service lines from a sale, run against a real test
 * database. One connection and one set of sale tables, created once with the suffix 4, serve the
 * whole run, and init() empties the product lines and the deletion log before each test. A test
 * builds its lines through linha(), describes the deletion through exclusao(), calls the rule,
 * then reads the tables back. Customers, consignments and products stay from one test to the next,
 * so a test that touches consignments makes its own customers.
 */
#include "pos/InicioVenda.h"
#include "pos/RegrasLinhasVenda.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

// Deleting a product line: the log row, the consignment line returned and the deletion are one
// transaction, the consignment line locked while it is read.
class TstRegrasLinhasVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TTabelasVenda> t;
    db::Connection& c() { return tdb->conn(); }

    // Inserts a product line straight into the table and returns its pk, without going through the
    // rules under test. The quantity is fixed at 2, which matters in condicional(), where the
    // consignment line has a different one.
    qint64 linha(qint64 produto, const QString& nome) {
        return test::InsereLinha(c(), QStringLiteral("tmpvendas2_4"),
                                 {{QStringLiteral("codigo_produto"), produto},
                                  {QStringLiteral("nome_produto"), nome},
                                  {QStringLiteral("qtd"), 2}},
                                 QStringLiteral("pk"));
    }
    // Runs a query that yields one number. A missing value becomes -1, which no count can be, so
    // it fails a comparison with 0 instead of passing as an empty table.
    qint64 conta(const QString& sql, const db::Params& p = {}) {
        return c().exec(sql, p).integer(0, 0).value_or(-1);
    }
    qint64 linhas() { return conta(QStringLiteral("select count(*) from tmpvendas2_4")); }
    qint64 logs() { return conta(QStringLiteral("select count(*) from logexclusoesvenda")); }
    // Builds a deletion request with everything but the line, the customer and the return flag
    // fixed. It reads vendedor at the time of the call, so it is only useful after initTestCase().
    // The fixed date is the one expected later as the consignment's return date.
    TExclusaoProduto exclusao(qint64 pk, qint64 cliente, bool devolver) {
        TExclusaoProduto e;
        e.pk = pk;
        e.devolverCondicional = devolver;
        e.codigoCliente = cliente;
        e.codigoVendedor = vendedor;
        e.nomeVendedor = QStringLiteral("JOANA");
        e.usuario = QStringLiteral("Ana Caixa");
        e.estacao = 4;
        e.hoje = QDate(2026, 3, 5);
        return e;
    }
    // Code of the registered salesperson, 0 until initTestCase() stores the one the database gave.
    qint64 vendedor = 0;

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        // The suffix must stay in step with the table names written out in this class, such as
        // tmpvendas2_4 and tmpvendas6_4.
        t = std::make_unique<TTabelasVenda>(QStringLiteral("4"));
        CriaTabelasVenda(c(), *t);
        vendedor = test::InsereVendedor(c(), QStringLiteral("JOANA"));
        test::InsereProduto(c(), 501, QStringLiteral("CAMISA AZUL"));
        test::InsereProduto(c(), 502, QStringLiteral("CALÇA"));
    }
    void init() {
        // Only these two tables are reset, because the tests compare their total counts. The
        // service table is not emptied here; servico() is its only user and removes its own line.
        c().exec(QStringLiteral("delete from tmpvendas2_4"));
        c().exec(QStringLiteral("delete from logexclusoesvenda"));
    }

    // One log row per deleted product line, with who, where and when; none for an empty line.
    void log() {
        const qint64 pk = linha(501, QStringLiteral("CAMISA AZUL"));
        // A line with no product yet: it has to be deletable like the other, but must leave no
        // trace in the log.
        const qint64 vazia = IncluiLinhaProduto(c(), *t);
        QVERIFY(ExcluiLinhaProduto(c(), *t, exclusao(pk, 0, false)).excluida);
        QVERIFY(ExcluiLinhaProduto(c(), *t, exclusao(vazia, 0, false)).excluida);
        QCOMPARE(linhas(), 0);
        // The columns are read by position below, so their order here counts. The date is compared
        // inside the database, giving a true or false that does not depend on how a date is
        // converted.
        const db::Result r = c().exec(QStringLiteral(
            "select codigo_vendedor, nome_vendedor, usuario, codigo_produto, nome_produto, estacao, "
            "data = current_date as hoje from logexclusoesvenda"));
        // Two lines were deleted, so a single row shows that the empty one was not logged.
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.integer(0, 0), vendedor);
        QCOMPARE(r.text(0, 1), QStringLiteral("JOANA"));
        QCOMPARE(r.text(0, 2), QStringLiteral("Ana Caixa"));
        QCOMPARE(r.integer(0, 3), 501);
        QCOMPARE(r.text(0, 4), QStringLiteral("CAMISA AZUL"));
        QCOMPARE(r.integer(0, 5), 4);
        QCOMPARE(r.flag(0, 6), true);
        // A line deleted already: nothing more happens.
        QVERIFY(!ExcluiLinhaProduto(c(), *t, exclusao(pk, 0, false)).excluida);
        QCOMPARE(logs(), 1);
    }

    // A salesperson missing from the register keeps the deletion possible; the name stays.
    void vendedorInexistente() {
        const qint64 pk = linha(502, QStringLiteral("CALÇA"));
        TExclusaoProduto e = exclusao(pk, 0, false);
        // A code that is not the registered one: the log must hold null in its place, while the
        // name is taken from the request as given.
        e.codigoVendedor = 987654;
        QVERIFY(ExcluiLinhaProduto(c(), *t, e).excluida);
        const db::Result r =
            c().exec(QStringLiteral("select codigo_vendedor, nome_vendedor from logexclusoesvenda"));
        QVERIFY(r.isNull(0, 0));
        QCOMPARE(r.text(0, 1), QStringLiteral("JOANA"));
    }

    // The first open line of the customer's booked consignments with that product is returned,
    // whole; the others stay as they were.
    void condicional() {
        const qint64 cliente = test::InsereCliente(c(), QStringLiteral("MARTA"));
        const qint64 outro = test::InsereCliente(c(), QStringLiteral("OUTRA"));
        // Each consignment line below misses the target by one condition: not booked, another
        // customer, another product, already returned, or later in order. A search that forgot one
        // of them would touch a line checked at the end.
        const qint64 naoLancado = test::InsereCondicional(c(), cliente, QStringLiteral("N"));
        const qint64 doOutro = test::InsereCondicional(c(), outro);
        const qint64 primeiro = test::InsereCondicional(c(), cliente);
        const qint64 segundo = test::InsereCondicional(c(), cliente);
        const qint64 itemNaoLancado = test::InsereItemCondicional(c(), naoLancado, 501, QStringLiteral("1"));
        const qint64 itemOutro = test::InsereItemCondicional(c(), doOutro, 501, QStringLiteral("1"));
        const qint64 outroProduto = test::InsereItemCondicional(c(), primeiro, 502, QStringLiteral("1"));
        const qint64 devolvido = test::InsereItemCondicional(c(), primeiro, 501, QStringLiteral("4"));
        // Marked as returned by hand and without a date, so a second return by the rule would show
        // up as a date in its state.
        c().exec(QStringLiteral("update condicional2 set devolvido = 'S', qtd_devolvida = 4 where pk = :p"),
                 {{QStringLiteral("p"), devolvido}});
        // The expected match: same customer, same product, booked and still open. The returned
        // line of the same consignment comes before it and has to be skipped.
        const qint64 alvo = test::InsereItemCondicional(c(), primeiro, 501, QStringLiteral("3"));
        const qint64 depois = test::InsereItemCondicional(c(), segundo, 501, QStringLiteral("1"));
        const TResultadoExclusao r =
            ExcluiLinhaProduto(c(), *t, exclusao(linha(501, QStringLiteral("CAMISA AZUL")), cliente, true));
        QVERIFY(r.excluida);
        QCOMPARE(r.condicionalDevolvido.value_or(0), alvo);
        QCOMPARE(test::SituacaoItemCondicional(c(), alvo), QStringLiteral("S|2026-03-05|3.00"));
        for (qint64 pk : {itemNaoLancado, itemOutro, outroProduto, depois})
            QCOMPARE(test::SituacaoItemCondicional(c(), pk), QStringLiteral("N||0.00"));
        QCOMPARE(test::SituacaoItemCondicional(c(), devolvido), QStringLiteral("S||4.00"));
        QCOMPARE(logs(), 1);
        // Not asked to return it: the consignment is left alone.
        ExcluiLinhaProduto(c(), *t, exclusao(linha(501, QStringLiteral("CAMISA AZUL")), cliente, false));
        // With the target already returned, this line is the next open match, so it is the one a
        // wrongly made return would have changed.
        QCOMPARE(test::SituacaoItemCondicional(c(), depois), QStringLiteral("N||0.00"));
    }

    // Another station holds the consignment line: the deletion waits, gives up, and leaves the
    // line, the log and the consignment exactly as they were; once free it goes through.
    void travada() {
        const qint64 cliente = test::InsereCliente(c(), QStringLiteral("LUIZA"));
        const qint64 item =
            test::InsereItemCondicional(c(), test::InsereCondicional(c(), cliente), 502, QStringLiteral("2"));
        const qint64 pk = linha(502, QStringLiteral("CALÇA"));
        // A second connection is needed because a session never waits for its own row locks.
        auto outra = tdb->connect();
        {
            // The row lock taken next lasts until this transaction ends, so the failed attempt and
            // its checks must all happen inside this block.
            db::Transaction tr(*outra, db::Isolation::ReadCommitted);
            outra->exec(QStringLiteral("select * from condicional2 where pk = :p for update"),
                        {{QStringLiteral("p"), item}});
            // PostgreSQL reads the bare number as milliseconds. Without a limit the deletion would
            // wait forever, since the same thread holds the lock and could never reach the commit.
            c().exec(QStringLiteral("set lock_timeout = 300"));
            bool falhou = false;
            try {
                ExcluiLinhaProduto(c(), *t, exclusao(pk, cliente, true));
            } catch (const db::Error&) {
                falhou = true;
            }
            // Reset before the checks, because a failing QVERIFY leaves the function at once and
            // the short timeout would stay on the shared connection for later tests.
            c().exec(QStringLiteral("reset lock_timeout"));
            QVERIFY(falhou);
            // The failure came at the consignment line, yet the product line and the log must also
            // be unchanged: nothing of the deletion may survive on its own.
            QCOMPARE(linhas(), 1);
            QCOMPARE(logs(), 0);
            QCOMPARE(test::SituacaoItemCondicional(c(), item), QStringLiteral("N||0.00"));
            // The other station returns it first.
            outra->exec(
                QStringLiteral("update condicional2 set devolvido = 'S', qtd_devolvida = qtd where pk = :p"),
                {{QStringLiteral("p"), item}});
            // Releases the lock and makes the return visible, so the second attempt finds the line
            // already marked.
            tr.commit();
        }
        const TResultadoExclusao r = ExcluiLinhaProduto(c(), *t, exclusao(pk, cliente, true));
        QVERIFY(r.excluida);
        // Returned once only: the line the other station marked is not marked again.
        QVERIFY(!r.condicionalDevolvido);
        // The date is still empty because the other station's update did not set one; a second
        // return would have filled it in.
        QCOMPARE(test::SituacaoItemCondicional(c(), item), QStringLiteral("S||2.00"));
        // One row for two attempts: the one that gave up logged nothing.
        QCOMPARE(logs(), 1);
    }

    // What the sale reads and marks of the quotes and consignments is in the schema.
    void colunasOrcamentoCondicional_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        const char* const colunas[][2] = {{"orcamentos1", "numero"},
                                          {"orcamentos1", "codigo_cliente"},
                                          {"orcamentos1", "lancado"},
                                          {"orcamentos1", "venda"},
                                          {"orcamentos1", "numero_venda"},
                                          {"orcamentos1", "emissao"},
                                          {"orcamentos1", "qtd_dias_validade_precos"},
                                          {"orcamentos2", "numero"},
                                          {"orcamentos2", "pk"},
                                          {"condicional1", "numero"},
                                          {"condicional1", "codigo_cliente"},
                                          {"condicional1", "lancado"},
                                          {"condicional2", "numero"},
                                          {"condicional2", "pk"},
                                          {"condicional2", "codigo_produto"},
                                          {"condicional2", "qtd"},
                                          {"condicional2", "devolvido"},
                                          {"condicional2", "data_devolucao"},
                                          {"condicional2", "qtd_devolvida"}};
        // The row is named after table and column, for example condicional2.qtd, so a failure
        // tells which column is gone. The loop variable hides the connection method c() inside
        // this loop.
        for (const auto& c : colunas)
            QTest::newRow(qPrintable(QLatin1String(c[0]) + u'.' + QLatin1String(c[1]))) << c[0] << c[1];
    }
    void colunasOrcamentoCondicional() {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        // A column that is missing or renamed counts 0. The names are in lower case because
        // PostgreSQL stores unquoted names that way and the comparison is exact.
        QCOMPARE(conta(QStringLiteral("select count(*) from information_schema.columns where table_name = :t "
                                      "and column_name = :c"),
                       {{QStringLiteral("t"), tabela}, {QStringLiteral("c"), coluna}}),
                 1);
    }

    // A new service line starts with quantity 1. Deleting it removes the row and, unlike a product
    // line, writes nothing to the deletion log.
    void servico() {
        const qint64 pk = IncluiLinhaServico(c(), *t);
        QCOMPARE(
            conta(QStringLiteral("select qtd from tmpvendas6_4 where pk = :p"), {{QStringLiteral("p"), pk}}),
            1);
        ExcluiLinhaServico(c(), *t, pk);
        QCOMPARE(conta(QStringLiteral("select count(*) from tmpvendas6_4")), 0);
        QCOMPARE(logs(), 0);
    }
};

// Supplies a main without a GUI application, so the tests need no display. The moc file included
// after it is required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstRegrasLinhasVenda)
#include "tst_regraslinhasvenda.moc"
