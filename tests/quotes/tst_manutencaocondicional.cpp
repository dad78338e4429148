// The consignment maintenance's bookings without a window: what booking, reversal and deletion
// move (only what is still out), their refusals, a failure half-way leaving everything as it was,
// and two stations reversing one consignment at once.

#include "platform/core/Clock.h"
#include "quotes/ManutencaoCondicional.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <latch>
#include <memory>
#include <thread>

using namespace tulvar;
using namespace tulvar::quotes;

namespace {
const QDate kHoje(2026, 6, 10);
const QDate kEmissao(2026, 6, 8);
const QString kUsuario = S(" ANA Caixa: 1 Turno: 1");
} // namespace

class TstManutencaoCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    qint64 cliente = 0;
    db::Connection& c() { return tdb->conn(); }
    QStringList linhas(const QString& sql, const db::Params& p = {}) {
        return test::LinhasConsulta(c(), sql, p);
    }

    // A consignment of product 30 handed out 5: 2 came back (a split line), 1 was sold, 2 are
    // still out; with a line of product 10 still whole.
    qint64 condicional(const char* lancado) {
        const qint64 n = test::InsereCondicional(c(), cliente, S(lancado));
        c().exec(S("update condicional1 set emissao = :e, total = 68 where numero = :n"),
                 {{S("e"), kEmissao}, {S("n"), n}});
        test::InsereItemCondicional(c(), n, 30, S("2"), {{S("valor_total"), 20}});
        test::InsereItemCondicional(
            c(), n, 30, S("2"), {{S("devolvido"), S("S")}, {S("qtd_devolvida"), 2}, {S("valor_total"), 20}});
        test::InsereItemCondicional(
            c(), n, 30, S("1"), {{S("devolvido"), S("S")}, {S("qtd_devolvida"), 1}, {S("valor_total"), 10}});
        test::InsereItemCondicional(c(), n, 10, S("1.5"), {{S("valor_total"), 18}});
        return n;
    }
    QString estoques() {
        return linhas(S("select codigo || '=' || estoque::numeric(10,2) || '|' || "
                        "coalesce(ultima_saida::text, '') "
                        "from produtos order by codigo"))
            .join(u' ');
    }
    QStringList log() {
        return linhas(
            S("select codigo_produto || '|' || qtd_antiga || '|' || qtd_nova || '|' || motivo || '|' || "
              "nome_usuario from produtos_estoque order by lancamento"));
    }
    // Everything a booking may change, as text.
    QString retrato() {
        return estoques() + u'\n' + log().join(u'\n') + u'\n' +
               linhas(S("select numero || '|' || lancado from condicional1 order by numero")).join(u'\n') +
               u'\n' +
               linhas(S("select pk || '|' || numero || '|' || coalesce(codigo_produto::text, '-') || '|' || "
                        "qtd || "
                        "'|' || devolvido from condicional2 order by pk"))
                   .join(u'\n');
    }
    QString lancado(qint64 n) {
        return linhas(S("select lancado from condicional1 where numero = :n"), {{S("n"), n}}).value(0);
    }
    QString recusa(const std::function<void()>& f) {
        try {
            f();
        } catch (const TRecusaCondicional& r) {
            return r.message();
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
    }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        c().exec(S("drop trigger if exists falha on produtos_estoque"));
        for (const char* x : {"produtos_estoque", "condicional2", "condicional1", "produtos", "clientes"})
            c().exec(S("delete from ") + QLatin1String(x));
        cliente = test::InsereCliente(c(), S("BEATRIZ"));
        test::InsereProduto(c(), 30, S("CAMISA"), {{S("estoque"), 8}});
        test::InsereProduto(c(), 10, S("CALCA"), {{S("estoque"), 4}});
    }

    // Reversed and booked again, the consignment moves only the 2 still out of product 30 and the
    // whole line of 10, each time, with a log row per line moved.
    void soOQueEstaNaRua() {
        const qint64 n = condicional("S");
        EstornaCondicionalManutencao(c(), n, kUsuario);
        QCOMPARE(lancado(n), S("N"));
        QCOMPARE(estoques(), S("10=5.50| 30=10.00|"));
        LancaCondicionalManutencao(c(), n, kUsuario);
        QCOMPARE(lancado(n), S("S"));
        QCOMPARE(estoques(), S("10=4.00|2026-06-08 30=8.00|2026-06-08"));
        const QString e = S("Estorno de Condicional|") + kUsuario;
        const QString l = S("Lancamento Condicional|") + kUsuario;
        QCOMPARE(log(), (QStringList{S("30|8.00|10.00|") + e, S("10|4.00|5.50|") + e, S("30|10.00|8.00|") + l,
                                     S("10|5.50|4.00|") + l}));
    }

    // A line closed with goods still out counts as out; a line open with all of it back does not;
    // a consignment with nothing out changes its state and no stock.
    void regraDaLinhaNaRua_data() {
        QTest::addColumn<QVariantMap>("linha");
        QTest::addColumn<QString>("estoque");
        QTest::newRow("fechada com 2 fora")
            << QVariantMap{{S("devolvido"), S("S")}, {S("qtd_devolvida"), 1}} << S("30=10.00|");
        QTest::newRow("aberta sem nada fora") << QVariantMap{{S("qtd_devolvida"), 3}} << S("30=8.00|");
        QTest::newRow("devolvida vazia") << QVariantMap{{S("qtd_devolvida"), QVariant()}} << S("30=11.00|");
        QTest::newRow("fechada inteira")
            << QVariantMap{{S("devolvido"), S("S")}, {S("qtd_devolvida"), 3}} << S("30=8.00|");
    }
    void regraDaLinhaNaRua() {
        QFETCH(QVariantMap, linha);
        QFETCH(QString, estoque);
        const qint64 n = test::InsereCondicional(c(), cliente);
        c().exec(S("update condicional1 set total = 30 where numero = :n"), {{S("n"), n}});
        test::InsereItemCondicional(c(), n, 30, S("3"), linha);
        EstornaCondicionalManutencao(c(), n, kUsuario);
        QCOMPARE(lancado(n), S("N"));
        QCOMPARE(estoques().section(u' ', 1), estoque);
        QCOMPARE(log().size(), estoque == u"30=8.00|" ? 0 : 1);
    }

    // The booking's refusals: nothing changes, the lines without a product included.
    void recusas() {
        const qint64 n = condicional("N");
        test::InsereItemCondicional(c(), n, 30, S("1"), {{S("codigo_produto"), QVariant()}});
        c().exec(S("update condicional1 set total = 0.004 where numero = :n"), {{S("n"), n}});
        QString antes = retrato();
        QCOMPARE(recusa([&] { LancaCondicionalManutencao(c(), n, kUsuario); }), S("Condicional Sem Valor !"));
        QCOMPARE(retrato(), antes);

        const qint64 vazio = test::InsereCondicional(c(), cliente, S("N"));
        test::InsereItemCondicional(c(), vazio, 30, S("1"), {{S("codigo_produto"), QVariant()}});
        antes = retrato();
        QCOMPARE(recusa([&] { LancaCondicionalManutencao(c(), vazio, kUsuario); }),
                 S("Condicional Sem Produtos !"));
        QCOMPARE(retrato(), antes);

        const qint64 lancado = condicional("S");
        antes = retrato();
        QCOMPARE(recusa([&] { LancaCondicionalManutencao(c(), lancado, kUsuario); }),
                 S("Condicional Já Lançado !"));
        QCOMPARE(recusa([&] { EstornaCondicionalManutencao(c(), n, kUsuario); }),
                 S("Condicional Não Lançado !"));
        QCOMPARE(retrato(), antes);

        // booked, the line without a product goes with the booking
        c().exec(S("update condicional1 set total = 68 where numero = :n"), {{S("n"), n}});
        LancaCondicionalManutencao(c(), n, kUsuario);
        QCOMPARE(linhas(S("select count(*) from condicional2 where numero = :n and codigo_produto is null"),
                        {{S("n"), n}}),
                 QStringList{S("0")});
    }

    // Excluir: a booked consignment's stock comes back, and the header goes with all its lines; one
    // not booked goes without moving stock.
    void exclui() {
        const qint64 n = condicional("S");
        const qint64 outro = condicional("N");
        ExcluiCondicional(c(), n, kUsuario);
        QCOMPARE(estoques(), S("10=5.50| 30=10.00|"));
        QCOMPARE(log().size(), 2);
        ExcluiCondicional(c(), outro, kUsuario);
        QCOMPARE(estoques(), S("10=5.50| 30=10.00|"));
        QCOMPARE(linhas(S("select count(*) from condicional1")), QStringList{S("0")});
        QCOMPARE(linhas(S("select count(*) from condicional2")), QStringList{S("0")});
    }

    // A failure on the second product's log row, in each booking: stock, log, header and lines
    // as they were.
    void falhaNoMeio_data() {
        QTest::addColumn<QString>("operacao");
        QTest::newRow("lancar") << S("lancar");
        QTest::newRow("estornar") << S("estornar");
        QTest::newRow("excluir") << S("excluir");
    }
    void falhaNoMeio() {
        QFETCH(QString, operacao);
        const qint64 n = condicional(operacao == u"lancar" ? "N" : "S");
        test::InsereItemCondicional(c(), n, 30, S("1"), {{S("codigo_produto"), QVariant()}});
        c().execBatch(
            S("create or replace function falha_estoque() returns trigger language plpgsql as $$ begin "
              "if new.codigo_produto = 10 then raise exception 'disco cheio'; end if; return new; end $$; "
              "create trigger falha before insert on produtos_estoque for each row execute function "
              "falha_estoque()"));
        const QString antes = retrato();
        try {
            if (operacao == u"lancar")
                LancaCondicionalManutencao(c(), n, kUsuario);
            else if (operacao == u"estornar")
                EstornaCondicionalManutencao(c(), n, kUsuario);
            else
                ExcluiCondicional(c(), n, kUsuario);
            QFAIL("deveria falhar");
        } catch (const Failure& e) {
            QVERIFY2(e.message().contains(S("disco cheio")) || e.details().contains(S("disco cheio")),
                     qPrintable(e.message()));
        }
        QCOMPARE(retrato(), antes);
        QVERIFY(!c().inTransaction());
    }

    // Two stations reverse one consignment at the same moment: its stock comes back once, and the
    // second is told it is no longer booked.
    void duasEstacoesEstornam() {
        const qint64 n = condicional("S");
        auto trava = tdb->connect();
        auto t = std::make_unique<db::Transaction>(*trava, db::Isolation::ReadCommitted);
        trava->exec(S("select * from condicional1 where numero = :n for update"), {{S("n"), n}});
        std::unique_ptr<db::Connection> conexoes[2] = {tdb->connect(), tdb->connect()};
        QString respostas[2];
        std::latch partida(2);
        std::vector<std::thread> fios;
        for (int i = 0; i < 2; ++i)
            fios.emplace_back([&, i] {
                partida.arrive_and_wait();
                try {
                    EstornaCondicionalManutencao(*conexoes[i], n, kUsuario);
                    respostas[i] = S("ok");
                } catch (const TRecusaCondicional& r) {
                    respostas[i] = r.message();
                } catch (const std::exception& e) {
                    respostas[i] = QString::fromUtf8(e.what());
                }
            });
        QTest::qWait(300);
        t->commit();
        for (auto& f : fios)
            f.join();
        QStringList r{respostas[0], respostas[1]};
        r.sort();
        QCOMPARE(r, (QStringList{S("Condicional Não Lançado !"), S("ok")}));
        QCOMPARE(estoques(), S("10=5.50| 30=10.00|"));
        QCOMPARE(log().size(), 2);
    }

    // The header typed here, its edits only on its day while not booked, its observations and total.
    void cabecalho() {
        const qint64 n = IncluiCabecalhoCondicional(c(), S("ANA"));
        QCOMPARE(linhas(S("select emissao || '|' || lancado || '|' || nome_usuario || '|' || venda from "
                          "condicional1 where numero = :n"),
                        {{S("n"), n}}),
                 QStringList{S("2026-06-10|N|ANA|N")});
        QVERIFY(CabecalhoEditavel(S("N"), kHoje, kHoje));
        QVERIFY(!CabecalhoEditavel(S("N"), kHoje.addDays(-1), kHoje));
        QVERIFY(!CabecalhoEditavel(S("S"), kHoje, kHoje));
        // a new header has no line yet: listed only as one of those typed here
        QCOMPARE(ListaCondicional(c(), std::nullopt, {}).rows(), 0);
        QCOMPARE(ListaCondicional(c(), std::nullopt, {n}).rows(), 1);
        QVERIFY(GravaObservacoesCondicional(c(), n, {S("a"), S("b"), S("c"), S("d")}));
        IncluiLinhaCondicional2(c(), n);
        c().exec(S("update condicional2 set valor_total = 12.5 where numero = :n"), {{S("n"), n}});
        IncluiLinhaCondicional2(c(), n);
        TotalizaCabecalhoCondicional(c(), n);
        ExcluiLinhasVaziasCondicional(c(), n);
        QCOMPARE(linhas(S("select obs1 || obs4 || '|' || total from condicional1 where numero = :n"),
                        {{S("n"), n}}),
                 QStringList{S("ad|12.50")});
        QCOMPARE(linhas(S("select count(*) from condicional2 where numero = :n"), {{S("n"), n}}),
                 QStringList{S("0")});
        c().exec(S("update condicional1 set lancado = 'S' where numero = :n"), {{S("n"), n}});
        QVERIFY(!GravaObservacoesCondicional(c(), n, {S("x")}));
    }
};

QTEST_GUILESS_MAIN(TstManutencaoCondicional)
#include "tst_manutencaocondicional.moc"
