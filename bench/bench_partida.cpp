// Times the start-up's database work: the first start on an empty database (base tables and the
// upgrade), and a start on a current schema, which must probe it well under a second. The probe
// chain is timed both in its one-request form and probe by probe through the shell's probes.
#include "startup/AtualizacaoBD.h"
#include "startup/BaseSchema.h"
#include "startup/Partida.h"
#include "startup/Sondagens.h"
#include "tests/startup/ApoioPartida.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tulvar;
using namespace tulvar::startup;

namespace {

// Runs f vezes times and returns the middle time in ms; no run is dropped as a warm-up. With 21
// runs the sorted index is 10, the eleventh value, so an odd count gives a true middle. vezes must
// be at least 1, as an empty list has no element to return.
template <typename F> double mediana(int vezes, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < vezes; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(double(e.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

} // namespace

// Repeats the whole measurement three times, each on a new database, because a first start can be
// timed only once per database.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        for (int rodada = 1; rodada <= 3; ++rodada) {
            test::TestDatabase tdb(false);
            db::Connection& c = tdb.conn();
            QElapsedTimer t;
            t.start();
            // Passing CriaTabelasBase lets the check create the base tables itself, so their
            // creation is part of the time.
            const ResultadoVerificacao r =
                VerificaEAtualizaBanco(c, QStringLiteral("1"), nullptr, &CriaTabelasBase);
            std::printf("run %d: first start on an empty database  %7.1f ms (probe %d, %d tables created)\n",
                        rodada, double(t.nsecsElapsed()) / 1e6, r.sondagem, r.tabelasCriadas);

            // Zero means that no probe finds the schema behind. The figures below are for a
            // current schema, so anything else ends the run with exit code 1.
            if (PrimeiraSondagemAtrasada(c, QStringLiteral("1")) != 0) {
                std::fprintf(stderr, "bench_partida: the schema is still behind\n");
                return 1;
            }
            // The same call as the first start, now with nothing to upgrade. A run that did
            // upgrade would be timing other work, so it throws, and the catch below ends the
            // program with 1.
            const double inicio = mediana(21, [&] {
                const auto v = VerificaEAtualizaBanco(c, QStringLiteral("1"), nullptr, &CriaTabelasBase);
                if (v.atualizou)
                    throw std::runtime_error("upgrade on a current schema");
            });
            // Both forms are run 51 times on the same connection and schema, so their medians can
            // be compared directly.
            const double umaConsulta = mediana(51, [&] { PrimeiraSondagemAtrasada(c, QStringLiteral("1")); });
            const double umaAUma =
                mediana(51, [&] { PrimeiraSondagemAtrasadaUmaAUma(c, QStringLiteral("1")); });
            // Built once outside the timed function, so only the table step itself is measured;
            // the first start has already made the tables.
            AtualizacaoBD a(c, QStringLiteral("1"));
            const double tabelas = mediana(11, [&] { a.CriandoTabelas(); });
            std::printf("  start on a current schema (lock, base check, probes)  %7.2f ms\n", inicio);
            std::printf("  probe chain in one request                            %7.2f ms\n", umaConsulta);
            std::printf("  probe chain probe by probe                            %7.2f ms\n", umaAUma);
            std::printf("  table step with every table present                   %7.2f ms\n", tabelas);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_partida: %s\n", e.what());
        return 1;
    }
}
