// The reorder report by supplier over a year of 500,000 sale items of 100,000 products sold by
// 50 suppliers: the report's read (the lines summed per product with the master rows, and the
// not-sold list, in one read-only snapshot) against a select-only pgbench transaction reading
// the same sale rows, in the same run (target: at most 3 times as long). The layout of the
// whole report is timed apart.
#include "bench/Pgbench.h"
#include "platform/report/Page.h"
#include "stock/PedidoCompra.h"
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

// Exits 0 when the read's median is at most 3 times pgbench's, 1 when it is above, and 2 when an
// exception stops the run, so a slow result can be told from a failed one.
int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the application object is built, so this must come
    // before it; the report can then be laid out on a machine with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase banco;
        db::Connection& c = banco.conn();
        c.execBatch(
            S("delete from vendas2; delete from vendas1; delete from produtos_estoque; delete from produtos; "
              "delete from fornecedores;"
              "insert into fornecedores (codigo, nome) select g, 'FORNECEDOR ' || g from generate_series(1, "
              "50) g;"
              "insert into produtos (codigo, nome, un, estoque, custo, ativo, codigo_fornecedor) select g, "
              "'PRODUTO ' || g, 'UN', g % 40 - 5, 2.5 + g % 10, g % 97 <> 0, g % 50 + 1 from "
              "generate_series(1, 100000) g;"
              "insert into vendas1 (numero, emissao, lancado) select g, date '2025-01-01' + (g % 365), 'S' "
              "from generate_series(1, 100000) g;"
              "insert into vendas2 (numero, codigo_produto, qtd, valor_total) select (g - 1) / 5 + 1, "
              "(cast(g as bigint) * 7919) % 100000 + 1, 1 + g % 4, 10 from generate_series(1, 500000) g;"
              "analyze fornecedores; analyze produtos; analyze vendas1; analyze vendas2;"));
        // The sales' dates are January 1 plus 0 to 364 days, so this period takes in every one of
        // them.
        estoque::TFiltroPedidoCompra f;
        f.de = QDate(2025, 1, 1);
        f.ate = QDate(2025, 12, 31);
        std::vector<double> tempos;
        int linhas = 0, mestres = 0;
        // Only the read is inside the timer. The row counts are kept from the last run, the data
        // being the same in all five.
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const estoque::TDadosPedidoCompra d = estoque::LePedidoCompra(c, f);
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            linhas = d.linhas.rows();
            mestres = d.mestre->rows();
        }
        // Sorting puts the median of the five at index 2 and the slowest at the back.
        std::sort(tempos.begin(), tempos.end());
        const double nosso = tempos[tempos.size() / 2];
        std::printf("reorder by supplier, %d lines under %d suppliers: read median %.1f ms, worst %.1f ms\n",
                    linhas, mestres, nosso, tempos.back());

        QElapsedTimer t;
        t.start();
        // This timer covers one more read, the binding of the data and the dump of all pages; it
        // plays no part in the ratio.
        const estoque::TDadosPedidoCompra d = estoque::LePedidoCompra(c, f);
        report::Report r = estoque::RelatorioPedidoCompra(estoque::TAgrupamentoPedido::Fornecedor);
        estoque::LigaDados(r, d);
        const report::PageDump paginas = r.dump();
        std::printf("the whole layout (%d pages): %lld ms\n", paginas.pageCount(),
                    static_cast<long long>(t.elapsed()));

        QTemporaryDir pasta;
        const QString script = pasta.filePath(S("vendas.sql"));
        {
            // The inner block ends before pgbench starts: the stream is destroyed first and
            // flushes its text, then the file closes, so the script is complete on disk.
            QFile arquivo(script);
            if (!arquivo.open(QIODevice::WriteOnly))
                throw Failure(S("bench script not written"));
            QTextStream o(&arquivo);
            // The dates repeat the filter's period, so both sides read the same sale rows; a
            // change to one must be made to the other. The join returns all 500,000 lines
            // unsummed, without product or supplier data.
            o << "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;\n"
                 "SELECT i.codigo_produto, i.qtd FROM vendas1 v JOIN vendas2 i ON i.numero = v.numero WHERE "
                 "v.emissao BETWEEN '2025-01-01' AND '2025-12-31';\n"
                 "END;\n";
        }
        const auto ancora = bench::PgbenchScript(banco.settings(), script, 0, 5);
        const double deles = ancora.medianaMs();
        std::printf("pgbench, the same sale rows read: median %.1f ms (%zu transactions)\n", deles,
                    ancora.us.size());
        // Medians on both sides, so one slow run does not decide the result: 300 ms against 100 ms
        // gives 3.00 and still passes.
        const double razao = nosso / deles;
        std::printf("ratio %.2f (target at most 3): %s\n", razao, razao <= 3.0 ? "ok" : "TOO SLOW");
        return razao <= 3.0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pedido_compra: %s\n", e.what());
        return 2;
    }
}
