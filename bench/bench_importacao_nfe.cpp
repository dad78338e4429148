// The import of an NF-e XML file of 500 items as the editor runs it: the file read through the
// outside-XML rule and checked against the schemas, the issuer and the number checked, then the
// header, the customer, 500 new products and 500 item rows, the installments and references in
// one transaction. Beside it, on the same cluster and in the same run, pgbench times one
// transaction with the same row inserts as plain SQL (rolled back, so that it can run again): the
// import must take at most 3 times as long.
#include "nfe/ImportacaoNFe.h"
#include "platform/fiscal/NFe.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include "Pgbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The number of items in the generated note and also the loop count of the pgbench script, so both
// sides grow together when it changes.
constexpr int kItens = 500;
// An odd count, so that index 7 of the 15 sorted times is the exact median.
constexpr int kVezes = 15;
constexpr int kSegundosAncora = 15;
// The note's number ties three places together: the generated XML, the deletes in Desfaz and the
// rows of the pgbench script.
constexpr qint64 kNumero = 9001;

// What an import left, taken away so that the next one writes the same rows again.
void Desfaz(db::Connection& c) {
    // The table name cannot be a bound parameter, so it is put into the text from this fixed list,
    // while the number is bound as :n. The header in nota1 goes after these rows that carry its
    // number.
    for (const char* t : {"nota2", "nota3", "nota4", "nota_referenciadas"})
        c.exec(S("delete from %1 where numero = :n").arg(S(t)), {{S("n"), kNumero}});
    c.exec(S("delete from nota1 where numero = :n"), {{S("n"), kNumero}});
    // Wider than one import: it removes every product coded 1000 or above, and the next statement
    // empties clientes. That suits a test database alone, and products the bench needs to keep
    // must have codes below 1000.
    c.exec(S("delete from produtos where codigo >= 1000"));
    c.exec(S("delete from clientes"));
}

} // namespace

