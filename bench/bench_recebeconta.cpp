// Booking a settlement at scale: 50 installments settled in full inside a `receber` table of
// 2,000,000 rows. The booking holds its exclusive locks from its first statement to its commit,
// so the time of the whole booking is the time other stations wait (target: tens of ms at most).
#include "receivables/ContasReceber.h"
#include "receivables/RecebeConta.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;
using namespace tulvar::receivables;

// Fills the table, then ten times gives customer 1 a new account, reads it and settles it, timing
// only the settlement. The figures are printed without being judged against the target; 1 is
// returned only when an exception is caught.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // i % 1999 + 2 gives customers 2 to 2000, so customer 1 starts with no installments. One
        // row in ten stays open ('N'), which makes 200,000 rows.
        c.execBatch(QStringLiteral(
            "DELETE FROM receber; DELETE FROM clientes;"
            "INSERT INTO clientes (codigo, nome, pessoa, credito_compra) SELECT i, 'CLIENTE ' || i, 'F', 0 "
            "FROM generate_series(1, 2000) i;"
            "INSERT INTO receber (codigo_cliente, nome_cliente, emissao, valor, vencimento, recebido, "
            "documento, "
            "documento_vendas, abc) SELECT i % 1999 + 2, 'CLIENTE', current_date - 400, "
            "(i % 9000)::numeric / 10 + 10, current_date - (i % 400) + 100, "
            "CASE WHEN i % 10 = 0 THEN 'N' ELSE 'S' END, i, i, (i % 12 + 1) || '/12' "
            "FROM generate_series(1, 2000000) i;"
            "ANALYZE receber; ANALYZE clientes;"));
        std::printf("fixture: 2000000 installments in %lld ms\n", static_cast<long long>(t.elapsed()));

        TPagamentoConta p;
        // 500000 with two decimals is 5,000.00, exactly the 50 installments of 100.00 inserted in
        // each round; if one changes, the other must follow.
        p.total = Decimal(500000, 2);
        p.dinheiro = p.total;
        std::vector<qint64> tempos;
        // Each round needs a new set because the one before has been settled. Its documents,
        // 9000001 to 9000050, lie above the 2,000,000 used by the other rows.
        for (int vez = 0; vez < 10; ++vez) {
            // customer 1's account: 50 installments of 100,00 marked in full
            c.execBatch(QStringLiteral(
                "INSERT INTO receber (codigo_cliente, nome_cliente, emissao, valor, vencimento, recebido, "
                "documento, documento_vendas, abc, tmp_valor, tmp_juros, tmp_dias, tmp_tiporec, tmp_parcial) "
                "SELECT 1, 'CLIENTE 1', current_date - 60, 100, current_date - 30, 'N', 9000000 + i, "
                "9000000 + i, '1/1', 100, 0, 30, 'T', 0 FROM generate_series(1, 50) i"));
            TContaRecebida k;
            k.estacao = 1;
            k.cliente = 1;
            k.nomeCliente = QStringLiteral("CLIENTE 1");
            k.tipoRecParc = QStringLiteral("N");
            k.hoje = QDate::currentDate();
            k.hora = QTime::currentTime();
            // Read before the timer starts, since only the booking itself keeps other stations
            // waiting.
            k.parcelas = LeParcelasAbertas(c, 1, TOrdemParcelas::Vencimento);
            QElapsedTimer um;
            um.start();
            RecebeConta(c, k, p, false);
            // Whole milliseconds: a booking that takes less than 1 ms counts as 0.
            tempos.push_back(um.elapsed());
        }
        std::sort(tempos.begin(), tempos.end());
        // Of ten sorted times, index 5 is the sixth, the upper of the two middle ones.
        std::printf("settlement of 50 installments (locks held): median %lld ms, worst %lld ms\n",
                    static_cast<long long>(tempos[tempos.size() / 2]), static_cast<long long>(tempos.back()));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_recebeconta: %s\n", e.what());
        return 1;
    }
}
