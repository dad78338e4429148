// A busy shop's year: 500,000 booked sales on 10 stations, a third of them paid by card, 200,000
// cash movements, their card installments and cheques. Totalling one cash session (full and
// simple) and the expected card settlements of a 30-day report must each take well under a
// second: every figure is a set-based sum on the station/date and due-date indexes.
#include "bench/Medicao.h"
#include "cash/CartaoCaixa.h"
#include "cash/TotaisCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tulvar;

namespace {
// The year's rows, made by the database itself. Sales: every station on every one of the last
// 365 days, one in seven on credit; every third by card (debit and credit, single payment and three
// installments, the three brands, some anticipated), its installments in vendas4; every
// seventeenth with two post-dated cheques in vendas5. Movements: receipts, withdrawals,
// supplies, refunds and advances, one receipt in four by card with installments in caimov4 and
// cheques in caimov5. One cash session per station and day, the last day's open.
const char* kAno = R"(
insert into parametros_cartao (estacao, visa_debito_juro, visa_debito_dias_reembolso, master_debito_juro,
  master_debito_dias_reembolso, outro_debito_juro, outro_debito_dias_reembolso, visa_credito_reembolso,
  master_credito_reembolso, outro_credito_reembolso, antecipacao_juro)
select e, 1.99, 1, 1.75, 1, 2.5, 2, 30, 30, 31, 2.2 from generate_series(1, 10) e;
insert into caixa (data, estacao, turno, fechado, abertura_dinheiro, abertura_total)
select current_date - d, e, 1, case when d = 0 then 'N' else 'S' end, 100, 100
from generate_series(0, 364) d, generate_series(1, 10) e;
insert into vendas1 (emissao, estacao, turno, tipo, lancado, total, dinheiro, cartao, troco, desconto, juros,
  tipo_cartao, tipo_cartao_credito, bandeira, descricao_cartao, antecipacao)
select current_date - (i % 365), 1 + (i / 365) % 10, 1, case when i % 7 = 0 then 'P' else 'V' end,
  case when i % 101 = 0 then 'N' else 'S' end,
  10 + (i % 9000) / 100.0,
  case when i % 3 = 0 then 0 else 10 + (i % 9000) / 100.0 end,
  case when i % 3 = 0 then 10 + (i % 9000) / 100.0 else 0 end,
  0, (i % 7) / 10.0, 0,
  case when i % 3 <> 0 then null when i % 2 = 0 then 'D' else 'C' end,
  case when i % 3 <> 0 or i % 2 = 0 then null when i % 5 < 3 then 'V' else 'P' end,
  case when i % 3 <> 0 then null else (array['V', 'M', 'O'])[1 + i % 3] end,
  case when i % 3 = 0 and i % 2 = 1 and i % 5 >= 3 then '3' end,
  case when i % 3 = 0 and i % 11 = 0 then 'S' else 'N' end
from generate_series(1, 505000) i;
insert into vendas4 (numero, vencimento, valor)
select v.numero, v.emissao + 30 * k, round(v.cartao / 3, 2)
from vendas1 v, generate_series(1, 3) k where v.tipo_cartao_credito = 'P';
insert into vendas5 (numero, vencimento, valor)
select v.numero, v.emissao + 30 * k, round(v.total / 2, 2)
from vendas1 v, generate_series(1, 2) k where v.numero % 17 = 0;
insert into caimov1 (numero, data, estacao, turno, operacao, dinheiro, cartao, cheque_pre, total, troco, desconto,
  juros, tipo_cartao, tipo_cartao_credito, bandeira, descricao_cartao, estornado)
select c.numero, c.data, c.estacao, 1, g.op,
  case when g.cartao then 0 else 5 + (i % 5000) / 100.0 end,
  case when g.cartao then 5 + (i % 5000) / 100.0 else 0 end,
  case when g.op = 'R' and i % 13 = 0 then 20 else 0 end,
  5 + (i % 5000) / 100.0, 0, (i % 7) / 10.0, (i % 3) / 10.0,
  case when g.cartao and i % 8 = 0 then 'C' when g.cartao then 'D' end,
  case when g.cartao and i % 8 = 0 then (array['V', 'P'])[1 + (i / 8) % 2] end,
  case when g.cartao then (array['V', 'M', 'O'])[1 + i % 3] end,
  case when g.cartao and i % 8 = 0 and (i / 8) % 2 = 1 then '3' end,
  case when i % 97 = 0 then 'S' else 'N' end
from (select i, (array['R', 'R', 'G', 'U', 'D', 'A'])[1 + i % 6] as op, i % 6 < 2 and i % 4 = 0 as cartao
      from generate_series(1, 200000) i) g
join caixa c on c.estacao = 1 + (g.i / 365) % 10 and c.data = current_date - (g.i % 365);
insert into caimov4 (lancamento, vencimento, valor)
select m.lancamento, m.data + 30 * k, round(m.cartao / 3, 2)
from caimov1 m, generate_series(1, 3) k where m.tipo_cartao_credito = 'P';
insert into caimov5 (lancamento, vencimento, valor)
select m.lancamento, m.data + 30, m.cheque_pre from caimov1 m where m.cheque_pre > 0;
analyze parametros_cartao; analyze caixa; analyze vendas1; analyze vendas4; analyze vendas5; analyze caimov1;
analyze caimov4; analyze caimov5; analyze vendas2;
)";

