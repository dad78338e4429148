// The receivables report at scale: 20,000 customers with 200,000 installments, 50,000 of them
// open over a year of due dates. Times the main query with its estimate of interest and fine and
// the page layout of the reports by due date and by seller, and the export of every open
// installment to a workbook (target: a few seconds each).
#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "receivables/ConsultasContasReceber.h"
#include "receivables/PlanilhaContasReceber.h"
#include "receivables/RelatoriosContasReceber.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::receivables;

namespace {

// Times the open receivables along two paths over one data set: query and page layout for the
// reports by due date and by seller, then query and workbook for the export. All share the same
// period, interest settings and fixed date, so their times can be compared. The helper here
// returns the milliseconds since the last call and restarts the timer, which is how one timer
// gives both the query time and what follows it. Results are printed without being checked against
// a target.
qint64 passo(QElapsedTimer& t) {
    const qint64 ms = t.elapsed();
    t.restart();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Every fourth installment is open. Since 20,000 is a multiple of 4, these fall on only
        // 5,000 customers, ten each, and those customers are linked to 25 of the 50 salespeople.
        // Document i / 5 with letter i % 5 keeps each pair unique: i from 5 to 9 gives document 1,
        // A to E.
        c.execBatch(QStringLiteral(
            "DELETE FROM receber; DELETE FROM clientes; DELETE FROM vendedores; DELETE FROM vendas1;"
            "INSERT INTO vendedores (codigo, nome) SELECT v, 'VENDEDOR ' || v FROM generate_series(1, 50) v;"
            "INSERT INTO clientes (codigo, nome, bairro, telefone, telefone_empresa, spc, nome_estado, "
            "nome_cidade, vincula_vendedor, receber) SELECT i, 'CLIENTE ' || i, 'BAIRRO ' || (i % 300), "
            "'(19)3333-' || lpad((i % 10000)::text, 4, '0'), '(19)3222-0000', 'N', 'SP', 'CAMPINAS', i % 50 "
            "+ 1, "
            "CASE WHEN i % 10 = 0 THEN 'MENSAGEM ' || i END FROM generate_series(1, 20000) i;"
            "INSERT INTO vendas1 (numero, documento, emissao) SELECT s, s, date '2026-01-01' + (s % 365) "
            "FROM generate_series(1, 40000) s;"
            "INSERT INTO receber (codigo_cliente, nome_cliente, emissao, vencimento, documento, "
            "documento_vendas, abc, valor, recebido, historico) "
            "SELECT i % 20000 + 1, 'CLIENTE ' || (i % 20000 + 1), date '2026-01-01' + (i % 365), "
            "date '2026-01-01' + (i % 365) + 30, i / 5, CASE WHEN i % 3 = 0 THEN i / 5 % 40000 + 1 END, "
            "chr(65 + i % 5), (i % 9000)::numeric / 10 + 10, CASE WHEN i % 4 = 0 THEN 'N' ELSE 'S' END, "
            "'CREDIARIO' FROM generate_series(1, 200000) i;"
            "ANALYZE receber; ANALYZE clientes; ANALYZE vendas1;"));
        parties::ParametrosJuros j;
        j.dias_carencia = 3;
        j.juros_mensal = Decimal::fromInt(3);
        j.dias_carencia_multa = 10;
        j.juros_multa = Decimal::fromInt(2);
        // Due dates run from 2026-01-31 to 2027-01-30, so this fixed day leaves a little over half
        // of them overdue and the rest still to come.
        const QDate hoje(2026, 9, 1);
        // Reaches past 2026 because installments issued in December fall due in January 2027. A
        // period ending with the year would drop them.
        const parties::Periodo ano{QDate(2026, 1, 1), QDate(2027, 12, 31)};
        // The workbook is written here, and the folder is deleted with its contents when the
        // object goes out of scope.
        QTemporaryDir dir;

        for (const OrdemContas ordem : {OrdemContas::Vencimento, OrdemContas::Vendedor}) {
            QElapsedTimer t;
            t.start();
            FiltroContasReceber f;
            f.periodo = ano;
            f.ordem = ordem;
            // Stays empty for the report by due date, which does not bind it. For the seller
            // report its query runs before the first reading of the timer, so it counts in the
            // query time.
            db::Result vendedores;
            if (ordem == OrdemContas::Vendedor)
                vendedores = ConsultaVendedoresContas(c);
            const db::Result tabela = ConsultaContasReceber(c, f, j, hoje);
            const qint64 consulta = passo(t);
            report::Report r =
                ordem == OrdemContas::Vencimento ? RelatorioContasVencimento() : RelatorioContasVendedores();
            r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("Loja Exemplo"));
            r.setParam(QStringLiteral("pCabecalho"), QStringLiteral("Relatório De Contas A Receber"));
            r.bind(QStringLiteral("Tabela"), tabela);
            if (ordem == OrdemContas::Vendedor)
                r.bind(QStringLiteral("Vendedores"), vendedores);
            const report::PageDump paginas = r.dump();
            // Includes creating the report, setting its parameters and binding the data, not the
            // layout alone.
            const qint64 layout = passo(t);
            std::printf("%s: %d open installments, query %lld ms, layout of %lld pages %lld ms\n",
                        ordem == OrdemContas::Vencimento ? "by due date" : "by seller", tabela.rows(),
                        static_cast<long long>(consulta), static_cast<long long>(paginas.pages.size()),
                        static_cast<long long>(layout));
        }

        QElapsedTimer t;
        t.start();
        const db::Result tabela = ConsultaPlanilhaContas(c, ano, OrdemContas::Cliente, j, hoje);
        const qint64 consulta = passo(t);
        GravaPlanilhaContas(tabela, {QStringLiteral("Loja Exemplo"), {}, {}, {}},
                            dir.filePath(QStringLiteral("RELATORIO_CONTAS_A_RECEBER.xlsx")));
        // The timer was restarted after the query, so the elapsed time read here is that of
        // writing the workbook.
        std::printf("export of %d open installments: query %lld ms, workbook %lld ms\n", tabela.rows(),
                    static_cast<long long>(consulta), static_cast<long long>(t.elapsed()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
