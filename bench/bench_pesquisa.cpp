// Times the lookup's type-ahead search on a table of 1,000,000 rows whose searched column is
// indexed: each keystroke runs the search's query and reads the first page the grid shows.
// Target: each keystroke within a few milliseconds, however many rows match the prefix.
#include "shell/PesquisaDadosConsulta.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb(false);
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        c.execBatch(QStringLiteral(
            "create table clientes_bench (codigo serial primary key, nome varchar(60), endereco varchar(60), "
            "credito numeric(14,2));"
            "insert into clientes_bench (nome, endereco, credito) "
            "select upper(md5(i::text)), 'RUA ' || i, (i % 1000)::numeric / 10 from generate_series(1, "
            "1000000) i;"
            "create index clientes_bench_nome on clientes_bench (nome);"
            "analyze clientes_bench"));
        std::printf("1,000,000 rows and the index made in %lld ms\n", static_cast<long long>(t.elapsed()));

        const QString select = MontaSelect({QStringLiteral("codigo, nome, endereco, credito")});
        const QString tabelas = MontaTabelas(QStringLiteral("clientes_bench"));
        const QString filtro = MontaFiltro({QStringLiteral("1 = 1")});
        const QString coluna = MontaColuna(QStringLiteral("nome"));
        TPesquisaQuery q;
        q.Connection = &c;
        for (const QString& palavra :
             {QStringLiteral("A1B2C3"), QStringLiteral("FFE0"), QStringLiteral("0")}) {
            std::vector<qint64> tempos;
            // typing the word, then deleting it back to nothing
            QStringList textos;
            for (int i = 1; i <= palavra.size(); ++i)
                textos << palavra.left(i);
            for (int i = int(palavra.size()) - 1; i >= 0; --i)
                textos << palavra.left(i);
            for (int rodada = 0; rodada < 5; ++rodada)
                for (const QString& texto : textos) {
                    const TConsultaPesquisa cons =
                        ConsultaSimples(select, tabelas, filtro, {}, coluna, texto);
                    QElapsedTimer um;
                    um.start();
                    q.SetSQL(cons.SQL, cons.Params);
                    q.Open();
                    tempos.push_back(um.nsecsElapsed() / 1000);
                    if (rodada == 0)
                        std::printf("  \"%s\": %d rows read, %lld us\n", qPrintable(texto), q.loadedRows(),
                                    static_cast<long long>(tempos.back()));
                }
            std::sort(tempos.begin(), tempos.end());
            std::printf("typing \"%s\": %zu keystrokes, median %lld us, worst %lld us\n", qPrintable(palavra),
                        tempos.size(), static_cast<long long>(tempos[tempos.size() / 2]),
                        static_cast<long long>(tempos.back()));
        }
        // scrolling: the next page of a prefix that matches 1/16 of the table
        const TConsultaPesquisa cons =
            ConsultaSimples(select, tabelas, filtro, {}, coluna, QStringLiteral("A"));
        q.SetSQL(cons.SQL, cons.Params);
        q.Open();
        QElapsedTimer pagina;
        pagina.start();
        for (int i = 0; i < 10; ++i)
            q.fetchMore(QModelIndex());
        std::printf("ten more pages of \"A\": %d rows read, %lld us per page\n", q.loadedRows(),
                    static_cast<long long>(pagina.nsecsElapsed() / 10000));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pesquisa: %s\n", e.what());
        return 1;
    }
}
