// The SMTP client against a fake server on 127.0.0.1: plain, STARTTLS and implicit TLS, the
// message's exact shape, and the stage at which each failure stops.

#include "platform/net/Smtp.h"
#include "tests/support/FakeSmtpServer.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace tulvar;
using tulvar::test::FakeSmtpServer;

namespace {

// Blanks surround the server, user and password on purpose: plainWithLoginAllowed expects the
// server to receive the user and password without them, so every test that starts from this
// account also covers the trimming. Clear login and implicit TLS stay at their defaults, and a
// test that needs either one turns it on.
net::ContaSmtp conta(int porta) {
    net::ContaSmtp c;
    c.servidor = QStringLiteral(" 127.0.0.1 ");
    c.porta = porta;
    c.usuario = QStringLiteral(" loja@example.com ");
    c.senha = QStringLiteral(" s3gr3do ");
    return c;
}

// One body line begins with a dot because SMTP ends the data with a lone dot, so the client has to
// double a leading one. On the wire that line reads "..linha com ponto".
const QByteArray kMensagem = "Subject: teste\r\n\r\n.linha com ponto\r\ncorpo\r\n";

// The part of a multipart message that starts with the header line `cabecalho`.
QByteArray Parte(const QByteArray& mensagem, const QByteArray& fronteira, int indice) {
    // Splitting at the line feed leaves each carriage return in its piece, so adding '\n' back
    // below restores the exact bytes of the part.
    const QList<QByteArray> partes = mensagem.split('\n');
    QByteArray atual;
    int n = -1;
    for (const QByteArray& l : partes) {
        // The closing "--FRONTEIRA--" matches this prefix too, and that is what ends the last
        // part. For index 0 the first delimiter moves n from -1 to 0 and the second one returns
        // the text gathered between them.
        if (l.startsWith(QByteArray("--" + fronteira))) {
            if (n == indice)
                return atual;
            ++n;
            atual.clear();
            continue;
        }
        if (n >= 0)
            atual += l + '\n';
    }
    // An index past the last part gives an empty array, and so does a part with no delimiter after
    // it, even though its lines were gathered.
    return {};
}

} // namespace