// Times the whole import over several rounds, undoing the rows before each, then writes the
// comparison script and lets pgbench time it on the same database. It returns 0 when the ratio of
// the medians is at most 3, 1 when it is above and 2 on an exception.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase banco;
        db::Connection& c = banco.conn();
        // Emptied first so that the row inserted next is the table's single set of parameters.
        c.exec(S("delete from parametros_nota"));
        test::InsereLinha(c, S("parametros_nota"), test::ParametrosNFe55Base(1, 1));
        // Added when code 1 is absent, so an existing row is neither duplicated nor changed. The
        // script's item rows refer to this code as codigo_cfop 1.
        if (c.exec(S("select 1 from configuracao_cfop where codigo = 1")).isEmpty())
            c.exec(S("insert into configuracao_cfop (codigo, cfop) values (1, 5102)"));
        // The offset is given in seconds, -3 * 3600 = -10800, which is UTC-3. The date is fixed
        // one day before the one x.hoje returns, so the run does not depend on the machine's
        // calendar.
        fiscal::NFe n = test::NFe55Teste(kItens, kNumero,
                                         QDateTime(QDate(2026, 12, 18), QTime(9, 0), QTimeZone(-3 * 3600)));
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(S("nota.xml"));
        {
            // The file closes at the end of this block, which puts the buffered bytes on disk
            // before LeArquivoNFe opens it by name.
            QFile f(arquivo);
            if (!f.open(QIODevice::WriteOnly))
                throw Failure(S("bench file not written"));
            f.write(fiscal::EscreveNFe(n).bytes());
        }
        nfe::TContextoImportacaoNFe x;
        x.cnpjEmpresa = S("11.222.333/0001-81");
        x.hoje = [] { return QDate(2026, 12, 19); };
        // An alert becomes an exception, so an import that complains ends the bench with status 2
        // rather than leaving a time for work that was cut short.
        x.alerta = [](const QString& m) { throw Failure(m); };
        // Questions are answered yes at once, so the import never waits for a person inside the
        // timed part.
        x.pergunta = [](const QString&) { return true; };

        std::vector<qint64> tempos, leituras;
        for (int i = 0; i < kVezes; ++i) {
            // Runs before the timer starts, so the cleanup is not charged to the import, and every
            // round has the same rows to insert.
            Desfaz(c);
            QElapsedTimer t;
            t.start();
            const auto docs = nfe::LeArquivoNFe(arquivo);
            // A lap of the same timer, in microseconds, not a separate measurement: if reading
            // takes 40 ms and the rest 60 ms, leituras gets 40000 and tempos gets 100000.
            leituras.push_back(t.nsecsElapsed() / 1000);
            nfe::ImportaNFe(c, docs.at(0), x);
            tempos.push_back(t.nsecsElapsed() / 1000);
        }
        std::sort(leituras.begin(), leituras.end());
        std::printf("the file read and checked against the schemas: median %.2f ms\n",
                    double(leituras[leituras.size() / 2]) / 1000.0);
        std::sort(tempos.begin(), tempos.end());
        const double nosso = double(tempos[tempos.size() / 2]) / 1000.0;
        // The last round's rows are still stored, because the loop undoes them at the start of a
        // round and not at its end. The printed count shows whether the import really wrote its
        // items.
        const auto linhas = c.exec(S("select count(*) from nota2 where numero = :n"), {{S("n"), kNumero}});
        std::printf("import of %d items: median %.2f ms, worst %.2f ms (%lld item rows)\n", kItens, nosso,
                    double(tempos.back()) / 1000.0, static_cast<long long>(*linhas.integer(0, 0)));

        // The same row inserts as plain SQL, one statement each, in one transaction.
        Desfaz(c);
        const QString script = pasta.filePath(S("importacao.sql"));
        {
            QFile f(script);
            if (!f.open(QIODevice::WriteOnly))
                throw Failure(S("bench script not written"));
            QTextStream o(&f);
            // From here to the ROLLBACK is one transaction with fixed keys. Rolling back returns
            // the tables to the state Desfaz left, so pgbench can insert the same numbers and
            // codes again on the next pass.
            o << "BEGIN;\n";
            o << "SELECT status, cstat FROM nota1 WHERE numero = " << kNumero << " AND loja = 1;\n";
            o << "INSERT INTO nota1 (numero, loja) VALUES (" << kNumero << ", 1);\n";
            // After Desfaz these deletes match no row; they stand for the statements' cost and not
            // for rows removed.
            for (const char* t : {"nota2", "nota3", "nota_referenciadas", "nota4"})
                o << "DELETE FROM " << t << " WHERE numero = " << kNumero << " AND loja = 1;\n";
            o << "SELECT codigo FROM clientes WHERE cpf = '123.456.789-09' OR cnpj = '123.456.789-09';\n";
            o << "INSERT INTO clientes (nome, cpf, pessoa, sexo) VALUES ('MARIA DA SILVA', '123.456.789-09', "
                 "'F', 'M');\n";
            o << "UPDATE nota1 SET natureza = 'VENDA', status = 'Arquivo Importado', valor_nota = 1 WHERE "
                 "numero = "
              << kNumero << " AND loja = 1;\n";
            for (int p = 0; p < 2; ++p)
                o << "INSERT INTO nota3 (pk, loja, numero, vencimento, valor) VALUES (" << 90000 + p
                  << ", 1, " << kNumero << ", '2027-01-17', 100);\n";
            for (int i = 0; i < kItens; ++i) {
                // Codes run from 1000 to 1499 and the item keys below from 100000 to 100499, so
                // nothing repeats within the transaction.
                const int codigo = 1000 + i;
                o << "SELECT codigo, codigo_importado, codigo_perfil_fiscal FROM produtos WHERE codigo = "
                  << codigo << ";\n";
                o << "INSERT INTO produtos (codigo, nome, un, ncm, custo, preco_vista, preco_prazo, ml, "
                     "juros, "
                     "estoque, codigo_perfil_fiscal) VALUES ("
                  << codigo << ", 'Produto de teste', 'UN', '21069090', 50, 50, 50, 0, 0, 0, 1);\n";
                // The result is not used, since the insert takes its key from the loop. With it
                // each item costs four statements, 2000 for the 500 items.
                o << "SELECT max(pk) FROM nota2 WHERE loja = 1;\n";
                o << "INSERT INTO nota2 (pk, loja, numero, p_s, codigo_produto, nome_produto, un, ncm, cfop, "
                     "qtd, "
                     "valor_un, valor_total, codigo_cfop, cst_icms, cst_pis, cst_cofins) VALUES ("
                  << 100000 + i << ", 1, " << kNumero << ", 'P', " << codigo
                  << ", 'Produto de teste', 'UN', '21069090', 6108, 2, 50, 100, 1, '102', '99', '99');\n";
            }
            o << "INSERT INTO nota_referenciadas (codigo, loja, numero, nfe_referenciada) VALUES (90000, 1, "
              << kNumero << ", '35261211222333000181550010000000011234567890');\n";
            o << "INSERT INTO nota4 (pk, loja, numero, ecf, coo, modelo) VALUES (90000, 1, " << kNumero
              << ", 1, 4567, '2D');\n";
            o << "ROLLBACK;\n";
        }
        // The stream and file were closed by the block above, so pgbench reads a complete script.
        const auto ancora = bench::PgbenchScript(banco.settings(), script, kSegundosAncora);
        const double deles = ancora.medianaMs();
        std::printf("pgbench, the same row inserts: median %.2f ms, p95 %.2f ms (%zu transactions)\n", deles,
                    ancora.p95Ms(), ancora.us.size());
        // Both medians are in milliseconds: an import of 240 ms against a transaction of 100 ms
        // gives 2.40, which passes.
        const double razao = nosso / deles;
        std::printf("ratio %.2f (target at most 3): %s\n", razao, razao <= 3.0 ? "ok" : "TOO SLOW");
        return razao <= 3.0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_importacao_nfe: %s\n", e.what());
        return 2;
    }
}
