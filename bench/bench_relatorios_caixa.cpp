// The cash reports over a busy shop's year (500,000 sales, 200,000 cash movements, 10 stations,
// 3,650 cash sessions): each report's data over the whole year and its pages laid out must take
// a few seconds at most. Every list and sum is one statement made by the database.
#include "bench/AnoCaixa.h"
#include "bench/Medicao.h"
#include "cash/ConsultasRelatoriosCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "platform/report/Page.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::cash;

namespace {
// Every cash sale's installment received, as the simplified movement report looks for it.
const char* kRecebidas = R"(
insert into receber (documento, recebido) select numero, 'S' from vendas1 where tipo = 'V';
analyze receber;
)";

// Lays the report out; its page count.
int paginas(report::Report& r) {
    // dump() lays out the whole report in memory, so a measured call that ends here covers layout
    // but no file writing.
    return int(r.dump().pages.size());
}
} // namespace

int main() {
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // The order matters: the second batch copies cash sales out of vendas1, so the year's rows
        // must already be there. Its closing analyze gives the planner statistics for the new
        // receber rows.
        c.execBatch(QString::fromLatin1(kAno));
        c.execBatch(QString::fromLatin1(kRecebidas));
        std::printf("year made in %lld ms\n", static_cast<long long>(t.elapsed()));
        const QDate hoje = test::dataServidor(c);
        // Both ends count, so going back 364 days gives 365 days, and 29 back gives 30. The
        // one-day case below passes the same date twice.
        const Periodo ano{hoje.addDays(-364), hoje};
        const Periodo mes{hoje.addDays(-29), hoje};
        // The lambdas assign n instead of adding to it, so repeated calls leave the count of the
        // last one, and the printing stays outside the measured work.
        int n = 0;
        mede(
            "withdrawals of the year, all stations (data)", [&] { n = ConsultaSangrias(c, ano, {}).rows(); },
            5);
        std::printf("  %d rows\n", n);
        mede(
            "withdrawals of a month, one station (pages)",
            [&] {
                report::Report r = RelatorioSangrias();
                // Station 3 is chosen and the second filter left unset. The bound name has to
                // match the name of a data band in the report.
                r.bind(QStringLiteral("sangria"), ConsultaSangrias(c, mes, {3, std::nullopt}));
                n = paginas(r);
            },
            5);
        std::printf("  %d pages\n", n);
        mede(
            "sales and receipts of the year (data)",
            [&] {
                // One call brings back both tables, so the row count is their sum.
                const VendasRecebimentos v = ConsultaVendasRecebimentos(c, ano);
                n = v.vendas.rows() + v.recebimentos.rows();
            },
            3);
        std::printf("  %d rows\n", n);
        mede(
            "sales and receipts of a day, all stations (pages)",
            [&] {
                report::Report r =
                    RelatorioTotalVendasRecebimento(ConsultaVendasRecebimentos(c, {hoje, hoje}));
                n = paginas(r);
            },
            5);
        std::printf("  %d pages\n", n);
        mede(
            "session cards of the year (data and pages)",
            [&] {
                // The query is run anew in each call because its two tables are moved into the
                // report below, which leaves f with nothing to reuse.
                cash::Fechamentos f = ConsultaFechamentos(c, ano, {});
                report::Report r = RelatorioFechamentos();
                r.bind(QStringLiteral("QCaixa"), std::move(f.estacoes));
                r.bind(QStringLiteral("Tabela"), std::move(f.caixas));
                n = paginas(r);
            },
            3);
        std::printf("  %d pages\n", n);
        mede("closings of the year, every station", [&] {
            report::Report r = RelatorioTotalCaixaFarmacia();
            // This query takes just the first day of the year, while the accumulated one takes the
            // whole period.
            r.bind(QStringLiteral("tabela"), ConsultaFechamentoAnterior(c, ano.de));
            r.bind(QStringLiteral("Tabela2"), ConsultaAcumuladoCaixas(c, ano));
            n = paginas(r);
        });
        mede(
            "cash total of the year (data and pages)",
            [&] {
                report::Report r = RelatorioTotalCaixa();
                // Three tables feed this report: the first two cover the year, the third just
                // today.
                r.bind(QStringLiteral("Tabela"), ConsultaTotalCaixaPeriodo(c, ano));
                r.bind(QStringLiteral("Tabela2"), ConsultaCaixasDetalhados(c, ano));
                r.bind(QStringLiteral("Tabela3"), ConsultaCaixasDoDia(c, hoje));
                n = paginas(r);
            },
            3);
        std::printf("  %d pages\n", n);
        Decimal total;
        mede(
            "simplified movement of the year, one station",
            [&] { total = ConsultaMovimentoSimplificado(c, ano, 3).total; }, 5);
        std::printf("  total %s\n", qPrintable(total.toString()));
        // Station 3 again, as in the yearly case above, so the two timings differ by the length of
        // the period alone.
        mede("simplified movement of a month, one station",
             [&] { total = ConsultaMovimentoSimplificado(c, mes, 3).total; });
        std::printf("  total %s\n", qPrintable(total.toString()));
    } catch (const std::exception& e) {
        // An exception from the setup or a report ends the run with 1. No time is compared with a
        // target here, so the printed figures have to be read.
        std::fprintf(stderr, "bench_relatorios_caixa: %s\n", e.what());
        return 1;
    }
    return 0;
}
