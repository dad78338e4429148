// The booking of a typed consignment: what it stores and takes out of stock, what a failure
// leaves (nothing), that other stations are not held while its slip prints, and the sale that
// pulls it afterwards.

#include "platform/core/Clock.h"
#include "platform/core/Failure.h"
#include "pos/PuxaCondicionalVenda.h"
#include "quotes/LancamentoCondicional.h"
#include "quotes/TabelasCondicional.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {
// The day the clock is held at. It differs from kEmissao on purpose: the stock log must carry this
// day, 2026-05-20, while a product's last sale must carry the issue date, 2026-05-18, so a mix-up
// of the two shows in the comparisons.
const QDate kHoje(2026, 5, 20);
const QDate kEmissao(2026, 5, 18);
const QString kMotivo = QString::fromUtf8("Inclusão Condicional");
} // namespace

// Each test types a consignment into the work tables with digita, books it with lanca and then
// reads the permanent tables back as text. The connection, the work tables and the fixed clock
// last for the whole run; init renews the permanent rows and digita the work rows.
class TstLancamentoCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    TTabelasCondicional t{QStringLiteral("1")};
    qint64 cliente = 0, vendedor = 0;
    db::Connection& c() { return tdb->conn(); }

    // Reads the first cell of a query. A cell without a value gives -1, so it can't pass for the
    // count of 0 that the failure test expects.
    qint64 conta(const QString& sql) { return c().exec(sql).integer(0, 0).value_or(-1); }

    // The work header as the screen's finish posts it, and its lines (product, quantity, price).
    void digita(const QList<std::tuple<qint64, const char*, const char*>>& linhas) {
        // Emptying first lets a test type several consignments in turn, each replacing the one
        // before.
        EsvaziaTabelasCondicional(c(), t);
        // The number 0 only holds the place of the one the booking assigns. The totals 40 and 44
        // are fixed whatever the lines are: in the first test the lines add up to 60 and the
        // stored header must still read 40.00, which shows that it is copied and not recalculated.
        // obs2 is left out so that a null is copied too.
        c().exec(
            QStringLiteral("insert into ") + t.sql(TabelaCondicional::Condicional1) +
                QStringLiteral(" (numero, emissao, codigo_cliente, nome_cliente, codigo_vendedor, "
                               "nome_vendedor, total, total_prazo, tipo, obs1, obs4, lancado, nome_usuario) "
                               "values (0, :e, :c, 'BEATRIZ', :v, 'CARLA', 40, 44, 1, 'levou', 'fim', 'S', "
                               "'ANA')"),
            {{QStringLiteral("e"), kEmissao},
             {QStringLiteral("c"), cliente},
             {QStringLiteral("v"), vendedor}});
        // The credit price is the cash price times 1.1, so 1.5 of a product at 20 gives a cash
        // total of 30 and a unit credit price of 22. The name PECA differs from the register's
        // names to show later which of the two a table received.
        for (const auto& [produto, qtd, preco] : linhas)
            c().exec(QStringLiteral("insert into ") + t.sql(TabelaCondicional::Condicional2) +
                         QStringLiteral(
                             " (codigo_produto, nome_produto, un, valor_un, valor_un_prazo, qtd, "
                             "valor_total, valor_total_prazo, custo_un, aliquota) values (:p, :n, 'PC', "
                             ":v, :v * 1.1, :q, :v * :q, :v * 1.1 * :q, 3, 'T1')"),
                     {{QStringLiteral("p"), produto},
                      {QStringLiteral("n"), QStringLiteral("PECA %1").arg(produto)},
                      {QStringLiteral("q"), QString::fromLatin1(qtd)},
                      {QStringLiteral("v"), QString::fromLatin1(preco)}});
    }
    // The callback is the slip's printing. It runs inside the booking, before the number is
    // returned, and what it throws comes out of this call.
    qint64 lanca(const std::function<void(const TSlipCondicional&)>& imprime = [](const TSlipCondicional&) {
    }) {
        return LancaCondicional(c(), t, QStringLiteral("ANA"), imprime);
    }
    // Puts every product's stock and last sale date into one line, ordered by code, so a single
    // comparison covers the whole register. A product never sold shows nothing after the bar.
    QString estoques() {
        return test::LinhasConsulta(c(),
                                    QStringLiteral("select codigo || '=' || estoque::numeric(10,2) || '|' || "
                                                   "coalesce(ultima_saida::text, '') from produtos order by "
                                                   "codigo"))
            .join(QLatin1Char(' '));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        CriaTabelasCondicional(c(), t);
        // The clock is set through a static call and so outlives the test object's methods;
        // cleanupTestCase has to release it.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        // The log and the lines go before the headers, products and clients whose codes they
        // carry. Sellers are not cleared, so a test must use the code kept in vendedor by this run
        // of init.
        for (const char* x : {"produtos_estoque", "condicional2", "condicional1", "produtos", "clientes"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(x));
        cliente = test::InsereCliente(c(), QStringLiteral("BEATRIZ"));
        vendedor = test::InsereVendedor(c(), QStringLiteral("CARLA"));
        // Stocks of 5 and 1 let one test show both outcomes: 5 - 2 - 1 leaves 2, and 1 - 1.5 goes
        // down to -0.5.
        test::InsereProduto(c(), 30, QStringLiteral("CAMISA"), {{QStringLiteral("estoque"), 5}});
        test::InsereProduto(c(), 10, QStringLiteral("CALCA"), {{QStringLiteral("estoque"), 1}});
    }

    // The header copied by name but for its number, the lines with the new number, each line's
    // quantity out of stock with the issue date as last sale; two lines of one product chain their
    // log rows, and the stock goes below zero without a question.
    void lancaCabecalhoLinhasEEstoque() {
        digita({{30, "2", "10"}, {10, "1.5", "20"}, {30, "1", "10"}});
        QList<qint64> vistos;
        const qint64 n = lanca([&](const TSlipCondicional& s) {
            vistos << s.numero << s.linhas.size();
            // inside the transaction: the slip sees what was stored
            vistos << conta(QStringLiteral("select count(*) from produtos_estoque"));
        });
        QVERIFY(n > 0);
        // The slip already carried the number that lanca returned afterwards, all three lines and,
        // by the count made within the booking, three log rows.
        QCOMPARE(vistos, (QList<qint64>{n, 3, 3}));
        QCOMPARE(
            test::LinhasConsulta(
                c(),
                QStringLiteral("select emissao || '|' || codigo_cliente || '|' || nome_cliente || '|' || "
                               "nome_vendedor || '|' || total || '|' || total_prazo || '|' || tipo || '|' "
                               "|| obs1 || '|' || coalesce(obs2, '-') || '|' || obs4 || '|' || lancado "
                               "|| '|' || nome_usuario from condicional1")),
            QStringList{
                QStringLiteral("2026-05-18|%1|BEATRIZ|CARLA|40.00|44.00|1|levou|-|fim|S|ANA").arg(cliente)});
        // The names are those typed on the lines, PECA 30, not the register's CAMISA. The returned
        // flag N and the null returned quantity were not typed; they are how a new line starts in
        // the permanent table.
        QCOMPARE(test::LinhasConsulta(
                     c(), QStringLiteral(
                              "select numero || '|' || codigo_produto || '|' || nome_produto || '|' || un "
                              "|| '|' || qtd::numeric(10,2) || '|' || valor_un::numeric(10,2) || '|' || "
                              "valor_un_prazo || '|' || valor_total::numeric(10,2) || '|' || "
                              "custo_un::numeric(10,2) || '|' || aliquota "
                              "|| '|' || devolvido || '|' || coalesce(qtd_devolvida::text, '-') from "
                              "condicional2 order by pk")),
                 (QStringList{QStringLiteral("%1|30|PECA 30|PC|2.00|10.00|11.00|20.00|3.00|T1|N|-").arg(n),
                              QStringLiteral("%1|10|PECA 10|PC|1.50|20.00|22.00|30.00|3.00|T1|N|-").arg(n),
                              QStringLiteral("%1|30|PECA 30|PC|1.00|10.00|11.00|10.00|3.00|T1|N|-").arg(n)}));
        QCOMPARE(estoques(), QStringLiteral("10=-0.50|2026-05-18 30=2.00|2026-05-18"));
        // by product code, then in line order: the second row of 30 starts where the first ended
        QCOMPARE(test::LinhasConsulta(
                     c(), QStringLiteral(
                              "select codigo_produto || '|' || nome_produto || '|' || qtd_antiga || '|' "
                              "|| qtd_nova || '|' || motivo || '|' || nome_usuario || '|' || data || '|' "
                              "|| coalesce(cupom::text, '-') from produtos_estoque order by lancamento")),
                 (QStringList{QStringLiteral("10|CALCA|1.00|-0.50|%1|ANA|2026-05-20|-").arg(kMotivo),
                              QStringLiteral("30|CAMISA|5.00|3.00|%1|ANA|2026-05-20|-").arg(kMotivo),
                              QStringLiteral("30|CAMISA|3.00|2.00|%1|ANA|2026-05-20|-").arg(kMotivo)}));
    }

    // A failure anywhere, the slip's included, stores nothing and changes no stock; the number
    // the failed booking took is not given again.
    void falhaNaoDeixaNada_data() {
        // The two rows fail at different points: one in the slip's callback, the other over a
        // product, before the callback is reached.
        QTest::addColumn<QString>("falha");
        QTest::newRow("impressora") << QStringLiteral("impressora");
        QTest::newRow("produto excluido") << QStringLiteral("produto");
    }
    void falhaNaoDeixaNada() {
        QFETCH(QString, falha);
        digita({{30, "1", "10"}});
        // A booking that succeeds gives the number to count from. Its rows are then deleted by
        // hand, but the stock it took stays taken, which is why the reference stock is read
        // further down.
        const qint64 antes = lanca();
        c().exec(QStringLiteral("delete from condicional2"));
        c().exec(QStringLiteral("delete from condicional1"));
        c().exec(QStringLiteral("delete from produtos_estoque"));
        digita({{30, "1", "10"}, {10, "1", "10"}});
        if (falha == u"produto")
            c().exec(QStringLiteral("delete from produtos where codigo = 10"));
        // Read after product 10 may have been deleted, since the text lists only the products that
        // exist.
        const QString estoqueAntes = estoques();
        bool imprimiu = false;
        try {
            lanca([&](const TSlipCondicional&) {
                imprimiu = true;
                throw Failure(QStringLiteral("A impressora não respondeu."));
            });
            // Reached only if the booking returns normally, which would let the checks below run
            // on a consignment that was stored.
            QFAIL("o lançamento deveria falhar");
        } catch (const Failure& e) {
            // The slip's own message has to arrive unchanged, and a missing product is named by
            // its code.
            QCOMPARE(e.message(), falha == u"produto"
                                      ? QStringLiteral("Produto 10 não encontrado no cadastro.")
                                      : QStringLiteral("A impressora não respondeu."));
        }
        // With a product missing the booking must stop before the slip, so nothing is printed for
        // a consignment that can't be stored.
        QCOMPARE(imprimiu, falha != u"produto");
        QCOMPARE(conta(QStringLiteral("select count(*) from condicional1")), 0);
        QCOMPARE(conta(QStringLiteral("select count(*) from condicional2")), 0);
        QCOMPARE(conta(QStringLiteral("select count(*) from produtos_estoque")), 0);
        QCOMPARE(estoques(), estoqueAntes);
        // the work tables keep the consignment for another try
        QCOMPARE(conta(QStringLiteral("select count(*) from ") + t.sql(TabelaCondicional::Condicional2)), 2);
        // Typed again without product 10, whose line would make the second case fail once more.
        digita({{30, "1", "10"}});
        // If the first booking got 7, the failed one used up 8 and this one gets 9. The number is
        // not given back with the rest of the transaction, in either case.
        QCOMPARE(lanca(), antes + 2);
    }

    // While a booking waits on its printer, another station reads consignments (the sale's pull,
    // the maintenance list) without waiting, and does not see the one being booked.
    void outraEstacaoNaoEspera() {
        digita({{30, "1", "10"}});
        const qint64 velho = lanca();
        digita({{10, "1", "10"}});
        std::unique_ptr<db::Connection> outra = tdb->connect();
        // The callback runs on the same thread as the booking, so a statement waiting on the
        // booking's locks would never end. The timeout, in milliseconds, turns that wait into an
        // error.
        outra->exec(QStringLiteral("set statement_timeout = 2000"));
        // Starting at -1 tells a query that never ran from one that found nothing.
        qint64 lidas = -1, lista = -1, puxadas = -1;
        qint64 ms = 0;
        lanca([&](const TSlipCondicional&) {
            QElapsedTimer relogio;
            relogio.start();
            lista = outra
                        ->exec(QStringLiteral("select count(*) from condicional1 c1 join condicional2 c2 on "
                                              "c2.numero = c1.numero"))
                        .integer(0, 0)
                        .value_or(-1);
            // Without a number the pull reads the client's consignments, with one just that
            // consignment. Both give one line here, because the booking in progress is not
            // committed yet.
            lidas = pos::LinhasCondicional(*outra, cliente, std::nullopt).rows();
            puxadas = pos::LinhasCondicional(*outra, cliente, velho).rows();
            // Writing to the older consignment must work as well, so the booking can't hold locks
            // on rows other than its own. A returned quantity of 0 leaves the line open to the
            // pull.
            outra->exec(QStringLiteral("update condicional2 set qtd_devolvida = 0 where numero = :n"),
                        {{QStringLiteral("n"), velho}});
            ms = relogio.elapsed();
        });
        QCOMPARE(lista, 1);
        QCOMPARE(lidas, 1);
        QCOMPARE(puxadas, 1);
        // The limit is below the 2000 ms timeout, so a statement that waited for a good part of it
        // is caught too.
        QVERIFY2(ms < 1500, qPrintable(QString::number(ms)));
        // Once lanca has returned, the same query finds both lines, so the single line seen
        // earlier was not due to the query's conditions.
        QCOMPARE(pos::LinhasCondicional(c(), cliente, std::nullopt).rows(), 2);
    }
};

QTEST_GUILESS_MAIN(TstLancamentoCondicional)
#include "tst_lancamentocondicional.moc"
