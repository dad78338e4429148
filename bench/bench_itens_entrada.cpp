// The entry item grid on a 300-item purchase entry of a station that pro-rates costs: opening the
// grid (the window built, the pro-rating run over every item, the lines read) and one cost edit
// that pro-rates the entry again, each timed against pgbench running, on the same server in the
// same run, one transaction of the same row writes (300 item updates and the header's), round by
// round. Each must take at most 3 times the pgbench transaction at the median.
#include "bench/Pgbench.h"
#include "platform/core/Decimal.h"
#include "platform/ui/Guard.h"
#include "platform/ui/ResultModel.h"
#include "stock/ItensEntrada.h"
#include "stock/uFrmEntradaProdutos2.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

constexpr int kItens = 300;
constexpr int kEstacao = 9;

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("TULVAR_PASTA_CONFIGURACAO", pasta.path().toUtf8());
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        c.exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, ajustar_margem_valor, "
                 "casas_decimais, casas_decimais_entrada) values (:e, 'S', '2', 2, 2)"),
               {{S("e"), kEstacao}});
        const qint64 n =
            c.exec(S("insert into entrad1 (emissao, xml, lancado, desconto, frete, outras_despesas) "
                     "values (current_date, 'N', 'N', 15, 40, 12) returning numero"))
                .integerOr(0, S("numero"), 0);
        c.exec(
            S("insert into entrad2 (numero, nome_produto, un, qtd, custo_un, custo_sem_imposto, custo_total, "
              "ml, preco_vista, juros_prazo, preco_prazo, valor_ipi) select :n, 'ITEM ' || i, 'UN', i % 7 + "
              "1, "
              "(i % 50 + 1) * 1.25, (i % 50 + 1) * 1.25, (i % 7 + 1) * (i % 50 + 1) * 1.25, 40, 0, 5, 0, "
              "(i % 3) * 0.5 from generate_series(1, :k) i"),
            {{S("n"), n}, {S("k"), kItens}});
        c.exec(S("ANALYZE entrad2"));
        const db::Result pks =
            c.exec(S("select pk from entrad2 where numero = :n order by pk"), {{S("n"), n}});

        // pgbench: one transaction of the same row writes as plain statements
        QTemporaryDir scripts;
        const QString arquivo = scripts.filePath(S("escritas.sql"));
        {
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly))
                throw Failure(S("script não gravado"));
            QTextStream t(&f);
            t << "BEGIN;\n";
            t << "SELECT * FROM entrad1 WHERE numero = " << n << " FOR UPDATE;\n";
            t << "SELECT * FROM entrad2 WHERE numero = " << n << " ORDER BY pk FOR UPDATE;\n";
            for (int i = 0; i < pks.rows(); ++i)
                t << "UPDATE entrad2 SET custo_un = custo_un, custo_sem_imposto = custo_sem_imposto, "
                     "custo_total = "
                     "custo_total, custo_com_imposto = custo_com_imposto, desconto = desconto, valor_frete = "
                     "valor_frete, ml = ml, preco_vista = preco_vista, preco_prazo = preco_prazo WHERE pk = "
                  << pks.text(i, 0) << ";\n";
            t << "UPDATE entrad1 SET sub_total = sub_total, total = total, valor_ipi = valor_ipi, valor_pis "
                 "= "
                 "valor_pis, valor_cofins = valor_cofins, valor_icms = valor_icms, valor_icms_st = "
                 "valor_icms_st "
                 "WHERE numero = "
              << n << ";\n";
            t << "COMMIT;\n";
        }
        // The machine may be shared: each round times pgbench and the grid one after the other, so that
        // both meet the same load, and the medians over the rounds are compared.
        std::vector<double> referencia, abertura, edicao;
        estoque::TContextoItens k{c, n, estoque::AbreItens(c, n, kEstacao), {}, {}};
        const qint64 pk = pks.integerOr(kItens / 2, S("pk"), 0);
        for (int vez = 0; vez < 16; ++vez) {
            const bench::Latencias pg = bench::PgbenchScript(tdb.settings(), arquivo, 0, 3);
            QElapsedTimer um;
            um.start();
            {
                TFrmEntradaProdutos2 w(nullptr, c, n, kEstacao);
                if (w.Entrad2->rowCount() != kItens)
                    throw Failure(S("a grade não leu os itens"));
            }
            const double a = double(um.nsecsElapsed()) / 1e6;
            um.restart();
            estoque::GravaCelulaItem(k, pk, S("custo_un"),
                                     QVariant::fromValue(Decimal(1000 + vez, 2))); // no product: no question
            const double e = double(um.nsecsElapsed()) / 1e6;
            if (vez == 0) // the first round warms the caches up
                continue;
            referencia.push_back(pg.medianaMs());
            abertura.push_back(a);
            edicao.push_back(e);
        }
        const double ref = Mediana(referencia), a = Mediana(abertura), e = Mediana(edicao);
        std::printf("pgbench, the same row writes in one transaction: median %8.2f ms\n", ref);
        std::printf("opening the grid on %d items, pro-rated:       median %8.2f ms (%.2f x)\n", kItens, a,
                    a / ref);
        std::printf("one cost edit, pro-rated again:                 median %8.2f ms (%.2f x)\n", e, e / ref);
        const bool ok = a <= 3 * ref && e <= 3 * ref;
        std::printf("%s: each within 3 x the pgbench transaction\n", ok ? "OK" : "FAIL");
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_itens_entrada: %s\n", qPrintable(ui::failureMessage(e)));
        return 2;
    }
}
