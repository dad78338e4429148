// Times the reference data seeding: the whole step on an empty schema, table by table, then a
// second run that finds everything in place. Target: a few seconds at most for the first run.
#include "seed/DadosReferencia.h"
#include "seed/InserindoDadosNasTabelas.h"
#include "tests/seed/TabelasReferencia.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace tulvar;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        QElapsedTimer t;
        t.start();
        // Reading the embedded tables is part of a real start; count it apart.
        const auto total =
            seed::Paises().size() + seed::Cidades().size() + seed::Cfops().size() + seed::Cests().size();
        std::printf("embedded tables read: %lld rows in %lld ms\n", static_cast<long long>(total),
                    static_cast<long long>(t.elapsed()));

        for (int rodada = 1; rodada <= 3; ++rodada) {
            test::TestDatabase tdb;
            db::Connection& c = tdb.conn();
            test::preparaTabelasReferencia(c);
            std::printf("run %d on an empty schema\n", rodada);
            QElapsedTimer todo;
            todo.start();
            for (const QString& tabela : seed::TabelasSemeadas()) {
                QElapsedTimer um;
                um.start();
                seed::SemeiaTabela(c, tabela);
                std::printf("  %-18s %6lld ms\n", qPrintable(tabela), static_cast<long long>(um.elapsed()));
            }
            std::printf("  whole seeding      %6lld ms\n", static_cast<long long>(todo.elapsed()));
            QElapsedTimer segunda;
            segunda.start();
            InserindoDadosNasTabelas(c);
            std::printf("  second run         %6lld ms\n", static_cast<long long>(segunda.elapsed()));
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_seed: %s\n", e.what());
        return 1;
    }
}
