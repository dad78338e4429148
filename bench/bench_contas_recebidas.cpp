// The received installments report at scale: a year of receipts, 50,000 movement lines a month
// (four in five settling an installment in full, one in five a partial payment, one movement in
// fifty reversed), 20,000 customers and 50 salespeople. Times one month's run (the temporary
// table made, filled by its two passes, read in each sort and dropped), for all customers and for
// one salesperson (target: a second or two).
#include "receivables/ContasRecebidas.h"
#include "tests/support/TestDatabase.h"

#include "Medicao.h"

#include <QCoreApplication>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::receivables;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        c.execBatch(QStringLiteral(
            "DELETE FROM caimov2; DELETE FROM caimov1; DELETE FROM receber; DELETE FROM clientes;"
            "INSERT INTO clientes (codigo, nome) SELECT i, 'CLIENTE ' || i FROM generate_series(1, 20000) i;"
            // One movement per two lines, every day of 2026.
            "INSERT INTO caimov1 (lancamento, estacao, data, operacao, codigo_vendedor, estornado) "
            "SELECT m, 1, date '2026-01-01' + (m % 365), 'R', m % 50 + 1, CASE WHEN m % 50 = 0 THEN 'S' ELSE "
            "'N' "
            "END FROM generate_series(1, 300000) m;"
            // One installment per line: the line's day is the settlement date of the full ones.
            "INSERT INTO receber (lancamento, codigo_cliente, nome_cliente, emissao, vencimento, documento, "
            "abc, "
            "valor, recebido, data_recebimento, dias_atraso, valor_recebido) "
            "SELECT i, i % 20000 + 1, 'CLIENTE ' || (i % 20000 + 1), date '2025-12-01' + (i / 2 % 365), "
            "date '2026-01-01' + (i / 2 % 365) - 5, i / 3, chr(65 + i % 5), (i % 9000)::numeric / 10 + 10, "
            "CASE WHEN i % 5 = 0 THEN 'N' ELSE 'S' END, "
            "CASE WHEN i % 5 = 0 THEN NULL ELSE date '2026-01-01' + (i / 2 % 365) END, 5, "
            "(i % 9000)::numeric / 10 + 10 FROM generate_series(1, 600000) i;"
            "INSERT INTO caimov2 (lancamento, numero, data, operacao, documento, abc, lanc_receber, valor, "
            "tmp_valor) SELECT i / 2 + (i % 2), 1, date '2026-01-01' + (i / 2 % 365), 'R', i / 3, "
            "CASE WHEN i % 5 = 0 THEN '*' ELSE chr(65 + i % 5) END, i, (i % 9000)::numeric / 10 + 10, "
            "(i % 9000)::numeric / 10 + 11 FROM generate_series(1, 600000) i;"
            "SELECT setval(pg_get_serial_sequence('receber', 'lancamento'), 600000);"
            "ANALYZE receber; ANALYZE caimov1; ANALYZE caimov2; ANALYZE clientes;"));
        std::printf("data set: %lld ms\n", static_cast<long long>(t.elapsed()));
        const db::Result n = c.exec(
            QStringLiteral("SELECT count(*) FROM caimov2 WHERE data BETWEEN '2026-03-01' AND '2026-03-31'"));
        std::printf("movement lines in March: %s\n", qPrintable(n.text(0, 0)));

        FiltroContasRecebidas f;
        f.periodo = {QDate(2026, 3, 1), QDate(2026, 3, 31)};
        int linhas = 0;
        for (const auto& [rotulo, ordem] :
             {std::pair{"March, every customer, by receipt date", OrdemRecebidas::DataRecebimento},
              std::pair{"March, every customer, by customer code", OrdemRecebidas::CodigoCliente},
              std::pair{"March, every customer, by customer name", OrdemRecebidas::NomeCliente}}) {
            f.ordem = ordem;
            mede(
                rotulo, [&] { linhas = ConsultaContasRecebidas(c, f).rows(); }, 5);
        }
        std::printf("rows of the run: %d\n", linhas);
        f.vendedor = 7;
        f.ordem = OrdemRecebidas::DataRecebimento;
        mede(
            "March, one salesperson", [&] { linhas = ConsultaContasRecebidas(c, f).rows(); }, 5);
        std::printf("rows of the run: %d\n", linhas);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
