// The customer reports at scale: the debt update over 20,000 grouped customers with 200,000 open
// installments (one transaction, the work columns written in blocks; target: a few seconds), and
// the simple list page report of 100,000 customers laid out and written to PDF (target: seconds).
#include "parties/AtualizaContas.h"
#include "parties/ConsultasRelatorioClientes.h"
#include "parties/RelatoriosClientes.h"
#include "platform/report/Render.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace tulvar;

int main(int argc, char** argv) {
    // Qt picks its platform plugin while QApplication is being constructed, so this must be set
    // before it. With offscreen the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Customers 1 to 20000 get a group, i % 20 + 1, which makes 1,000 in each of the 20
        // groups; the others have a null group. The 200,000 installments fall on the grouped
        // customers, ten each. Due dates run from 100 days ahead (i % 400 = 0) to 299 days back (i
        // % 400 = 399), so both overdue and future ones occur. Every eleventh installment also
        // carries data_parc and 25 in tmp_valor2.
        c.execBatch(QStringLiteral(
            "DELETE FROM receber; DELETE FROM clientes; DELETE FROM grupos_clientes; DELETE FROM "
            "parametros_caixa;"
            "INSERT INTO parametros_caixa (estacao, dias_carencia, juros_mensal, dias_carencia_multa, "
            "juros_multa, "
            "tipo_rec_parc, arredondar_ultima_casa) VALUES (1, 3, 2.5, 10, 2, 'A', 'S');"
            "INSERT INTO grupos_clientes (codigo, nome) SELECT g, 'GRUPO ' || g FROM generate_series(1, 20) "
            "g;"
            "INSERT INTO clientes (codigo, nome, fantasia, codigo_grupo) SELECT i, 'CLIENTE ' || i, "
            "CASE WHEN i % 7 = 0 THEN 'FANTASIA ' || i END, CASE WHEN i <= 20000 THEN i % 20 + 1 END "
            "FROM generate_series(1, 100000) i;"
            "INSERT INTO receber (codigo_cliente, valor, vencimento, recebido, documento, abc, data_parc, "
            "tmp_valor2) "
            "SELECT i % 20000 + 1, (i % 9000)::numeric / 10 + 10, current_date - (i % 400) + 100, 'N', i, "
            "'A', "
            "CASE WHEN i % 11 = 0 THEN current_date - (i % 60) END, CASE WHEN i % 11 = 0 THEN 25 END "
            "FROM generate_series(1, 200000) i;"
            "ANALYZE receber; ANALYZE clientes;"));
        QElapsedTimer t;
        t.start();
        int clientes = 0;
        // The progress callback is used just to learn how many customers were handled: the last
        // total it receives is the one printed.
        parties::AtualizaContas(c, 1, std::nullopt, QDate::currentDate(),
                                [&](int, int total) { clientes = total; });
        std::printf("debt update over %d customers, 200000 installments: %lld ms\n", clientes,
                    static_cast<long long>(t.elapsed()));

        // Restarting here keeps the debt update out of the two report figures.
        t.restart();
        report::Report r = parties::RelatorioClientes();
        r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("Loja Exemplo"));
        r.setParam(QStringLiteral("pCabecalho"), QStringLiteral("Relatório De Clientes"));
        r.bind(QStringLiteral("Tabela"), parties::ConsultaClientes(c, parties::OrdemRelatorio::Nome));
        // Read without restarting the timer, so the PDF figure printed below includes the query:
        // 300 ms and 2,000 ms would mean 1,700 ms for layout and writing.
        const qint64 consulta = t.elapsed();
        // The folder and the PDF in it are deleted when dir goes out of scope, after the time has
        // been read.
        QTemporaryDir dir;
        report::writePdf(r, dir.filePath(QStringLiteral("clientes.pdf")));
        std::printf("simple list of 100000 customers: query %lld ms, PDF %lld ms in all\n",
                    static_cast<long long>(consulta), static_cast<long long>(t.elapsed()));
    } catch (const std::exception& e) {
        // A failure gives exit code 1; a slow run still gives 0, as no limit is checked.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
