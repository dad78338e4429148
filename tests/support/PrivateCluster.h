#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QTemporaryDir>

namespace tulvar::test {

// A PostgreSQL server of the test's own, made with the test command's helpers
// (scripts/pg-common.sh: as the postgres user when run as root, trust on loopback) in a
// temporary folder and on a free loopback port, so that the test can stop, start and restart it
// without disturbing the others. Stopped and removed at the end.
class PrivateCluster {
public:
    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    // Over TCP on 127.0.0.1, as a station reaches its store's server.
    db::ConnectionSettings settings(const QString& database = QStringLiteral("postgres")) const;
    void start();
    void stop();

private:
    QString shell(const QString& script) const;
    QTemporaryDir dir_;
    int port_ = 0;
};

} // namespace tulvar::test
