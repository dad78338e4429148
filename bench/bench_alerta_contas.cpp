// The bills-due window's queries over 1,000,000 payables and 2,000,000 receivables, nearly all of
// them settled (the open ones spread over two years of due dates around the day), with 20,000
// customers, a day of cash sessions and a few bank accounts: the counts and sums, the two lists of
// due installments, the two lists of the next 30 days and the bank balances, all of them together,
// against a pgbench select-only transaction on the same server in the same run (target: 20 x its
// median). Each statement's plan is checked to read the installments by index, never the whole table.
#include "Pgbench.h"
#include "payables/AlertaContas.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::payables;

namespace {

const QDate kHoje(2026, 6, 15);

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer carga;
        carga.start();
        // 1 in 10,000 payables and 1 in 20,000 receivables open: 100 of each, due from a year
        // before the day to a year after it.
        c.execBatch(QStringLiteral(
            "DELETE FROM pagar; DELETE FROM receber; DELETE FROM clientes; DELETE FROM caixa; DELETE FROM "
            "contas;"
            "INSERT INTO clientes (codigo, nome, telefone) SELECT i, 'CLIENTE ' || i, '(19)3333-' || "
            "lpad((i % 10000)::text, 4, '0') FROM generate_series(1, 20000) i;"
            "INSERT INTO pagar (codigo_fornecedor, nome_fornecedor, documento, abc, emissao, vencimento, "
            "valor, "
            "pago, data_pagto, valor_pago) SELECT i % 500 + 1, 'FORNECEDOR ' || (i % 500 + 1), i, 'A', "
            "date '2026-06-15' - 1500 + (i % 1800), "
            "CASE WHEN i % 10000 = 0 THEN date '2026-06-15' - 365 + (i / 10000) * 7 % 730 "
            "ELSE date '2026-06-15' - 1470 + (i % 1800) END, (i % 9000)::numeric / 10 + 10, "
            "CASE WHEN i % 10000 = 0 THEN 'N' ELSE 'S' END, "
            "CASE WHEN i % 10000 = 0 THEN NULL ELSE date '2026-06-15' - 1470 + (i % 1800) END, "
            "CASE WHEN i % 10000 = 0 THEN NULL ELSE (i % 9000)::numeric / 10 + 10 END "
            "FROM generate_series(1, 1000000) i;"
            "INSERT INTO receber (codigo_cliente, nome_cliente, emissao, vencimento, documento, abc, valor, "
            "recebido) SELECT i % 20000 + 1, 'CLIENTE ' || (i % 20000 + 1), date '2026-06-15' - 1500 + (i % "
            "1800), CASE WHEN i % 20000 = 0 THEN date '2026-06-15' - 365 + (i / 20000) * 7 % 730 "
            "ELSE date '2026-06-15' - 1470 + (i % 1800) END, i / 3, '1/3', (i % 9000)::numeric / 10 + 10, "
            "CASE WHEN i % 20000 = 0 THEN 'N' ELSE 'S' END FROM generate_series(1, 2000000) i;"
            "INSERT INTO caixa (data, estacao, fechado, dinheiro, cheque_bom, cheque_pre, cartao) "
            "SELECT date '2026-06-15' - (i / 8), i % 8 + 1, 'S', 100, 10, 5, 20 FROM generate_series(0, "
            "7999) i;"
            "INSERT INTO contas (n_conta, nome_conta, nome_banco, saldo_atual, limite, ativo) SELECT "
            "i::text, 'CONTA ' || i, 'BANCO', 1000, 500, CASE WHEN i % 4 = 0 THEN 'N' ELSE 'S' END "
            "FROM generate_series(1, 12) i;"
            "ANALYZE clientes; ANALYZE caixa; ANALYZE contas;"));
        // the settled history as the server's own maintenance leaves it
        c.exec(QStringLiteral("VACUUM ANALYZE pagar"));
        c.exec(QStringLiteral("VACUUM ANALYZE receber"));
        std::printf("1,000,000 payables and 2,000,000 receivables made in %lld ms\n",
                    static_cast<long long>(carga.elapsed()));

