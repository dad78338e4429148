// The bank's return of 5,000 paid titles read and settled over a `receber` of 2,000,000 rows (10,000
// on boletos, half of them another account's with the same nosso números), against PostgreSQL's own
// TPC-B-like transaction run by pgbench on the same server in the same run (target: the file's
// median at most 3 x the TPC-B-like median per title).
#include "Pgbench.h"
#include "payables/RetornoBoletos.h"
#include "tests/support/RetornoBoletoTeste.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

// The SQL in the setup and in the check writes 5000 out literally, so a change here has to be made
// there as well.
constexpr int kTitulos = 5000;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer carga;
        carga.start();
        // Account 1 is the return's; account 2 draws the same nosso números on its own wallet.
        c.execBatch(S(
            "DELETE FROM receber; DELETE FROM boletos; DELETE FROM contas;"
            "INSERT INTO contas (codigo, nome_conta, nome_banco, numero_agencia, digito_agencia, n_conta, "
            "digito_conta, codigo_convenio, pessoa) VALUES (1, 'LOJA', 'Banco Do Brasil', '1234', '5', "
            "'67890', '1', "
            "'1234567', 'J'), (2, 'LOJA', 'Banco Do Brasil', '1234', '5', '55555', '1', '7654321', 'J');"
            "INSERT INTO boletos (lancamento, codigo_conta) SELECT i, CASE WHEN i <= 5000 THEN 1 ELSE 2 END "
            "FROM generate_series(1, 10000) i;"
            "INSERT INTO receber (codigo_cliente, nome_cliente, emissao, vencimento, documento, abc, valor, "
            "recebido, gerar_boleto, boleto_referencia, nosso_numero) SELECT i % 50000 + 1, 'CLIENTE', "
            "date '2020-01-01' + i / 1500, date '2020-02-01' + i / 1500, i / 3, '1/3', 100.00, 'N', "
            "CASE WHEN i <= 10000 THEN 'S' ELSE 'N' END, CASE WHEN i <= 10000 THEN i END, "
            "CASE WHEN i <= 10000 THEN (i - 1) % 5000 + 1 WHEN i % 4 = 0 THEN i END "
            "FROM generate_series(1, 2000000) i;"));
        // VACUUM can't run inside a transaction block, so the two are sent one by one instead of
        // joining the batch above.
        c.exec(S("VACUUM ANALYZE receber"));
        c.exec(S("VACUUM ANALYZE boletos"));
        std::printf("2,000,000 receivables made in %lld ms\n", static_cast<long long>(carga.elapsed()));

        std::vector<test::TituloGerado> titulos;
        // Numbers 1 to 5000 are exactly those both accounts hold: receivable 1 and receivable 5001
        // both have nosso número 1. Odd titles are paid at their value of 100.00 and even ones at
        // 102.50, so that interest is settled too.
        for (int i = 1; i <= kTitulos; ++i)
            titulos.push_back(test::TituloPago(i, i % 2 ? "100.00" : "102.50"));
        // The same charge type and assignor from account 1 serve to make the file and later to
        // read it, so that the two agree.
        const boleto::Componente comp = payables::ComponenteRetorno(c, 1, 1);
        const QByteArray arquivo =
            test::GeraRetorno(comp.TipoCobranca, comp.Cedente, titulos, QDate(2027, 1, 13));

        std::vector<double> tempos;
        bool certo = true;
        for (int rodada = 0; rodada < 5; ++rodada) {
            // Puts the boleto receivables back to unpaid before each round, outside the timed
            // part; otherwise later rounds would find the titles already settled. The other
            // 1,990,000 rows are left alone.
            c.exec(S(
                "UPDATE receber SET recebido = 'N', valor_recebido = NULL, juros = NULL, data_recebimento = "
                "NULL WHERE boleto_referencia IS NOT NULL"));
            QElapsedTimer t;
            t.start();
            // The timed part covers both steps, parsing the file and settling its titles in the
            // database.
            const boleto::Retorno r = boleto::LeRetornoCnab400(comp.TipoCobranca, comp.Cedente, arquivo);
            const payables::TBaixaRetorno b = payables::BaixaRetorno(c, 1, r.titulos);
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            // The first count takes account 1's boletos, 1 to 5000, and the second takes both
            // accounts'. When both are 5000, no receivable of account 2 was settled through a
            // shared nosso número.
            const auto confere =
                c.exec(S("SELECT count(*) FILTER (WHERE recebido = 'S' AND boleto_referencia <= 5000), "
                         "count(*) FILTER (WHERE recebido = 'S'), sum(juros) FROM receber WHERE "
                         "boleto_referencia IS NOT NULL"));
            // The expected interest is 2.50 on each of the 2,500 even titles: 250 * 5000 / 2 =
            // 625000 cents, or 6250.00. One failing round keeps certo false to the end.
            certo = certo && b.receber == kTitulos && b.naoBaixados.empty() &&
                    confere.text(0, 0) == u"5000" && confere.text(0, 1) == u"5000" &&
                    Decimal::fromString(confere.text(0, 2)) == Decimal(250 * kTitulos / 2, 2);
        }
        std::sort(tempos.begin(), tempos.end());
        // With five sorted rounds, index 2 is the middle one.
        const double mediana = tempos[tempos.size() / 2];
        // Run after the rounds are over, so pgbench's load doesn't disturb their times.
        const bench::Latencias tpcb = bench::PgbenchTpcb(tdb.settings(), 5);
        const double porTitulo = mediana / kTitulos, b50 = tpcb.medianaMs();
        std::printf(
            "return of %d paid titles read and settled: median %.1f ms (%.3f ms a title), best %.1f ms, "
            "worst %.1f ms (%zu runs)\n",
            kTitulos, mediana, porTitulo, tempos.front(), tempos.back(), tempos.size());
        std::printf("pgbench TPC-B-like: median %.3f ms, p95 %.3f ms (%zu transactions)\n", b50, tpcb.p95Ms(),
                    tpcb.us.size());
        std::printf("ratio: %.2f x the TPC-B-like median per title (target 3 x); receivables right: %s\n",
                    porTitulo / b50, certo ? "yes" : "NO");
        // At a TPC-B-like median of 1 ms the limit is 3 ms per title, or 15 seconds for the file.
        // A missed target or wrong receivables give 1.
        return porTitulo <= 3 * b50 && certo ? 0 : 1;
    } catch (const std::exception& e) {
        // An exception gives 2, which tells a run that broke off from one that finished but missed
        // its target.
        std::fprintf(stderr, "bench_retorno_boletos: %s\n", e.what());
        return 2;
    }
}
