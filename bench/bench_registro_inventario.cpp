// The fiscal inventory book over 100,000 products and 1,000,000 entry items: the book's read (the
// products with their entry sums in one aggregated query, valued in Decimal) against a select-only
// pgbench transaction reading the same rows (the products listed and every entry item's quantity
// and total), in the same run (target: at most 3 times as long).
#include "bench/Pgbench.h"
#include "stock/RegistroInventario.h"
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

// Times five reads of the book, then has pgbench run a script over the same tables, and divides
// the medians. Returns 0 for a ratio up to and including 3.0, 1 above it and 2 when an exception
// stopped the run, so a caller can tell a slow read from a failed one.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase banco;
        db::Connection& c = banco.conn();
        // Stock runs from -5 to 44 and is above zero for 44 products in every 50, so 88,000 pass
        // the stock test in the script below. Each product has ten entry items, all in one entry
        // and of one quantity but with differing costs: product 2 gets 2 units for 6 from g = 1
        // and 2 units for 16 from g = 100001.
        c.execBatch(
            S("delete from entrad2; delete from entrad1; delete from produtos_estoque; delete from "
              "inventario_periodico; delete from produtos;"
              "insert into produtos (codigo, nome, un, estoque, custo, preco_vista, ativo) select g, "
              "'PRODUTO ' || g, 'UN', g % 50 - 5, 2.5 + g % 10, 5 + g % 20, true from "
              "generate_series(1, 100000) g;"
              "insert into entrad1 (numero, emissao, lancado) select g, date '2026-01-01' + g % 60, 'S' "
              "from generate_series(1, 10000) g;"
              "insert into entrad2 (numero, codigo_produto, qtd, custo_total) select g % 10000 + 1, g % "
              "100000 + 1, 1 + g % 5, (1 + g % 5) * (2 + g % 7) from generate_series(1, 1000000) g;"
              "analyze produtos; analyze entrad1; analyze entrad2;"));
        std::vector<double> tempos;
        int linhas = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            // The list is a temporary, freed at the end of this statement, so the time includes
            // freeing it.
            linhas = int(estoque::LeRegistroInventario(c, false).size());
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tempos.begin(), tempos.end());
        const double nosso = tempos[tempos.size() / 2];
        std::printf("inventory book, %d lines: read median %.1f ms, worst %.1f ms\n", linhas, nosso,
                    tempos.back());

        QTemporaryDir pasta;
        const QString script = pasta.filePath(S("registro.sql"));
        {
            QFile arquivo(script);
            if (!arquivo.open(QIODevice::WriteOnly))
                throw Failure(S("bench script not written"));
            // The script must be flushed and closed before pgbench opens it; the end of this block
            // does both, the stream going first because it is declared last.
            QTextStream o(&arquivo);
            // The million entry rows go to pgbench unsummed, and the one snapshot keeps both
            // selects on the same state of the tables.
            o << "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;\n"
                 "SELECT codigo, nome, un, estoque, custo FROM produtos WHERE estoque > 0 AND custo > 0 "
                 "ORDER BY codigo;\n"
                 "SELECT codigo_produto, qtd, custo_total FROM entrad2;\n"
                 "END;\n";
        }
        const auto ancora = bench::PgbenchScript(banco.settings(), script, 0, 5);
        const double deles = ancora.medianaMs();
        std::printf("pgbench, the same rows read: median %.1f ms (%zu transactions)\n", deles,
                    ancora.us.size());
        const double razao = nosso / deles;
        std::printf("ratio %.2f (target at most 3): %s\n", razao, razao <= 3.0 ? "ok" : "TOO SLOW");
        return razao <= 3.0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_registro_inventario: %s\n", e.what());
        return 2;
    }
}
