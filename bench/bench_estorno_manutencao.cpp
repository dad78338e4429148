// The later booking of a stored 20-line credit sale (3 installments, a kit, size/colour and lot
// lines) and its reversal, on 500,000 sales, 1,000,000 products and 1,500,000 receivables: each
// run a few tens of milliseconds, and the plan of every read of the sale's rows printed (each by
// an index).
#include "cash/EntradaCaixaVenda.h"
#include "platform/core/Clock.h"
#include "pos/GanchoCaixaVenda.h"
#include "sales/EstornoVenda.h"
#include "sales/LancamentoManutencao.h"
#include "startup/IndicesAtualizacao.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VendaGravada.h"
#include "tests/support/VendaTrabalho.h"

#include "Medicao.h"
#include "Planos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace tulvar;

namespace {

// Fills a test database to the size of a busy store, stores one 20-line sale in it and times that
// sale being booked and then reversed, over and over. The seeding comes first, then the indexes
// and statistics, then the cash row, the parties and the sale, because the timings and the plans
// are only meaningful against tables that are full, indexed and analyzed. The booking and the
// reversal share one service object, whose callbacks stand in for the clerk and keep the last
// warning for the error text. At the end the statements that read the sale's rows go to the plan
// printer, with the same sale number as their parameter.
const QDate kHoje(2026, 12, 17);

// Decodes UTF-8 at run time. Inside the timed body it is called only to build a failure message,
// so its cost stays out of the figures.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

// Returns 1 with the message on stderr when an exception reaches the end of the try block, and
// otherwise 0: main itself compares no time with a limit, so the figures have to be read.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // Fixed before any other work, so that code asking Clock for the time gets the day that the
    // cash row, the sale and its first installment carry, whatever day the bench runs.
    Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // The keys are computed so that the rows belong together. Lines go four to a sale: j = 1
        // to 4 give sale 1 and j = 5 gives sale 2. Every fourth sale is of type P and has a row in
        // vendas3. Receivables come three to a document: j = 7, 500007 and 1000007 all give
        // document 8. Size/colour and lot rows hang on every fifth sale. The sale numbers are
        // written explicitly, which does not move the sequence, so setval does it: the next number
        // drawn is 500001 and cannot collide with a seeded sale.
        c.execBatch(S(
            "insert into produtos (codigo, nome, un, estoque, preco_vista) select i, 'PRODUTO ' || i, 'UN', "
            "1000, 10 from generate_series(1, 1000000) i;"
            "insert into vendas1 (numero, emissao, hora, lancado, np, tipo, codigo_cliente, nome_cliente, "
            "sub_total, total) select i, date '2026-12-17' - (i % 365), time '08:00', 'S', 'P', case when i "
            "% 4 "
            "= 0 then 'P' else 'V' end, 1 + i % 20000, 'CLIENTE', 100, 100 from generate_series(1, 500000) i;"
            "select setval('vendas1_numero_seq', 500000);"
            "insert into vendas2 (numero, codigo_produto, nome_produto, qtd, valor_un, devolvido) select 1 + "
            "(j - "
            "1) / 4, 1 + j % 1000000, 'P', 1, 25, 'N' from generate_series(1, 2000000) j;"
            "insert into vendas3 (numero, vencimento, valor, numero_parcela) select i * 4, date "
            "'2027-01-17', "
            "100, 1 from generate_series(1, 125000) i;"
            "insert into receber (codigo_cliente, emissao, vencimento, documento, abc, valor, recebido) "
            "select 1 "
            "+ j % 20000, date '2026-06-01', date '2026-07-01' + j % 300, 1 + j % 500000, '1/3', 33.33, case "
            "when j % 2 = 0 then 'S' else 'N' end from generate_series(1, 1500000) j;"
            "insert into caimov1 (numero, estacao, data, operacao, total, numero_venda) select 1, 1, date "
            "'2026-06-01', 'R', 10, j from generate_series(1, 200000) j;"
            "insert into caimov2 (lancamento, estacao, numero, data, operacao, documento, abc, valor) select "
            "j, "
            "1, 1, date '2026-06-01', 'R', j, '1/3', 10 from generate_series(1, 200000) j;"
            "insert into tamanhos (codigo, nome) values (1, 'P');"
            "insert into cores (codigo, nome) values (1, 'AZUL');"
            "insert into produto_grade (codigo_produto, codigo_tamanho, codigo_cor, qtd) select i, 1, 1, 50 "
            "from "
            "generate_series(1, 100000) i;"
            "insert into vendas_grade (numero, codigo_produto, codigo_tamanho, codigo_cor, qtd) select i * "
            "5, i, "
            "1, 1, 1 from generate_series(1, 100000) i;"
            "insert into produto_lote (codigo_produto, lote, qtd) select i, 'L' || i, 50 from "
            "generate_series(1, 100000) i;"
            "insert into vendas_lote (numero, codigo_produto, lote_pk, qtd) select i * 5, l.codigo_produto, "
            "l.pk, 1 "
            "from generate_series(1, 100000) i JOIN produto_lote l ON l.codigo_produto = i;"
            "insert into vendas2_kit (vendas2_pk, codigo_produto, qtd) select i * 20, 1 + i % 1000, 1 from "
            "generate_series(1, 100000) i;"
            "insert into boletos (numero_venda) select i * 4 from generate_series(1, 100000) i;"));
        std::printf("1,000,000 products, 500,000 sales, 1,500,000 receivables, 100,000 size/colour, lot, kit "
                    "and boleto rows made in %lld ms\n",
                    static_cast<long long>(t.elapsed()));
        // Indexes made after the bulk load are built once over full tables instead of being
        // maintained for millions of inserted rows. The analyze has to follow the load, since the
        // planner would otherwise choose plans without statistics for these sizes.
        t.restart();
        startup::GaranteIndicesVendas(c);
        startup::GaranteIndicesClientes(c);
        startup::GaranteIndicesCaixa(c);
        c.execBatch(S("analyze"));
        std::printf("indexes and statistics in %lld ms\n", static_cast<long long>(t.elapsed()));