        const QList<TConsultaAlerta> listas = {
            ConsultaReceberVencidas(kHoje),  ConsultaPagarVencidas(kHoje), ConsultaReceberFuturas(kHoje, 30),
            ConsultaPagarFuturas(kHoje, 30), ConsultaSaldosBancarios(),    ConsultaCaixaDia(kHoje)};
        int linhas = 0;
        qint64 vencidas = 0;
        // What the window reads when it is made.
        const auto janela = [&] {
            const TAlertaLido a = LeAlertaContas(c, kHoje, 30);
            vencidas = a.resumo.pagarVencidas.quantidade;
            linhas = a.receber.rows() + a.pagar.rows() + a.receberFuturo.rows() + a.pagarFuturo.rows() +
                     a.bancos.rows();
        };
        for (int i = 0; i < 20; ++i)
            janela();
        std::vector<double> tempos;
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer t;
            t.start();
            janela();
            tempos.push_back(double(t.nsecsElapsed()) / 1000.0);
        }

        const char* nomes[] = {"receivables due", "payables due", "receivables coming",
                               "payables coming", "banks",        "cash of the day"};
        // Each statement on its own.
        {
            std::vector<std::vector<double>> cada(listas.size());
            for (int i = 0; i < 100; ++i) {
                QElapsedTimer t;
                for (int k = 0; k < listas.size(); ++k) {
                    t.restart();
                    c.exec(listas[k].sql, listas[k].params);
                    cada[size_t(k)].push_back(double(t.nsecsElapsed()) / 1000.0);
                }
            }
            for (int k = 0; k < listas.size(); ++k)
                std::printf("%s on its own: median %.0f us\n", nomes[k], Mediana(cada[size_t(k)]));
        }

        // The plans: the installments read by index.
        bool porIndice = true;
        const auto confere = [&](const char* nome, const QString& sql, const db::Params& p) {
            const db::Result plano = c.exec(QStringLiteral("EXPLAIN ") + sql, p);
            QStringList l;
            for (int i = 0; i < plano.rows(); ++i)
                l << plano.text(i, 0);
            const QString todo = l.join(u'\n');
            const bool varre = todo.contains(QStringLiteral("Seq Scan on pagar")) ||
                               todo.contains(QStringLiteral("Seq Scan on receber")) ||
                               todo.contains(QStringLiteral("Seq Scan on caixa"));
            porIndice = porIndice && !varre;
            std::printf("%s: %s\n", nome, varre ? "SEQUENTIAL SCAN" : "by index");
            if (varre)
                std::printf("%s\n", qPrintable(todo));
        };
        for (int i = 0; i < listas.size(); ++i)
            confere(nomes[i], listas[i].sql, listas[i].params);

        // The select-only transaction of pgbench, on the same server.
        bench::RodaPg(
            "pgbench", tdb.settings(),
            {QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("1")});
        QTemporaryDir pasta;
        const QString script = pasta.filePath(QStringLiteral("select.sql"));
        {
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly))
                throw Failure(QStringLiteral("no script"));
            f.write("\\set aid random(1, 100000)\nSELECT abalance FROM pgbench_accounts WHERE aid = :aid;\n");
        }
        const bench::Latencias sel = bench::PgbenchScript(tdb.settings(), script, 5);
        // The same select through the program's database layer, and the layer's floor.
        std::vector<double> camada, piso;
        for (int i = 0; i < 1000; ++i) {
            QElapsedTimer t;
            t.start();
            c.exec(QStringLiteral("SELECT abalance FROM pgbench_accounts WHERE aid = :aid"),
                   {{QStringLiteral("aid"), 1 + i * 97 % 100000}});
            camada.push_back(double(t.nsecsElapsed()) / 1000.0);
            t.restart();
            c.exec(QStringLiteral("SELECT 1"));
            piso.push_back(double(t.nsecsElapsed()) / 1000.0);
        }
        std::printf("the select through this layer: median %.0f us; SELECT 1: %.0f us\n", Mediana(camada),
                    Mediana(piso));
        const double s50 = sel.medianaMs() * 1000.0, j50 = Mediana(tempos);
        std::printf("window's queries together: median %.0f us (%lld payables overdue, %d rows listed)\n",
                    j50, static_cast<long long>(vencidas), linhas);
        std::printf("pgbench select-only: median %.0f us (%zu transactions)\n", s50, sel.us.size());
        std::printf("ratio: %.2f x select-only (target 20 x); every list by index: %s\n", j50 / s50,
                    porIndice ? "yes" : "NO");
        return j50 <= 20 * s50 && porIndice ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_alerta_contas: %s\n", e.what());
        return 1;
    }
}