// Each slot builds its own server and account, so no connection state passes from one test to the
// next. A slot with a partner ending in _data runs once for each row of that partner.
class TstSmtp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plainWithLoginAllowed() {
        FakeSmtpServer srv;
        net::ContaSmtp c = conta(srv.porta());
        c.permiteLoginSemCriptografia = true;
        const auto r = net::EnviaSmtp(c, {QStringLiteral("a@x.com"), QStringLiteral("b@y.com")},
                                      QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY2(r.enviado, qPrintable(r.motivo));
        const auto s = srv.sessoes(1);
        // A failed QCOMPARE returns from the slot, so s[0] below is never read from an empty list.
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].usuario, QStringLiteral("loja@example.com"));
        QCOMPARE(s[0].senha, QStringLiteral("s3gr3do"));
        QVERIFY(!s[0].loginCifrado);
        QVERIFY(s[0].comandos.contains(QStringLiteral("AUTH LOGIN")));
        QCOMPARE(s[0].remetente, QStringLiteral("loja@example.com"));
        QCOMPARE(s[0].destinatarios, (QStringList{QStringLiteral("a@x.com"), QStringLiteral("b@y.com")}));
        QCOMPARE(s[0].dados, kMensagem); // dot-stuffing undone: the bytes arrive as given
        QVERIFY(s[0].concluida);
    }

    void plainRefusesClearLogin() {
        // The server offers no STARTTLS and the installation does not allow a clear login: the
        // password never leaves, and the failure belongs to the connection stage.
        FakeSmtpServer srv;
        // The account is used as conta() made it, with the permission for a clear login not given.
        // That is the only setting that differs from plainWithLoginAllowed.
        const auto r = net::EnviaSmtp(conta(srv.porta()), {QStringLiteral("a@x.com")},
                                      QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY(!r.enviado);
        QCOMPARE(r.etapa, net::EtapaSmtp::Conexao);
        QVERIFY(r.motivo.contains(QStringLiteral("STARTTLS")));
        const auto s = srv.sessoes(1);
        // One session is expected: the client did connect and gave up only after seeing what the
        // server offers.
        QCOMPARE(s.size(), 1);
        QVERIFY(s[0].senha.isEmpty());
        QVERIFY(!r.motivo.contains(QStringLiteral("s3gr3do")));
    }

    void startTlsWhenOffered() {
        // The folder is declared before the server so that it is destroyed after it, which keeps
        // the certificate files on disk for as long as the server lives.
        QTemporaryDir dir;
        FakeSmtpServer::Opcoes o;
        o.ofereceStartTls = true;
        o.certificados = test::CertificadosTeste::cria(dir.path());
        FakeSmtpServer srv(o);
        net::ContaSmtp c = conta(srv.porta());
        // The certificate is made for this test, so the client must be told which root to trust.
        // tlsChecksRootAndName shows the send failing when this names another root.
        c.arquivoCertificadosConfiaveis = o.certificados.ca;
        const auto r =
            net::EnviaSmtp(c, {QStringLiteral("a@x.com")}, QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY2(r.enviado, qPrintable(r.motivo));
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QVERIFY(s[0].comandos.contains(QStringLiteral("STARTTLS")));
        QVERIFY(s[0].loginCifrado);
        QCOMPARE(s[0].dados, kMensagem);
    }

    void implicitTls() {
        QTemporaryDir dir;
        FakeSmtpServer::Opcoes o;
        o.tlsImplicito = true;
        o.certificados = test::CertificadosTeste::cria(dir.path());
        FakeSmtpServer srv(o);
        net::ContaSmtp c = conta(srv.porta());
        // Server and client must both be set to implicit TLS, since the encryption starts with the
        // first byte and neither side announces it in clear.
        c.tlsImplicito = true;
        c.arquivoCertificadosConfiaveis = o.certificados.ca;
        const auto r =
            net::EnviaSmtp(c, {QStringLiteral("a@x.com")}, QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY2(r.enviado, qPrintable(r.motivo));
        // value(0) gives a default session if the list is empty, so this check fails instead of
        // reading out of range. It also has to come before the STARTTLS check, which an empty
        // session would pass.
        QVERIFY(srv.sessoes(1).value(0).loginCifrado);
        QVERIFY(!srv.sessoes(1).value(0).comandos.contains(QStringLiteral("STARTTLS")));
    }

    // Each row breaks one condition and keeps the other: the first has the right host name under a
    // foreign root, the second the right root with another name. A client that skipped either
    // check would fail exactly one row.
    void tlsChecksRootAndName_data() {
        QTest::addColumn<QString>("nomeCertificado");
        QTest::addColumn<bool>("raizPropria");
        QTest::newRow("untrusted root") << QStringLiteral("localhost") << false;
        QTest::newRow("other host name") << QStringLiteral("outro.example") << true;
    }
    void tlsChecksRootAndName() {
        QFETCH(QString, nomeCertificado);
        QFETCH(bool, raizPropria);
        QTemporaryDir dir;
        FakeSmtpServer::Opcoes o;
        o.tlsImplicito = true;
        o.certificados = test::CertificadosTeste::cria(dir.path(), nomeCertificado);
        FakeSmtpServer srv(o);
        net::ContaSmtp c = conta(srv.porta());
        // The client has to connect by name here, because this is the name compared with the one
        // in the certificate.
        c.servidor = QStringLiteral("localhost");
        c.tlsImplicito = true;
        // A second, unrelated set of certificates is created here. In the "untrusted root" row its
        // root is the one the client trusts, and it did not sign the server's certificate.
        QTemporaryDir outra;
        c.arquivoCertificadosConfiaveis =
            raizPropria ? o.certificados.ca : test::CertificadosTeste::cria(outra.path()).ca;
        const auto r =
            net::EnviaSmtp(c, {QStringLiteral("a@x.com")}, QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY(!r.enviado);
        QCOMPARE(r.etapa, net::EtapaSmtp::Conexao);
        // The loop also passes with no session at all. What matters is that no session that was
        // recorded holds a password.
        for (const auto& s : srv.sessoes(1))
            QVERIFY(s.senha.isEmpty());
    }

    // The first three rows fail after the connection is up and count as sending, while the last
    // never connects. The stage is carried as int and compared as int.
    void failuresAndTheirStage_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<int>("etapa");
        QTest::newRow("login refused") << 0 << int(net::EtapaSmtp::Envio);
        QTest::newRow("sender refused") << 1 << int(net::EtapaSmtp::Envio);
        QTest::newRow("recipient refused") << 2 << int(net::EtapaSmtp::Envio);
        QTest::newRow("nobody listening") << 3 << int(net::EtapaSmtp::Conexao);
    }
    void failuresAndTheirStage() {
        QFETCH(int, caso);
        QFETCH(int, etapa);
        FakeSmtpServer::Opcoes o;
        o.recusaLogin = caso == 0;
        o.recusaRemetente = caso == 1;
        if (caso == 2)
            o.recusaDestinatario = QStringLiteral("b@y.com");
        // The server sits behind a pointer so that case 3 can destroy it before the send. Its port
        // must be read first, as conta() does on the next line.
        auto srv = std::make_unique<FakeSmtpServer>(o);
        net::ContaSmtp c = conta(srv->porta());
        c.permiteLoginSemCriptografia = true;
        if (caso == 3)
            srv.reset(); // the port is free again: the connection is refused
        const auto r = net::EnviaSmtp(c, {QStringLiteral("a@x.com"), QStringLiteral("b@y.com")},
                                      QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY(!r.enviado);
        QCOMPARE(int(r.etapa), etapa);
        QVERIFY(!r.motivo.isEmpty());
        QVERIFY(!r.motivo.contains(QStringLiteral("s3gr3do")));
        // In case 3 there is no server left to ask. In the others no session may count as
        // completed, so a refusal never leaves a delivered message behind.
        if (srv)
            for (const auto& s : srv->sessoes(1))
                QVERIFY(!s.concluida);
    }

    void silentServerEndsWithinConnectionTimeout() {
        FakeSmtpServer::Opcoes o;
        o.mudo = true;
        FakeSmtpServer srv(o);
        net::ContaSmtp c = conta(srv.porta());
        QElapsedTimer t;
        t.start();
        const auto r =
            net::EnviaSmtp(c, {QStringLiteral("a@x.com")}, QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY(!r.enviado);
        QCOMPARE(r.etapa, net::EtapaSmtp::Conexao);
        // The lower bound proves that the client really waited for the greeting and did not fail
        // at once for another reason. The upper one proves that it gives up: 5499 ms and 9000 ms
        // both fail.
        QVERIFY2(t.elapsed() >= 5500 && t.elapsed() < 9000, qPrintable(QString::number(t.elapsed())));
    }

    void unsafeServerOrAddressesAreRefused_data() {
        QTest::addColumn<QString>("servidor");
        QTest::addColumn<QString>("destinatario");
        QTest::newRow("server with a path") << QStringLiteral("127.0.0.1/x") << QStringLiteral("a@x.com");
        QTest::newRow("server with credentials")
            << QStringLiteral("u@127.0.0.1") << QStringLiteral("a@x.com");
        QTest::newRow("recipient with a line break")
            << QStringLiteral("127.0.0.1") << QStringLiteral("a@x.com>\r\nRCPT TO:<b@y.com");
    }
    void unsafeServerOrAddressesAreRefused() {
        QFETCH(QString, servidor);
        QFETCH(QString, destinatario);
        FakeSmtpServer srv;
        net::ContaSmtp c = conta(srv.porta());
        c.servidor = servidor;
        // Clear login is allowed so that a missing STARTTLS cannot be the cause of the refusal.
        c.permiteLoginSemCriptografia = true;
        const auto r = net::EnviaSmtp(c, {destinatario}, QStringLiteral("loja@example.com"), kMensagem);
        QVERIFY(!r.enviado);
        // No session at all means the values were rejected before any connection was opened.
        QVERIFY(srv.sessoes().isEmpty());
    }

    void mimeShape() {
        net::MensagemMime m;
        m.remetente = QStringLiteral("loja@example.com");
        m.nomeRemetente = QStringLiteral("Loja Ótica");
        m.assunto = QStringLiteral("Promoção - Loja");
        m.corpoHtml = QStringLiteral("<b>Olá</b>\nlinha");
        // The length is given because the content has a zero byte that would otherwise end it: 9
        // characters of text plus 2 binary bytes make 11. The first file name has an accent and
        // needs encoding, the second is plain ASCII.
        m.anexos << net::AnexoMime{QStringLiteral("relatório.pdf"), "application/x-zip-compressed",
                                   QByteArray("%PDF-1.4 \x00\x01", 11)}
                 << net::AnexoMime{QStringLiteral("a.txt"), "application/x-zip-compressed", "texto"};
        // Date, offset and boundary are fixed so that the output can be compared literally. The
        // offset of -3 * 3600 seconds appears as -0300.
        const QByteArray s = net::MontaMime(
            m, QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone(-3 * 3600)), "FRONTEIRA");
        // The cut falls before the line break of the last header, so a check that ends in "\r\n"
        // can only match a header with another one after it.
        const qsizetype fimCab = s.indexOf("\r\n\r\n");
        const QByteArray cab = s.left(fimCab);
        QVERIFY(cab.contains("Date: Wed, 16 Dec 2026 09:30:00 -0300\r\n"));
        QVERIFY(
            cab.contains(QByteArray("From: =?UTF-8?B?" + QStringLiteral("Loja Ótica").toUtf8().toBase64() +
                                    "?= <loja@example.com>\r\n")));
        QVERIFY(cab.contains(QByteArray("Subject: =?UTF-8?B?" +
                                        QStringLiteral("Promoção - Loja").toUtf8().toBase64() + "?=")));
        QVERIFY(cab.contains("MIME-Version: 1.0\r\n"));
        QVERIFY(cab.contains("Content-Type: multipart/mixed; charset=UTF-8; boundary=\"FRONTEIRA\""));
        // The leading line break ties each name to the start of a line. The recipients belong to
        // the SMTP envelope, and MontaMime puts none of them in the headers.
        QVERIFY(!cab.contains("\r\nTo:") && !cab.contains("\r\nCc:") && !cab.contains("\r\nBcc:"));
        const QByteArray corpo = Parte(s, "FRONTEIRA", 0);
        QVERIFY(corpo.startsWith(
            "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n"));
        // Adding 4 skips the blank line, "\r\n\r\n", that separates the part's headers from its
        // base64 text.
        QCOMPARE(test::DecodificaBase64(corpo.mid(corpo.indexOf("\r\n\r\n") + 4)), m.corpoHtml.toUtf8());
        const QByteArray a1 = Parte(s, "FRONTEIRA", 1);
        const QByteArray nome1 =
            "\"=?UTF-8?B?" + QStringLiteral("relatório.pdf").toUtf8().toBase64() + "?=\"";
        QVERIFY(
            a1.startsWith(QByteArray("Content-Type: application/x-zip-compressed; name=" + nome1 + "\r\n")));
        QVERIFY(a1.contains(QByteArray("Content-Disposition: attachment; filename=" + nome1 + "\r\n")));
        QCOMPARE(test::DecodificaBase64(a1.mid(a1.indexOf("\r\n\r\n") + 4)), m.anexos[0].conteudo);
        const QByteArray a2 = Parte(s, "FRONTEIRA", 2);
        QVERIFY(a2.startsWith("Content-Type: application/x-zip-compressed; name=\"a.txt\"\r\n"));
        QVERIFY(s.endsWith("--FRONTEIRA--\r\n"));
        // SMTP allows 998 characters in a line without its CRLF. The split removes only the line
        // feed, so the carriage return still counts and the limit here is 999.
        for (const QByteArray& l : s.split('\n'))
            QVERIFY(l.size() <= 999);
    }

    void addressList() {
        QCOMPARE(
            net::SeparaEnderecos(QStringLiteral(" a@x.com ;;b@y.com; ;a@x.com")),
            (QStringList{QStringLiteral("a@x.com"), QStringLiteral("b@y.com"), QStringLiteral("a@x.com")}));
    }
};

QTEST_GUILESS_MAIN(TstSmtp)
#include "tst_smtp.moc"
