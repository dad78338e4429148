// A bill payment at the counter: ten installments of one supplier paid at once, two of them
// partly, with two bank postings on two accounts and the rest from the drawer, booked by the rule
// the payment dialog runs (the installments read again under the payables locks, the payment and
// its rows, the bank debits by the balance rule, the drawer withdrawal, the settlement), over a
// database with 100,000 payables and 20,000 bank entries; against PostgreSQL's own TPC-B-like
// transaction run by pgbench on the same server in the same run, a second of it after every 40
// payments measured, so that both are sampled over the same stretch of a shared machine's load
// (target: the payment's median at most 3 x the TPC-B-like median).
#include "Pgbench.h"
#include "payables/PagamentoContas.h"
#include "platform/core/Clock.h"
#include "platform/db/Pipeline.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// pgbench's TPC-B-like transaction, as its built-in script writes it.
const char* const kTpcb =
    "\\set aid random(1, 100000 * :scale)\n"
    "\\set bid random(1, 1 * :scale)\n"
    "\\set tid random(1, 10 * :scale)\n"
    "\\set delta random(-5000, 5000)\n"
    "BEGIN;\n"
    "UPDATE pgbench_accounts SET abalance = abalance + :delta WHERE aid = :aid;\n"
    "SELECT abalance FROM pgbench_accounts WHERE aid = :aid;\n"
    "UPDATE pgbench_tellers SET tbalance = tbalance + :delta WHERE tid = :tid;\n"
    "UPDATE pgbench_branches SET bbalance = bbalance + :delta WHERE bid = :bid;\n"
    "INSERT INTO pgbench_history (tid, bid, aid, delta, mtime) VALUES (:tid, :bid, :aid, "
    ":delta, CURRENT_TIMESTAMP);\n"
    "END;\n";

