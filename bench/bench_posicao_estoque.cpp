// Report 1 of the stock reports with the colour summary over 100,000 products and 300,000 grade
// rows: the report's read (products, values and each product's summary in one statement) against
// a select-only pgbench transaction reading the same rows of produtos and produto_grade, in the
// same run (target: at most 3 times as long). The layout of the whole report is timed apart.
#include "bench/Pgbench.h"
#include "platform/report/Page.h"
#include "stock/ConsultasPosicaoEstoque.h"
#include "stock/RelatoriosPosicaoEstoque.h"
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

// Fills the test database, times the report's read five times, lays the report out once, then has
// pgbench read the same rows and compares the two medians. The exit code is 0 when the target is
// met, 1 when it is missed and 2 when an exception stopped the run.
int main(int argc, char** argv) {
    // Qt picks its platform plugin when the QApplication is built, so this must be set first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase banco;
        db::Connection& c = banco.conn();
        // Each product gets three grade rows in three different colours: g = 1, 2, 3 give product
        // 1 the colours 2, 3 and 4 with quantities 0.5, 1 and 1.5. The closing analyze gives the
        // planner statistics for the new rows, without which the timings could rest on a poor
        // plan.
        c.execBatch(
            S("delete from produtos_extra; delete from produtos_estoque; delete from produto_grade; "
              "delete from produtos; delete from cores;"
              "insert into cores (codigo, nome) select g, 'COR ' || g from generate_series(1, 12) g;"
              "insert into produtos (codigo, nome, un, estoque, custo, preco_vista, ativo) select g, "
              "'PRODUTO ' || g, 'UN', g % 50, 2.5 + g % 10, 5 + g % 20, true from generate_series(1, "
              "100000) g;"
              "insert into produto_grade (codigo_produto, codigo_cor, qtd) select (g - 1) / 3 + 1, g % 12 "
              "+ 1, (g % 7) * 0.5 from generate_series(1, 300000) g;"
              "analyze produtos; analyze produto_grade; analyze cores;"));
        estoque::TFiltroEstoque f;
        f.cor = true;
        std::vector<double> tempos;
        int linhas = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            const estoque::TDadosEstoque d = estoque::LePosicaoEstoque(c, f);
            // Taken before d goes out of scope, so freeing the rows is not counted.
            tempos.push_back(double(t.nsecsElapsed()) / 1e6);
            linhas = d.tabela.rows();
        }
        std::sort(tempos.begin(), tempos.end());
        // With five sorted times this is the third.
        const double nosso = tempos[tempos.size() / 2];
        std::printf("report 1 by colour, %d products: read median %.1f ms, worst %.1f ms\n", linhas, nosso,
                    tempos.back());

        QElapsedTimer t;
        t.start();
        report::Report r = estoque::LayoutEstoque(estoque::LayoutPosicao(f));
        // The table is read again here, so the layout time printed below includes one more read
        // besides the binding and the paging.
        r.bind(estoque::kViewTabela, estoque::LePosicaoEstoque(c, f).tabela);
        const report::PageDump paginas = r.dump();
        std::printf("the whole layout (%d pages): %lld ms\n", paginas.pageCount(),
                    static_cast<long long>(t.elapsed()));

        QTemporaryDir pasta;
        const QString script = pasta.filePath(S("posicao.sql"));
        {
            QFile arquivo(script);
            if (!arquivo.open(QIODevice::WriteOnly))
                throw Failure(S("bench script not written"));
            // Declared after the file, the stream is destroyed first: it flushes into the open
            // file, which then closes. Both must happen in this block, before pgbench reads the
            // script.
            QTextStream o(&arquivo);
            // Repeatable read gives the two selects one snapshot, as the report's single statement
            // has.
            o << "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY;\n"
                 "SELECT codigo, nome, un, codigo_fabricante, localizacao, estoque, custo, preco_vista FROM "
                 "produtos ORDER BY codigo;\n"
                 "SELECT g.codigo_produto, g.pk, g.qtd, c.nome FROM produto_grade g LEFT JOIN cores c ON "
                 "c.codigo "
                 "= g.codigo_cor;\n"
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
        std::fprintf(stderr, "bench_posicao_estoque: %s\n", e.what());
        return 2;
    }
}
