// The main window's mail sending: the account, the default-account question, the compose dialog
// and the send job, against a fake SMTP server on 127.0.0.1.

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "shell/ContaEmail.h"
#include "shell/UFrmEnviarEmail.h"
#include "shell/uFrmMenu.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using test::FakeSmtpServer;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

// Both account tests hand this text to expect(), so its wording, accents and the space before the
// question mark have to stay the same as what the main window asks.
const QString kPergunta = QStringLiteral(
    "Conta de Email não configurada nos parametros do sistema. Deseja utilizar conta padrão do sistema ?");

} // namespace

// init() gives each test a new database, a new folder and a fixed clock. A test then writes the
// station's account with contaEstacao() and, where needed, the installation's Email.ini with
// configInstalacao(), sets up the scripted prompts, opens the window with abre() and calls
// EnviaEmail(). The send runs as a job, so results are awaited through aguarda() or QTRY_VERIFY
// before the fake server's sessions are read.
class TstEnviaEmail : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, which owns the connection; init() points it at the new database before
    // each test.
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;

    // Leaves exactly one account row, for station 1 and store 1, which matches the ESTACAO set in
    // init(). The password is stored as passed: a test that wants the protected form calls
    // ProtegeSegredo() itself, while the plain "x" of other tests is accepted as well.
    void contaEstacao(const QString& host, int porta, const QString& senha) {
        c->exec(QStringLiteral("delete from parametros_nota"));
        // The protected form needs more room than the 32 characters of older databases: the
        // upgrade widens the column.
        QCOMPARE(
            c->exec(QStringLiteral("select character_maximum_length from information_schema.columns "
                                   "where table_name = 'parametros_nota' and column_name = 'email_pass'"))
                .text(0, 0),
            QStringLiteral("250"));
        // email_ssl is 1 here although the fake server is logged into without encryption. A test
        // that expects delivery therefore also writes permite_login_sem_criptografia = S; case 4
        // of failuresShowTheirMessage leaves it out and gets the authentication error.
        c->exec(QStringLiteral(
                    "insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_cnpj, "
                    "email_host, email_port, email_user, email_pass, email_ssl) "
                    "values (1, 1, 'Ótica Central', '11222333000181', :h, :p, 'loja@example.com', :s, 1)"),
                {{QStringLiteral("h"), host}, {QStringLiteral("p"), porta}, {QStringLiteral("s"), senha}});
    }
    // Writes the keys into section Email of Email.ini in the same folder that abre() passes to the
    // window. Call it before the send, so that the job finds the values.
    void configInstalacao(std::initializer_list<std::pair<const char*, QString>> valores) {
        IniFile ini(QDir(pasta->path()).filePath(QStringLiteral("Email.ini")));
        for (const auto& [k, v] : valores)
            ini.setValue(QStringLiteral("Email"), QLatin1String(k), v);
        ini.save();
    }
    // The window normally deletes itself when closed. That is switched off here because the
    // unique_ptr owns it, and a close followed by the end of the test would otherwise delete it
    // twice.
    std::unique_ptr<TFrmMenu> abre() {
        auto f = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta->path(), {QStringLiteral("tulvar")}});
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
    }
    // Waits until the send job's box has been shown.
    static bool aguarda(const ScriptedPrompts& p, int n) {
        // n counts the boxes shown since the prompts object was created, not just the success box:
        // a test that first answers the account question waits for 2. qWaitFor keeps the event
        // loop running while it polls, which the job needs to report back, and gives up after 20
        // seconds.
        return QTest::qWaitFor([&] { return p.shown().size() >= n; }, 20000);
    }

