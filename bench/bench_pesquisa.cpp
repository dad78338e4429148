// Times the lookup's type-ahead search on the product register with 1,000,000 products, each
// keystroke running the search's query and reading the first page the grid shows, against a
// select-only pgbench transaction on a million rows in the same cluster, measured just before each
// round. Targets in every round (each after a fresh ANALYZE, since the plan can change with the
// sample): every prefix's worst keystroke within 20 x the select-only median, the round's median
// keystroke within 3 x. The same rounds are run first with the register as an older schema left it
// (no name order index, the default statistics sample) for comparison; only the schema step's
// figures are held to the targets. Printed per round: every prefix's median and worst keystroke,
// the round's median, its first keystroke after the ANALYZE (in round 1 also the session's first
// after the schema step; the search window is opened before the ANALYZE, as the user opens it
// before typing), its slowest keystrokes (which prefix, which of its runs, where in the
// round) and the client's own CPU time per keystroke, which the machine's load moves less than the
// ratios. Exits 1 above a target.
#include "Pgbench.h"
#include "shell/PesquisaDadosConsulta.h"
#include "startup/IndicesAtualizacao.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

double selectOnlyMs(const db::ConnectionSettings& s, int segundos) {
    QTemporaryDir pasta;
    const QString script = pasta.filePath(QStringLiteral("select-only.sql"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("select-only.sql"));
    // pgbench's own select-only transaction.
    f.write(
        "\\set aid random(1, 100000 * :scale)\nSELECT abalance FROM pgbench_accounts WHERE aid = :aid;\n");
    f.close();
    return bench::PgbenchScript(s, script, segundos).medianaMs();
}

// One keystroke's query: its text, where it came in its round, its wall and its CPU time.
struct Tecla {
    QString texto;
    int repeticao = 0; // of kRepeticoes
    int posicao = 0;   // in the round
    qint64 us = 0, cpuUs = 0;
};

qint64 cpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// One round: the search window opened, a fresh ANALYZE, then each text typed (and deleted back),
// timed.
std::vector<Tecla> rodada(db::Connection& c) {
    const QString select = MontaSelect({QStringLiteral("codigo, nome, preco_vista, estoque")});
    const QString tabelas = MontaTabelas(QStringLiteral("produtos"));
    const QString filtro = MontaFiltro({QStringLiteral("1 = 1")});
    const QString coluna = MontaColuna(QStringLiteral("nome"));
    // What the search window does as it opens, before the first keystroke: the question about
    // the column and the opening query, which shows no rows but gives the grid its fields.
    AntecipaPesquisaSimples(c, select, tabelas, filtro, coluna);
    TPesquisaQuery q;
    q.Connection = &c;
    const TConsultaPesquisa abertura = ConsultaVazia(select, tabelas);
    q.SetSQL(abertura.SQL, abertura.Params);
    q.Open();
    // Then the statistics change while the window is open, and the user types.
    c.exec(QStringLiteral("analyze produtos"));
    std::vector<Tecla> teclas;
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
                const qint64 cpu = cpuUs();
                um.start();
                q.SetSQL(cons.SQL, cons.Params);
                q.Open();
                teclas.push_back(
                    {texto, k + 1, int(teclas.size()) + 1, um.nsecsElapsed() / 1000, cpuUs() - cpu});
            }
    }
    return teclas;
}

