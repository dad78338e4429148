// Posting a 200-item cash purchase entry paid by two bank lines and cash, with the till withdrawal,
// against a pgbench transaction that takes the same locks and does the same row writes on the same
// cluster in the same run (target: the posting's median at most 3 × pgbench's).
#include "platform/core/Clock.h"
#include "stock/LancamentoEntrada.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresEntrada.h"
#include "tests/support/TestDatabase.h"

#include "Pgbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

// Posts fifteen entries of the same shape through LancaEntrada, then writes an SQL script with
// matching locks and row writes and lets pgbench repeat it on the same database. Both sides use
// the same cash register number, bank account and first 200 products, which main prepares before
// either runs. The postings come first, because the count of caimov1 that checks them would
// otherwise include the script's rows. The exit code is 1 for a missed limit as well as for a
// Failure.
constexpr int kItens = 200;
constexpr int kVezes = 15;
constexpr int kSegundosPgbench = 5;

// Reads the literal as UTF-8, which the accented messages need.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A pending cash entry of 1.000,00: 400,00 and 300,00 from the bank, 300,00 in cash.
qint64 NovaEntrada(db::Connection& c, qint64 conta) {
    // The amounts have to agree: 200 items of 1 × 5 make 1000, paid as 300 in dinheiro and 700 in
    // outros, and the two bank lines below, 400 and 300, make up the 700.
    const qint64 n = test::InsereEntrada(c, {{S("total"), S("1000")},
                                             {S("sub_total"), S("1000")},
                                             {S("dinheiro"), S("300")},
                                             {S("outros"), S("700")}});
    // The items are products 1 to 200, the same codes ScriptAncora goes through.
    c.exec(
        S("insert into entrad2 (numero, codigo_produto, nome_produto, un, qtd, custo_un, preco_vista, "
          "preco_prazo, ml, juros_prazo, controlar_grade, controlar_lote) select :pNumero, i, 'PRODUTO ' || "
          "i, 'UN', 1, 5, 10, 11, 100, 10, 'N', 'N' from generate_series(1, :pItens) i"),
        {{S("pNumero"), n}, {S("pItens"), kItens}});
    for (const char* valor : {"400", "300"})
        test::InsereLinhaBancoEntrada(c, n, conta, S(valor));
    return n;
}

// The same writes in one transaction, as pgbench runs it.
QString ScriptAncora(qint64 caixa, qint64 conta) {
    QString sql;
    QTextStream o(&sql);
    // Access exclusive locks are held until the commit and keep every other session off these
    // tables, even for reading.
    o << "begin isolation level serializable;\n"
         "lock table pagar, contas, produtos, produtos_estoque, produto_grade, produto_lote, "
         "lancamentos_banco, "
         "caimov1, caimov2, pagamentos1, pagamentos2, pagamentos3 in access exclusive mode;\n"
         "insert into pagar (codigo_fornecedor, nome_fornecedor, emissao, vencimento, documento, abc, valor, "
         "pago, "
         "data_pagto, valor_pago, historico, possui_nota) values (7, 'FORNECEDOR TESTE', current_date, "
         "current_date, 4321, 'A', 1000, 'S', current_date, 1000, 'ENTRADA - ENTRADA A VISTA', 'S');\n"
         "insert into pagamentos1 (numero, data, hora, total, dinheiro, outros, troco, codigo_fornecedor, "
         "nome_fornecedor, estacao, nome_usuario, historico) values ("
      << caixa
      << ", current_date, current_time, 1000, 300, 700, 0, 7, 'FORNECEDOR TESTE', 1, 'MARIA', 'ENTRADA Á "
         "VISTA - "
         "PAGAMENTO');\n"
         "insert into pagamentos2 (lancamento, documento, abc, valor, lanc_pagar, tipo_rec_parc) values "
         "(currval('pagamentos1_lancamento_seq'), 4321, 'A', 1000, currval('pagar_lancamento_seq'), 'T');\n";
    // Each bank amount takes four steps: the payment line, the read of the account's balance, the
    // bank movement and the update of the account.
    for (const char* valor : {"400", "300"})
        o << "insert into pagamentos3 (lancamento, codigo_conta, nome_conta, valor, baixa) values "
             "(currval('pagamentos1_lancamento_seq'), "
          << conta << ", 'CONTA', " << valor
          << ", 'S');\n"
             "select saldo_incial - coalesce((select sum(valor) from lancamentos_banco where codigo_conta = "
          << conta << " and baixa = 'S' and debito_credito = 'D'), 0) from contas where codigo = " << conta
          << ";\n"
             "insert into lancamentos_banco (codigo_conta, nome_conta, data, data_cheque, debito_credito, "
             "baixa, "
             "saldo_anterior, valor, saldo_contabil, saldo_bancario, data_baixa, lancamento_pagamento) "
             "values ("
          << conta << ", 'CONTA', current_date, current_date, 'D', 'S', 0, " << valor
          << ", 0, 0, now(), currval('pagamentos1_lancamento_seq'));\n"
             "update contas set saldo_atual = 0 where codigo = "
          << conta << ";\n";
    // Only the 300 in cash goes through the till; the caimov2 row then points to this movement and
    // to the payable, whose sequence has not moved since its insert.
    o << "insert into caimov1 (estacao, numero, data, operacao, juros, desconto, dinheiro, total, hora, "
         "codigo_fornecedor, nome_fornecedor, historico, lancamento_pagamento) values (1, "
      << caixa
      << ", current_date, 'G', 0, 0, 300, 300, current_time, 7, 'FORNECEDOR TESTE', 'ENTRADA DE PRODUTOS À "
         "VISTA', currval('pagamentos1_lancamento_seq'));\n"
         "insert into caimov2 (lancamento, numero, data, documento, valor, abc, operacao, estacao, "
         "lanc_pagar, "
         "tmp_valor) values (currval('caimov1_lancamento_seq'), "
      << caixa << ", current_date, 4321, 1000, 'A', 'G', 1, currval('pagar_lancamento_seq'), 1000);\n";
    // A read, an update and a stock history row for each item: 600 statements for 200 items, each
    // a round trip of its own in pgbench.
    for (int i = 1; i <= kItens; ++i)
        o << "select codigo, nome, un, coalesce(estoque, 0), custo from produtos where codigo = " << i
          << ";\n"
             "update produtos set estoque = coalesce(estoque, 0) + 1, custo = 5, preco_vista = 10, "
             "preco_prazo = 11, "
             "ml = 100, ultima_entrada = current_date where codigo = "
          << i
          << ";\n"
             "insert into produtos_estoque (codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, "
             "motivo, "
             "nome_usuario, cupom) values ("
          << i << ", 'PRODUTO', 'UN', current_date, 0, 1, 'Inclusao Entradas', 'maria', 1);\n";
    o << "commit;\n";
    return sql;
}

} // namespace

