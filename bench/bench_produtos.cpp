// The product register on a catalogue of 1,000,000 products: opening the window, and each search
// by code, bar code, reference and name as a user runs it from the search page. Each search's
// query must be indexed (its plan is printed) and return within a few milliseconds, the grid
// reading only the first page it shows.
#include "catalogue/uFrmCadastroProdutos.h"
#include "startup/IndicesAtualizacao.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using tulvar::startup::GaranteIndicesProdutos;

using namespace tulvar;

// Makes the products, builds the search indexes, opens the register window on the same connection,
// then drives its search field and prints times and plans. No time is compared with a limit: the
// exit code is 1 only when an exception is caught, so a slow search shows only in the output.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    // Set before the window is built, so that code reading this variable from then on gets an
    // empty temporary folder. pasta stands outside the try block and so outlives the window.
    qputenv("TULVAR_PASTA_CONFIGURACAO", pasta.path().toLocal8Bit());
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // Names are the MD5 of the code in upper case, spread evenly over 0-9 and A-F, so about
        // one in sixteen starts with F. Bar codes are 7890000000000 plus the code: product 421000
        // has 7890000421000.
        c.execBatch(QStringLiteral("insert into produtos (codigo, nome, un, custo, preco_vista, estoque, "
                                   "codigo_ean, referencia1, referencia2, "
                                   "referencia3, referencia4) "
                                   "select i, upper(md5(i::text)), 'UN', 1, 2, i % 7 - 1, (7890000000000 + "
                                   "i)::text, 'R1' || i, 'R2' || i, "
                                   "'R3' || i, 'R4' || i from generate_series(1, 1000000) i;"
                                   "analyze produtos"));
        std::printf("1,000,000 products made in %lld ms\n", static_cast<long long>(t.elapsed()));
        t.restart();
        GaranteIndicesProdutos(c);
        c.exec(QStringLiteral("analyze produtos"));
        std::printf("search indexes made in %lld ms\n", static_cast<long long>(t.elapsed()));

        t.restart();
        TFrmCadastroProdutos w(nullptr, &c);
        w.show();
        // show() leaves painting to the event loop, which is not running here, so pending events
        // are handled before the time is read.
        QApplication::processEvents();
        std::printf("register opened in %lld ms\n", static_cast<long long>(t.elapsed()));

        // The keys range from one match to many: the full bar code fits one product, 789000042
        // begins 10,000 of them (codes 420000 to 429999), and R4999999 is found only in
        // referencia4 of product 999999, though the field chosen is Referencia3.
        const struct {
            const char* item;
            const char* chave;
        } buscas[] = {{"Codigo", "421000"},
                      {"Codigo Ean", "7890000421000"},
                      {"Codigo Ean", "789000042"},
                      {"Referencia1", "R3421"},
                      {"Referencia3", "R4999999"},
                      {"Nome", "A1B2"},
                      {"Nome", "F"}};
        for (const auto& b : buscas) {
            // The item must match the combo box text exactly, case included; otherwise findText
            // gives -1 and no field is selected.
            w.CampoPesquisa->setCurrentIndex(w.CampoPesquisa->findText(QString::fromLatin1(b.item)));
            w.ChavePesquisa->setText(QString::fromLatin1(b.chave));
            std::vector<qint64> tempos;
            for (int i = 0; i < 20; ++i) {
                QElapsedTimer um;
                um.start();
                w.ChavePesquisaPropertiesButtonClick();
                tempos.push_back(um.nsecsElapsed() / 1000);
            }
            std::sort(tempos.begin(), tempos.end());
            std::printf("%-12s %-14s rows read %4d, median %6lld us, worst %6lld us\n", b.item, b.chave,
                        w.GridTable->loadedRows(), static_cast<long long>(tempos[tempos.size() / 2]),
                        static_cast<long long>(tempos.back()));
        }
        // The plans of the searches' statements.
        const char* planos[] = {
            "explain select * from produtos where codigo = '421000'",
            "explain select * from produtos where codigo_ean like '789000042%' limit 200",
            "explain SELECT * FROM PRODUTOS WHERE REFERENCIA1 LIKE 'R3421%' OR REFERENCIA2 LIKE 'R3421%' OR "
            "REFERENCIA3 LIKE 'R3421%' OR REFERENCIA4 LIKE 'R3421%' limit 200",
            "explain select * from produtos where nome like 'A1B2%' limit 200"};
        for (const char* p : planos) {
            const db::Result r = c.exec(QString::fromLatin1(p));
            // explain returns one row per line of the plan, without running the select; row 0 is
            // the top node.
            std::printf("%s\n", qPrintable(r.text(0, 0)));
            for (int i = 1; i < r.rows(); ++i)
                std::printf("    %s\n", qPrintable(r.text(i, 0)));
        }
        // The code proposal: every number taken (the worst case), then a free one among them.
        for (int rodada = 0; rodada < 2; ++rodada) {
            // In the first round the codes run from 1 to 1,000,000 without a gap; the second opens
            // one at 50000. The delete comes before the restart, so it is not timed.
            if (rodada == 1)
                c.exec(QStringLiteral("delete from produtos where codigo = 50000"));
            t.restart();
            const QString codigo = GeraCodigoProduto(c);
            std::printf("code proposal \"%s\" in %lld ms\n", qPrintable(codigo),
                        static_cast<long long>(t.elapsed()));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_produtos: %s\n", e.what());
        return 1;
    }
}