private Q_SLOTS:
    // QTest calls this before every test function and every data row. The environment variables
    // outlive a test, so they are set again each time to point into the new folder, which must
    // exist before its paths are taken.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta->filePath(QStringLiteral("environment"))));
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta->filePath(QStringLiteral("chave"))));
        qputenv("ESTACAO", "1");
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0))); // a Thursday: no update check
    }
    // Runs after a failed test too. The window, a local of the test function, is destroyed by
    // then, so nothing still uses the connection when tdb goes.
    void cleanup() {
        Clock::release();
        pasta.reset();
        tdb.reset();
    }

    // Follows one message from the settings row to the server: 300 recipients, a name and a
    // subject with accents, an HTML body and one attachment. The recipients must reach the server
    // as envelope addresses without appearing in the message itself.
    void stationAccountSendsOneMessageToBlindCopies() {
        FakeSmtpServer srv;
        // The password is kept protected; the server receives it in clear.
        contaEstacao(QStringLiteral("127.0.0.1"), srv.porta(), ProtegeSegredo(QStringLiteral("s3gr3do")));
        configInstalacao({{"permite_login_sem_criptografia", QStringLiteral("S")}});
        QFile pdf(pasta->filePath(QStringLiteral("orçamento 12.pdf")));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        // The space after \x02 ends the hex escape. Written as "\x02fim", the f would be read as a
        // hex digit and the bytes would change.
        pdf.write("%PDF-1.4\n\x01\x02 fim");
        pdf.close();
        // cliente0 to cliente299; the order matters, as the server's list is compared with this
        // one as a whole.
        QStringList destinatarios;
        for (int i = 0; i < 300; ++i)
            destinatarios << QStringLiteral("cliente%1@example.com").arg(i);

        // Created before the window, so that a box raised while the window is being built also
        // goes to the script.
        ScriptedPrompts prompts;
        auto f = abre();
        prompts.expect(QStringLiteral("Email enviado com sucesso!"));
        // Stays empty until the callback runs, which keeps "not called yet" apart from "called
        // with false".
        std::optional<bool> resultado;
        // The closing semicolon and the two empty file names are deliberate: neither may turn into
        // a recipient or an attachment. false skips the compose dialog, and customer 0 stands
        // beside an address list that is already filled.
        f->EnviaEmail(
            destinatarios.join(QLatin1Char(';')) + QStringLiteral(";"), QStringLiteral("Promoção de março"),
            false, 0, QStringList{QString(), pdf.fileName(), QString()},
            QStringLiteral("<p>Confiram</p>\n<b>Nossas Promoções</b>"), [&](bool ok) { resultado = ok; });
        QVERIFY(aguarda(prompts, 1));
        CONFERE(prompts);
        // The box having been shown does not prove that the callback has run, so this polls
        // instead of testing once.
        QTRY_VERIFY(resultado.has_value());
        QVERIFY(*resultado);

        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].usuario, QStringLiteral("loja@example.com"));
        QCOMPARE(s[0].senha, QStringLiteral("s3gr3do"));
        QCOMPARE(s[0].remetente, QStringLiteral("loja@example.com"));
        QCOMPARE(s[0].destinatarios, destinatarios);
        // The sender's name comes from emitente_nomefantasia and, having an accent, is sent as a
        // base64 encoded word.
        const QByteArray cab = test::CabecalhoRecebido(s[0].dados);
        QVERIFY(
            cab.contains(QByteArray("From: =?UTF-8?B?" + QStringLiteral("Ótica Central").toUtf8().toBase64() +
                                    "?= <loja@example.com>\r\n")));
        // The leading line break ties each match to the start of a header line, so a name that
        // merely ends in "To:" would not count.
        QVERIFY(!cab.contains("\r\nTo:") && !cab.contains("\r\nCc:") && !cab.contains("\r\nBcc:"));
        QVERIFY(!s[0].dados.contains("cliente1@example.com"));
        QVERIFY(cab.contains("Content-Type: multipart/mixed; charset=UTF-8;"));
        const auto partes = test::PartesRecebidas(s[0].dados);
        QCOMPARE(partes.size(), 2); // the empty entries were skipped
        QVERIFY(partes[0].startsWith("Content-Type: text/html; charset=UTF-8\r\n"));
        QCOMPARE(test::CorpoParteRecebida(partes[0]),
                 QStringLiteral("<p>Confiram</p>\n<b>Nossas Promoções</b>").toUtf8());
        // Even a .pdf is expected with this content type; its real name travels in the encoded
        // file name below.
        QVERIFY(partes[1].startsWith("Content-Type: application/x-zip-compressed; name="));
        QVERIFY(
            partes[1].contains(QByteArray("Content-Disposition: attachment; filename=\"=?UTF-8?B?" +
                                          QStringLiteral("orçamento 12.pdf").toUtf8().toBase64() + "?=\"")));
        // After decoding, the line break and the control bytes must come back unchanged, which
        // shows the file was not handled as text.
        QCOMPARE(test::CorpoParteRecebida(partes[1]), QByteArray("%PDF-1.4\n\x01\x02 fim"));
    }

    // Two spaces count as no host. Answering No calls the callback with false before EnviaEmail()
    // returns, which is why the result is compared without waiting.
    void blankHostAsksAndNoSendsNothing() {
        FakeSmtpServer srv;
        contaEstacao(QStringLiteral("  "), srv.porta(), QStringLiteral("x"));
        ScriptedPrompts prompts;
        auto f = abre();
        prompts.expect(kPergunta, PromptAnswer::No);
        std::optional<bool> resultado;
        f->EnviaEmail(QStringLiteral("a@x.com"), QStringLiteral("Assunto"), false, 0, QStringList(),
                      QStringLiteral("m"), [&](bool ok) { resultado = ok; });
        QVERIFY(prompts.verify());
        QCOMPARE(resultado, std::optional<bool>(false));
        // Gives a job started by mistake time to reach the server; checking at once would pass
        // even then.
        QTest::qWait(200);
        QVERIFY(srv.sessoes().isEmpty());
        QVERIFY(f->isVisible());
    }

    void defaultAccountOfTheInstallation() {
        // Delivered values: port 26, plain, sender "Tulvar".
        const TConfigEmail entregue = CarregaConfigEmail(pasta->path());
        // Read while the new folder has no Email.ini yet, so these are the values used when the
        // file is absent. They must be checked before configInstalacao() below.
        QCOMPARE(entregue.padrao.porta, 26);
        QCOMPARE(entregue.padrao.ssl, 1);
        QCOMPARE(entregue.padrao.nome, QStringLiteral("Tulvar"));
        QVERIFY(!entregue.permiteLoginSemCriptografia);

        FakeSmtpServer srv;
        contaEstacao(QString(), 0, QString());
        configInstalacao({{"email_padrao_host", QStringLiteral("127.0.0.1")},
                          {"email_padrao_port", QString::number(srv.porta())},
                          {"email_padrao_user", QStringLiteral("padrao@example.com")},
                          {"email_padrao_pass", ProtegeSegredo(QStringLiteral("padrao!"))},
                          {"permite_login_sem_criptografia", QStringLiteral("S")}});
        ScriptedPrompts prompts;
        auto f = abre();
        // The contact form is open: its typed name is the sender's.
        auto* nome = new QLineEdit(f.get());
        // The field is recognised by its object name among the window's children. Without it the
        // sender would not become "Maria".
        nome->setObjectName(QStringLiteral("nome"));
        nome->setText(QStringLiteral("Maria"));
        nome->show();
        prompts.expect(kPergunta, PromptAnswer::Yes).expect(QStringLiteral("Email enviado com sucesso!"));
        f->EnviaEmail(QStringLiteral("suporte@example.com"), QStringLiteral("Dúvida - Tulvar"),
                      QStringLiteral("<p>oi</p>"));
        // Two boxes: the account question, then the success message.
        QVERIFY(aguarda(prompts, 2));
        CONFERE(prompts);
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].usuario, QStringLiteral("padrao@example.com"));
        QCOMPARE(s[0].senha, QStringLiteral("padrao!"));
        QVERIFY(!s[0].loginCifrado);
        // A plain ASCII name is written in quotes, unlike the encoded "Ótica Central" of the first
        // test.
        QVERIFY(test::CabecalhoRecebido(s[0].dados).contains("From: \"Maria\" <padrao@example.com>\r\n"));
        QCOMPARE(test::PartesRecebidas(s[0].dados).size(), 1); // no attachment: the message only
    }

    // The prefixes show which step reports a failure: no connection and a forbidden clear login
    // count as authentication, while a login or recipient refused by the server counts as sending.
    // The space before the colon in the sending text is part of the message.
    void failuresShowTheirMessage_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("prefixo");
        QTest::newRow("attachment missing") << 0 << QStringLiteral("Erro no anexar arquivos: ");
        QTest::newRow("server down") << 1 << QStringLiteral("Erro na autenticação de usuário: ");
        QTest::newRow("login refused") << 2 << QStringLiteral("Erro no envio do email : ");
        QTest::newRow("recipient refused") << 3 << QStringLiteral("Erro no envio do email : ");
        QTest::newRow("clear login not allowed") << 4 << QStringLiteral("Erro na autenticação de usuário: ");
    }
    void failuresShowTheirMessage() {
        QFETCH(int, caso);
        QFETCH(QString, prefixo);
        FakeSmtpServer::Opcoes o;
        o.recusaLogin = caso == 2;
        o.recusaDestinatario = caso == 3 ? QStringLiteral("b@y.com") : QString();
        auto srv = std::make_unique<FakeSmtpServer>(o);
        contaEstacao(QStringLiteral("127.0.0.1"), srv->porta(), QStringLiteral("segredo-claro"));
        if (caso != 4)
            configInstalacao({{"permite_login_sem_criptografia", QStringLiteral("S")}});
        // The server goes away after its port was written into the account, leaving a port where
        // nothing listens any more.
        if (caso == 1)
            srv.reset();
        ScriptedPrompts prompts;
        auto f = abre();
        prompts.expectContaining(prefixo);
        // A window that a successful send would enable again stays disabled after a failure.
        QWidget promocao;
        promocao.setObjectName(QStringLiteral("FrmEnviaPromocaoEmail"));
        auto* botao = new QPushButton(&promocao);
        botao->setObjectName(QStringLiteral("BtnEnviar"));
        botao->setEnabled(false);
        std::optional<bool> resultado;
        // Case 0 attaches a file that does not exist; the other rows pass one empty name, which is
        // skipped.
        f->EnviaEmail(QStringLiteral("a@x.com;b@y.com"), QStringLiteral("Assunto"), false, 0,
                      QStringList{caso == 0 ? pasta->filePath(QStringLiteral("nao-existe.zip")) : QString()},
                      QStringLiteral("m"), [&](bool ok) { resultado = ok; });
        QVERIFY(aguarda(prompts, 1));
        CONFERE(prompts);
        QVERIFY(prompts.shown()[0].text.startsWith(prefixo));
        // The stored password must not leak into the text the user sees.
        QVERIFY(!prompts.shown()[0].text.contains(QStringLiteral("segredo-claro")));
        QTRY_VERIFY(resultado.has_value());
        QVERIFY(!*resultado);
        QVERIFY(!botao->isEnabled());
        // Case 1 has no server left to ask. In the other cases a session may have been opened, but
        // none may have been completed.
        if (srv)
            for (const auto& s : srv->sessoes(caso == 0 ? 0 : 1))
                QVERIFY(!s.concluida);
    }

    // The two windows have no parent, so the main window has to find them among the application's
    // top-level widgets by object name, and the buttons inside them by theirs.
    void successEnablesTheMailingButtonsAgain() {
        FakeSmtpServer srv;
        contaEstacao(QStringLiteral("127.0.0.1"), srv.porta(), QStringLiteral("x"));
        configInstalacao({{"permite_login_sem_criptografia", QStringLiteral("S")}});
        ScriptedPrompts prompts;
        auto f = abre();
        QWidget promocao, sat;
        promocao.setObjectName(QStringLiteral("FrmEnviaPromocaoEmail"));
        sat.setObjectName(QStringLiteral("FrmEnviaXmlsSat"));
        auto* b1 = new QPushButton(&promocao);
        b1->setObjectName(QStringLiteral("BtnEnviar"));
        auto* b2 = new QPushButton(&sat);
        b2->setObjectName(QStringLiteral("Confirmar"));
        b1->setEnabled(false);
        b2->setEnabled(false);
        prompts.expect(QStringLiteral("Email enviado com sucesso!"));
        f->EnviaEmail(QStringLiteral("a@x.com"), QStringLiteral("Assunto"), QStringLiteral("m"));
        QVERIFY(aguarda(prompts, 1));
        // The buttons may be enabled after the box was shown, hence the polling.
        QTRY_VERIFY(b1->isEnabled() && b2->isEnabled());
    }

    // With true and an empty address, EnviaEmail() opens the modal dialog and blocks until it
    // closes. The test therefore queues a zero timer first; it fires inside the dialog's own event
    // loop and plays the user.
    void composeDialogTakesTheCustomersAddress() {
        FakeSmtpServer srv;
        contaEstacao(QStringLiteral("127.0.0.1"), srv.porta(), QStringLiteral("x"));
        configInstalacao({{"permite_login_sem_criptografia", QStringLiteral("S")}});
        const int comEmail = int(test::InsereCliente(
            *c, QStringLiteral("Ana"), {{QStringLiteral("email"), QStringLiteral("ana@example.com")}}));
        const int semEmail = int(test::InsereCliente(*c, QStringLiteral("Bia")));
        ScriptedPrompts prompts;
        auto f = abre();
        QString visto;
        // The customer without an address: the field stays empty; the user types one and sends.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmEnviarEmail*>(QApplication::activeModalWidget());
            QVERIFY(d);
            // The added bar tells an empty field ("|") from a timer that never ran (an empty
            // string).
            visto = d->email_destinatario->text() + QLatin1Char('|');
            d->email_destinatario->setText(QStringLiteral("digitado@example.com"));
            d->assunto->setText(QStringLiteral("Orçamento revisto"));
            d->enviar->click();
        });
        prompts.expect(QStringLiteral("Email enviado com sucesso!"));
        f->EnviaEmail(QString(), QStringLiteral("Orçamento"), true, semEmail, QString(),
                      QStringLiteral("corpo"));
        QVERIFY(aguarda(prompts, 1));
        QCOMPARE(visto, QStringLiteral("|"));
        QCOMPARE(srv.sessoes(1).size(), 1);
        // The address and subject come from the dialog's fields, not from the arguments of the
        // call.
        QCOMPARE(srv.sessoes(1)[0].destinatarios, QStringList{QStringLiteral("digitado@example.com")});
        QVERIFY(test::CabecalhoRecebido(srv.sessoes(1)[0].dados)
                    .contains(QByteArray("Subject: =?UTF-8?B?" +
                                         QStringLiteral("Orçamento revisto").toUtf8().toBase64())));

        // The customer with an address, the dialog cancelled: Esc, "No" keeps it open with the
        // texts, Esc again and "Yes" closes it; nothing is sent and the promotion button is enabled.
        QWidget promocao;
        promocao.setObjectName(QStringLiteral("FrmEnviaPromocaoEmail"));
        auto* botao = new QPushButton(&promocao);
        botao->setObjectName(QStringLiteral("BtnEnviar"));
        // Cancelling reports false yet enables the button, unlike a failed send, which leaves it
        // disabled.
        botao->setEnabled(false);
        prompts.expect(QStringLiteral("Deseja cancelar o envio?"), PromptAnswer::No)
            .expect(QStringLiteral("Deseja cancelar o envio?"), PromptAnswer::Yes);
        bool aberto = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmEnviarEmail*>(QApplication::activeModalWidget());
            QVERIFY(d);
            visto = d->email_destinatario->text();
            QTest::keyClick(d, Qt::Key_Escape);
            // Taken between the two Esc keys, since the second one closes the dialog. It is true
            // when No kept both the dialog and its subject.
            aberto = d->isVisible() && d->assunto->text() == QStringLiteral("Orçamento");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        std::optional<bool> resultado;
        f->EnviaEmail(QString(), QStringLiteral("Orçamento"), true, comEmail, QStringList(),
                      QStringLiteral("corpo"), [&](bool ok) { resultado = ok; });
        QCOMPARE(visto, QStringLiteral("ana@example.com"));
        QVERIFY(aberto);
        QCOMPARE(resultado, std::optional<bool>(false));
        QVERIFY(botao->isEnabled());
        CONFERE(prompts);
        QTest::qWait(200);
        // The one session is from the first half of this test; the cancelled dialog added none.
        QCOMPARE(srv.sessoes().size(), 1);
    }

    // Tests the dialog alone, without the main window. Enter leads from address to subject to
    // message to the send button.
    void composeDialogKeys() {
        ScriptedPrompts prompts;
        TFrmEnviarEmail d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.windowTitle(), QStringLiteral("Enviar Email"));
        // Focus arrives through window system events after show(), so it is polled; the key
        // presses below depend on it.
        QTRY_VERIFY(d.email_destinatario->hasFocus());
        QTest::keyClick(d.email_destinatario, Qt::Key_Return);
        QVERIFY(d.assunto->hasFocus());
        QTest::keyClick(d.assunto, Qt::Key_Return);
        QVERIFY(d.menssagem->hasFocus());
        QTest::keyClick(d.menssagem, Qt::Key_Return);
        QVERIFY(d.menssagem->toPlainText().isEmpty()); // Enter moves on here too
        QVERIFY(d.enviar->hasFocus());
        d.enviar->click();
        // confirmar is what remains after the dialog has closed to say that it was sent and not
        // cancelled.
        QVERIFY(d.confirmar);
        QVERIFY(!d.isVisible());
        QVERIFY(prompts.verify()); // "Enviar" asks nothing
    }
};

// Supplies main() with a QApplication. The moc file is included below because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_MAIN(TstEnviaEmail)
#include "tst_enviaemail.moc"
