// Times the lookup's type-ahead search on the product register with 1,000,000 products, each
// keystroke running the search's query and reading the first page the grid shows, against a
// select-only pgbench transaction on a million rows in the same cluster.
// Targets in every round (each after a fresh ANALYZE, since the plan can change with the sample):
// every prefix's worst keystroke within 20 x the select-only median, the round's median keystroke
// within 3 x. The same rounds are run first with the register as an older schema left it (no name
// order index, the default statistics sample) for comparison; only the schema step's figures are
// held to the targets. Exits 1 above a target.
#include "Pgbench.h"
#include "shell/PesquisaDadosConsulta.h"
#include "startup/IndicesAtualizacao.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

using namespace tulvar;

namespace {

constexpr int kRodadas = 5;
constexpr int kRepeticoes = 3; // each keystroke's query within a round
constexpr double kAlvoPior = 20.0, kAlvoMediana = 3.0;

qint64 mediana(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double selectOnlyMs(const db::ConnectionSettings& s) {
    QTemporaryDir pasta;
    const QString script = pasta.filePath(QStringLiteral("select-only.sql"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("select-only.sql"));
    // pgbench's own select-only transaction.
    f.write(
        "\\set aid random(1, 100000 * :scale)\nSELECT abalance FROM pgbench_accounts WHERE aid = :aid;\n");
    f.close();
    return bench::PgbenchScript(s, script, 5).medianaMs();
}

// One round: each text typed (and deleted back), timed; the per-text times appended to `tempos`.
void rodada(db::Connection& c, std::map<QString, std::vector<qint64>>& tempos) {
    const QString select = MontaSelect({QStringLiteral("codigo, nome, preco_vista, estoque")});
    const QString tabelas = MontaTabelas(QStringLiteral("produtos"));
    const QString filtro = MontaFiltro({QStringLiteral("1 = 1")});
    const QString coluna = MontaColuna(QStringLiteral("nome"));
    TPesquisaQuery q;
    q.Connection = &c;
    for (const QString& palavra :
         {QStringLiteral("A1B2C3"), QStringLiteral("FFE0"), QStringLiteral("0"), QStringLiteral("7D9")}) {
        QStringList textos;
        for (int i = 1; i <= palavra.size(); ++i)
            textos << palavra.left(i);
        for (int i = int(palavra.size()) - 1; i >= 1; --i)
            textos << palavra.left(i);
        for (const QString& texto : textos)
            for (int k = 0; k < kRepeticoes; ++k) {
                const TConsultaPesquisa cons = ConsultaSimples(select, tabelas, filtro, {}, coluna, texto);
                QElapsedTimer um;
                um.start();
                q.SetSQL(cons.SQL, cons.Params);
                q.Open();
                tempos[texto].push_back(um.nsecsElapsed() / 1000);
            }
    }
}

// The rounds of one schema; false when a round's prefix is above a target.
bool mede(db::Connection& c, const char* titulo, double selectUs, bool alvo) {
    std::printf("%s (select-only median %.0f us)\n", titulo, selectUs);
    bool dentro = true;
    double piorMediana = 0, piorPior = 0, piorMedianaGeral = 0;
    for (int r = 1; r <= kRodadas; ++r) {
        c.exec(QStringLiteral("analyze produtos"));
        std::map<QString, std::vector<qint64>> tempos;
        rodada(c, tempos);
        std::vector<qint64> todos;
        for (const auto& [texto, t] : tempos)
            todos.insert(todos.end(), t.begin(), t.end());
        const double geral = double(mediana(todos)) / selectUs;
        std::printf("  round %d: median keystroke %.1f x%s\n", r, geral,
                    geral > kAlvoMediana ? (alvo ? "  ABOVE TARGET" : "  above target") : "");
        piorMedianaGeral = std::max(piorMedianaGeral, geral);
        if (alvo && geral > kAlvoMediana)
            dentro = false;
        for (const auto& [texto, t] : tempos) {
            const double m = double(mediana(t)) / selectUs;
            const double p = double(*std::max_element(t.begin(), t.end())) / selectUs;
            piorMediana = std::max(piorMediana, m);
            piorPior = std::max(piorPior, p);
            const bool fora = p > kAlvoPior;
            if (fora || r == 1)
                std::printf("  round %d \"%s\": median %.1f x, worst %.1f x%s\n", r, qPrintable(texto), m, p,
                            fora ? (alvo ? "  WORST ABOVE TARGET" : "  worst above target") : "");
            if (alvo && fora)
                dentro = false;
        }
    }
    std::printf("  over %d rounds: largest median keystroke %.1f x (target %.0f), largest median of one "
                "prefix %.1f x, worst keystroke %.1f x (target %.0f)\n",
                kRodadas, piorMedianaGeral, kAlvoMediana, piorMediana, piorPior, kAlvoPior);
    return dentro;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        test::TestDatabase tdb;
        db::Connection& c = tdb.conn();
        QElapsedTimer t;
        t.start();
        c.execBatch(QStringLiteral(
            "insert into produtos (codigo, nome, preco_vista, estoque) "
            "select i, upper(md5(i::text)), (i % 1000)::numeric / 10, i % 50 from generate_series(1, "
            "1000000) i"));
        c.exec(QStringLiteral("vacuum analyze produtos"));
        bench::RodaPg(
            "pgbench", tdb.settings(),
            {QStringLiteral("-i"), QStringLiteral("-q"), QStringLiteral("-s"), QStringLiteral("10")});
        std::printf("1,000,000 products and the pgbench tables made in %lld ms\n",
                    static_cast<long long>(t.elapsed()));

        // As an older schema left the register: only the pattern index, the default sample.
        c.execBatch(QStringLiteral("drop index if exists produtos_nome_ordem; "
                                   "alter table produtos alter column nome set statistics -1"));
        mede(c, "before the schema step", selectOnlyMs(tdb.settings()) * 1000.0, false);

        startup::GaranteIndicesProdutos(c);
        startup::GaranteEstatisticasPesquisa(c);
        const bool dentro = mede(c, "after the schema step", selectOnlyMs(tdb.settings()) * 1000.0, true);

        // scrolling: the next pages of a prefix that matches 1/16 of the table
        const TConsultaPesquisa cons =
            ConsultaSimples(MontaSelect({QStringLiteral("codigo, nome")}),
                            MontaTabelas(QStringLiteral("produtos")), MontaFiltro({QStringLiteral("1 = 1")}),
                            {}, MontaColuna(QStringLiteral("nome")), QStringLiteral("A"));
        TPesquisaQuery q;
        q.Connection = &c;
        q.SetSQL(cons.SQL, cons.Params);
        q.Open();
        QElapsedTimer pagina;
        pagina.start();
        for (int i = 0; i < 10; ++i)
            q.fetchMore(QModelIndex());
        std::printf("ten more pages of \"A\": %d rows read, %lld us per page\n", q.loadedRows(),
                    static_cast<long long>(pagina.nsecsElapsed() / 10000));
        return dentro ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_pesquisa: %s\n", e.what());
        return 1;
    }
}
