// The return of 10 lines of a credit sale, all as purchase credit with a voucher, and its
// reversal, on 500,000 sales (2,000,000 lines, 1,000,000 receivables and installments, 100,000
// kit rows and refund movements) and 1,000,000 products;
// each statement's plan that reads a sale's rows printed (target: each a few tens of
// milliseconds, the reads by index).
#include "platform/core/Clock.h"
#include "sales/DevolucaoItens.h"
#include "sales/EstornoDevolucaoItens.h"
#include "startup/IndicesAtualizacao.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

// Returns all ten lines of one sale and then reverses the return, over and over on the same sale
// inside a large database, timing the two halves separately. The reversal is what makes the next
// round possible, as it has to bring the lines back to a state in which they can be returned
// again. The dialogs are answered from a script, and a round that does not go as expected stops
// the program. Plans of the statements that read a sale's rows are printed after the timings.
const QDate kHoje(2026, 12, 17);
// A sale in the middle of the table. The bulk load gives it four lines and two installments of 50,
// and the last insert adds six more lines to make the ten.
constexpr qint64 kVenda = 250000;

// Prints the plan without running the statement. The sale number is bound to :n, so each text
// passed in must use that name.
void plano(db::Connection& c, const char* rotulo, const QString& sql) {
    const db::Result r = c.exec(QStringLiteral("EXPLAIN ") + sql, {{QStringLiteral("n"), kVenda}});
    std::printf("plan of %s:\n", rotulo);
    for (int i = 0; i < r.rows(); ++i)
        std::printf("    %s\n", qPrintable(r.text(i, 0)));
}

