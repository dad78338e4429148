// The sales list on 500,000 sales with 2,000,000 item lines over a year: opening it on the
// default eight days and on the whole year, the customer filters, the F6 sale and product
// searches, the jump to the last row and moving the focus from row to row, each query's plan
// printed (target: each well under a second, about 100 ms; the grid reads only the pages it
// shows). Then the export of a period of 100,000 sales: seconds, the peak memory about the same
// as for 20,000.
#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "sales/PlanilhaManutencaoVendas.h"
#include "sales/RegrasManutencaoVendas.h"
#include "sales/uFrmManutencaoVendas.h"
#include "shell/PesquisaDadosConsulta.h"
#include "startup/IndicesAtualizacao.h"
#include "tests/support/TestDatabase.h"

#include "Medicao.h"
#include "Planos.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

using namespace tulvar;

namespace {

const QDate kHoje(2026, 12, 17);

// The list's three statements: the count, the first page and the last page read backwards.
void planosLista(db::Connection& c, const char* rotulo, const sales::TConsultaVendas& q) {
    std::printf("-- %s\n", rotulo);
    plano(c, "count", QStringLiteral("SELECT count(*) FROM (") + q.sql + QStringLiteral(") AS contagem"),
          q.params);
    plano(c, "first page", q.completa() + QStringLiteral(" LIMIT 200 OFFSET 0"), q.params);
    plano(c, "last page", q.sql + QStringLiteral(" ORDER BY numero DESC, emissao DESC LIMIT 200 OFFSET 0"),
          q.params);
}

long picoMemoriaKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    qputenv("TULVAR_PASTA_CONFIGURACAO", pasta.path().toLocal8Bit());
    Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // One sale every ~63 s of the year, numbered in issue order; one customer of 20,000 each;
        // a third not booked; one in ten a SAT CF-e. Four item lines each, one sale in five with a
        // service line.
        c.execBatch(QStringLiteral(
            "insert into vendas1 (numero, emissao, hora, lancado, np, tipo, codigo_cliente, nome_cliente, "
            "sub_total, desconto, total, numero_cfe, nome_usuario) "
            "select i, date '2026-12-17' - (365 - (i - 1) * 365 / 500000), time '08:00' + (i % 36000) * "
            "interval '1 second', case when i % 3 = 0 then 'N' else 'S' end, case when i % 10 = 0 then 'S' "
            "else 'P' end, case when i % 4 = 0 then 'P' else 'V' end, 1 + i % 20000, 'CLIENTE ' || (1 + i "
            "% 20000), 100, 5, 95, case when i % 10 = 0 then i / 10 end, 'CAIXA' "
            "from generate_series(1, 500000) i;"
            "select setval('vendas1_numero_seq', 500000);"
            "insert into vendas2 (numero, codigo_produto, nome_produto, valor_un, qtd, valor_total) "
            "select 1 + (j - 1) / 4, null, upper(md5((j % 5000)::text)), 25, 1, 25 "
            "from generate_series(1, 2000000) j;"
            "insert into vendas6 (numero, valor_total) select i * 5, 10 from generate_series(1, 100000) i;"));
        std::printf("500,000 sales, 2,000,000 item lines, 100,000 service lines made in %lld ms\n",
                    static_cast<long long>(t.elapsed()));
        t.restart();
        startup::GaranteIndicesVendas(c);
        c.execBatch(QStringLiteral("analyze vendas1; analyze vendas2; analyze vendas6"));
        std::printf("indexes and statistics in %lld ms\n", static_cast<long long>(t.elapsed()));

        t.restart();
        TFrmManutencaoVendas f(c, 1);
        f.show();
        QApplication::processEvents();
        std::printf("list opened on the last 8 days in %lld ms: %d sales, focus on %lld, pages read %d\n",
                    static_cast<long long>(t.elapsed()), f.Vendas1->loadedRows(),
                    static_cast<long long>(f.VendaFocada().value_or(0)), f.Vendas1->pagesRead());

