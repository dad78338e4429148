// The contact panel of the main window, its chat and news windows and the remote support.

#include "platform/core/Clock.h"
#include "shell/ContatoSuporte.h"
#include "shell/PainelContato.h"
#include "shell/uFrmChatOnline.h"
#include "shell/uFrmNovidades.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tulvar;

namespace {

// Each address is different, so a test can tell from the recorded one which field was used, and
// whether it came from here or from the partner.
TContatoSuporte suporte() {
    TContatoSuporte s;
    s.contato_site_link = QStringLiteral("https://suporte.example/site");
    s.contato_facebook_link = QStringLiteral("https://facebook.example/suporte");
    s.contato_youtube_link = QStringLiteral("https://youtube.example/suporte");
    s.contato_email = QStringLiteral("suporte@example.com");
    s.contato_novidades_link = QStringLiteral("https://suporte.example/novidades");
    s.contato_chat_link = QStringLiteral("https://suporte.example/chat");
    return s;
}

// Records the addresses handed to the browser instead of starting one.
struct Navegador {
    // Kept in the order of opening, repeats included, so a test can check both the sequence and
    // that nothing was opened twice.
    QStringList abertos;
    UrlOpener anterior;
    // The opener holds a pointer to this object, so the object must stay in place and alive while
    // it is installed. Returning true reports the address as opened.
    Navegador() {
        anterior = SetUrlOpener([this](const QUrl& u) {
            abertos.append(u.toString());
            return true;
        });
    }
    // Puts back the opener found at construction; otherwise the global one would go on writing to
    // a destroyed list.
    ~Navegador() { SetUrlOpener(anterior); }
};

// A window marked for deferred deletion is destroyed only when its event is delivered, and no
// event loop does that in the middle of a test. The null receiver delivers those events for all
// objects, after which the global window pointers can be checked.
void destroiJanelas() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Every test builds its own panel or window on a local parent. What they share is global: the
// clock, the address opener and the pointers to the open windows, so each test has to leave these
// as it found them.
class TstPainelContato : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test and each data row. The fixed time is the one
    // enviaMensagem later looks for in the message, as 16/12/2026 09:30:15.
    void init() { Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15))); }
    // Runs after a failed test too, so the fixed time does not leak into the next one.
    void cleanup() { Clock::release(); }

    // The partner's link wins when it is filled, and the support's is used when it is empty,
    // decided separately for each link.
    void linksDoParceiroOuDoSuporte() {
        Navegador nav;
        TParceiro parceiro;
        QWidget janela;
        janela.resize(1024, 768);
        // The partner comes through a function that returns its present state, so the changes made
        // below, after the panel is built, must show at the next click.
        TPainelContato painel(&janela, suporte(), [&] { return parceiro; }, {});
        painel.siteClick();
        parceiro.parceiro_site_link = QStringLiteral("https://parceiro.example");
        parceiro.parceiro_facebook_link = QStringLiteral("https://facebook.example/parceiro");
        painel.siteClick();
        painel.facebookClick();
        // The partner has a site and a Facebook link by now but no YouTube one, so this click
        // falls back to the support's.
        painel.youtubeClick();
        parceiro.parceiro_site_link.clear();
        painel.siteClick();
        QCOMPARE(nav.abertos, (QStringList{QStringLiteral("https://suporte.example/site"),
                                           QStringLiteral("https://parceiro.example"),
                                           QStringLiteral("https://facebook.example/parceiro"),
                                           QStringLiteral("https://youtube.example/suporte"),
                                           QStringLiteral("https://suporte.example/site")}));
    }

    // Only http and https pass, in any letter case. An empty text, a local file, a program path
    // and other schemes must be turned down.
    void soEnderecosDaWeb_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("aberto");
        QTest::newRow("https") << "https://a.example/x?y=1" << true;
        QTest::newRow("http") << "HTTP://a.example" << true;
        QTest::newRow("vazio") << "" << false;
        QTest::newRow("arquivo") << "file:///etc/passwd" << false;
        QTest::newRow("programa") << "C:\\Windows\\system32\\cmd.exe" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("correio") << "mailto:a@b.example" << false;
    }
    void soEnderecosDaWeb() {
        QFETCH(QString, endereco);
        QFETCH(bool, aberto);
        Navegador nav;
        // The result alone is not enough: a refused address must also never reach the opener, so
        // the recorded list has to stay empty.
        QCOMPARE(AbreEndereco(endereco), aberto);
        QCOMPARE(nav.abertos.size(), aberto ? 1 : 0);
    }

    // The initial texts of the fields, such as "Seu Nome", count as not filled in. Each incomplete
    // row has a single fault, so the warning and the field name it expects can have no other
    // cause.
    void validacao_data() {
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<QString>("campo");
        QTest::newRow("nome inicial")
            << QStringList{"Seu Nome", "a@b", "Oi", "texto"} << "Digite o seu nome para continuar !"
            << "nome";
        QTest::newRow("email inicial")
            << QStringList{"Ana", "Seu Email", "Oi", "texto"} << "Digite o seu email para continuar !"
            << "eemail";
        QTest::newRow("assunto vazio")
            << QStringList{"Ana", "a@b", "", "texto"} << "Digite o seu assunto para continuar !"
            << "assunto";
        QTest::newRow("sem mensagem")
            << QStringList{"Ana", "a@b", "Oi", ""} << "Digite uma mensagem para continuar !"
            << "MMmensagem";
        QTest::newRow("completo") << QStringList{"Ana", "a@b", "Oi", "texto"} << ""
                                  << "";
    }
    void validacao() {
        QFETCH(QStringList, campos);
        QFETCH(QString, aviso);
        QFETCH(QString, campo);
        // Starts with a value no row expects, so the complete message proves that the field name
        // is cleared and not just left alone.
        QString qual = QStringLiteral("?");
        QCOMPARE(ValidaMensagemContato(campos[0], campos[1], campos[2], campos[3], &qual), aviso);
        QCOMPARE(qual, campo);
    }

    void corpoEscapaOQueFoiDigitado() {
        const QString corpo = CorpoMensagemContato(
            QStringLiteral("Ajuda <urgente>"), QStringLiteral("Ana & Cia"), QStringLiteral("ana@example.com"),
            QStringLiteral("linha 1\n<script>x</script>"), QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15)));
        QVERIFY(
            corpo.startsWith(QStringLiteral("<font face=\"courier New\"><table width=\"500\" border=\"1\"")));
        QVERIFY(corpo.contains(QStringLiteral("<td colspan=\"2\" bgcolor=\"#CCCCCC\">Informações</td>")));
        QVERIFY(corpo.contains(QStringLiteral(
            "<b>Assunto</b></td><td width=\"500\" align=\"left\">Ajuda &lt;urgente&gt;</td>")));
        QVERIFY(corpo.contains(QStringLiteral("Ana &amp; Cia")));
        // The typed line break becomes CR LF and not a tag, and the typed markup is turned into
        // entities, so it reads as text in the message.
        QVERIFY(corpo.contains(QStringLiteral("linha 1\r\n&lt;script&gt;x&lt;/script&gt;")));
        QVERIFY(!corpo.contains(QStringLiteral("<script>")));
        QVERIFY(!corpo.contains(QStringLiteral("<br")));
        QVERIFY(corpo.contains(QStringLiteral(
            "<b>Data do envio</b></td><td width=\"500\" align=\"left\">16/12/2026 09:30:15</td>")));
        QVERIFY(corpo.endsWith(
            QStringLiteral("</table><h4><b>Email enviado diretamente do Tulvar</b></h4></font>")));
        // Without a partner address the list is the support's alone, with no separator left
        // hanging.
        QCOMPARE(DestinatariosContato(QStringLiteral("s@x"), QString()), QStringLiteral("s@x"));
        QCOMPARE(DestinatariosContato(QStringLiteral("s@x"), QStringLiteral("p@y")),
                 QStringLiteral("s@x;p@y"));
    }

    // Follows the balloons through a series of clicks: a second click on the same button closes
    // its balloon, and opening another one closes the one before.
    void baloes() {
        QWidget janela;
        janela.resize(1024, 768);
        TPainelContato painel(&janela, suporte(), [] { return TParceiro(); }, {});
        // isVisible is false for a child of a hidden window, so the checks below need the window
        // shown.
        janela.show();
        painel.emailClick();
        QVERIFY(painel.balao_envioemail->isVisible() && painel.nome->isVisible() &&
                painel.enviar->isVisible());
        // Balloons are placed from the position of the buttons, not at fixed points, so the
        // expected values are worked out from the buttons too.
        QCOMPARE(painel.balao_envioemail->pos(), QPoint(painel.email->x() - 359, painel.email->y() - 202));
        // The field's position counts from the same origin as the button's, with the balloon's
        // offset included: 359 - 18 = 341 to the left of the email button and 202 - 15 = 187 above
        // it.
        QCOMPARE(painel.nome->pos(), QPoint(painel.email->x() - 359 + 18, painel.email->y() - 202 + 15));
        QCOMPARE(painel.MMmensagem->y(), painel.nome->y() + 90);
        QCOMPARE(painel.enviar->pos(), QPoint(painel.nome->x() + 368, painel.nome->y()));
        painel.nome->setText(QStringLiteral("Ana"));
        painel.emailClick();
        QVERIFY(!painel.balao_envioemail->isVisible() && !painel.nome->isVisible() &&
                !painel.enviar->isVisible());
        painel.emailClick();
        QCOMPARE(painel.nome->text(), QStringLiteral("Ana")); // kept what was typed
        painel.skypeClick();
        // The fields are checked besides the balloon, since hiding the balloon has to take them
        // along.
        QVERIFY(!painel.balao_envioemail->isVisible() && !painel.MMmensagem->isVisible());
        QVERIFY(painel.balao_skype->isVisible());
        // The horizontal position follows the balloon's own button, but the vertical one follows
        // the Facebook button, here and for the telephone.
        QCOMPARE(painel.balao_skype->pos(), QPoint(painel.skype->x() - 359, painel.facebook->y() - 139));
        painel.telefoneClick();
        QVERIFY(!painel.balao_skype->isVisible() && painel.balao_telefone->isVisible());
        QCOMPARE(painel.balao_telefone->pos(),
                 QPoint(painel.telefone->x() - 363, painel.facebook->y() - 139));
        painel.telefoneClick();
        QVERIFY(!painel.balao_telefone->isVisible());
        painel.setMostraContatos(false);
        QVERIFY(!painel.site->isVisible() && !painel.ChatOnline->isVisible());
    }

    // Takes one message from a refused attempt to the end of its sending. The sender passed to the
    // panel only stores what it receives, so the test decides when the sending finishes and can
    // look at the panel in between.
    void enviaMensagem() {
        QWidget janela;
        janela.resize(1024, 768);
        TParceiro parceiro;
        parceiro.parceiro_email = QStringLiteral("parceiro@example.com");
        QList<TMensagemContato> enviadas;
        // Holds the completion the panel passes along with the message. It is empty until a send
        // gets through validation, so it may be called only after that.
        std::function<void(bool)> conclui;
        TPainelContato painel(
            &janela, suporte(), [&] { return parceiro; },
            [&](const TMensagemContato& m, std::function<void(bool)> fim) {
                enviadas.append(m);
                conclui = std::move(fim);
            });
        janela.show();
        painel.emailClick();
        painel.nome->setText(QStringLiteral("Ana"));
        painel.assunto->setText(QStringLiteral("Dúvida"));
        painel.MMmensagem->setPlainText(QStringLiteral("Como emito?"));
        {
            // "Seu Email" left as it was stops the send.
            test::ScriptedPrompts sp;
            // The answer is set up before the click, because the warning comes up while
            // enviarClick is still running.
            sp.expect(QStringLiteral("Digite o seu email para continuar !"));
            painel.enviarClick();
            CONFERE(sp);
            // value(0) gives a default entry when nothing was shown, so the comparison fails
            // cleanly instead of reading past the list.
            QCOMPARE(sp.shown().value(0).caption, QStringLiteral("Atenção"));
            QVERIFY(enviadas.isEmpty());
        }
        painel.eemail->setText(QStringLiteral("ana@example.com"));
        // Nothing is expected here, so the verification after the click stands for a send that
        // raised no warning.
        test::ScriptedPrompts nenhum;
        painel.enviarClick();
        QVERIFY(nenhum.verify());
        QCOMPARE(enviadas.size(), 1);
        // The partner's address, set before the panel was built, joins the support's as in
        // DestinatariosContato.
        QCOMPARE(enviadas[0].destinatarios, QStringLiteral("suporte@example.com;parceiro@example.com"));
        QCOMPARE(enviadas[0].assunto, QStringLiteral("Dúvida - Tulvar"));
        QCOMPARE(enviadas[0].nomeRemetente, QStringLiteral("Ana"));
        QVERIFY(enviadas[0].corpo.contains(QStringLiteral("Como emito?")));
        QVERIFY(enviadas[0].corpo.contains(QStringLiteral("16/12/2026 09:30:15")));
        // Until the completion is called the button is disabled and says so, which keeps a second
        // click from sending the message again.
        QCOMPARE(painel.enviar->text(), QStringLiteral("Enviando"));
        QVERIFY(!painel.enviar->isEnabled());
        conclui(false);
        QCOMPARE(painel.enviar->text(), QStringLiteral("Enviando"));
        QVERIFY(!painel.enviar->isEnabled());
        conclui(true);
        QCOMPARE(painel.enviar->text(), QStringLiteral("Enviar"));
        QVERIFY(painel.enviar->isEnabled());
        // Success gives the button back and hides the four fields, while the balloon behind them
        // stays open.
        QVERIFY(!painel.nome->isVisible() && !painel.eemail->isVisible() && !painel.assunto->isVisible() &&
                !painel.MMmensagem->isVisible());
        QVERIFY(painel.balao_envioemail->isVisible());
    }

    // The chat has a single window, held in FrmChatOnline. Asking for it again returns the same
    // one and does not open the address a second time, so one entry is recorded for two calls.
    void chatOnline() {
        Navegador nav;
        QWidget janela;
        QVERIFY(!FrmChatOnline);
        TFrmChatOnline* chat = AbreChatOnline(&janela, suporte().contato_chat_link);
        QCOMPARE(FrmChatOnline, chat);
        QCOMPARE(chat->windowTitle(), QStringLiteral("Chat Online - Fale Com Nossos Atendentes"));
        QCOMPARE(AbreChatOnline(&janela, suporte().contato_chat_link), chat);
        QCOMPARE(nav.abertos, QStringList{QStringLiteral("https://suporte.example/chat")});
        // Escape closes the window, but the global pointer is cleared only once the deferred
        // deletion has been carried out.
        QTest::keyClick(chat, Qt::Key_Escape);
        destroiJanelas();
        QVERIFY(!FrmChatOnline);
    }

    // Ticking the box and closing the window turns the news off for one store of one station. The
    // window knows nothing of the database: it calls the function it was given, and that function
    // does the update.
    void novidadesNaoMostrarMais() {
        test::TestDatabase db;
        db::Connection& c = db.conn();
        // Works whether or not the table already exists, by adding just what is lacking. The old
        // rows are deleted so that the three inserted ones are the whole table when it is read
        // back.
        c.execBatch(
            QStringLiteral("CREATE TABLE IF NOT EXISTS parametros_nota (estacao INTEGER);"
                           "ALTER TABLE parametros_nota ADD COLUMN IF NOT EXISTS loja INTEGER DEFAULT 1,"
                           " ADD COLUMN IF NOT EXISTS exibir_novidades VARCHAR(1) DEFAULT 'S';"
                           // two stores of one station: the key becomes store-aware on upgraded databases
                           "ALTER TABLE parametros_nota DROP CONSTRAINT IF EXISTS parametros_nota_pkey;"
                           "DELETE FROM parametros_nota;"
                           "INSERT INTO parametros_nota (estacao, loja, exibir_novidades) VALUES (3, 1, "
                           "'S'), (3, 2, 'S'), (4, 1, 'S');"));
        Navegador nav;
        QWidget janela;
        // The connection is captured by reference and used when the window closes, so it has to
        // outlive the window.
        TFrmNovidades* w =
            AbreNovidades(&janela, suporte().contato_novidades_link, [&] { DesativaNovidades(c, 3, 1); });
        QCOMPARE(w->windowTitle(), QStringLiteral("Últimas Noticias Sobre o Tulvar"));
        QCOMPARE(w->cxCheckBox1->text(), QStringLiteral("Não Mostrar Janela ao iniciar"));
        QCOMPARE(nav.abertos, QStringList{QStringLiteral("https://suporte.example/novidades")});
        w->cxCheckBox1->setChecked(true);
        w->close();
        destroiJanelas();
        QVERIFY(!FrmNovidades);
        // The order fixes the positions checked below: row 0 is station 3 store 1, row 1 is
        // station 3 store 2 and row 2 is station 4 store 1.
        const db::Result r = c.exec(QStringLiteral(
            "SELECT estacao, loja, exibir_novidades FROM parametros_nota ORDER BY estacao, loja"));
        QCOMPARE(r.text(0, 2), QStringLiteral("N"));
        QCOMPARE(r.text(1, 2), QStringLiteral("S")); // the same station's other store still shows it
        QCOMPARE(r.text(2, 2), QStringLiteral("S"));

        // Closed without the tick, nothing changes.
        int chamadas = 0;
        // An empty address still gives a window. The counter takes the place of the update, and
        // the deferred deletion is run before it is read, so a late call would be counted too.
        w = AbreNovidades(&janela, QString(), [&] { ++chamadas; });
        w->close();
        destroiJanelas();
        QCOMPARE(chamadas, 0);
    }

    // Starts a small shell script in place of the support program and recognises the start by the
    // file the script creates. With the program absent from the folder, the call must return
    // false.
    void suporteRemoto() {
        QTemporaryDir dir;
        QVERIFY(!IniciaSuporteRemoto(dir.path()));
        const QString marca = dir.filePath(QStringLiteral("iniciado"));
        QFile f(dir.filePath(NomeProgramaSuporte()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The quotes keep the path in one piece if the temporary folder has blanks in its name.
        f.write(QString(u"#!/bin/sh\ntouch '" + marca + u"'\n").toUtf8());
        // Closing writes the script out to disk, and Linux refuses to run a file that is still
        // open for writing.
        f.close();
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        QVERIFY(IniciaSuporteRemoto(dir.path()));
        // The script runs in a process of its own, so its file may appear after the call returns.
        // The check is repeated for up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marca), 10000);
    }

    void configuracoesDoSuporte() {
        QTemporaryDir dir;
        // A folder without the settings file gives empty fields, not an error.
        QCOMPARE(CarregaContatoSuporte(dir.path()).contato_email, QString());
        QFile f(dir.filePath(QStringLiteral("Suporte.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The blanks around the chat address are there on purpose: they must be gone from the
        // loaded value. The site link is left out, to show that a missing key loads as empty.
        f.write("[Suporte]\ncontato_email=s@example.com\ncontato_chat_link= https://c.example \n");
        f.close();
        const TContatoSuporte s = CarregaContatoSuporte(dir.path());
        QCOMPARE(s.contato_email, QStringLiteral("s@example.com"));
        QCOMPARE(s.contato_chat_link, QStringLiteral("https://c.example"));
        QCOMPARE(s.contato_site_link, QString());
    }
};

QTEST_MAIN(TstPainelContato)
#include "tst_painelcontato.moc"