        InstalaEntradaCaixaVenda();
        test::insereCaixa(c, 1, kHoje, 1, false);
        const qint64 cliente = test::InsereCliente(c, S("ANA"));
        const qint64 vendedor = test::InsereVendedor(c, S("JOAO"), {{S("comissao_prazo"), S("3")}});
        const qint64 conta = test::InsereContaBoleto(c);
        const qint64 lote = test::InsereLinha(
            c, S("produto_lote"), {{S("codigo_produto"), 20}, {S("lote"), S("L1")}, {S("qtd"), 50}}, S("pk"));
        // Product 18 is the one sold on the kit line below, so the product row and the sale line
        // agree on type K.
        c.exec(S("UPDATE produtos SET tipo = 'K' WHERE codigo = 18"));

        // The amounts have to agree with each other: 20 lines of 1 x 15.00 make 300.00, which is
        // the header's total and also the sum of the three installments of 100.00. Change one of
        // them and the others must follow.
        test::VendaGravada v;
        v.cabecalho = {{S("emissao"), kHoje},
                       {S("tipo"), S("P")},
                       {S("np"), S("P")},
                       {S("boleto"), S("S")},
                       {S("codigo_cliente"), cliente},
                       {S("nome_cliente"), S("ANA")},
                       {S("codigo_vendedor"), vendedor},
                       {S("nome_vendedor"), S("JOAO")},
                       {S("sub_total"), S("300.00")},
                       {S("total"), S("300.00")}};
        for (int i = 1; i <= 20; ++i) {
            test::LinhaGravada l = test::Linha(i * 1000, S("PRODUTO"), S("1"), S("15.00"));
            if (i == 18) {
                l.produto = 18;
                l.outras = {{S("tipo"), S("K")}};
                // The components are products 101 and 102, with quantities 2 and 1, both among the
                // seeded products.
                l.kit = {{101, S("2")}, {102, S("1")}};
            } else if (i == 19) {
                l.produto = 19;
                l.outras = {{S("grade"), S("S")}};
                // Size 1 and colour 1 are the only ones seeded, and product 19 already has 50
                // units of that pair, so the line needs no stock row of its own.
                l.grade = {{1, 1, S("1")}};
            } else if (i == 20) {
                l.produto = 20;
                l.outras = {{S("lote"), S("S")}};
                l.lote = {{lote, S("1")}};
            }
            v.linhas << l;
        }
        // Due on 17/12/2026, 16/01/2027 and 15/02/2027: the first falls on the day of the sale
        // itself.
        v.parcelas = {
            {kHoje, S("100.00")}, {kHoje.addDays(30), S("100.00")}, {kHoje.addDays(60), S("100.00")}};
        v.contaBoleto = conta;
        const qint64 numero = test::GravaVendaTeste(c, v);