int conta(db::Connection& c, const char* tabela) {
    return int(*c.exec(QStringLiteral("select count(*) from ") + db::identifier(QString::fromLatin1(tabela)))
                    .integer(0, 0));
}
} // namespace

int main() {
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        c.execBatch(QString::fromLatin1(kAno));
        std::printf("year made in %lld ms:", static_cast<long long>(t.elapsed()));
        for (const char* tabela : {"vendas1", "vendas4", "vendas5", "caimov1", "caimov4", "caimov5", "caixa"})
            std::printf(" %s %d", tabela, conta(c, tabela));
        std::printf("\n");

        const QDate hoje = test::dataServidor(c);
        Decimal desconto;
        mede("full totals of station 3's session", [&] { desconto = TotalizarCaixa(c, 3, 1, hoje, hoje); });
        std::printf(
            "  discount %s, row %s\n", qPrintable(desconto.toString()),
            qPrintable(c.exec(QStringLiteral("select fechamento || ' / ' || total_cartao_cai from caixa "
                                             "where estacao = 3 and fechado = 'N'"))
                           .text(0, 0)));
        // A session opened the day before: two days of movements and sales.
        c.exec(
            QStringLiteral("update caixa set fechado = 'N' where estacao = 4 and data = current_date - 1"));
        mede("full totals of a two-day session", [&] { TotalizarCaixa(c, 4, 1, hoje.addDays(-1), hoje); });
        mede("simple totals of station 3's session", [&] { desconto = TotalizarCaixaSimples(c, 3, hoje); });

        const int dias = DiasJanelaCartao(c, 1);
        const QDate de = hoje.addDays(-29);
        const auto selecao = [&](OrigemCartao o, int estDe, int estAte) {
            SelecaoCartao s;
            s.origem = o;
            s.de = de.addDays(-dias);
            s.ate = hoje;
            s.estacaoDe = estDe;
            s.estacaoAte = estAte;
            return s;
        };
        CreditoCartao r;
        mede("30-day settlements, all stations, sales", [&] {
            r = CalculaCartao(c, VariantesCartao::MovimentoCompleto,
                              PeriodoCartao::Intervalo(de, hoje, 1, 10), selecao(OrigemCartao::Venda, 1, 10));
        });
        std::printf("  %s (%d without a range)\n", qPrintable(r.valor.toString()), r.semFaixa);
        mede("30-day settlements, all stations, receipts", [&] {
            r = CalculaCartao(c, VariantesCartao::MovimentoCompleto,
                              PeriodoCartao::Intervalo(de, hoje, 1, 10),
                              selecao(OrigemCartao::Recebimento, 1, 10));
        });
        std::printf("  %s\n", qPrintable(r.valor.toString()));
        mede("30-day settlements, one station, sales", [&] {
            r = CalculaCartao(c, VariantesCartao::MovimentoSimplificado,
                              PeriodoCartao::Intervalo(de, hoje, 5, 5), selecao(OrigemCartao::Venda, 5, 5));
        });
        std::printf("  %s\n", qPrintable(r.valor.toString()));
        mede("closing settlements of today, one station", [&] {
            CalculaCartaoFechamento(c, 5, false, dias, hoje);
            CalculaCartaoFechamento(c, 5, true, dias, hoje);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_caixa_totais: %s\n", e.what());
        return 1;
    }
    return 0;
}
