// The NF-e by e-mail, on demand and after a transmission: the questions of the settings, the
// recipient's rules, the message with the DANFE's PDF and the XML as the fake SMTP server on
// 127.0.0.1 received it, plain or over TLS as `email_SSL` says, and a refused send.

#include "nfe/EmailNFe.h"
#include "platform/core/Failure.h"
#include "shell/ParametrosEstacao.h"
#include "tests/support/DanfeTeste.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/NotaNFe55Teste.h"
#include "tests/support/PdfTools.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using namespace tulvar::nfe;
using tulvar::test::CasoDanfe;

namespace {
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// The subject header: plain ASCII as it is, other text as one encoded word.
QByteArray Assunto(const QString& t) {
    // Control characters and everything from 0x7f up force the encoded form. "NF-e da Loja Teste"
    // stays as it is, while the "º" of "Sua nota nº 1" turns the whole subject into base64. The
    // closing line break makes the comparison cover the end of the header too.
    bool ascii = true;
    for (QChar ch : t)
        ascii = ascii && ch.unicode() >= 0x20 && ch.unicode() < 0x7f;
    return "Subject: " + (ascii ? t.toUtf8() : "=?UTF-8?B?" + t.toUtf8().toBase64() + "?=") + "\r\n";
}
} // namespace

