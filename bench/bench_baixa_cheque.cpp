// The cheque settlement's gathering: a period of 20,000 cheques (8,000 of sales, 8,000 of
// receipts, 4,000 registered) among 400,000 cheques in all, emptied and gathered again into the
// station's work table and read for the grid (target: well under a second).
#include "bench/Medicao.h"
#include "receivables/BaixaCheque.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::receivables;

// Exit status 0 means the expected rows came back, 2 a different count, and 1 an exception. The
// timings are only printed and do not affect it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // 1,000 days of cheques; the period is 50 of them.
        c.execBatch(QStringLiteral(
            "DELETE FROM vendas5; DELETE FROM caimov5; DELETE FROM cheque;"
            "INSERT INTO vendas1 (numero, estacao, emissao, tipo, lancado, turno) "
            "SELECT i, 1, DATE '2024-01-01', 'V', 'S', 1 FROM generate_series(1, 20000) i;"
            "INSERT INTO caimov1 (lancamento, estacao, data, operacao, turno) "
            "SELECT i, 1, DATE '2024-01-01', 'R', 1 FROM generate_series(1, 20000) i;"
            "INSERT INTO vendas5 (numero, vencimento, valor, numero_cheque, titular, nome_cliente, baixa) "
            "SELECT i % 20000 + 1, DATE '2024-01-01' + (i % 1000), 100 + i % 900, i, 'TITULAR ' || i, "
            "'CLIENTE ' || i, 'N' FROM generate_series(1, 160000) i;"
            "INSERT INTO caimov5 (lancamento, vencimento, valor, numero_cheque, titular, nome_cliente, "
            "baixa) "
            "SELECT i % 20000 + 1, DATE '2024-01-01' + (i % 1000), 100 + i % 900, i, 'TITULAR ' || i, "
            "'CLIENTE ' || i, 'N' FROM generate_series(1, 160000) i;"
            "INSERT INTO cheque (vencimento, valor, numero_cheque, titular, nome_cliente, baixa) "
            "SELECT DATE '2024-01-01' + (i % 1000), 100 + i % 900, i, 'TITULAR ' || i, 'CLIENTE ' || i, 'N' "
            "FROM generate_series(1, 80000) i;"
            "ANALYZE vendas5; ANALYZE caimov5; ANALYZE cheque;"));
        std::printf("fixture: 400000 cheques in %lld ms\n", static_cast<long long>(t.elapsed()));
        const QString tabela = TabelaCheques(1);
        // Created once and outside the timings; both measurements below refill this same table.
        CriaTabelaCheques(c, tabela);
        // Both ends count, so 49 days on makes 50 dates. They are offsets 366 to 415 of the 1,000
        // due dates, and each date has 160 + 160 + 80 = 400 cheques, hence 20,000.
        const QDate de(2025, 1, 1), ate = de.addDays(49);
        int linhas = 0;
        // Ten runs in place of the default 20; the median printed is then the sixth smallest time.
        mede(
            "gathering a period of 20000 cheques", [&] { CarregaPeriodoCheques(c, tabela, de, ate); }, 10);
        // Gathers again before each read, so the reading alone costs roughly the difference from
        // the measurement above.
        mede(
            "gathering and reading them for the grid",
            [&] {
                CarregaPeriodoCheques(c, tabela, de, ate);
                // Overwritten on each run, so the check at the end sees the last one. Since the
                // same period has by then been gathered 20 times, the count also shows that
                // gathering replaces the earlier rows: adding to them would give more than 20,000.
                linhas = ChequesPeriodo(c, tabela, de, ate).rows();
            },
            10);
        std::printf("rows in the period: %d\n", linhas);
        DropTabelaCheques(c, tabela);
        return linhas == 20000 ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_baixa_cheque: %s\n", e.what());
        return 1;
    }
}