        mede("default period (8 days), opened", [&] { f.cxButton1Click(); });
        f.Ini->setDate(kHoje.addDays(-365));
        mede(
            "whole year, opened and on its last row", [&] { f.cxButton1Click(); }, 10);
        std::printf("  %d sales, pages read %d\n", f.Vendas1->loadedRows(), f.Vendas1->pagesRead());
        mede("whole year: the first row, then the last", [&] {
            f.GridVendas1->setCurrentIndex(f.GridVendas1->model()->index(0, 0));
            f.GridVendas1->setCurrentIndex(
                f.GridVendas1->model()->index(f.GridVendas1->model()->rowCount() - 1, 0));
        });
        {
            ui::ResultModel m;
            const auto q = sales::ConsultaVendasPeriodo({kHoje.addDays(-365), kHoje, false, {}});
            mede("whole year: count and first page",
                 [&] { m.openCounted(c, q->sql, q->ordem, q->params, 200); });
            mede("whole year: jump to the last row", [&] {
                m.openCounted(c, q->sql, q->ordem, q->params, 200);
                m.text(m.rowCount() - 1, 0);
            });
            planosLista(c, "whole year", *q);
        }
        f.Ini->setDate(kHoje.addDays(-7));
        // Moving the focus row to row: the row's page is there; its buttons read the sale's lines.
        {
            const QAbstractItemModel* m = f.GridVendas1->model();
            int r = 0;
            mede(
                "focus moved to the next row",
                [&] { f.GridVendas1->setCurrentIndex(m->index(r++ % m->rowCount(), 0)); }, 200);
            plano(c, "the row's item lines",
                  QStringLiteral("select pk from vendas2 where numero = :pNum limit 1"),
                  {{QStringLiteral("pNum"), 499000}});
            plano(c, "the row's service lines",
                  QStringLiteral("select pk from vendas6 where numero = :pNum limit 1"),
                  {{QStringLiteral("pNum"), 499000}});
        }
        // The customer filters on the default period and on the year.
        for (const bool ano : {false, true}) {
            f.Ini->setDate(ano ? kHoje.addDays(-365) : kHoje.addDays(-7));
            f.tipo_pesq->setCurrentIndex(0);
            f.valor_pesquisa->setText(QStringLiteral("1234"));
            mede(
                ano ? "year, customer code filter" : "8 days, customer code filter",
                [&] { f.cxButton1Click(); }, 10);
            std::printf("  %d sales\n", f.Vendas1->loadedRows());
            planosLista(c, ano ? "year, by code" : "8 days, by code",
                        *sales::ConsultaVendasPeriodo({f.Ini->date(), kHoje, true, QStringLiteral("1234")}));
            f.tipo_pesq->setCurrentIndex(1);
            f.valor_pesquisa->setText(QStringLiteral("CLIENTE 1234"));
            mede(
                ano ? "year, customer name filter" : "8 days, customer name filter",
                [&] { f.cxButton1Click(); }, 10);
            std::printf("  %d sales\n", f.Vendas1->loadedRows());
            planosLista(
                c, ano ? "year, by name" : "8 days, by name",
                *sales::ConsultaVendasPeriodo({f.Ini->date(), kHoje, false, QStringLiteral("CLIENTE 1234")}));
        }
        f.valor_pesquisa->clear();

        // F6: the sale lookup by number and the product lookup by the start of its name.
        {
            TPesquisaQuery q;
            q.Connection = &c;
            const TConsultaPesquisa venda =
                ConsultaTipada(MontaSelect({QStringLiteral(
                                   "numero_protocolo, numero, documento, emissao, tipo, codigo_cliente, "
                                   "nome_cliente, codigo_vendedor, nome_vendedor, sub_total, desconto, "
                                   "total, lancado, nome_usuario, obs1, obs2, obs3, obs4")}),
                               MontaTabelas(QStringLiteral("vendas1")), MontaFiltro({}), {},
                               MontaColuna(QStringLiteral("numero")), kTipoInteiro, QStringLiteral("421337"));
            mede("F6 sale lookup by number", [&] {
                q.SetSQL(venda.SQL, venda.Params);
                q.Open();
            });
            plano(c, "the sale lookup", venda.SQL, venda.Params);
            const TConsultaPesquisa produto = ConsultaTipada(
                MontaSelect({QStringLiteral("a.codigo_produto, a.nome_produto, b.emissao, a.numero, "
                                            "a.valor_un, a.qtd, a.valor_total")}),
                MontaTabelas(QStringLiteral("vendas2 a, vendas1 b")),
                MontaFiltro({QStringLiteral("a.numero = b.numero")}), {},
                MontaColuna(QStringLiteral("a.nome_produto")), kTipoTexto, QStringLiteral("A1"));
            mede("F6 product lookup by name prefix", [&] {
                q.SetSQL(produto.SQL, produto.Params);
                q.Open();
            });
            std::printf("  %d rows read\n", q.loadedRows());
            plano(c, "the product lookup (first page)", produto.SQL + QStringLiteral(" LIMIT 100"),
                  produto.Params);
        }

        // The export: a period of 20,000 sales, then one of 100,000.
        for (const int dias : {15, 73}) {
            const QDate de = kHoje.addDays(-dias + 1);
            const qint64 n =
                c.exec(QStringLiteral("select count(*) from vendas1 where emissao between :de and :ate"),
                       {{QStringLiteral("de"), de}, {QStringLiteral("ate"), kHoje}})
                    .integer(0, 0)
                    .value_or(0);
            const long antes = picoMemoriaKb();
            t.restart();
            sales::GravaPlanilhaManutencaoVendas(c, de, kHoje, pasta.filePath(QStringLiteral("vendas.xlsx")));
            std::printf(
                "export of %lld sales in %lld ms, file %lld KB, peak memory %ld KB before, %ld KB after\n",
                static_cast<long long>(n), static_cast<long long>(t.elapsed()),
                static_cast<long long>(QFile(pasta.filePath(QStringLiteral("vendas.xlsx"))).size() / 1024),
                antes, picoMemoriaKb());
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_manutencao_vendas: %s\n", e.what());
        return 1;
    }
}