// Each test starts a fake server, stores a note and settings that point to its port, scripts the
// expected boxes, sends, and then reads back what the server received. The scripts have to be in
// place before the send, because the questions come up during it.
class TstEmailNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;
    QTemporaryDir pasta;
    ConfigSaidasNFe cfg;

    // Note 1 authorised in the database, to a customer with `email`; the settings row with the
    // fake server's account and the two "permite alterar" flags.
    ConfigEmailNFe Prepara(int porta, const QString& email, const QString& assunto = S("N"),
                           const QString& mensagem = S("N"), int ssl = 1) {
        test::CenarioNFe55 s;
        s.numero = 1;
        s.cliente = {{S("email"), email}};
        // The stored file name differs on purpose from the attachment name: enviaComAnexos expects
        // names built from the access key, not "x-nfe.xml".
        s.nota = {{S("nome_arquivo"), S("x-nfe.xml")},
                  {S("arquivo_transmitido"), QString::fromUtf8(test::XmlDanfeTeste(CasoDanfe::Vista))}};
        // With the default "N" in both flags no question about subject or body is due, leaving
        // just the recipient's. The line feed in the body shows later how line breaks are turned
        // into HTML.
        s.parametros = {{S("email_host"), S("127.0.0.1")},
                        {S("email_port"), porta},
                        {S("email_user"), S("loja@teste.com.br")},
                        {S("email_pass"), S("s3gr3do")},
                        {S("email_SSL"), ssl},
                        {S("email_assunto"), S("NF-e da Loja Teste")},
                        {S("email_mensagem"), S("Segue a nota fiscal.\nObrigado!")},
                        {S("email_permitealterar_assunto"), assunto},
                        {S("email_permitealterar_mensagem"), mensagem}};
        test::GravaNotaNFe55(*c, s);
        TParametros p;
        // The settings are read back from the table rather than built by hand, so the mapping done
        // by ConfigEmailNFeDe is part of what is tested.
        p.setSQL(S("select * from parametros_nota where estacao = 1 and loja = 1"));
        p.open(*c);
        TConfigEmail inst;
        // With `email_SSL` 1 the session with the fake server is plain, so the login has to be
        // allowed without encryption. tlsERecusa turns this off for its TLS session.
        inst.permiteLoginSemCriptografia = true;
        return ConfigEmailNFeDe(p, inst);
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        cfg = {};
        // The NF-e folder lies inside the temporary directory, which lives as long as the test
        // object; the database, by contrast, is new for each test.
        cfg.pathNFe = pasta.filePath(S("NFe"));
    }
    void cleanup() { tdb.reset(); }

    // On demand with the settings' subject and body: the prefilled recipient, the message from
    // the account with both attachments, the PDF being the note's DANFE.
    void enviaComAnexos() {
        // The server comes first because its port goes into the settings row that Prepara writes.
        test::FakeSmtpServer srv;
        const ConfigEmailNFe e = Prepara(srv.porta(), S("maria@cliente.com.br"));
        test::ScriptedPrompts p;
        // The third argument is the text the question opens with, the fourth the answer. Here the
        // customer's address is offered and accepted unchanged.
        p.expectInput(S("Enviar Email"), S("Email de destino"), S("maria@cliente.com.br"),
                      S("maria@cliente.com.br"));
        QVERIFY(EnviarNfePorEmail(*c, {1, 1}, cfg, e));
        CONFERE(p);
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].usuario, S("loja@teste.com.br"));
        QCOMPARE(s[0].senha, S("s3gr3do"));
        QCOMPARE(s[0].destinatarios, QStringList{S("maria@cliente.com.br")});
        const QByteArray cab = test::CabecalhoRecebido(s[0].dados);
        QVERIFY(cab.contains(Assunto(S("NF-e da Loja Teste"))));
        QVERIFY(cab.contains("From: \"Loja Teste\" <loja@teste.com.br>"));
        const auto partes = test::PartesRecebidas(s[0].dados);
        // Body, PDF and XML, in this order; the indexes below depend on it.
        QCOMPARE(partes.size(), 3);
        // The line feed of the settings' text arrives as a <br>, since the body is sent as HTML.
        QCOMPARE(test::CorpoParteRecebida(partes[0]), QByteArray("Segue a nota fiscal.<br>Obrigado!"));
        const QString chave = fiscal::ChaveDe(test::NotaDanfeTeste(CasoDanfe::Vista));
        QVERIFY(partes[1].contains((chave + S("-nfe.pdf")).toUtf8()));
        // The PDF reader takes a path, so the decoded attachment is written out first. Finding the
        // formatted key on its first page proves that the PDF belongs to this note and is not just
        // any PDF under the right name.
        const QString pdf = pasta.filePath(S("anexo.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(test::CorpoParteRecebida(partes[1]));
        f.close();
        QVERIFY(test::pdfPages(pdf).first().contains(ChaveFormatada(chave)));
        QVERIFY(partes[2].contains((chave + S("-nfe.xml")).toUtf8()));
        // The XML must arrive byte for byte as stored in `arquivo_transmitido`; a rewritten or
        // reformatted document would no longer be the one that was authorised.
        QCOMPARE(test::CorpoParteRecebida(partes[2]), test::XmlDanfeTeste(CasoDanfe::Vista));
    }

    // Which questions the settings allow; a cancelled one falls back to the settings' text.
    void perguntas_data() {
        QTest::addColumn<QString>("alteraAssunto");
        QTest::addColumn<QString>("alteraMensagem");
        // The list holds one entry per question that is really asked, so "so a mensagem" has its
        // body text in first place, not second.
        QTest::addColumn<QStringList>("respostas"); // subject, body ("" = cancelled)
        QTest::addColumn<QString>("assunto");
        QTest::addColumn<QByteArray>("corpo");
        QTest::newRow("so o assunto")
            << S("S") << S("N") << QStringList{S("Sua nota nº 1")} << S("Sua nota nº 1")
            << QByteArray("Segue a nota fiscal.<br>Obrigado!");
        // The typed text is escaped for HTML: "&" is received as "&amp;", while the accented
        // letters stay as UTF-8.
        QTest::newRow("so a mensagem") << S("N") << S("S") << QStringList{S("Olá & até")}
                                       << S("NF-e da Loja Teste") << QByteArray("Olá &amp; até");
        // Null strings become Cancel in the test. Both texts then come from the settings, and the
        // message is still sent.
        QTest::newRow("ambos cancelados")
            << S("S") << S("S") << QStringList{QString(), QString()} << S("NF-e da Loja Teste")
            << QByteArray("Segue a nota fiscal.<br>Obrigado!");
    }
    void perguntas() {
        QFETCH(QString, alteraAssunto);
        QFETCH(QString, alteraMensagem);
        QFETCH(QStringList, respostas);
        QFETCH(QString, assunto);
        QFETCH(QByteArray, corpo);
        test::FakeSmtpServer srv;
        const ConfigEmailNFe e =
            Prepara(srv.porta(), S("maria@cliente.com.br"), alteraAssunto, alteraMensagem);
        test::ScriptedPrompts p;
        // The answer differs from the address offered, which shows that the typed recipient wins
        // over the customer's.
        p.expectInput(S("Enviar Email"), S("Email de destino"), S("maria@cliente.com.br"),
                      S("outra@cliente.com.br"));
        int i = 0;
        // Takes the next answer each time it is called, so the calls below have to follow the
        // order of the questions: subject, then body. An empty answer is turned into no value,
        // which stands for Cancel.
        const auto resposta = [&] {
            const QString r = respostas.value(i++);
            return r.isEmpty() ? std::nullopt : std::optional<QString>(r);
        };
        // The question opens empty, not with the settings' text, as the third argument says.
        if (alteraAssunto == S("S"))
            p.expectInput(S("Enviar Email"), S("Assunto do Email"), QString(), resposta());
        if (alteraMensagem == S("S"))
            p.expectInput(S("Enviar Email"), S("Mensagem do Email"), QString(), resposta());
        QVERIFY(EnviarNfePorEmail(*c, {1, 1}, cfg, e));
        CONFERE(p);
        const auto s = srv.sessoes(1);
        // The single recipient is the typed address; the customer's own must not be added to it.
        QCOMPARE(s[0].destinatarios, QStringList{S("outra@cliente.com.br")});
        QVERIFY(test::CabecalhoRecebido(s[0].dados).contains(Assunto(assunto)));
        QCOMPARE(test::CorpoParteRecebida(test::PartesRecebidas(s[0].dados)[0]), corpo);
    }

    // The recipient's rules: the automatic e-mail is silent for a short address and asks with
    // the address for a longer one; a typed text without "@" is refused; Cancel sends nothing.
    void destinatario_data() {
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<QString>("doCliente");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<QString>("digitado"); // "" = Cancel
        QTest::addColumn<QString>("alerta");
        QTest::addColumn<bool>("enviado");
        // The limit of the automatic e-mail lies between four and five characters: "a@b" (3) and
        // "ab@c" (4) end without a question, "ab@cd" (5) is asked about and sent.
        QTest::newRow("automatico curto") << true << S("a@b") << false << QString() << QString() << false;
        QTest::newRow("automatico 4") << true << S("ab@c") << false << QString() << QString() << false;
        QTest::newRow("automatico vazio") << true << QString() << false << QString() << QString() << false;
        QTest::newRow("automatico longo") << true << S("ab@cd") << true << S("ab@cd") << QString() << true;
        QTest::newRow("sem arroba") << false << S("maria") << true << S("maria") << MensagemEmailInvalido()
                                    << false;
        // Three blanks and not an empty text, because an empty `digitado` means Cancel in this
        // table. Blanks count as a typed answer and get the alert.
        QTest::newRow("em branco") << false << QString() << true << S("   ") << MensagemEmailInvalido()
                                   << false;
        QTest::newRow("cancelado") << false << S("maria@x.com") << true << QString() << QString() << false;
        // The same three characters that silence the automatic e-mail are accepted on demand: the
        // length rule does not apply there.
        QTest::newRow("sob pedido curto") << false << S("a@b") << true << S("a@b") << QString() << true;
    }
    void destinatario() {
        QFETCH(bool, automatico);
        QFETCH(QString, doCliente);
        QFETCH(bool, pergunta);
        QFETCH(QString, digitado);
        QFETCH(QString, alerta);
        QFETCH(bool, enviado);
        test::FakeSmtpServer srv;
        const ConfigEmailNFe e = Prepara(srv.porta(), doCliente);
        test::ScriptedPrompts p;
        // The question is scripted only where it is due, so the automatic cases with a short
        // address run with an empty script and a false result.
        if (pergunta)
            p.expectInput(S("Enviar Email"), S("Email de destino"), doCliente,
                          digitado.isEmpty() ? std::nullopt : std::optional<QString>(digitado));
        if (!alerta.isEmpty())
            p.expect(alerta);
        // Both entry points take the same arguments; EnviarNfePorEmail2 is the one under the
        // automatic rules.
        const bool r =
            automatico ? EnviarNfePorEmail2(*c, {1, 1}, cfg, e) : EnviarNfePorEmail(*c, {1, 1}, cfg, e);
        QCOMPARE(r, enviado);
        CONFERE(p);
        // Counts the sessions at the server, so a refused or cancelled send has to stop before
        // connecting, not merely return false.
        QCOMPARE(srv.sessoes(enviado ? 1 : 0).size(), enviado ? 1 : 0);
    }

    // No authorised document: the message, no question and nothing sent.
    void semDocumento() {
        test::FakeSmtpServer srv;
        const ConfigEmailNFe e = Prepara(srv.porta(), S("maria@cliente.com.br"));
        // Prepara stores an authorised document, so it is removed afterwards; the customer's
        // address and the account stay valid, which leaves the missing document as the sole reason
        // to stop.
        c->exec(S("update nota1 set arquivo_transmitido = null"));
        // Here the automatic e-mail is not silent: unlike a short address, a missing document
        // gives the same box by both ways.
        for (bool automatico : {false, true}) {
            test::ScriptedPrompts p;
            p.expect(MensagemSelecioneNota());
            QVERIFY(!(automatico ? EnviarNfePorEmail2(*c, {1, 1}, cfg, e)
                                 : EnviarNfePorEmail(*c, {1, 1}, cfg, e)));
            CONFERE(p);
        }
        // Checked once, after both attempts, so neither of them may have reached the server.
        QCOMPARE(srv.sessoes().size(), 0);
    }

    // `email_SSL` 0: TLS from the first byte; a refused login is reported with the server's reason.
    void tlsERecusa() {
        // Declared before the server, so the folder with the certificates outlives it.
        QTemporaryDir dir;
        test::FakeSmtpServer::Opcoes o;
        o.tlsImplicito = true;
        o.certificados = test::CertificadosTeste::cria(dir.path());
        test::FakeSmtpServer srv(o);
        ConfigEmailNFe e = Prepara(srv.porta(), S("maria@cliente.com.br"), S("N"), S("N"), 0);
        // The test certificate is accepted because its issuer is handed over here. With the plain
        // login forbidden on the next line, the send can succeed only over an encrypted session.
        e.certificadosConfiaveis = o.certificados.ca;
        e.permiteLoginSemCriptografia = false;
        {
            // The inner block ends this script before the second part sets up its own.
            test::ScriptedPrompts p;
            p.expectInput(S("Enviar Email"), S("Email de destino"), S("maria@cliente.com.br"),
                          S("maria@cliente.com.br"));
            QVERIFY(EnviarNfePorEmail(*c, {1, 1}, cfg, e));
            CONFERE(p);
            const auto s = srv.sessoes(1);
            QCOMPARE(s.size(), 1);
            // Read from the server's side: the login itself arrived under TLS, not just some later
            // part of the session.
            QVERIFY(s[0].loginCifrado);
        }
        test::FakeSmtpServer::Opcoes r;
        r.recusaLogin = true;
        // A second server, plain and refusing the login, so that the failure comes from the
        // refusal and not from the certificates.
        test::FakeSmtpServer recusa(r);
        // Note and customer are already stored, so just the settings row is changed: the new port,
        // and `email_SSL` back to 1 for a plain session.
        c->exec(S("update parametros_nota set email_port = :p, email_SSL = 1"), {{S("p"), recusa.porta()}});
        TParametros par;
        // The row is read again after the update; the earlier `e` still holds the first server's
        // port.
        par.setSQL(S("select * from parametros_nota where estacao = 1 and loja = 1"));
        par.open(*c);
        TConfigEmail inst;
        inst.permiteLoginSemCriptografia = true;
        test::ScriptedPrompts p;
        p.expectInput(S("Enviar Email"), S("Email de destino"), S("maria@cliente.com.br"),
                      S("maria@cliente.com.br"));
        try {
            EnviarNfePorEmail(*c, {1, 1}, cfg, ConfigEmailNFeDe(par, inst));
            // The failure has to arrive as an exception; a plain return, whatever its value, ends
            // here.
            QFAIL("a refused login was reported as sent");
        } catch (const Failure& f) {
            QVERIFY2(f.message().startsWith(S("Erro no envio do email: ")), qPrintable(f.message()));
            // The message must be longer than its fixed prefix, so that some reason follows it.
            // The wording is left open.
            QVERIFY(f.message().size() > S("Erro no envio do email: ").size());
        }
        // Placed after the catch so that the recipient's question is checked although the send
        // failed.
        CONFERE(p);
    }
};

QTEST_MAIN(TstEmailNFe)
#include "tst_emailnfe.moc"
