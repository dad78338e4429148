// The state consumer-receipt programme file for 20,000 authorised NF-e of 10 items each, of
// 2,000 customers, against plain SELECTs that read the same notes, items and customers and a
// file of the same size written from them, measured in the same run (target: at most 3 x).
#include "fiscal/ArquivoNFP.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;
using namespace textofiscal;

namespace {

// Takes its argument by value, so sorting leaves the caller's samples in their order. An even
// count gives the upper of the two middle values, and an empty list gives 0.
double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Wall time of a single call in milliseconds, fractions kept: 2,500,000 ns gives 2.5.
double Mede(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QTemporaryDir pasta;
        QElapsedTimer carga;
        carga.start();
        // The emission day is 1 November plus n % 30, so the notes fall on the 30 days of that
        // month, and 100001 + n % 2000 always hits an inserted customer. Item keys (n - 1) * 10 +
        // k never collide: item 3 of note 2 gets 13. The third item of each note has a null
        // cst_icms. ANALYZE gives the planner statistics on the fresh rows before anything is
        // timed.
        c.execBatch(QStringLiteral(
            "INSERT INTO clientes (codigo, nome, pessoa, cpf, endereco, bairro, nome_cidade, nome_estado, "
            "cep) "
            "SELECT i, 'CLIENTE ' || i, 'F', '111.444.777-35', 'RUA ' || i || ' NUMERO ' || (i % 900), "
            "'CENTRO', 'SAO PAULO', 'SP', '01000-000' FROM generate_series(100001, 102000) i;"
            "INSERT INTO nota1 (numero, loja, emissao, natureza, codigo_cliente, status, base_icms, "
            "valor_icms, "
            "base_subs, icms_subs, valor_frete, valor_seguro, desconto, valor_ipi, valor_despesas, "
            "valor_nota, "
            "inf_adicionais) SELECT n, 1, date '2026-11-01' + (n % 30), 'VENDA', 100001 + n % 2000, "
            "'Autorizado o uso da NF-e', 100, 18, 0, 0, 5, 0, 1, 0, 0, 104, 'DOCUMENTO EMITIDO POR ME' "
            "FROM generate_series(1, 20000) n;"
            "INSERT INTO nota2 (pk, loja, numero, codigo_produto, nome_produto, un, qtd, valor_un, "
            "valor_total, "
            "cst_icms, icms, cfop) SELECT (n - 1) * 10 + k, 1, n, 1000 + k, 'PRODUTO ' || k, 'UN', k, 1.25, "
            "1.25 * k, CASE WHEN k = 3 THEN NULL ELSE '000' END, 18, 5102 FROM generate_series(1, 20000) n, "
            "generate_series(1, 10) k;"
            "ANALYZE clientes; ANALYZE nota1; ANALYZE nota2;"));
        std::printf("20,000 notes of 10 items and 2,000 customers made in %lld ms\n",
                    static_cast<long long>(carga.elapsed()));

        // The period has to cover the whole of November, or the file would be asked for fewer
        // notes than the baseline's item select reads.
        TOpcoesNFP o;
        o.opcao = TOpcaoNFP::Incluidas;
        o.dataIni = QDate(2026, 11, 1);
        o.dataFim = QDate(2026, 11, 30);
        o.pasta = PastaComSeparador(pasta.path());
        o.cnpjEmpresa = QStringLiteral("01.234.567/0001-95");
        qint64 tamanho = 0;
        const auto arquivo = [&] {
            const TResultadoNFP r = GeraArquivoNFP(c, o);
            tamanho = QFileInfo(r.arquivo).size();
        };
        const db::Params periodo{{QStringLiteral("a"), o.dataIni}, {QStringLiteral("b"), o.dataFim}};
        qint64 escritoBase = 0;
        const auto base = [&] {
            const db::Result n =
                c.exec(QStringLiteral("SELECT * FROM nota1 WHERE emissao BETWEEN :a AND :b ORDER BY numero"),
                       periodo);
            // The note numbers are fixed here instead of following the period; the two agree
            // because every inserted note is dated within it.
            const db::Result i = c.exec(QStringLiteral("SELECT * FROM nota2 WHERE numero BETWEEN 1 AND 20000 "
                                                       "ORDER BY numero, pk"));
            const db::Result cl = c.exec(QStringLiteral("SELECT * FROM clientes WHERE codigo BETWEEN 100001 "
                                                        "AND 102000"));
            QFile f(pasta.filePath(QStringLiteral("base.txt")));
            if (!f.open(QIODevice::WriteOnly))
                throw Failure(QStringLiteral("base.txt"));
            // As many bytes as the file has, in lines of about its records' length.
            const QByteArray linha = QByteArray(98, 'x') + "\r\n";
            // Captured by reference and kept between runs, so it restarts at 0; a leftover total
            // would make every later run write an empty file.
            escritoBase = 0;
            while (escritoBase + linha.size() <= tamanho)
                escritoBase += f.write(linha);
            // With lines of 100 bytes the loop leaves 0 to 99 bytes, filled here: a size of 1,050
            // takes ten lines and then 50 bytes.
            escritoBase += f.write(QByteArray(int(tamanho - escritoBase), 'x'));
        };
        arquivo(); // the size the baseline writes
        std::vector<double> ta, tb;
        // The two are timed in turn, so a slow spell of the machine tends to weigh on both
        // medians.
        for (int k = 0; k < 5; ++k) {
            ta.push_back(Mede(arquivo));
            tb.push_back(Mede(base));
        }
        const double ma = Mediana(ta), mb = Mediana(tb);
        std::printf(
            "file: %lld bytes, median %.0f ms; plain selects and %lld bytes written: median %.0f ms\n",
            static_cast<long long>(tamanho), ma, static_cast<long long>(escritoBase), mb);
        std::printf("ratio: %.2f x the plain selects (target 3 x)\n", ma / mb);
        // Missing the target gives the same exit status as an exception; only the latter prints to
        // stderr.
        return ma <= 3 * mb ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_arquivo_nfp: %s\n", e.what());
        return 1;
    }
}
