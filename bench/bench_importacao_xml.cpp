// A supplier's NF-e of 500 items imported by the direct way into a catalogue of 200,000 products
// (half the items found by their barcode, half registered with a new code), against a pgbench
// transaction that does the same row writes on the same cluster in the same run (target: the
// import's median at most 3 × pgbench's).
#include "platform/core/Clock.h"
#include "stock/ImportacaoXmlEntrada.h"
#include "tests/support/NFeFornecedorTeste.h"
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

// Even items are found and odd ones registered, so 500 gives 250 of each. The total of 22500
// written in the script's header also rests on this count.
constexpr int kItens = 500;
constexpr int kVezes = 7;
constexpr int kSegundosPgbench = 10;
// The products are loaded from this number upwards in steps of one, and item i uses it plus i, so
// each even item from 0 to 498 meets an existing product.
constexpr qint64 kPrimeiroCodigoBarras = 7890000000000;

// Decodes the literal as UTF-8, which the accented messages below need.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Document `numero`: the even items carry a barcode that is a product's code, the odd ones none.
QByteArray Documento(qint64 numero) {
    fiscal::NFe n = test::NFeFornecedorTeste(0, numero);
    for (int i = 0; i < kItens; ++i) {
        // The item code joins the document number and the index, as in N1000-3, so no supplier
        // code repeats between rounds. Decimal(375, 2) is 3.75, and 12 units of it make 45, the
        // line total the script writes too.
        fiscal::ItemNFe it = test::ItemFornecedorTeste(S("N%1-%2").arg(numero).arg(i), S("ITEM %1").arg(i),
                                                       Decimal(12, 0), Decimal(375, 2));
        if (i % 2 == 0)
            it.cEAN = it.cEANTrib = QString::number(kPrimeiroCodigoBarras + i);
        n.det << it;
    }
    // Comes after the loop because the totals depend on the items appended there.
    test::SomaTotaisFornecedor(n);
    return test::XmlNFeFornecedor(n);
}

// The same writes in one transaction, as pgbench runs it: the header with the whole text, and per
// item the product read and updated (or registered under the code lock), its link and its line.
QString ScriptAncora(int tamanhoXml) {
    QString sql;
    QTextStream o(&sql);
    // The header insert must come first: the item lines read currval('entrad1_numero_seq'), which
    // PostgreSQL rejects until the session has drawn a number from that sequence. The repeated x
    // makes the stored text as long as the real document. The advisory locks are held until the
    // commit.
    o << "begin;\n"
         "select pg_advisory_xact_lock(1, 2);\n"
         "insert into entrad1 (lancado, emissao, nome_usuario, documento, codigo_fornecedor, "
         "nome_fornecedor, "
         "total, tipo, xml, arquivo_xml, chave_nfe) values ('N', current_date, 'MARIA', 1, 1, 'FORNECEDOR', "
         "22500, 'V', 'S', repeat('x', "
      << tamanhoXml << "), 'ancora');\n";
    // Follows the parity used in Documento, so both sides have the same mix of found and new
    // products.
    for (int i = 0; i < kItens; ++i) {
        if (i % 2 == 0) {
            const qint64 codigo = kPrimeiroCodigoBarras + i;
            o << "select codigo, nome, ml, juros, custo from produtos where codigo = " << codigo
              << " for no key update;\n"
                 "update produtos set nome = 'ITEM', un = 'UN', ncm = '21069090', custo = 3.75, preco_vista "
                 "= "
                 "3.75, preco_prazo = 3.75 where codigo = "
              << codigo << ";\n";
            o << "update produto_fornecedor set nome_produto = 'ITEM' where codigo_produto = " << codigo
              << " and codigo_fornecedor = 1 and codigo_produto_fornecedor = 'X';\n"
                 "insert into produto_fornecedor (codigo_fornecedor, codigo_produto, "
                 "codigo_produto_fornecedor, "
                 "nome_produto) values (1, "
              << codigo << ", 'X', 'ITEM');\n"
              << "insert into entrad2 (numero, codigo_produto, nome_produto, un, qtd, custo_un, custo_total) "
                 "values "
                 "(currval('entrad1_numero_seq'), "
              << codigo << ", 'ITEM', 'UN', 12, 3.75, 45);\n";
        } else {
            // The limit of 1000000 keeps the barcode numbers out of max(codigo); without it the
            // next code would follow the highest barcode. If 2000 is the highest low code, the new
            // product gets 2001. Taking lock 3 again for later items does not block, because the
            // same session already holds it.
            o << "select pg_advisory_xact_lock(3);\n"
                 "insert into produtos (codigo, nome, ml, juros, estoque) select max(codigo) + 1, 'ITEM', 0, "
                 "0, 0 "
                 "from produtos where codigo < 1000000;\n"
                 "update produtos set un = 'UN', custo = 3.75, preco_vista = 3.75, preco_prazo = 3.75 where "
                 "codigo = (select max(codigo) from produtos where codigo < 1000000);\n"
                 "insert into produto_fornecedor (codigo_fornecedor, codigo_produto, "
                 "codigo_produto_fornecedor, "
                 "nome_produto) values (1, 1, 'X', 'ITEM');\n"
                 "insert into entrad2 (numero, codigo_produto, nome_produto, un, qtd, custo_un, custo_total) "
                 "values "
                 "(currval('entrad1_numero_seq'), 1, 'ITEM', 'UN', 12, 3.75, 45);\n";
        }
    }
    // The writes are kept, so each pass registers 250 further products and the next pass continues
    // from a higher max(codigo).
    o << "commit;\n";
    return sql;
}

} // namespace

