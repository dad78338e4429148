// The commission summary over 1,000,000 sales of 50 salespeople (target: within a second or two)
// and a label sheet of 10,000 customers from the list to the laid-out pages (the same target).
#include "parties/ConsultasComissoes.h"
#include "parties/EmissaoEtiquetasClientes.h"
#include "platform/report/Page.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tulvar;

// Times two unrelated jobs one after the other, a commission summary read from a freshly filled
// database and a label sheet laid out from a list made in memory. One timer serves both and is
// restarted after each preparation, so the seeding and the list building are not counted. The
// times are only printed: the exit code is 1 for an exception and 0 otherwise.
int main(int argc, char** argv) {
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Old rows go first, lines before headers. Each salesperson then gets 20,000 sales, and
        // the dates run from 01/01 to 31/12/2026, so the period asked for below covers them all.
        // Sale 51, for example, is of 21/02, salesperson 2, type P, lancado N, total 6.1. The
        // casts to numeric keep the division by 10 from dropping the decimals.
        c.execBatch(QStringLiteral(
            "DELETE FROM vendas2; DELETE FROM vendas1; DELETE FROM vendedores;"
            "INSERT INTO vendedores (codigo, nome) SELECT v, 'VENDEDOR ' || v FROM generate_series(1, 50) v;"
            "INSERT INTO vendas1 (numero, emissao, tipo, lancado, total, valor_comissao, "
            "valor_comissao_prazo, "
            "codigo_vendedor) SELECT i, DATE '2026-01-01' + (i % 365), CASE WHEN i % 3 = 0 THEN 'P' ELSE 'V' "
            "END, "
            "CASE WHEN i % 17 = 0 THEN 'N' ELSE 'S' END, (i % 5000)::numeric / 10 + 1, (i % 50)::numeric / "
            "10, "
            "(i % 30)::numeric / 10, i % 50 + 1 FROM generate_series(1, 1000000) i;"
            "ANALYZE vendas1;"));
        QElapsedTimer t;
        t.start();
        const db::Result r = parties::ConsultaComissoesResumo(c, {QDate(2026, 1, 1), QDate(2026, 12, 31)});
        std::printf("commission summary of %d salespeople over 1000000 sales: %lld ms\n", r.rows(),
                    static_cast<long long>(t.elapsed()));

        QList<parties::EtiquetaCliente> lista;
        for (int i = 1; i <= 10000; ++i) {
            parties::EtiquetaCliente e;
            e.Codigo = i;
            e.Cliente = QStringLiteral("CLIENTE %1").arg(i);
            e.endereco = QStringLiteral("RUA DAS FLORES %1").arg(i);
            e.numero = QString::number(i);
            e.bairro = QStringLiteral("CENTRO");
            e.cidade = QStringLiteral("LAGES");
            e.estado = QStringLiteral("SC");
            e.cep = QStringLiteral("88500-000");
            lista << e;
        }
        t.restart();
        int paginas = 0;
        // The callback takes the finished report and counts its pages inside the timed call, so
        // the layout is part of the time.
        parties::ImprimeEmissaoEtiquetaClientes(
            c, lista, 1, 2, 2, 1, 1, [&](report::Report& rel) { paginas = rel.dump().pageCount(); });
        std::printf("label sheet of 10000 customers, 3 columns: %d pages in %lld ms\n", paginas,
                    static_cast<long long>(t.elapsed()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
