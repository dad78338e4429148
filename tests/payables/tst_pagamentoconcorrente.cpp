// Bill payments beside other stations: two stations paying different suppliers from one bank
// account at once both commit, each debit following the other's balance; a payment caught in a
// deadlock with the cash reversal (which takes the drawer's tables first) is run again and both
// commit.

#include "cash/EstornoLancamento.h"
#include "payables/PagamentoContas.h"
#include "platform/core/Clock.h"
#include "tests/payables/PagamentoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QTest>

#include <exception>
#include <thread>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// A payment of the supplier's marked installments on its own connection, as another station
// books it; the failure kept for the test's thread.
struct Estacao {
    std::unique_ptr<db::Connection> c;
    int numero = 1;
    qint64 fornecedor = 0;
    QList<pagamentos::TMovimentoBanco> postagens;
    TResultadoPagamento r;
    QString erro;

    void paga() {
        try {
            TValoresPagamento v;
            const QList<TParcelaPagar> l = LeParcelasFornecedor(*c, fornecedor);
            v.sub_total = TotalizaContas(l).total_pago;
            r = LancaPagamentoContas(*c, {numero, S("ANA"), 3}, v, l, 0, postagens,
                                     [](const QString&) { return true; });
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
    }
};

// A thread that is joined however the test ends.
struct Linha {
    std::thread t;
    template <class F> explicit Linha(F&& f) : t(std::forward<F>(f)) {}
    ~Linha() { junta(); }
    void junta() {
        if (t.joinable())
            t.join();
    }
};

} // namespace

class TstPagamentoConcorrente : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    QDate hoje;
    qint64 conta = 0;

    QString linhas(const char* sql) { return test::LinhasConsulta(*c, S(sql)).join(u';'); }
    qint64 pid(db::Connection& k) {
        return k.exec(S("select pg_backend_pid() as p")).integerOr(0, S("p"), 0);
    }
    // Until the backend waits on a table lock (at most ten seconds).
    bool esperaTrava(qint64 p) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            if (c->exec(S("select 1 from pg_stat_activity where pid = :p and wait_event_type = 'Lock'"),
                        {{S("p"), p}})
                    .rows() > 0)
                return true;
            QTest::qWait(10);
        }
        return false;
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        hoje = test::dataServidor(*c);
        conta = test::PreparaPagamento(*c, hoje);
        test::insereCaixa(*c, 2, hoje, 1, false);
        test::InsereFornecedor(*c, 5, S("ATACADO SUL"));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    void duasEstacoesFornecedoresDiferentes() {
        test::ParcelaMarcada(*c, 4, S("DISTRIBUIDORA NORTE"), hoje, S("100.00"), S("T"));
        test::ParcelaMarcada(*c, 5, S("ATACADO SUL"), hoje, S("50.00"), S("T"));
        Estacao a{tdb->connect(), 1, 4, {test::PostagemConta(conta, hoje, S("100"))}, {}, {}};
        Estacao b{tdb->connect(), 2, 5, {test::PostagemConta(conta, hoje, S("50"))}, {}, {}};
        // The first holds the payables tables while the second starts: the second waits, then books.
        auto trava = tdb->connect();
        db::Transaction t(*trava, db::Isolation::ReadCommitted);
        trava->exec(S("lock table pagar in access exclusive mode"));
        const qint64 pa = pid(*a.c), pb = pid(*b.c);
        Linha ta([&] { a.paga(); });
        Linha tb([&] { b.paga(); });
        QVERIFY(esperaTrava(pa));
        QVERIFY(esperaTrava(pb));
        t.rollback();
        ta.junta();
        tb.junta();
        QVERIFY2(a.erro.isEmpty() && a.r.pago, qPrintable(a.erro + a.r.mensagem));
        QVERIFY2(b.erro.isEmpty() && b.r.pago, qPrintable(b.erro + b.r.mensagem));
        QCOMPARE(linhas("select estacao, nome_fornecedor from pagamentos1 order by estacao"),
                 S("1|DISTRIBUIDORA NORTE;2|ATACADO SUL"));
        QCOMPARE(linhas("select pago from pagar"), S("S;S"));
        // Whichever went first, the second debit starts from the first one's balance.
        const QStringList saldos =
            test::LinhasConsulta(*c, S("select saldo_anterior, saldo_contabil, valor from lancamentos_banco "
                                       "order by codigo"));
        QCOMPARE(saldos.size(), 2);
        QVERIFY2(saldos == QStringList({S("500.00|400.00|100.00"), S("400.00|350.00|50.00")}) ||
                     saldos == QStringList({S("500.00|450.00|50.00"), S("450.00|350.00|100.00")}),
                 qPrintable(saldos.join(u';')));
        QCOMPARE(linhas("select saldo_atual from contas"), S("350.00"));
    }

    // The reversal of an earlier payment of one supplier holds the drawer's tables and
    // waits for the payables while a payment of another supplier holds the payables and waits for
    // the drawer: the payment is the one the server stops, it runs again and both commit.
    void deadlockComEstorno() {
        test::ParcelaMarcada(*c, 5, S("ATACADO SUL"), hoje, S("50.00"), S("T"));
        Estacao anterior{tdb->connect(), 2, 5, {}, {}, {}};
        anterior.paga();
        QVERIFY2(anterior.r.pago, qPrintable(anterior.erro + anterior.r.mensagem));
        test::ParcelaMarcada(*c, 4, S("DISTRIBUIDORA NORTE"), hoje, S("100.00"), S("T"));

        // The reversal is held after its drawer tables, before its payment tables.
        auto segura = tdb->connect();
        db::Transaction t(*segura, db::Isolation::ReadCommitted);
        segura->exec(S("lock table pagamentos1 in access exclusive mode"));
        auto estorno = tdb->connect();
        // The payment finds the deadlock first.
        estorno->exec(S("set deadlock_timeout = '5s'"));
        QString erroEstorno;
        const qint64 pe = pid(*estorno);
        Estacao pagamento{tdb->connect(), 1, 4, {}, {}, {}};
        const qint64 pp = pid(*pagamento.c);
        Linha te([&] {
            try {
                EstornaLancamento(*estorno,
                                  {TTipoEstorno::Pagamentos, anterior.r.lancamento, hoje, S("ANA")});
            } catch (const std::exception& e) {
                erroEstorno = QString::fromUtf8(e.what());
            }
        });
        QVERIFY(esperaTrava(pe));
        Linha tp([&] { pagamento.paga(); });
        QVERIFY(esperaTrava(pp));
        t.rollback();
        tp.junta();
        te.junta();
        QVERIFY2(erroEstorno.isEmpty(), qPrintable(erroEstorno));
        QVERIFY2(pagamento.erro.isEmpty() && pagamento.r.pago,
                 qPrintable(pagamento.erro + pagamento.r.mensagem));
        QCOMPARE(linhas("select nome_fornecedor, estornado from pagamentos1 order by lancamento"),
                 S("ATACADO SUL|S;DISTRIBUIDORA NORTE|N"));
        QCOMPARE(linhas("select nome_fornecedor, pago from pagar order by codigo_fornecedor"),
                 S("DISTRIBUIDORA NORTE|S;ATACADO SUL|N"));
        QCOMPARE(
            linhas("select count(*) from caimov1 where lancamento_pagamento is not null and estornado = 'N'"),
            S("1"));
    }
};

QTEST_GUILESS_MAIN(TstPagamentoConcorrente)
#include "tst_pagamentoconcorrente.moc"