// Sets up the settings, products, supplier, open till and bank account, times the postings, checks
// them and only then runs the pgbench script.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Fixes the program's clock at ten o'clock on the server's own date, the same date the
        // till is opened with below, so the two cannot fall on different days.
        Clock::setFixed(QDateTime(test::dataServidor(c), QTime(10, 0)));
        c.exec(S("insert into parametros_produtos (estacao, calcular_custo_ratear, calcular_media_custo, "
                 "efetuar_sangria, ajustar_margem_valor) values (1, 'N', 'S', true, '2')"));
        // The table holds 20,000 products although an entry touches only the first 200.
        c.exec(S(
            "insert into produtos (codigo, nome, un, estoque, custo, preco_vista) select i, 'PRODUTO ' || i, "
            "'UN', 1000, 5, 10 from generate_series(1, 20000) i"));
        test::InsereFornecedorEntrada(c);
        const int caixa = test::insereCaixa(c, 1, test::dataServidor(c), 1, false);
        const qint64 conta = test::InsereConta(c, S("BANCO"), S("1000000"));
        const estoque::TQuemLanca quem{1, {5, S("MARIA")}, S(" maria Caixa: 1 Turno: 1")};

        std::vector<qint64> tempos;
        for (int v = 0; v < kVezes; ++v) {
            // Each round posts a new pending entry, created before the clock starts.
            const qint64 n = NovaEntrada(c, conta);
            QElapsedTimer t;
            t.start();
            // The callback answers yes to every question, so the posting never waits for a person.
            const auto r = estoque::LancaEntrada(c, n, quem, [](const QString&) { return true; });
            tempos.push_back(t.nsecsElapsed() / 1000);
            if (!r.lancado)
                throw Failure(S("não lançou: ") + r.mensagem);
        }
        // Index 7 of the 15 sorted times is the median; the division turns microseconds into
        // milliseconds.
        std::sort(tempos.begin(), tempos.end());
        const double lancamento = double(tempos[tempos.size() / 2]) / 1000.0;
        // Each posting must have left exactly one till movement, 15 in all; a run that skipped the
        // withdrawal would have done less work than the script.
        const qint64 movimentos = c.exec(S("select count(*) from caimov1")).integerOr(0, S("count"), 0);
        if (movimentos != kVezes)
            throw Failure(S("retiradas gravadas: ") + QString::number(movimentos));

        // The folder is deleted with this object, so it has to live until pgbench has read the
        // script.
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(S("lancamento.sql"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            throw Failure(S("sem arquivo para o pgbench"));
        f.write(ScriptAncora(caixa, conta).toUtf8());
        // Closing flushes the text to disk before pgbench opens the file.
        f.close();
        const bench::Latencias ancora = bench::PgbenchScript(tdb.settings(), arquivo, kSegundosPgbench);
        // A pgbench median of 20 ms, for example, allows the posting 60 ms.
        const double limite = 3.0 * ancora.medianaMs();
        std::printf("posting of %d items, median of %d: %8.2f ms\n", kItens, kVezes, lancamento);
        std::printf("pgbench, same writes, median of %zu:  %8.2f ms (limit %.2f ms)\n", ancora.us.size(),
                    ancora.medianaMs(), limite);
        if (lancamento > limite) {
            std::printf("FAIL: the posting takes %.1f x the pgbench transaction\n",
                        lancamento / ancora.medianaMs());
            return 1;
        }
        std::printf("ok: %.1f x\n", lancamento / ancora.medianaMs());
        return 0;
    } catch (const Failure& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.details()));
        return 1;
    }
}
