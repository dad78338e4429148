// A back-dated bank entry saved in an account of 50,000 cleared entries (among 200,000 of other
// accounts): the booking that recomputes every running balance after it, against a plain UPDATE of
// the same rows' three balances in one transaction on the same server in the same run (target: the
// booking's median at most 2 x the UPDATE's).
#include "shell/SaldoBancario.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString S(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer carga;
        carga.start();
        // Account 1 has 50,000 cleared entries over five years, a few a day, with their running
        // balances; accounts 2 to 5 have 50,000 each.
        c.execBatch(
            S("DELETE FROM lancamentos_banco; DELETE FROM contas;"
              "INSERT INTO contas (codigo, nome_conta, saldo_incial) SELECT i, 'CONTA ' || i, 1000 "
              "FROM generate_series(1, 5) i;"
              "INSERT INTO lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, cheque, baixa, "
              "historico, valor, debito_credito, data_baixa, excluido) SELECT k, 'CONTA ' || k, "
              "date '2021-01-01' + i / 27, date '2021-01-01' + i / 27, 0, 'S', 'LANCAMENTO ' || i, "
              "(i % 9000)::numeric / 10 + 1, CASE WHEN i % 3 = 0 THEN 'D' ELSE 'C' END, "
              "timestamp '2021-01-01 08:00' + (i / 27) * interval '1 day' + (i % 27) * interval '1 "
              "minute', false FROM generate_series(1, 50000) i, generate_series(1, 5) k;"));
        for (int k = 1; k <= 5; ++k)
            RecalculaSaldosConta(c, k, QDate(2000, 1, 1));
        c.exec(S("VACUUM ANALYZE lancamentos_banco"));
        c.exec(S("VACUUM ANALYZE contas"));
        std::printf("250,000 entries made in %lld ms\n", static_cast<long long>(carga.elapsed()));

        // The back-dated entry: dated before every other, its amount changed each time, so that
        // every running balance after it changes.
        TLancamentoBanco l;
        l.codigo_conta = 1;
        l.nome_conta = S("CONTA 1");
        l.data = QDate(2020, 12, 31);
        l.data_cheque = l.data;
        l.debito_credito = S("C");
        l.baixa = true;
        l.data_baixa = QDateTime(l.data, QTime(9, 0));
        l.valor = Decimal::fromString(S("10.00"));
        const qint64 codigo = RecalcularContas(c, l);

        const QString plano = S("update lancamentos_banco set saldo_anterior = saldo_anterior + :d, "
                                "saldo_contabil = saldo_contabil + :d, saldo_bancario = saldo_bancario + :d "
                                "where codigo_conta = 1 and baixa = 'S' and excluido = false");
        std::vector<double> recomputo, simples;
        int linhas = 0;
        for (int i = 0; i < 15; ++i) {
            l.valor = Decimal::fromString(i % 2 ? S("10.00") : S("20.00"));
            QElapsedTimer t;
            t.start();
            RecalcularContas(c, l, codigo);
            recomputo.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            {
                db::Transaction tr(c, db::Isolation::ReadCommitted);
                linhas = int(c.exec(plano, {{S("d"), i % 2 ? 1 : -1}}).affected());
                tr.commit();
            }
            simples.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // A save after the plain updates leaves every balance right again.
        RecalcularContas(c, l, codigo);
        const db::Result confere = c.exec(
            S("select saldo_atual, (select saldo_contabil from lancamentos_banco where codigo_conta = 1 "
              "and baixa = 'S' order by data desc, data_baixa desc, codigo desc limit 1) from contas "
              "where codigo = 1"));
        const bool certo = confere.text(0, 0) == confere.text(0, 1);
        const double r50 = Mediana(recomputo), u50 = Mediana(simples);
        std::printf("back-dated save recomputing %d rows: median %.1f ms\n", linhas, r50);
        std::printf("plain UPDATE of the same rows: median %.1f ms\n", u50);
        std::printf("ratio: %.2f x the plain UPDATE (target 2 x); last balance equals the account's: %s\n",
                    r50 / u50, certo ? "yes" : "NO");
        return r50 <= 2 * u50 && certo ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_saldo_bancario: %s\n", e.what());
        return 1;
    }
}
