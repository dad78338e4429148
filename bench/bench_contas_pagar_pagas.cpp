// The payables report's data over 500,000 installments and 200,000 payments of 2,000 suppliers
// spread over three years: the suppliers, the open installments, the payments and what they
// settled of one month, with every choice ("Todas", "Todos"), against plain indexed SELECTs that
// read the same rows (the suppliers by key, the open installments by state and due date, the
// payments by date, what they settled by payment and those installments by key), measured in the
// same run (target: 2 x).
#include "Medicao.h"
#include "payables/RelatorioContasPagarPagas.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

// Loads payables for three years, then times the report's queries for March 2026 against
// hand-written selects of comparable rows and compares the two medians. Each side is run in short
// alternating series whose samples are pooled before the median is taken. The median works on its
// own sorted copy, gives 0 for an empty list and takes the upper of the two middle values when the
// count is even: of 20 samples, the 11th smallest. The exit status carries the verdict, so the
// program can serve as a check.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs f three times untimed, so that cold caches do not weigh on the samples, then times each of
// the next runs separately. Results are in microseconds, kept as fractions from the nanosecond
// timer.
std::vector<double> Mede(const std::function<void()>& f, int vezes) {
    for (int i = 0; i < 3; ++i)
        f();
    std::vector<double> t;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer um;
        um.start();
        f();
        t.push_back(double(um.nsecsElapsed()) / 1000.0);
    }
    return t;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer carga;
        carga.start();
        // Installments due from 2024 to 2026, one in three still open; payments numbered in date
        // order, each settling two installments (one in ten reversed).
        c.execBatch(QStringLiteral(
            "DELETE FROM pagamentos3; DELETE FROM pagamentos2; DELETE FROM pagamentos1; DELETE FROM pagar; "
            "INSERT INTO fornecedores (codigo, nome) SELECT i, 'FORNECEDOR ' || i FROM generate_series(1, "
            "2000) i "
            "ON CONFLICT DO NOTHING;"
            "INSERT INTO pagar (lancamento, codigo_fornecedor, nome_fornecedor, documento, abc, emissao, "
            "vencimento, "
            "valor, pago, data_pagto, valor_pago, historico, possui_nota) SELECT i, i % 2000 + 1, "
            "'FORNECEDOR ' || (i % 2000 + 1), i, 'A', date '2024-01-01' + (i % 1096) - 20, date '2024-01-01' "
            "+ "
            "(i % 1096), (i % 9000)::numeric / 10 + 10, CASE WHEN i % 3 = 0 THEN 'N' ELSE 'S' END, CASE WHEN "
            "i % "
            "3 = 0 THEN NULL ELSE date '2024-01-01' + (i % 1096) END, CASE WHEN i % 3 = 0 THEN NULL ELSE (i "
            "% "
            "9000)::numeric / 10 + 10 END, 'PARCELA ' || i, CASE WHEN i % 2 = 0 THEN 'S' ELSE 'N' END FROM "
            "generate_series(1, 500000) i;"
            "SELECT setval('pagar_lancamento_seq', 500000);"
            "INSERT INTO pagamentos1 (lancamento, data, total, desconto, juros, dinheiro, cheque_bom, "
            "cheque_pre, "
            "cartao, ticket, outros, troco, nome_usuario, codigo_fornecedor, nome_fornecedor, estornado) "
            "SELECT j, "
            "date '2024-01-01' + (j * 1096 / 200001), 100, 0, 0, 100, 0, 0, 0, 0, 0, 0, 'ADMIN', j % 2000 + "
            "1, "
            "'FORNECEDOR ' || (j % 2000 + 1), CASE WHEN j % 10 = 0 THEN 'S' ELSE 'N' END FROM "
            "generate_series(1, "
            "200000) j;"
            "SELECT setval('pagamentos1_lancamento_seq', 200000);"
            "INSERT INTO pagamentos2 (lancamento, documento, abc, valor, tipo_rec_parc, lanc_pagar) SELECT "
            "j, "
            "k, 'A', 50, 'T', k FROM (SELECT j, ((j * 2 + d) * 1.25)::int + 1 AS k FROM generate_series(1, "
            "200000) j, generate_series(0, 1) d) x WHERE k <= 500000;"
            "ANALYZE fornecedores; ANALYZE pagamentos1; ANALYZE pagamentos2;"));
        // Sent by itself because VACUUM cannot run inside a transaction block. It also gathers the
        // statistics of pagar, which the ANALYZE list ending the batch leaves out.
        c.exec(QStringLiteral("VACUUM ANALYZE pagar"));
        std::printf("500,000 installments and 200,000 payments of 2,000 suppliers made in %lld ms\n",
                    static_cast<long long>(carga.elapsed()));

        FiltroContasPagarPagas f;
        // The data covers 1,096 days, so these 31 hold about 5,700 payments, one in ten of them
        // reversed, and about 4,700 open installments.
        f.periodo = {QDate(2026, 3, 1), QDate(2026, 3, 31)};
        int fornecedores = 0, abertas = 0, pagamentos = 0, parcelas = 0;
        // The counts are captured by reference and overwritten on each run, so what is printed
        // later is the size of the last one.
        const auto relatorio = [&] {
            const DadosContasPagarPagas d = ConsultaContasPagarPagas(c, f);
            fornecedores = d.Fornecedores.rows();
            abertas = d.tabela.rows();
            pagamentos = d.Pagto1.rows();
            parcelas = d.Pagto2.rows();
        };
        const db::Params datas{{QStringLiteral("De"), f.periodo.de}, {QStringLiteral("Ate"), f.periodo.ate}};
        // Payment j is dated j * 1096 / 200001 days after 2024-01-01, which never decreases as j
        // grows. The month is therefore one unbroken range of numbers, and its two ends are enough
        // to find the settlement lines. Found once, outside the timed part.
        const db::Result faixa = c.exec(
            QStringLiteral(
                "SELECT min(lancamento), max(lancamento) FROM pagamentos1 WHERE data BETWEEN :De AND :Ate"),
            datas);
        // min and max over no rows give null, which becomes 0 here. The range 0 to 0 then matches
        // no payment, since the numbers start at 1.
        const db::Params lancamentos{{QStringLiteral("lo"), faixa.integer(0, 0).value_or(0)},
                                     {QStringLiteral("hi"), faixa.integer(0, 1).value_or(0)}};
        int linhasBase = 0;
        const auto base = [&] {
            // Assigned, not added, so the count starts afresh on every run. The statements after
            // it add to it.
            linhasBase = c.exec(QStringLiteral(
                                    "SELECT codigo, nome FROM fornecedores WHERE codigo BETWEEN 1 AND 2000"))
                             .rows();
            linhasBase +=
                c.exec(QStringLiteral("SELECT codigo_fornecedor, nome_fornecedor, lancamento, emissao, "
                                      "vencimento, documento, valor, data_pagto, historico, valor_pago FROM "
                                      "pagar WHERE pago = 'N' AND vencimento BETWEEN :De AND :Ate"),
                       datas)
                    .rows();
            linhasBase +=
                c.exec(QStringLiteral("SELECT * FROM pagamentos1 WHERE data BETWEEN :De AND :Ate AND "
                                      "estornado = 'N'"),
                       datas)
                    .rows();
            // Kept as a result, not just counted, because the next select needs its keys. The
            // number range also takes in the lines of reversed payments, which the select before
            // it leaves out.
            const db::Result linhas =
                c.exec(QStringLiteral("SELECT * FROM pagamentos2 WHERE lancamento BETWEEN :lo AND :hi"),
                       lancamentos);
            linhasBase += linhas.rows();
            // the installments they settled, for their invoice flag
            QStringList chaves;
            for (int i = 0; i < linhas.rows(); ++i)
                chaves << linhas.text(i, QStringLiteral("lanc_pagar"));
            // All keys travel as one text parameter in PostgreSQL's array form and are cast on the
            // server: payment 1 settles installments 4 and 5, which alone would give {4,5}. With
            // no lines the text is {}, a valid empty array that matches nothing.
            linhasBase +=
                c.exec(QStringLiteral("SELECT lancamento, possui_nota FROM pagar WHERE lancamento = "
                                      "any(cast(:pLanc as integer[]))"),
                       {{QStringLiteral("pLanc"), QString(u'{' + chaves.join(u',') + u'}')}})
                    .rows();
        };
        // Alternated, so that the server's state is the same for both.
        std::vector<double> tr, tb;
        // Five rounds of four timed runs give 20 samples a side, besides 15 untimed runs each.
        for (int i = 0; i < 5; ++i) {
            const auto r = Mede(relatorio, 4), b = Mede(base, 4);
            tr.insert(tr.end(), r.begin(), r.end());
            tb.insert(tb.end(), b.begin(), b.end());
        }
        const double mr = Mediana(tr), mb = Mediana(tb);
        std::printf("report's data: %d suppliers, %d open installments, %d payments, %d settled lines\n",
                    fornecedores, abertas, pagamentos, parcelas);
        std::printf("report's queries: median %.0f us; plain indexed selects (%d rows): median %.0f us\n", mr,
                    linhasBase, mb);
        std::printf("ratio: %.2f x the plain selects (target 2 x)\n", mr / mb);
        // Status 1 means either a missed target or an exception. Only the exception writes to the
        // error output.
        return mr <= 2 * mb ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_contas_pagar_pagas: %s\n", e.what());
        return 1;
    }
}
