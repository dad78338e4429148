// The promotion mailing: its recipients, its window, and one mail to every customer as blind
// copies through the main window's mail sending.

#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "shell/uFrmEnviaPromocaoporEmail.h"
#include "shell/uFrmMenu.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tulvar;
using test::ScriptedPrompts;

class TstPromocaoEmail : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Points into tdb, so it holds good only from init until cleanup resets the database.
    db::Connection* c = nullptr;
    std::unique_ptr<QTemporaryDir> pasta;

    // Address and birth date come in as QVariant so that a test can pass QVariant() for a missing
    // value as well as an empty string; recipients tells the two apart.
    void cliente(const QString& nome, const QVariant& email, const QVariant& nascimento) {
        test::InsereCliente(*c, nome,
                            {{QStringLiteral("email"), email}, {QStringLiteral("nascimento"), nascimento}});
    }

private Q_SLOTS:
    // The order matters: c is taken from the database just made, and the environment path needs
    // the folder to exist. The clock is global, so the fixed 5 March 2026 lasts until cleanup
    // releases it.
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        pasta = std::make_unique<QTemporaryDir>();
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta->filePath(QStringLiteral("environment"))));
        // The same station number as the parametros_nota row that windowSendsOneMail inserts.
        qputenv("ESTACAO", "1");
        c->exec(QStringLiteral("delete from agenda"));
        // The tests compare exact recipient lists, so customers the database came with would break
        // them.
        c->exec(QStringLiteral("delete from clientes"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
    }
    void cleanup() {
        Clock::release();
        pasta.reset();
        tdb.reset();
    }

    // The result has three outcomes: a list joined with semicolons, an empty string when customers
    // are found but lack addresses, and no value when no customer is found.
    void recipients() {
        cliente(QStringLiteral("A"), QStringLiteral("a@x.com"), QDate(1990, 3, 1));
        cliente(QStringLiteral("B"), QStringLiteral(""), QDate(1991, 3, 2));        // empty: skipped
        cliente(QStringLiteral("C"), QStringLiteral(" "), QDate(1992, 3, 3));       // one blank: left out
        cliente(QStringLiteral("D"), QStringLiteral("a@x.com"), QDate(1980, 7, 4)); // same address: kept
        cliente(QStringLiteral("E"), QStringLiteral("e@x.com"), QVariant());        // no birth date
        cliente(QStringLiteral("F"), QVariant(), QDate(1970, 3, 9));                // no address
        // With false the month does not narrow the list: A, D and E come back although the month
        // given is 0.
        const auto todos = DestinatariosPromocao(*c, false, 0);
        QVERIFY(todos);
        QStringList t = todos->split(QLatin1Char(';'));
        // The order of the recipients is not part of the check, so both sides are compared sorted.
        t.sort();
        QCOMPARE(t, (QStringList{QStringLiteral("a@x.com"), QStringLiteral("a@x.com"),
                                 QStringLiteral("e@x.com")}));
        // A, B, C and F were born in March, but only A has a usable address; D shares that address
        // but was born in July, so it appears once.
        QCOMPARE(DestinatariosPromocao(*c, true, 3), std::optional<QString>(QStringLiteral("a@x.com")));
        QVERIFY(!DestinatariosPromocao(*c, true, 0)); // "Selecione o Mês" finds nobody
        QVERIFY(!DestinatariosPromocao(*c, true, 12));
        // B stays, with its empty address, so a customer is found and the optional holds a value,
        // unlike the two cases above.
        c->exec(QStringLiteral("delete from clientes where email <> '' or email is null"));
        // the customers found all lack an address: an empty list goes to the sending
        QCOMPARE(DestinatariosPromocao(*c, false, 0), std::optional<QString>(QString()));
    }

    void windowSendsOneMail() {
        c->exec(QStringLiteral("delete from parametros_nota"));
        // Made before the insert below, because the port it listens on goes into the row.
        test::FakeSmtpServer srv;
        c->exec(QStringLiteral(
                    "insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_cnpj, "
                    "email_host, email_port, email_user, email_pass, email_ssl) values (1, 1, 'Loja Sol', "
                    "'11222333000181', '127.0.0.1', :p, 'loja@example.com', 'x', 1)"),
                {{QStringLiteral("p"), srv.porta()}});
        // Saved in the folder that is handed to the main window, and before that window is made.
        IniFile ini(QDir(pasta->path()).filePath(QStringLiteral("Email.ini")));
        ini.setValue(QStringLiteral("Email"), QStringLiteral("permite_login_sem_criptografia"),
                     QStringLiteral("S"));
        ini.save();
        cliente(QStringLiteral("A"), QStringLiteral("a@x.com"), QDate(1990, 3, 1));
        cliente(QStringLiteral("B"), QStringLiteral("b@x.com"), QDate(1990, 5, 1));
        ScriptedPrompts prompts;
        TFrmMenu f(*c, TFrmMenu::Opcoes{pasta->path(), {QStringLiteral("tulvar")}});
        // The window lives on the stack, so Qt must not delete it when it closes.
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        TFrmEnviaPromocaoEmail* w = AbreEnviaPromocaoEmail(f);
        QCOMPARE(w, AbreEnviaPromocaoEmail(f)); // one window
        // The subject ends in the trade name from the row inserted above.
        QCOMPARE(w->Assunto->text(), QStringLiteral("Promoção - Loja Sol"));
        QCOMPARE(w->MMmensagem->toPlainText(), QStringLiteral("Confiram Nossas Promoções"));
        QVERIFY(w->TodosClientes->isChecked());
        QCOMPARE(w->CbMesNiver->currentText(), QStringLiteral("Janeiro"));
        QVERIFY(!w->CbMesNiver->isEnabled());
        w->Aniversariantes->click();
        QVERIFY(w->CbMesNiver->isEnabled());
        // nobody born in January
        prompts.expect(QStringLiteral("Nenhum Cliente com Email Cadastrado"));
        w->BtnEnviar->click();
        // Nothing was sent, so the button is still there for another try with a different month.
        QVERIFY(w->BtnEnviar->isEnabled());
        QVERIFY(prompts.verify());
        // attachments added and removed
        w->ListaAnexos->addItem(pasta->filePath(QStringLiteral("x.txt")));
        w->ListaAnexos->item(0)->setSelected(true);
        w->excluirClick();
        QCOMPARE(w->ListaAnexos->count(), 0);

        // The index is the month number, as entry 0 is the "Selecione o Mês" line. A was born in
        // March and B in May, so only A may get the mail.
        w->CbMesNiver->setCurrentIndex(3); // Março
        w->MMmensagem->setPlainText(QStringLiteral("<b>Descontos</b>"));
        prompts.expect(QStringLiteral("Email enviado com sucesso!"));
        w->BtnEnviar->click();
        // The click returns while the mail is still being sent; the button stays off until then,
        // and the wait below keeps the event loop running so that the send can finish.
        QVERIFY(!w->BtnEnviar->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(w->BtnEnviar->isEnabled(), 20000); // enabled again by the send
        QVERIFY(prompts.verify());
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].destinatarios, QStringList{QStringLiteral("a@x.com")});
        // The text is 16 bytes, five groups of three and one over, so its base64 ends in "==". A
        // match therefore also shows that nothing follows the message in its encoded part.
        QVERIFY(s[0].dados.contains(QStringLiteral("<b>Descontos</b>").toUtf8().toBase64()));
        // The screen sits in an MDI frame, and it is the frame that gets closed. The global is
        // emptied a little later, hence the waiting check.
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        QTRY_VERIFY(!FrmEnviaPromocaoEmail);
    }
};

QTEST_MAIN(TstPromocaoEmail)
#include "tst_promocaoemail.moc"
