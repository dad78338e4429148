/*
 * Checks the decision whether a host setting points at the machine the program runs on. The table
 * test passes HostEhEsteComputador a made-up computer, so its results do not depend on where it
 * runs. The other test reads the real one with LeEsteComputador and uses the form that takes only
 * the host.
 */
#include "platform/net/EsteComputador.h"

#include <QTest>

using namespace tulvar::net;

// Whether the database host named in the connection settings is this computer (the database
// server station runs the daily export).
class TstEsteComputador : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void host_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        QTest::newRow("vazio: socket local") << QString() << true;
        QTest::newRow("brancos") << QStringLiteral("  ") << true;
        QTest::newRow("pasta do socket") << QStringLiteral("/var/run/postgresql") << true;
        QTest::newRow("localhost") << QStringLiteral("LocalHost") << true;
        QTest::newRow("127.0.0.1") << QStringLiteral("127.0.0.1") << true;
        // Not among the addresses of the computer below, so loopback has to be recognised as a
        // range and not looked up in the list.
        QTest::newRow("127.0.1.1") << QStringLiteral("127.0.1.1") << true;
        QTest::newRow("::1") << QStringLiteral("::1") << true;
        QTest::newRow("::1 entre colchetes") << QStringLiteral("[::1]") << true;
        QTest::newRow("loopback mapeado") << QStringLiteral("::ffff:127.0.0.1") << true;
        QTest::newRow("endereço da rede") << QStringLiteral("192.168.0.10") << true;
        QTest::newRow("endereço com espaços") << QStringLiteral(" 192.168.0.10 ") << true;
        QTest::newRow("endereço mapeado") << QStringLiteral("::ffff:192.168.0.10") << true;
        // The same address as the listed fe80::1, written in full and with a network interface
        // after the percent sign.
        QTest::newRow("ipv6 da rede") << QStringLiteral("fe80:0:0:0:0:0:0:1%eth0") << true;
        QTest::newRow("outro endereço") << QStringLiteral("192.168.0.100") << false;
        QTest::newRow("prefixo do endereço") << QStringLiteral("192.168.0.1") << false;
        // A bare name matches the first label of caixa1.loja.local, whatever the case; with a
        // domain, as in caixa1.outra.local, the domain must match too.
        QTest::newRow("nome") << QStringLiteral("CAIXA1") << true;
        QTest::newRow("nome com domínio") << QStringLiteral("caixa1.loja.local") << true;
        QTest::newRow("outro nome") << QStringLiteral("servidor") << false;
        QTest::newRow("nome parecido") << QStringLiteral("caixa10") << false;
        QTest::newRow("outro domínio") << QStringLiteral("caixa1.outra.local") << false;
    }
    void host() {
        QFETCH(QString, host);
        QFETCH(bool, local);
        const EsteComputador c{
            QStringLiteral("caixa1.loja.local"),
            {QStringLiteral("127.0.0.1"), QStringLiteral("192.168.0.10"), QStringLiteral("fe80::1")}};
        QCOMPARE(HostEhEsteComputador(host, c), local);
    }

    // The real computer: its own name and every address it reports are this computer; a
    // documentation address is not.
    void computadorReal() {
        const EsteComputador c = LeEsteComputador();
        QVERIFY(!c.nome.isEmpty());
        QVERIFY(c.enderecos.contains(QStringLiteral("127.0.0.1")));
        QVERIFY(HostEhEsteComputador(c.nome));
        for (const QString& e : c.enderecos)
            QVERIFY2(HostEhEsteComputador(e), qPrintable(e));
        QVERIFY(!HostEhEsteComputador(QStringLiteral("203.0.113.77")));
    }
};

QTEST_MAIN(TstEsteComputador)
#include "tst_estecomputador.moc"
