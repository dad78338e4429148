// A busy shop's year: 500,000 booked sales on 10 stations, a third of them paid by card, 200,000
// cash movements, their card installments and cheques. Totalling one cash session (full and
// simple) and the expected card settlements of a 30-day report must each take well under a
// second: every figure is a set-based sum on the station/date and due-date indexes.
#include "bench/AnoCaixa.h"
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
