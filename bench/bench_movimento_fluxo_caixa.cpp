// The cash movement and cash-flow reports over a busy shop's year (500,000 sales, 200,000 cash
// movements, 10 stations; every receipt settling an installment of a credit sale, 100,000 bills
// and 20,000 bank cheques): each movement report over a month and over the year, the cash flow
// over 365 days and the detailed cash flow over 31 days, each within a few seconds (data and pages).
// Each full movement is timed against one plain read of its source rows in the same run.
#include "bench/AnoCaixa.h"
#include "bench/Medicao.h"
#include "cash/RelatorioFluxoCaixa.h"
#include "cash/RelatorioFluxoCaixaDetalhado.h"
#include "cash/RelatorioMovimentoCaixa2.h"
#include "cash/RelatorioMovimentoCaixa3.h"
#include "cash/RelatorioMovimentoCaixaRecebidos.h"
#include "platform/db/Pipeline.h"
#include "platform/report/Page.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tulvar;
using namespace tulvar::cash;

namespace {
// Every cash sale's installment received; each receipt settles an installment of a credit sale
// (the sales' numbers run from 1, one in seven on credit); the open installments of the credit
// sales, the bills and the shop's cheques fall due over the year.
const char* kContas = R"(
insert into receber (documento, recebido, vencimento, valor) select numero, 'S', emissao, total from vendas1
  where tipo = 'V';
insert into receber (documento, recebido, vencimento, valor) select numero, 'N', emissao + 30, total from vendas1
  where tipo = 'P';
insert into receber (documento, recebido, vencimento, valor, tmp_dias)
  select 7 * (1 + m.lancamento % 72000), 'S', m.data, m.total, m.lancamento from caimov1 m where m.operacao = 'R';
insert into caimov2 (lancamento, documento, lanc_receber, valor)
  select tmp_dias, documento, lancamento, valor from receber where tmp_dias is not null;
insert into pagar (vencimento, valor, pago) select current_date - 182 + i % 365, 10 + i % 500,
  case when i % 3 = 0 then 'S' else 'N' end from generate_series(1, 100000) i;
insert into contas (nome_conta) values ('BANCO');
insert into lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, cheque, baixa, valor)
  select (select min(codigo) from contas), 'BANCO', current_date - 182 + i % 365, current_date - 182 + i % 365, i,
  case when i % 2 = 0 then 'S' else 'N' end, 100 from generate_series(1, 20000) i;
analyze receber; analyze caimov2; analyze pagar; analyze lancamentos_banco;
)";

const char* const kCarregadas[] = {"parametros_cartao", "caixa",   "vendas1", "vendas4", "vendas5", "caimov1",
                                   "caimov2",           "caimov4", "caimov5", "receber", "pagar",   "contas",
                                   "lancamentos_banco"};

int paginas(report::Report& r) {
    return int(r.dump().pages.size());
}

// What no report of the period can read faster: each of its source rows once (the sales, their card
// installments and cheques, their installments to receive, the cash movements and the installments
// they settled), summed by station and day in one statement.
const char* kVarredura = R"(
WITH v AS (SELECT numero, estacao, emissao, total FROM vendas1 WHERE emissao BETWEEN :pDe AND :pAte
  AND estacao BETWEEN :pEstDe AND :pEstAte),
m AS (SELECT lancamento, estacao, data, total FROM caimov1 WHERE data BETWEEN :pDe AND :pAte
  AND estacao BETWEEN :pEstDe AND :pEstAte)
SELECT estacao, dia, count(*) AS linhas, sum(valor) AS valor FROM (
  SELECT estacao, emissao AS dia, total AS valor FROM v
  UNION ALL SELECT v.estacao, v.emissao, x.valor FROM vendas4 x JOIN v ON v.numero = x.numero
  UNION ALL SELECT v.estacao, v.emissao, x.valor FROM vendas5 x JOIN v ON v.numero = x.numero
  UNION ALL SELECT v.estacao, v.emissao, r.valor FROM receber r JOIN v ON v.numero = r.documento
  UNION ALL SELECT estacao, data, total FROM m
  UNION ALL SELECT m.estacao, m.data, p.valor FROM caimov2 p JOIN m ON m.lancamento = p.lancamento
) s GROUP BY estacao, dia)";

// The medians of `vezes` runs of each of `a` and `b`, in ms, run in turn (a, b, a, b, …): both meet
// the machine as it is at each moment, its load swinging.
std::pair<double, double> Medianas(const std::function<void()>& a, const std::function<void()>& b,
                                   int vezes) {
    std::vector<qint64> ta, tb;
    const auto mede = [](const std::function<void()>& f, std::vector<qint64>& t) {
        QElapsedTimer um;
        um.start();
        f();
        t.push_back(um.nsecsElapsed());
    };
    for (int i = 0; i < vezes; ++i) {
        mede(a, ta);
        mede(b, tb);
    }
    const auto mediana = [](std::vector<qint64>& t) {
        std::sort(t.begin(), t.end());
        return double(t[t.size() / 2]) / 1e6;
    };
    return {mediana(ta), mediana(tb)};
}
} // namespace

