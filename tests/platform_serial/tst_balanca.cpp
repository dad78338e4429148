/*
 * Checks the reading of a shop scale at three levels: decoding an answer already in memory,
 * opening and configuring the serial port, and whole weighings against a fake scale behind a
 * pseudo-terminal. In a weighing the Scale is given the fake's port, is activated, sends its
 * request and turns the answer into a weight or into nothing. The fake records what it received,
 * so the tests also check how often the scale was asked. Activation has to come before reading:
 * without it nothing is sent and no weight comes back.
 */
#include "platform/serial/Scale.h"
#include "tests/support/BalancaFalsa.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace tulvar;
using namespace tulvar::serial;
using tulvar::test::BalancaFalsa;

// Lets the model travel in the QVariant behind the test data columns. The macro has to stand at
// global scope, outside the namespaces.
Q_DECLARE_METATYPE(tulvar::serial::ScaleModel)

class TstBalanca : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A Toledo answer carries five digits in thousandths, so 01250 is 1.250 kg, while a Filizola
    // answer carries its own decimal point. Letters in place of digits, a missing digit, point or
    // end byte all mean no weight, never a guessed one.
    void resposta_data() {
        QTest::addColumn<ScaleModel>("modelo");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("peso"); // empty: no weight
        QTest::newRow("Toledo 1,250 kg") << ScaleModel::Toledo << BalancaFalsa::Toledo("01250") << "1.250";
        QTest::newRow("Toledo zero") << ScaleModel::Toledo << BalancaFalsa::Toledo("00000") << "0.000";
        QTest::newRow("Toledo máximo") << ScaleModel::Toledo << BalancaFalsa::Toledo("99999") << "99.999";
        QTest::newRow("Toledo instável") << ScaleModel::Toledo << BalancaFalsa::Toledo("IIIII") << "";
        QTest::newRow("Toledo negativo") << ScaleModel::Toledo << BalancaFalsa::Toledo("NNNNN") << "";
        QTest::newRow("Toledo curta") << ScaleModel::Toledo << BalancaFalsa::Toledo("1250") << "";
        QTest::newRow("Toledo sem ETX") << ScaleModel::Toledo
                                        << QByteArray("\x02"
                                                      "01250")
                                        << "";
        // Bytes before the start byte 0x02 are skipped, so leftovers on the line do not spoil the
        // answer that follows.
        QTest::newRow("Toledo com lixo antes") << ScaleModel::Toledo
                                               << QByteArray("x\x02"
                                                             "00300\x03")
                                               << "0.300";
        QTest::newRow("Filizola 1,250 kg")
            << ScaleModel::Filizola << BalancaFalsa::Filizola("01.250") << "1.250";
        QTest::newRow("Filizola 12,005 kg")
            << ScaleModel::Filizola << BalancaFalsa::Filizola("12.005") << "12.005";
        QTest::newRow("Filizola sem ponto") << ScaleModel::Filizola << BalancaFalsa::Filizola("01250") << "";
        QTest::newRow("Filizola sobrecarga")
            << ScaleModel::Filizola << BalancaFalsa::Filizola("SS.SSS") << "";
        QTest::newRow("vazia") << ScaleModel::Toledo << QByteArray() << "";
    }
    void resposta() {
        QFETCH(ScaleModel, modelo);
        QFETCH(QByteArray, resposta);
        QFETCH(QString, peso);
        const auto p = Scale::parseAnswer(modelo, resposta);
        // A weight of zero and no weight are different results: "00000" must give "0.000", while
        // an unstable scale must give an empty optional.
        QCOMPARE(p.has_value(), !peso.isEmpty());
        if (p)
            QCOMPARE(p->toString(), peso);
    }

    // Com names count from 1 and the devices from 0, so Com3 is ttyS2, whatever the case of the
    // name. A device path passes through unchanged.
    void nomesDePorta_data() {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QString>("dispositivo");
        QTest::newRow("Com3") << "Com3"
                              << "/dev/ttyS2";
        QTest::newRow("COM1") << "COM1"
                              << "/dev/ttyS0";
        QTest::newRow("caminho") << "/dev/pts/7"
                                 << "/dev/pts/7";
    }
    void nomesDePorta() {
        QFETCH(QString, porta);
        QFETCH(QString, dispositivo);
        QCOMPARE(SerialPort::deviceName(porta), dispositivo);
    }

    // Weighing over a pseudo-terminal, with each model's request and answer.
    void pesagem_data() {
        QTest::addColumn<ScaleModel>("modelo");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("peso");
        QTest::newRow("Toledo") << ScaleModel::Toledo << BalancaFalsa::Toledo("00875") << "0.875";
        QTest::newRow("Filizola") << ScaleModel::Filizola << BalancaFalsa::Filizola("03.100") << "3.100";
        QTest::newRow("instável") << ScaleModel::Toledo << BalancaFalsa::Toledo("IIIII") << "";
    }
    void pesagem() {
        QFETCH(ScaleModel, modelo);
        QFETCH(QByteArray, resposta);
        QFETCH(QString, peso);
        // Declared before the Scale, the fake is destroyed after it, so the port's other end
        // exists as long as the Scale does.
        BalancaFalsa falsa(resposta);
        Scale s;
        s.model = modelo;
        s.settings = {falsa.porta(), 9600, 8};
        s.activate();
        QVERIFY(s.isActive());
        const auto p = s.readWeight(2000);
        QCOMPARE(p.has_value(), !peso.isEmpty());
        if (p)
            QCOMPARE(p->toString(), peso);
        // Exactly one request byte, the same for both models. The unstable row expects this too:
        // an answer without a weight ends the weighing and is not asked for again.
        QCOMPARE(falsa.recebido(), QByteArray("\x05"));
        // A second weighing asks again.
        s.readWeight(2000);
        QCOMPARE(falsa.pedidos(), 2);
    }

    // A scale that never answers: nothing, after the time-out and not much later.
    void semResposta() {
        BalancaFalsa falsa;
        Scale s;
        s.settings = {falsa.porta(), 2400, 8};
        s.activate();
        QElapsedTimer t;
        t.start();
        QVERIFY(!s.readWeight(300).has_value());
        // The lower bound leaves 10 ms of slack under the 300 ms time-out for timer rounding; the
        // upper one is wide enough for a busy machine.
        QVERIFY(t.elapsed() >= 290);
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(falsa.pedidos(), 1);
    }

    // Not active: no weight, nothing sent.
    void inativa() {
        BalancaFalsa falsa(BalancaFalsa::Toledo("01000"));
        Scale s;
        s.settings = {falsa.porta(), 2400, 8};
        QVERIFY(!s.readWeight(200).has_value());
        // Gives a byte sent by mistake time to reach the fake; counting at once could miss it.
        QTest::qWait(50);
        QCOMPARE(falsa.pedidos(), 0);
    }

    // The speed reaches the terminal, in raw mode (a pseudo-terminal always keeps 8 data bits, so
    // the data bits are seen only by their refusal below).
    void configuracaoDoTerminal_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("velocidade");
        QTest::newRow("8 bits, 2400") << 8 << 2400 << int(B2400);
        QTest::newRow("7 bits, 9600") << 7 << 9600 << int(B9600);
    }
    void configuracaoDoTerminal() {
        QFETCH(int, bits);
        QFETCH(int, baud);
        QFETCH(int, velocidade);
        BalancaFalsa falsa;
        SerialPort p;
        p.open({falsa.porta(), baud, bits});
        // Terminal settings belong to the device and not to the descriptor, so a second descriptor
        // sees what open() set, as long as the port is still open. O_NOCTTY keeps the terminal
        // from becoming the controlling one of the test process.
        const int fd = ::open(QFile::encodeName(falsa.porta()).constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        termios t{};
        QCOMPARE(::tcgetattr(fd, &t), 0);
        ::close(fd);
        QCOMPARE(int(::cfgetospeed(&t)), velocidade);
        // In canonical mode a read waits for the end of a line, which an answer closed by 0x03
        // does not bring.
        QCOMPARE(int(t.c_lflag & ICANON), 0);
    }

    // The fake's port name is known only at run time, so the rows say "pty" for it. The rows with
    // a bad speed or bad data bits use that working port, so those settings are the cause of the
    // failure.
    void falhasAoAbrir_data() {
        QTest::addColumn<QString>("porta"); // "pty": the fake's
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("velocidade desconhecida")
            << "pty" << 1234 << 8 << "Velocidade da porta serial não suportada: 1234";
        QTest::newRow("nove bits") << "pty" << 2400 << 9 << "Bits de dados da porta serial inválidos: 9";
        QTest::newRow("porta inexistente") << "/dev/tulvar-sem-porta" << 2400 << 8
                                           << "Não foi possível abrir a porta serial /dev/tulvar-sem-porta";
        // /dev/null can be opened, so this row reaches the later check that the device is a
        // terminal.
        QTest::newRow("não é terminal") << "/dev/null" << 2400 << 8 << "/dev/null não é uma porta serial";
    }
    void falhasAoAbrir() {
        QFETCH(QString, porta);
        QFETCH(int, baud);
        QFETCH(int, bits);
        QFETCH(QString, mensagem);
        BalancaFalsa falsa;
        Scale s;
        s.settings = {porta == u"pty" ? falsa.porta() : porta, baud, bits};
        try {
            s.activate();
            QFAIL("abriu");
        } catch (const SerialError& e) {
            // Only the start is compared, which leaves room for a reason after it.
            QVERIFY2(e.message().startsWith(mensagem), qPrintable(e.message()));
        }
        QVERIFY(!s.isActive());
    }
};

QTEST_GUILESS_MAIN(TstBalanca)
#include "tst_balanca.moc"
