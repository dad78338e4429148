// Opening the stock history unfiltered over 2,000,000 stock change log rows: the grid counted,
// its first page read and the newest row reached and selected, against a select-only pgbench
// transaction that counts the same rows, in the same run (target: at most 2 times as long).
#include "bench/Pgbench.h"
#include "platform/ui/ResultModel.h"
#include "stock/uFrmHistoricoEstoque.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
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

// Builds the table, times the window, then has pgbench run the count on the same database and
// divides one median by the other. The exit status is 0 when the ratio is at most 2, 1 when it is
// higher and 2 when an exception ends the run.
int main(int argc, char** argv) {
    // Qt chooses its platform plugin while the QApplication is constructed, so this has to be set
    // before it; offscreen lets the window be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", "/nonexistent/tulvar-bench");
    QApplication app(argc, argv);
    try {
        test::TestDatabase banco;
        db::Connection& c = banco.conn();
        // g % 10000 + 1 spreads the log over codes 1 to 10000, 200 rows for each product. The date
        // moves on one day per 1000 rows, so g = 2000000 falls 2000 days after 2020-01-01.
        c.execBatch(
            S("delete from produtos_estoque; delete from inventario_periodico; delete from produtos;"
              "insert into produtos (codigo, nome, un, estoque, custo) select g, 'PRODUTO ' || g, 'UN', g % "
              "50, "
              "2.5 from generate_series(1, 10000) g;"
              "insert into produtos_estoque (codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, "
              "motivo, nome_usuario) select g % 10000 + 1, 'PRODUTO ' || (g % 10000 + 1), 'UN', date "
              "'2020-01-01' + g / 1000, g % 40, g % 40 + 1, 'Inclusao Entradas', ' admin Caixa: 1' from "
              "generate_series(1, 2000000) g;"));
        // Refreshes the planner's statistics and the visibility map after the bulk insert, before
        // either side is timed. PostgreSQL refuses VACUUM inside a transaction block, so no
        // transaction may be open on c here.
        c.exec(S("vacuum analyze produtos_estoque"));
        std::vector<double> tempos;
        int linhas = 0;
        // Each round builds its own window and shows it before the timer starts, so the cost of
        // constructing and first painting it stays out of the figure.
        for (int i = 0; i < 7; ++i) {
            TFrmHistoricoEstoque f(nullptr, &c);
            f.show();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            f.AbreQuery();
            QApplication::processEvents(); // the grid painted on the newest row
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            linhas = f.Produtos->rowCount();
            // Guards the measurement: a round that ends on another row has not done the work being
            // timed, so it stops the bench instead of counting as a fast one.
            if (f.cxGrid1->currentIndex().row() != linhas - 1)
                throw Failure(S("the newest row is not selected"));
        }
        std::sort(tempos.begin(), tempos.end());
        // Seven sorted times, so index 3 is the true middle value.
        const double nosso = tempos[tempos.size() / 2];
        std::printf("history unfiltered, %d rows: opened median %.1f ms, worst %.1f ms\n", linhas, nosso,
                    tempos.back());

        QTemporaryDir pasta;
        const QString script = pasta.filePath(S("historico.sql"));
        {
            // The inner block matters: the stream is destroyed first and flushes into the file,
            // which then closes, so pgbench finds the whole script on disk.
            QFile arquivo(script);
            if (!arquivo.open(QIODevice::WriteOnly))
                throw Failure(S("bench script not written"));
            QTextStream o(&arquivo);
            o << "SELECT count(*) FROM produtos_estoque;\n";
        }
        const auto ancora = bench::PgbenchScript(banco.settings(), script, 0, 7);
        const double deles = ancora.medianaMs();
        std::printf("pgbench, the rows counted: median %.1f ms (%zu transactions)\n", deles,
                    ancora.us.size());
        const double razao = nosso / deles;
        std::printf("ratio %.2f (target at most 2): %s\n", razao, razao <= 2.0 ? "ok" : "TOO SLOW");
        return razao <= 2.0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_historico_estoque: %s\n", e.what());
        return 2;
    }
}
