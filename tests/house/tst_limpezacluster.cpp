#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A test run that fails, or is stopped, must still stop its throwaway PostgreSQL cluster and
// remove its folder: each run left behind holds a server's memory and its data on the disk that
// every build on the machine shares. The script of the test command is run here as it runs there,
// made to fail once its cluster is up, and what it leaves is looked at afterwards.

namespace {

QString raiz() {
    return QStringLiteral(TULVAR_SOURCE_DIR);
}

// Whether a postgres server of the given data folder is still running.
bool servidorVivo(const QString& pasta) {
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numero = false;
        pid.toInt(&numero);
        if (!numero)
            continue;
        QFile cmd(proc.filePath(pid + QStringLiteral("/cmdline")));
        if (!cmd.open(QIODevice::ReadOnly))
            continue;
        const QByteArray linha = cmd.readAll();
        if (linha.contains("postgres") && linha.contains(pasta.toUtf8()))
            return true;
    }
    return false;
}

} // namespace

class TstLimpezaCluster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void execucaoQueFalhaNaoDeixaCluster_data() {
        QTest::addColumn<QString>("fim");
        QTest::addColumn<int>("saida");
        QTest::newRow("comando que falha") << QStringLiteral("false") << 1;
        QTest::newRow("saída com código") << QStringLiteral("exit 7") << 7;
        QTest::newRow("interrompida") << QStringLiteral("kill -TERM $$; sleep 5") << 143;
        QTest::newRow("leitor da saída foi embora") << QStringLiteral("kill -PIPE $$; sleep 5") << 141;
    }

    void execucaoQueFalhaNaoDeixaCluster() {
        QFETCH(QString, fim);
        QFETCH(int, saida);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString marca = dir.filePath(QStringLiteral("pasta"));
        // The same sequence as the test command: errexit, the cluster, then a failure.
        const QString script = QStringLiteral("set -euo pipefail\n"
                                              ". '%1/scripts/pg-common.sh'\n"
                                              "throwaway_cluster -c fsync=off\n"
                                              "echo \"$work\" > '%2'\n"
                                              "%3\n")
                                   .arg(raiz(), marca, fim);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), script});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), saida);

        QFile f(marca);
        QVERIFY2(f.open(QIODevice::ReadOnly), p.readAll().constData());
        const QString pasta = QString::fromUtf8(f.readAll()).trimmed();
        // In memory when there is room, else on the disk.
        QVERIFY2(pasta.startsWith(QStringLiteral("/dev/shm/tulvar-test.")) ||
                     pasta.startsWith(QStringLiteral("/tmp/tulvar-test.")),
                 qPrintable(pasta));
        QVERIFY2(!QFileInfo::exists(pasta), qPrintable(pasta));
        QVERIFY2(!servidorVivo(pasta), qPrintable(pasta));
    }
};

QTEST_GUILESS_MAIN(TstLimpezaCluster)
#include "tst_limpezacluster.moc"
