// Creates the template database of this test run and brings it to the current schema by the
// start-up's own upgrade (base tables, the upgrade steps, the seeding). Every database test clones it.
#include "seed/InserindoDadosNasTabelas.h"
#include "startup/AtualizacaoBD.h"
#include "startup/BaseSchema.h"
#include "startup/uFrmSplash.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace tulvar::test;
    try {
        const QString name = templateName();
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'LATIN1' LC_COLLATE 'C' "
                                 "LC_CTYPE 'C'")
                      .arg(name));
        tulvar::db::Connection c;
        c.open(serverSettings(name));
        InstalaSemeadura(&InserindoDadosNasTabelas);
        CriaTabelasBase(c);
        tulvar::startup::AtualizacaoBD atualizacao(c, QStringLiteral("1"));
        atualizacao.Executa();
        // Done once here rather than in every clone: the rows' visibility settled and the planner's
        // statistics gathered. No session may use the template while it is cloned, so none is
        // let in (the server's own background workers included).
        c.exec(QStringLiteral("VACUUM (FREEZE, ANALYZE)"));
        c.close();
        adminExec(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(name));
        std::printf("template %s ready\n", qPrintable(name));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "template database: %s\n", e.what());
        return 1;
    }
}