int main(int argc, char** argv) {
    // Each figure as soon as it is measured; the pages measure their text.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        c.execBatch(QString::fromLatin1(kAno));
        c.execBatch(QString::fromLatin1(kContas));
        // Each table loaded vacuumed and analysed, as a store's autovacuumed tables are (their pages
        // all-visible, their statistics fresh): the report and the scan read the same tables, and
        // no autovacuum reaches them in the middle of the run.
        for (const char* tabela : kCarregadas)
            c.exec(QStringLiteral("VACUUM (ANALYZE) ") + QLatin1String(tabela));
        std::printf("year made and vacuumed in %lld ms\n", static_cast<long long>(t.elapsed()));
        const QDate hoje = test::dataServidor(c);
        const Periodo ano{hoje.addDays(-364), hoje};
        const Periodo mes{hoje.addDays(-29), hoje};
        int n = 0;
        Decimal total;
        QStringList acima;
        for (const auto& [rotulo, p, de, ate] :
             {std::tuple{"full movement of the year, all stations", ano, 1, 10},
              std::tuple{"full movement of the year, one station", ano, 3, 3},
              std::tuple{"full movement of a month, all stations", mes, 1, 10},
              std::tuple{"full movement of a month, one station", mes, 3, 3}}) {
            // The report and the scan of its rows alternate, run by run, so that both meet the same
            // machine.
            const db::Params params = {{QStringLiteral("pDe"), p.de},
                                       {QStringLiteral("pAte"), p.ate},
                                       {QStringLiteral("pEstDe"), de},
                                       {QStringLiteral("pEstAte"), ate}};
            int grupos = 0;
            quint64 comandos = 0;
            const auto [varredura, relatorio] =
                Medianas([&] { grupos = c.exec(QString::fromLatin1(kVarredura), params).rows(); },
                         [&] {
                             const quint64 antes = db::traffic(c).statements;
                             MovimentoCaixaCompleto m = ConsultaMovimentoCaixaCompleto(c, p, de, ate, 1);
                             comandos = db::traffic(c).statements - antes;
                             n = m.linhas.rows();
                             total = m.total;
                         },
                         3);
            const double razao = relatorio / varredura;
            std::printf("%-44s median %8.1f ms; the scan of its rows (%d station days) %6.1f ms: %.1f x\n",
                        rotulo, relatorio, grupos, varredura, razao);
            std::printf("  %d lines, total %s; %llu statements\n", n, qPrintable(total.toString()),
                        static_cast<unsigned long long>(comandos));
            if (razao > 4)
                acima << QString::fromUtf8(rotulo);
        }
        std::printf("target: every full movement <= 4 x the scan of its rows: %s\n",
                    acima.isEmpty() ? "met"
                                    : qPrintable(QStringLiteral("MISSED (") + acima.join(u',') + u')'));
        mede(
            "full movement of a month, one station (pages)",
            [&] {
                report::Report r =
                    RelatorioMovimentoCaixaCompleto(ConsultaMovimentoCaixaCompleto(c, mes, 3, 3, 1));
                n = paginas(r);
            },
            3);
        std::printf("  %d pages\n", n);
        for (const auto& [rotulo, p] : {std::pair{"receipts movement of a month, one station", mes},
                                        std::pair{"receipts movement of the year, one station", ano}}) {
            mede(
                rotulo,
                [&] {
                    MovimentoCaixaRecebidos m = ConsultaMovimentoCaixaRecebidos(c, p, 3);
                    n = m.recebimentos.rows();
                    total = m.total;
                },
                3);
            std::printf("  %d receipts, total %s\n", n, qPrintable(total.toString()));
        }
        mede(
            "receipts movement of a month, one station (pages)",
            [&] {
                report::Report r =
                    RelatorioMovimentoCaixaRecebidos(ConsultaMovimentoCaixaRecebidos(c, mes, 3));
                n = paginas(r);
            },
            3);
        std::printf("  %d pages\n", n);
        for (const auto& [rotulo, p, de, ate] :
             {std::tuple{"simple movement of a month, all stations", mes, 1, 10},
              std::tuple{"simple movement of the year, all stations", ano, 1, 10}}) {
            mede(
                rotulo,
                [&] {
                    MovimentoCaixaSimples m = ConsultaMovimentoCaixaSimples(c, p, de, ate);
                    n = m.vendas.rows() + m.recebimentos.rows();
                    total = m.total;
                },
                3);
            std::printf("  %d sales and receipts, total %s\n", n, qPrintable(total.toString()));
        }
        mede(
            "simple movement of a day, one station (pages)",
            [&] {
                report::Report r =
                    RelatorioMovimentoCaixaSimples(ConsultaMovimentoCaixaSimples(c, {hoje, hoje}, 3, 3));
                n = paginas(r);
            },
            3);
        std::printf("  %d pages\n", n);
        mede(
            "cash flow of 365 days (data and pages)",
            [&] {
                const Periodo p{hoje.addDays(-182), hoje.addDays(182)};
                report::Report r = RelatorioFluxoCaixa(ConsultaFluxoCaixa(c, p, 1), p);
                n = paginas(r);
            },
            5);
        std::printf("  %d pages\n", n);
        mede(
            "detailed cash flow of 31 days (data and pages)",
            [&] {
                const Periodo p{hoje.addDays(-30), hoje};
                report::Report r = RelatorioFluxoCaixaDetalhado(ConsultaFluxoCaixaDetalhado(c, p, 1), p);
                n = paginas(r);
            },
            3);
        std::printf("  %d pages\n", n);
        if (!acima.isEmpty())
            return 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_movimento_fluxo_caixa: %s\n", e.what());
        return 1;
    }
    return 0;
}
