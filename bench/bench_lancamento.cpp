// The booking of an order of 1, 10, 100 and 1,000 lines over 10,000 products and 50,000 booked
// sales: the statements are the same whatever the number of lines, so the time grows with the rows
// copied, not with round trips to the server.
#include "platform/core/Clock.h"
#include "pos/LancamentoVenda.h"
#include "tests/support/LancamentoFalso.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaTrabalho.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

// Fills the database once, then for each order size writes a fresh sale to the work tables and
// books it, fifteen times over. Only LancarVenda is timed. All rounds share one connection, one
// set of work tables and the services of one BancadaLancamento, and the sales booked earlier stay
// in the database. No target is checked: the exit code is 1 only when an exception ends the run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        c.execBatch(QStringLiteral(
            "insert into produtos (codigo, nome, un, custo, preco_vista, estoque) select i, 'PRODUTO ' || i, "
            "'UN', 5, 10, 100 from generate_series(1, 10000) i;"
            "insert into vendas1 (emissao, np, tipo, lancado, total) select current_date - (i % 300), 'P', "
            "'V', "
            "'S', 10 from generate_series(1, 50000) i;"
            "analyze produtos; analyze vendas1"));
        const pos::TTabelasVenda t(QStringLiteral("1"));
        test::BancadaLancamento b(c);
        for (int linhas : {1, 10, 100, 1000}) {
            QList<test::LinhaTrabalho> l;
            // Codes start at 1 and would wrap after 10,000, so even the order of 1,000 lines
            // repeats no product.
            for (int i = 0; i < linhas; ++i)
                l.append({1 + i % 10000, Decimal::fromInt(2), Decimal::fromString(QStringLiteral("20.00"))});
            std::vector<qint64> tempos;
            for (int vez = 0; vez < 15; ++vez) {
                test::CabecalhoTrabalho cab;
                cab.desconto = Decimal::fromString(QStringLiteral("3.00"));
                // Written anew in every round and before the clock starts, so filling the work
                // tables is not counted.
                test::EscreveVendaTrabalho(c, t, cab, l);
                pos::TVendaTela tela;
                tela.np = QStringLiteral("P");
                QElapsedTimer um;
                um.start();
                // A refused booking ends the run, so its time never reaches the median.
                if (!pos::LancarVenda(c, t, tela, b.servicos).concluida)
                    throw Failure("booking refused");
                tempos.push_back(um.nsecsElapsed() / 1000);
            }
            std::sort(tempos.begin(), tempos.end());
            // With 15 sorted times, index 7 is the true median and the last one the worst.
            std::printf("order of %4d lines booked: median %7lld us, worst %7lld us\n", linhas,
                        static_cast<long long>(tempos[tempos.size() / 2]),
                        static_cast<long long>(tempos.back()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