// Loads the catalogue, times the import of a new document per round, checks the number of stored
// lines and then times the script. It returns 0 within the limit and 1 above it; a Failure also
// returns 1, with its text on stderr.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        // Fixes the time for code that asks Clock, so the result does not depend on the day the
        // bench runs.
        Clock::setFixed(QDateTime(QDate(2026, 12, 19), QTime(10, 0)));
        test::ParametrosImportacaoXml(c, 1, true, true);
        // 200,000 products: the barcoded half of the document's items among them, and a low range
        // of taken codes that the free-code search walks past.
        c.exec(S("insert into produtos (codigo, nome, un, estoque, custo, preco_vista, ml, juros) select i, "
                 "'PRODUTO ' || i, 'UN', 10, 3, 5, 30, 5 from generate_series(1, 2000) i"));
        // 198000 rows that complete the 2000 above to 200,000. The base is cast to bigint because
        // 7890000000000 does not fit a 32-bit integer.
        c.exec(S("insert into produtos (codigo, nome, un, estoque, custo, preco_vista, ml, juros) select "
                 "cast(:pBase as bigint) + i, 'PRODUTO ' || i, 'UN', 10, 3, 5, 30, 5 from generate_series(0, "
                 "197999) i"),
               {{S("pBase"), kPrimeiroCodigoBarras}});
        c.exec(S("insert into fornecedores (codigo, nome, cnpj) values (1, 'FORNECEDOR', :pCnpj)"),
               {{S("pCnpj"), test::kCnpjFornecedorTeste}});
        // Gives the planner statistics for the freshly loaded tables before the first import is
        // timed.
        c.exec(S("analyze"));
        const estoque::TConfiguracaoImportacao k{test::kCnpjLojaTeste, S("MARIA"), true, true};

        std::vector<qint64> tempos;
        int tamanho = 0;
        // Nothing is undone between rounds. Numbers 1000 to 1006 make each document a new one, and
        // it is built before the timer starts.
        for (int v = 0; v < kVezes; ++v) {
            const QByteArray xml = Documento(1000 + v);
            tamanho = int(xml.size());
            QElapsedTimer t;
            t.start();
            const auto r = estoque::ImportaXmlEntrada(c, xml, k, {});
            tempos.push_back(t.nsecsElapsed() / 1000);
            // Any outcome but Importada stops the bench, so a refused document cannot enter the
            // median as a quick import.
            if (r.desfecho != estoque::TDesfechoImportacao::Importada)
                throw Failure(S("não importou: ") + estoque::MensagemImportacao(r));
        }
        std::sort(tempos.begin(), tempos.end());
        const double importacao = double(tempos[tempos.size() / 2]) / 1000.0;
        const qint64 itens = c.exec(S("select count(*) from entrad2")).integerOr(0, S("count"), 0);
        // Counts the whole table, so entrad2 must be empty at the start: 500 items over 7 rounds
        // must give exactly 3500 lines.
        if (itens != qint64(kItens) * kVezes)
            throw Failure(S("itens gravados: ") + QString::number(itens));

        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(S("importacao.sql"));
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly))
            throw Failure(S("sem arquivo para o pgbench"));
        f.write(ScriptAncora(tamanho).toUtf8());
        // Closed by hand because f lives to the end of the try block, and pgbench must find the
        // buffered script on disk.
        f.close();
        const bench::Latencias ancora = bench::PgbenchScript(tdb.settings(), arquivo, kSegundosPgbench);
        // With a pgbench median of 80 ms the limit is 240 ms; an import exactly at the limit
        // passes.
        const double limite = 3.0 * ancora.medianaMs();
        std::printf("import of %d items (%d KB), median of %d: %8.2f ms\n", kItens, tamanho / 1024, kVezes,
                    importacao);
        std::printf("pgbench, same writes, median of %zu:  %8.2f ms (limit %.2f ms)\n", ancora.us.size(),
                    ancora.medianaMs(), limite);
        if (importacao > limite) {
            std::printf("FAIL: the import takes %.1f x the pgbench transaction\n",
                        importacao / ancora.medianaMs());
            return 1;
        }
        std::printf("ok: %.1f x\n", importacao / ancora.medianaMs());
        return 0;
    } catch (const Failure& e) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(e.message()), qPrintable(e.details()));
        return 1;
    }
}