// Ten open installments of supplier 4, eight marked in full and two in part.
void MarcaDez(db::Connection& c, const QDate& hoje) {
    c.exec(
        S("insert into pagar (codigo_fornecedor, nome_fornecedor, documento, abc, valor, vencimento, pago, "
          "tmp_tiporec, tmp_parcial) select 4, 'DISTRIBUIDORA NORTE', 9000, chr(64 + i), 25.00, :h, 'N', "
          "case when i <= 8 then 'T' else 'P' end, case when i <= 8 then 0 else 10.00 end "
          "from generate_series(1, 10) i"),
        {{S("h"), hoje}});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        const QDate hoje = test::dataServidor(c);
        Clock::setFixed(QDateTime(hoje, QTime(11, 30)));
        QElapsedTimer carga;
        carga.start();
        test::insereCaixa(c, 1, hoje, 1, false);
        c.execBatch(S(
            "INSERT INTO fornecedores (codigo, nome) SELECT i, 'FORNECEDOR ' || i FROM generate_series(1, "
            "500) i ON CONFLICT DO NOTHING;"
            "DELETE FROM contas; INSERT INTO contas (codigo, nome_conta, saldo_incial) VALUES (1, 'CONTA A', "
            "1000000), (2, 'CONTA B', 1000000);"
            "INSERT INTO pagar (codigo_fornecedor, nome_fornecedor, documento, abc, valor, vencimento, pago, "
            "valor_pago, data_pagto) SELECT 1 + i % 500, 'FORNECEDOR ' || (1 + i % 500), i, 'A', 50, "
            "date '2024-01-01' + i / 100, CASE WHEN i % 10 = 0 THEN 'N' ELSE 'S' END, 50, date "
            "'2024-01-01' + i / 100 FROM generate_series(1, 100000) i;"
            "INSERT INTO lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, baixa, historico, "
            "valor, debito_credito, data_baixa, excluido) SELECT 1 + i % 2, 'CONTA', date '2024-01-01' + i "
            "/ 20, date '2024-01-01' + i / 20, 'S', 'LANCAMENTO', 10, 'C', timestamp '2024-01-01 08:00' + "
            "i * interval '1 minute', false FROM generate_series(1, 20000) i;"
            "ANALYZE pagar; ANALYZE lancamentos_banco; ANALYZE contas;"));
        std::printf("100,000 payables and 20,000 bank entries made in %lld ms\n",
                    static_cast<long long>(carga.elapsed()));

        bench::RodaPg(
            "pgbench", tdb.settings(),
            {QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("1")});
        QTemporaryDir pasta;
        const QString script = pasta.filePath(QStringLiteral("tpcb.sql"));
        {
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly))
                throw Failure(QStringLiteral("no script"));
            f.write(kTpcb);
        }
        const QList<pagamentos::TMovimentoBanco> postagens = {
            {1, S("CONTA A"), hoje, std::nullopt, S("S"), S("PAGAMENTO"), Decimal::fromString(S("60.00"))},
            {2, S("CONTA B"), hoje, std::nullopt, S("S"), S("PAGAMENTO"), Decimal::fromString(S("40.00"))}};
        const TEstacaoPagamento quem{1, S("BENCH"), 1};
        std::vector<double> tempos;
        bench::Latencias tpcb;
        db::Traffic enviado;
        int pagos = 0;
        for (int i = 0; i < 230; ++i) {
            MarcaDez(c, hoje);
            const QList<TParcelaPagar> l = LeParcelasFornecedor(c, 4);
            TValoresPagamento v;
            v.sub_total = TotalizaContas(l).total_pago; // 8 x 25 + 2 x 10 = 220
            v.meios.dinheiro = Decimal::fromString(S("120.00"));
            const db::Traffic antes = db::traffic(c);
            QElapsedTimer t;
            t.start();
            const TResultadoPagamento r =
                LancaPagamentoContas(c, quem, v, l, 0, postagens, [](const QString&) { return true; });
            const double ms = double(t.nsecsElapsed()) / 1e6;
            enviado = {db::traffic(c).statements - antes.statements,
                       db::traffic(c).roundTrips - antes.roundTrips};
            if (!r.pago)
                throw Failure(S("o pagamento não foi lançado: ") + r.mensagem);
            ++pagos;
            // The partly paid ones stay open: settled here so that the next run marks ten again.
            c.exec(S("update pagar set pago = 'S' where codigo_fornecedor = 4 and pago = 'N'"));
            if (i >= 30)
                tempos.push_back(ms);
            if (i >= 30 && (i - 30) % 40 == 39) {
                const bench::Latencias fatia = bench::PgbenchScript(tdb.settings(), script, 1);
                tpcb.us.insert(tpcb.us.end(), fatia.us.begin(), fatia.us.end());
            }
        }
        std::sort(tpcb.us.begin(), tpcb.us.end());
        const db::Result confere = c.exec(S(
            "select (select count(*) from pagamentos1), (select count(*) from pagamentos2), (select count(*) "
            "from caimov1 where lancamento_pagamento is not null), (select saldo_atual from contas where "
            "codigo "
            "= 1), (select sum(total) from caimov1 where lancamento_pagamento is not null)"));
        const bool certo = confere.text(0, 0) == QString::number(pagos) &&
                           confere.text(0, 1) == QString::number(pagos * 10) &&
                           confere.text(0, 2) == QString::number(pagos) &&
                           Decimal::fromString(confere.text(0, 3)) ==
                               Decimal::fromString(S("1100000.00")) - Decimal(pagos * 6000, 2) &&
                           Decimal::fromString(confere.text(0, 4)) == Decimal(pagos * 12000, 2);

        const double p50 = Mediana(tempos), b50 = tpcb.medianaMs();
        std::vector<double> ordenados = tempos;
        std::sort(ordenados.begin(), ordenados.end());
        std::printf(
            "payment of 10 installments with 2 bank postings: median %.2f ms, p95 %.2f ms (%zu runs)\n", p50,
            ordenados[ordenados.size() * 95 / 100], ordenados.size());
        std::printf("each payment: %llu statements in %llu round trips\n",
                    static_cast<unsigned long long>(enviado.statements),
                    static_cast<unsigned long long>(enviado.roundTrips));
        std::printf("pgbench TPC-B-like: median %.2f ms, p95 %.2f ms (%zu transactions)\n", b50, tpcb.p95Ms(),
                    tpcb.us.size());
        std::printf("ratio: %.2f x the TPC-B-like median (target 3 x); rows and balances right: %s\n",
                    p50 / b50, certo ? "yes" : "NO");
        return p50 <= 3 * b50 && certo ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pagamento_contas: %s\n", e.what());
        return 1;
    }
}
