// Saving the stock snapshot of 100,000 products (the check of the columns, the day's rows
// replaced in batches, the rounding computed half to even) against a pgbench transaction doing
// the same row writes (the day's rows deleted and every product inserted by one statement), in the
// same run (target: at most 3 times as long).
#include "bench/Pgbench.h"
#include "stock/InventarioPeriodico.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}
} // namespace

// Saves the same day's snapshot repeatedly, then lets pgbench replace that day's rows by plain SQL
// and compares the medians. It returns 0 up to a ratio of 3, 1 above it and 2 when an exception is
// caught.
int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase banco;
        db::Connection& c = banco.conn();
        // Stocks and costs in eighths give totals with many decimals. For g = 1 the stock is 0.125
        // and the cost 2.625, so the product is 0.328125. Every 500th product has zero stock.
        c.execBatch(
            S("delete from inventario_periodico; delete from produtos_estoque; delete from produtos;"
              "insert into produtos (codigo, nome, un, estoque, custo, preco_vista, ativo) select g, "
              "'PRODUTO ' || g, 'UN', (g % 500) * 0.125, 2.5 + (g % 10) * 0.125, 5 + g % 20, true from "
              "generate_series(1, 100000) g;"
              "analyze produtos;"));
        const QDate dia(2026, 3, 10);
        // An untimed first save: it leaves rows for this day, so each timed save has a full
        // snapshot to replace, as the script's DELETE does.
        estoque::SalvaInventario(c, dia);
        std::vector<double> tempos;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            estoque::SalvaInventario(c, dia);
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tempos.begin(), tempos.end());
        // The middle of five sorted times is index 2.
        const double nosso = tempos[tempos.size() / 2];
        // The saves all use one day, so the row count is the size of one snapshot and not the sum
        // of the rounds.
        const qint64 linhas =
            c.exec(S("select count(*) from inventario_periodico")).integer(0, 0).value_or(0);
        std::printf("snapshot of %lld products: median %.1f ms, worst %.1f ms\n",
                    static_cast<long long>(linhas), nosso, tempos.back());

        QTemporaryDir pasta;
        const QString script = pasta.filePath(S("inventario.sql"));
        {
            QFile arquivo(script);
            if (!arquivo.open(QIODevice::WriteOnly))
                throw Failure(S("bench script not written"));
            QTextStream o(&arquivo);
            // The date must stay equal to dia above, or the first DELETE would miss the rows the
            // timed saves left. As each transaction commits, the next again finds a full day to
            // delete. The coalesce calls count a null stock, cost or price as 0.
            o << "BEGIN;\n"
                 "DELETE FROM inventario_periodico WHERE data = '2026-03-10';\n"
                 "INSERT INTO inventario_periodico (data, codigo_produto, nome, un, qtd, custo, preco_vista, "
                 "total) SELECT '2026-03-10', codigo, nome, un, coalesce(estoque, 0), coalesce(custo, 0), "
                 "coalesce(preco_vista, 0), coalesce(estoque, 0) * coalesce(custo, 0) FROM produtos ORDER BY "
                 "codigo;\n"
                 "COMMIT;\n";
        }
        const auto ancora = bench::PgbenchScript(banco.settings(), script, 0, 5);
        const double deles = ancora.medianaMs();
        std::printf("pgbench, the same row writes: median %.1f ms (%zu transactions)\n", deles,
                    ancora.us.size());
        // A save of 900 ms against 400 ms gives 2.25 and passes; exactly 3 passes as well.
        const double razao = nosso / deles;
        std::printf("ratio %.2f (target at most 3): %s\n", razao, razao <= 3.0 ? "ok" : "TOO SLOW");
        return razao <= 3.0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_inventario_periodico: %s\n", e.what());
        return 2;
    }
}