// The rounds of one schema: every prefix's median and worst keystroke in every round, the
// round's median, its first keystroke after the ANALYZE and its slowest (which prefix, which of
// its runs, where in the round) and the client's own CPU time; false when a round's prefix is
// above a target. Each round's ratios are to a select-only median measured just before it: the
// machine this runs on is shared, and what it does moves the two alike within a round but not
// over the minutes a phase takes.
bool mede(db::Connection& c, const db::ConnectionSettings& s, const char* titulo, bool alvo) {
    std::printf("%s (select-only median over 5 s: %.0f us)\n", titulo, selectOnlyMs(s, 5) * 1000.0);
    bool dentro = true;
    double piorMediana = 0, piorPior = 0, piorMedianaGeral = 0;
    std::map<QString, QString> linhas; // per prefix, its rounds' "median/worst"
    QString medianas, lentas, selects, primeiras;
    std::vector<qint64> paredes, cpus;
    for (int r = 1; r <= kRodadas; ++r) {
        const double selectUs = selectOnlyMs(s, 2) * 1000.0;
        selects += QStringLiteral(" %1").arg(selectUs, 0, 'f', 0);
        std::vector<Tecla> teclas = rodada(c);
        primeiras += QStringLiteral(" %1 x (%2 us, CPU %3 us);")
                         .arg(double(teclas.front().us) / selectUs, 0, 'f', 1)
                         .arg(teclas.front().us)
                         .arg(teclas.front().cpuUs);
        std::map<QString, std::vector<qint64>> tempos;
        std::vector<qint64> todos;
        for (const Tecla& t : teclas) {
            tempos[t.texto].push_back(t.us);
            todos.push_back(t.us);
            paredes.push_back(t.us);
            cpus.push_back(t.cpuUs);
        }
        const double geral = double(mediana(todos)) / selectUs;
        medianas += QStringLiteral(" %1%2")
                        .arg(geral, 0, 'f', 1)
                        .arg(geral > kAlvoMediana
                                 ? (alvo ? QStringLiteral(" (ABOVE TARGET)") : QStringLiteral(" (above)"))
                                 : QString());
        piorMedianaGeral = std::max(piorMedianaGeral, geral);
        if (alvo && geral > kAlvoMediana)
            dentro = false;
        for (const auto& [texto, t] : tempos) {
            const double m = double(mediana(t)) / selectUs;
            const double p = double(*std::max_element(t.begin(), t.end())) / selectUs;
            piorMediana = std::max(piorMediana, m);
            piorPior = std::max(piorPior, p);
            const bool fora = p > kAlvoPior;
            linhas[texto] +=
                QStringLiteral("  %1/%2%3")
                    .arg(m, 5, 'f', 1)
                    .arg(p, 5, 'f', 1)
                    .arg(fora ? (alvo ? QStringLiteral("!") : QStringLiteral("*")) : QStringLiteral(" "));
            if (alvo && fora)
                dentro = false;
        }
        std::sort(teclas.begin(), teclas.end(), [](const Tecla& a, const Tecla& b) { return a.us > b.us; });
        lentas += QStringLiteral("\n  round %1:").arg(r);
        for (std::size_t i = 0; i < std::min<std::size_t>(3, teclas.size()); ++i)
            lentas += QStringLiteral(" \"%1\" run %2 of %3, keystroke %4: %5 x (%6 us, CPU %7 us);")
                          .arg(teclas[i].texto)
                          .arg(teclas[i].repeticao)
                          .arg(kRepeticoes)
                          .arg(teclas[i].posicao)
                          .arg(double(teclas[i].us) / selectUs, 0, 'f', 1)
                          .arg(teclas[i].us)
                          .arg(teclas[i].cpuUs);
    }
    std::printf("  median / worst keystroke of each prefix in rounds 1 to %d, x select-only (%s above the "
                "worst target):\n",
                kRodadas, alvo ? "!" : "*");
    for (const auto& [texto, linha] : linhas)
        std::printf("  %-8s%s\n", qPrintable(QStringLiteral("\"%1\"").arg(texto)), qPrintable(linha));
    std::printf("  select-only median before each round, us:%s\n", qPrintable(selects));
    std::printf("  median keystroke of each round, x select-only:%s\n", qPrintable(medianas));
    std::printf("  first keystroke after each round's ANALYZE:%s\n", qPrintable(primeiras));
    std::printf("  slowest keystrokes of each round (after its fresh ANALYZE):%s\n", qPrintable(lentas));
    std::printf("  every keystroke: wall median %lld us, client CPU median %lld us\n",
                static_cast<long long>(mediana(paredes)), static_cast<long long>(mediana(cpus)));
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
        mede(c, tdb.settings(), "before the schema step", false);

        startup::GaranteIndicesProdutos(c);
        startup::GaranteEstatisticasPesquisa(c);
        const bool dentro = mede(c, tdb.settings(), "after the schema step", true);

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