        sales::TServicosManutencao s;
        s.usuario = S(" MARIA");
        // Both folders point into the temporary directory, which is removed when main ends.
        s.empresaBoleto.pathBancos = pasta.path();
        s.empresaBoleto.pastaPrograma = pasta.path();
        boleto::Componente componente;
        // Held by pointer, so the component must live as long as the services are used; both are
        // locals of the same block.
        s.componenteBoleto = &componente;
        // Nobody is there to answer, so every question gets a yes.
        s.perguntar = [](const QString&) { return true; };
        QString erro;
        // Keeps the last warning in erro, captured by reference, so that the exceptions thrown
        // below can say why a step was refused.
        s.avisar = [&erro](const QString& t) { erro = t; };
        sales::TFiscalEstorno f;
        // The two steps are measured as a pair because each repetition books the same sale number
        // again: the reversal has to leave the sale in a state that can be booked. Either step
        // returning false throws and ends the run, so a refused step is never counted as a fast
        // one.
        mede(
            "booking, then reversal (each pair)",
            [&] {
                QElapsedTimer um;
                um.start();
                if (!sales::LancarVenda(c, numero, {}, s))
                    throw Failure(S("booking failed: ") + erro);
                // Taken before the restart, so each step has its own time: 25,000,000 ns print as
                // 25000 us. Printing comes after both readings and counts in neither.
                const qint64 lanc = um.nsecsElapsed() / 1000;
                um.restart();
                if (!sales::EstornarClick(c, numero, s, f))
                    throw Failure(S("reversal failed: ") + erro);
                std::printf("  booking %6lld us, reversal %6lld us\n", static_cast<long long>(lanc),
                            static_cast<long long>(um.nsecsElapsed() / 1000));
            },
            10);

        // These statements are written out here rather than taken from the sales code, so a change
        // to the reads there has to be repeated by hand. They run after the last reversal, on the
        // sale as it was left.
        const db::Params n = {{S("pNum"), numero}};
        plano(c, "the sale row", S("SELECT * FROM vendas1 WHERE numero = :pNum FOR UPDATE"), n);
        plano(c, "its lines", S("SELECT * FROM vendas2 WHERE numero = :pNum"), n);
        // Kit rows carry the pk of their sale line and not the sale number, so they are reached
        // through vendas2, and both steps of the join need an index.
        plano(c, "its kit rows",
              S("SELECT * FROM vendas2 v JOIN vendas2_kit kt ON kt.vendas2_pk = v.pk WHERE v.numero = :pNum"),
              n);
        plano(c, "its size/colour rows", S("SELECT * FROM vendas_grade WHERE numero = :pNum"), n);
        plano(c, "its lot rows", S("SELECT * FROM vendas_lote WHERE numero = :pNum"), n);
        plano(c, "its installments", S("SELECT * FROM vendas3 WHERE numero = :pNum ORDER BY pk"), n);
        plano(c, "its boleto header", S("SELECT * FROM boletos WHERE numero_venda = :pNum"), n);
        plano(c, "its receivables", S("SELECT * FROM receber WHERE documento = :pNum"), n);
        plano(c, "its settled installments", S("SELECT * FROM caimov2 WHERE documento = :pNum"), n);
        plano(c, "its cash movements", S("SELECT * FROM caimov1 WHERE numero_venda = :pNum"), n);
        // Goes from the sale's receivables to caimov2 by lanc_receber, a different column from the
        // documento used two plans above, so it depends on a different index.
        plano(c, "the receipts of its receivables",
              S("SELECT 1 FROM receber r WHERE r.documento = :pNum AND EXISTS (SELECT 1 FROM caimov2 m WHERE "
                "m.lanc_receber = r.lancamento)"),
              n);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    pos::InstalaCaixaVenda(nullptr);
    return 0;
}