// Takes a copy, so sorting does not disturb the caller's list. The list must not be empty, since
// the middle and last elements are read without a check. With 11 samples the median is the sixth.
void imprime(const char* rotulo, std::vector<qint64> us) {
    std::sort(us.begin(), us.end());
    std::printf("%-40s median %7lld us, worst %7lld us\n", rotulo, static_cast<long long>(us[us.size() / 2]),
                static_cast<long long>(us.back()));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Fixed to the same day as the context's hoje, so code reading the clock and code given the
    // date agree.
    Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        // The cast to bigint in the product formula matters: 2,000,000 * 7919 is about 15.8
        // billion, beyond a 32-bit integer. As 7919 shares no factor with 1,000,000, each product
        // is used exactly twice by these lines, scattered over the table. The refund movements go
        // to sales j * 5 + 1, which never hits 250000, so the sale measured starts without any.
        c.execBatch(QStringLiteral(
            "insert into produtos (codigo, nome, un, estoque, preco_vista) select i, 'PRODUTO ' || i, 'UN', "
            "100, 10 from generate_series(1, 1000000) i;"
            "insert into clientes (codigo, nome, credito_compra) select i, 'CLIENTE ' || i, 0 from "
            "generate_series(1, 20000) i;"
            "insert into vendas1 (numero, emissao, lancado, tipo, codigo_cliente, nome_cliente, total) "
            "select i, "
            "date '2026-12-17' - (i % 365), 'S', 'P', 1 + i % 20000, 'CLIENTE ' || (1 + i % 20000), 100 from "
            "generate_series(1, 500000) i;"
            "select setval('vendas1_numero_seq', 500000);"
            "insert into vendas2 (numero, codigo_produto, nome_produto, un, valor_un, qtd, valor_total, "
            "desconto, "
            "devolvido, lote, grade, tipo) select 1 + (j - 1) / 4, 1 + (j::bigint * 7919) % 1000000, "
            "'PRODUTO', "
            "'UN', 25, "
            "1, 25, 0, 'N', 'N', 'N', 'P' from generate_series(1, 2000000) j;"
            "insert into receber (documento, codigo_cliente, abc, valor, recebido, vencimento) select 1 + (j "
            "- 1) "
            "/ 2, 1, chr(65 + j % 2), 50, 'N', date '2027-01-17' from generate_series(1, 1000000) j;"
            "insert into vendas3 (numero, valor, vencimento, receber) select 1 + (j - 1) / 2, 50, date "
            "'2027-01-17', j from generate_series(1, 1000000) j;"
            "insert into vendas2_kit (vendas2_pk, codigo_produto, qtd) select j * 20, 1 + j, 1 from "
            "generate_series(1, 100000) j;"
            "insert into caimov1 (numero, estacao, data, operacao, total, dinheiro, numero_venda, "
            "numero_venda_produto) select 1, 1, date '2026-12-17' - (j % 365), 'D', 10, 10, j * 5 + 1, j * "
            "20 "
            "from generate_series(1, 100000) j;"
            "insert into vendas2 (numero, codigo_produto, nome_produto, un, valor_un, qtd, valor_total, "
            "desconto, "
            "devolvido, lote, grade, tipo) select 250000, 500000 + j, 'PRODUTO', 'UN', 10, 2, 20, 0, 'N', "
            "'N', 'N', "
            "'P' from generate_series(1, 6) j;"));
        // Made after the load, which is cheaper than keeping the indexes up to date row by row.
        // The analyze comes last, so that the planner knows the real table sizes when it chooses
        // between them.
        startup::GaranteIndicesVendas(c);
        startup::GaranteIndicesClientes(c);
        startup::GaranteIndicesCaixa(c);
        c.execBatch(QStringLiteral("analyze"));
        std::printf("1,000,000 products, 500,000 sales, 2,000,024 lines, 1,000,000 receivables in %lld ms\n",
                    static_cast<long long>(t.elapsed()));

        sales::TContextoDevolucao k;
        k.hoje = kHoje;
        k.usuario = QStringLiteral("BENCH");
        k.carimbo = QStringLiteral("BENCH");
        k.controlarCreditoPdv = true;
        sales::TPerguntasDevolucao perguntas;
        // Stands in for the check of the cash register, always answering that it is open.
        perguntas.caixaAberto = [] { return true; };
        std::vector<qint64> devolucoes, estornos;
        // Twelve rounds leave eleven samples, an odd number with a true middle value.
        for (int volta = 0; volta < 12; ++volta) {
            // Marks the full quantity of every line for return: a line counts as one to return
            // when it is not yet returned and qtd_devolvida is above zero, as in the select
            // explained below. Set again each round and outside the timing.
            c.exec(QStringLiteral("update vendas2 set qtd_devolvida = qtd where numero = :n"),
                   {{QStringLiteral("n"), kVenda}});
            // A new script for each round, covering both the return and its reversal. Each
            // question is listed once, although ten lines are returned.
            test::ScriptedPrompts p;
            p.expect(QString::fromUtf8("Deseja realmente efetuar a devolução desse produto ?"),
                     ui::PromptAnswer::Yes);
            p.expect(QString::fromUtf8("Deseja Gerar Crédito com o VALOR TOTAL do produto?"),
                     ui::PromptAnswer::Yes);
            p.expect(QString::fromUtf8("Deseja gerar Crédito de compra para outro cliente?"),
                     ui::PromptAnswer::No);
            p.expect(QString::fromUtf8("Devolução efetuada com sucesso!"));
            p.expect(QString::fromUtf8("Deseja estornar esta devolução?"), ui::PromptAnswer::Yes);
            QElapsedTimer um;
            um.start();
            const sales::TDevolucaoFeita f = sales::DevolveItens(c, kVenda, k, perguntas);
            const qint64 d = um.nsecsElapsed() / 1000;
            if (f.resultado != sales::TResultadoDevolucao::Efetuada)
                throw Failure(QStringLiteral("a devolução não foi feita"));
            // Only one line's key is passed to the reversal. Looking it up falls between the two
            // measurements, because the timer is restarted after it.
            const qint64 pk = c.exec(QStringLiteral("select min(pk) from vendas2 where numero = :n"),
                                     {{QStringLiteral("n"), kVenda}})
                                  .integer(0, 0)
                                  .value_or(0);
            um.restart();
            if (sales::EstornaDevolucao(c, kVenda, pk, k) != sales::TResultadoEstornoDevolucao::Estornada)
                throw Failure(QStringLiteral("o estorno não foi feito"));
            const qint64 e = um.nsecsElapsed() / 1000;
            // Checked after both times are taken, so it adds nothing to them. A round whose
            // dialogs differed from the script ends the run instead of being counted.
            if (!p.verify())
                throw Failure(p.problems().join(QStringLiteral("; ")));
            // The first round warms the caches up and is not counted.
            if (volta > 0) {
                devolucoes.push_back(d);
                estornos.push_back(e);
            }
        }
        imprime("return of 10 lines (credit, voucher)", devolucoes);
        imprime("its reversal (10 lines of the voucher)", estornos);
        const QString linhas =
            QStringLiteral("select pk from vendas2 where numero = :n and coalesce(devolvido, "
                           "'N') = 'N' and qtd_devolvida > 0 order by pk");
        plano(c, "the lines to return", linhas);
        plano(
            c, "the open installments",
            QStringLiteral("select lancamento from receber where documento = :n and recebido = 'N' order by "
                           "lancamento desc"));
        plano(c, "the lines of a voucher",
              QStringLiteral("select pk from vendas2 where numero = :n and codigo_credito_pdv = 1"));
        plano(c, "a line's refund movement",
              QStringLiteral("select lancamento from caimov1 where numero_venda = :n and operacao = 'D' and "
                             "numero_venda_produto = 1"));
        plano(c, "the installment plan", QStringLiteral("select pk from vendas3 where numero = :n"));
        // Here :n is compared with a line's key, not a sale number, so 250000 merely serves as
        // some line. The plan is still that of a lookup by vendas2_pk.
        plano(c, "a line's kit rows", QStringLiteral("select pk from vendas2_kit where vendas2_pk = :n"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
