/*
 * Exercises user accounts from the stored password through the login window to the rights on a
 * menu. Tests that touch tables make their own TestDatabase with a UserControl over it, and call
 * CriaTabelas before UserControl reads or writes users. Logins go either straight through
 * UserControl or through the forms, where a ScriptedPrompts object holds the messages expected and
 * is checked afterwards. A form run modally blocks the test, so a QTimer started beforehand does
 * the typing or clicking. The signed-in user left by a login is what the rights, the log and the
 * current name then work from.
 */
#include "platform/users/Senha.h"
#include "platform/users/UserControl.h"
#include "platform/users/uFrmLogin.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::users;

namespace {

// The same text answers an unknown login and a wrong password, so the message does not tell which
// of the two was wrong.
const QString kErrado = S("Usuário ou Senha inválidos!");
const QString kEsgotado =
    S("3 Tentativas de login inválido. Por motivos de segurança o \r\nsistema será fechado.");

// Sets both fields whole, replacing what was there, and clicks OK; neither the focus nor the Enter
// key plays a part. The click is handled before mouseClick returns, so the caller can check the
// outcome of the attempt on the next line.
void Digita(TFrmLogin& f, const QString& login, const QString& senha) {
    f.edtUsuario()->setText(login);
    f.edtSenha()->setText(senha);
    QTest::mouseClick(f.btnOK(), Qt::LeftButton);
}

// Leaves LoginInicial empty, so CriaUsuarioInicial makes nobody unless a test fills it in. The
// application name is left at its default too, which the tests below see in the tables as Tulvar.
ConfiguracaoUC Config() {
    ConfiguracaoUC c;
    c.NomeMaquina = S("estacao-teste");
    return c;
}

// The menu of a small main window: two groups, items named as the rights keep them.
struct Menu {
    QMenuBar barra;
    QAction* clientes = nullptr;
    QAction* produtos = nullptr;
    QAction* senha = nullptr;
    Menu() {
        QMenu* cad = barra.addMenu(S("&Cadastros"));
        // Rights go by object name, not by the caption with its ampersand. A group carries its
        // name on the menu's own action, since a QMenu shows in the bar as that action.
        cad->menuAction()->setObjectName(S("Cadastros1"));
        clientes = cad->addAction(S("&Cadastro De Clientes"));
        clientes->setObjectName(S("CadastroDeClientes1"));
        cad->addSeparator();
        produtos = cad->addAction(S("Cadastro De &Produtos"));
        produtos->setObjectName(S("CadastroDeProdutos1"));
        QMenu* sis = barra.addMenu(S("&Sistema"));
        sis->menuAction()->setObjectName(S("Sistema1"));
        senha = sis->addAction(S("&Troca De Senha"));
        senha->setObjectName(S("TrocaDeSenha"));
    }
};

} // namespace

class TstUserControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hashConfereSoAMesmaSenha() {
        const QString a = HashSenha(S("segredo 1"));
        const QString b = HashSenha(S("segredo 1"));
        QVERIFY(EhHashSenha(a));
        QVERIFY(a != b); // a salt of its own
        QVERIFY(!a.contains(S("segredo")));
        QVERIFY(ConfereSenha(S("segredo 1"), a).confere);
        QVERIFY(ConfereSenha(S("segredo 1"), b).confere);
        QVERIFY(!ConfereSenha(S("segredo 1"), a).refazer);
        QVERIFY(!ConfereSenha(S("segredo 2"), a).confere);
        QVERIFY(!ConfereSenha(S(" segredo 1"), a).confere); // as typed
        QVERIFY(!ConfereSenha(S(""), a).confere);
        QVERIFY(!ConfereSenha(S("x"), S("pbkdf2-sha256$abc$$")).confere);
    }

    void senhaClaraAntigaAceitaUmaVezERegravada() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        // Written straight by SQL, because CriaUsuario would not keep the password in clear and
        // there would be nothing to upgrade.
        db.conn().exec(S("INSERT INTO uctabusers (uciduser, ucusername, uclogin, ucpassword) "
                         "VALUES (7, 'ANA', 'ana', 'velha1')"));
        QVERIFY(!uc.VerificaUsuario(S("ana"), S("velha2")));
        QVERIFY(!uc.VerificaUsuario(S("ANA"), S("velha1"))); // exactly that login
        QVERIFY(uc.VerificaUsuario(S("ana"), S("velha1")));
        const QString gravada =
            db.conn().exec(S("SELECT ucpassword FROM uctabusers WHERE uciduser = 7")).text(0, 0);
        QVERIFY(EhHashSenha(gravada));
        QVERIFY(uc.VerificaUsuario(S("ana"), S("velha1")));
    }

    void senhaCurtaDeInstalacaoAntigaAlargada() {
        test::TestDatabase db;
        // The users table as it stands in an old database: ucpassword holds 30 characters, too few
        // for a hash, which PostgreSQL would refuse to insert. CriaTabelas has to widen the column
        // in a table that already exists and add the three tables that do not. Even the one-letter
        // password below needs the room, as a hash's length does not depend on the password's.
        db.conn().exec(
            S("CREATE TABLE uctabusers (uciduser INTEGER PRIMARY KEY, ucusername VARCHAR(30), "
              "uclogin VARCHAR(30), ucpassword VARCHAR(30), ucemail VARCHAR(150), ucprivileged BOOLEAN, "
              "uctyperec CHAR(1), ucprofile INTEGER, uckey VARCHAR(255), ucpassexpired CHAR(1), "
              "ucuserexpired INTEGER, ucuserdayssun INTEGER, ucinative INTEGER)"));
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        uc.CriaUsuario(S("BIA"), S("bia"), S("s"), QString(), false);
        QVERIFY(uc.VerificaUsuario(S("bia"), S("s")));
        for (const char* t : {"uctabrights", "uctabuserslogged", "uclog"})
            QCOMPARE(db.conn()
                         .exec(S("SELECT 1 FROM information_schema.tables WHERE table_name = :t"),
                               {{S("t"), QString::fromLatin1(t)}})
                         .rows(),
                     1);
    }

    void usuarioInicialDaConfiguracao() {
        test::TestDatabase db;
        ConfiguracaoUC c = Config();
        UserControl semConfig(db.conn(), c);
        semConfig.CriaTabelas();
        QVERIFY(!semConfig.CriaUsuarioInicial({S("CadastroDeClientes1")})); // nothing built in
        QCOMPARE(db.conn().exec(S("SELECT 1 FROM uctabusers")).rows(), 0);

        c.LoginInicial = S("admin");
        c.EmailInicial = S("admin@loja.com.br");
        c.SenhaInicial = S("inicial!");
        UserControl uc(db.conn(), c);
        {
            test::ScriptedPrompts p;
            p.expect(S("ATENÇÃO Login Inicial:\r\n\r\nUsuário : admin\r\n\r\nDefina as permissões para este "
                       "usuário."));
            QVERIFY(uc.CriaUsuarioInicial({S("CadastroDeClientes1"), S("CadastroDeProdutos1")}));
            CONFERE(p);
        }
        const auto u = uc.Usuario(S("admin"));
        // The initial user is privileged, and its password counts as expired from the start, so it
        // has to be changed at the first login.
        QVERIFY(u && u->privilegiado && u->senhaExpirada);
        QCOMPARE(u->email, S("admin@loja.com.br"));
        QCOMPARE(uc.Direitos(*u), (QSet<QString>{S("CadastroDeClientes1"), S("CadastroDeProdutos1")}));
        test::ScriptedPrompts nada; // the next start: already there, no message
        QVERIFY(!uc.CriaUsuarioInicial({S("CadastroDeClientes1")}));
        QVERIFY(nada.verify());
    }

    void loginComSenhaCertaDepoisDeDuasErradas() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        uc.CriaUsuario(S("CAIO"), S("caio"), S("certa"), QString(), false);
        test::ScriptedPrompts p;
        // Two wrong tries, two messages: first a wrong password, then a login that does not exist
        // with a password that belongs to another. The third try is the last one allowed and must
        // still get in.
        p.expect(kErrado).expect(kErrado);
        TFrmLogin f(uc);
        QCOMPARE(f.windowTitle(), S("Login"));
        QCOMPARE(f.btnOK()->text(), S("&OK"));
        QCOMPARE(f.btnCancelar()->text(), S("&Cancelar"));
        QCOMPARE(f.findChild<QLabel*>(S("lblMaxTentativas"))->text(), S("Máximo de Tentativas : 3"));
        f.show();
        Digita(f, S("caio"), S("errada"));
        Digita(f, S("outro"), S("certa"));
        QCOMPARE(f.findChild<QLabel*>(S("lblTentativa"))->text(), S("Tentativa : 2"));
        QVERIFY(f.isVisible());
        Digita(f, S("caio"), S("certa"));
        QVERIFY(p.verify());
        QCOMPARE(f.Fim(), FimLogin::Logado);
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QVERIFY(uc.UsuarioAtual() && uc.UsuarioAtual()->login == S("caio"));
        QCOMPARE(db.conn().exec(S("SELECT ucapplicationid, ucmachinename FROM uctabuserslogged")).text(0, 0),
                 S("Tulvar"));
        uc.Logoff();
        QVERIFY(!uc.UsuarioAtual());
        QCOMPARE(db.conn().exec(S("SELECT 1 FROM uctabuserslogged")).rows(), 0);
    }

    // Typed as a clerk types: Enter in the login goes on to the password and asks nothing; Enter in
    // the password tries the login once (a wrong one counts one attempt), and the right one logs in.
    void enterDoUsuarioVaiParaASenha() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        uc.CriaUsuario(S("CAIO"), S("caio"), S("certa"), QString(), false);
        test::ScriptedPrompts p;
        TFrmLogin f(uc);
        f.show();
        // Keys go to whichever widget has the focus, and there may be none until the window is
        // active; without the wait focusWidget could be null.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Looks the focus up at each step instead of naming a field, so the text lands where a
        // user's typing would and the test also checks the movement between fields.
        const auto digita = [](const QString& texto, int tecla) {
            QTest::keyClicks(QApplication::focusWidget(), texto);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
        };
        QCOMPARE(QApplication::focusWidget(), f.edtUsuario());
        digita(S("caio"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), f.edtSenha());
        QCOMPARE(f.Tentativas(), 0);
        QVERIFY(f.isVisible());
        CONFERE(p);
        p.expect(kErrado);
        digita(S("errada"), Qt::Key_Enter);
        CONFERE(p);
        QCOMPARE(f.Tentativas(), 1);
        // A wrong try sends the focus back to the login and keeps its text, so a plain Enter is
        // enough to reach the password again.
        QCOMPARE(QApplication::focusWidget(), f.edtUsuario());
        QCOMPARE(f.edtUsuario()->text(), S("caio"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), f.edtSenha());
        // Logs in only if the earlier wrong text is gone or gets replaced as typing starts;
        // otherwise the two would be joined as erradacerta and refused.
        digita(S("certa"), Qt::Key_Return);
        QCOMPARE(f.Fim(), FimLogin::Logado);
        QCOMPARE(f.Tentativas(), 1);
        QVERIFY(uc.UsuarioAtual() && uc.UsuarioAtual()->login == S("caio"));
        CONFERE(p);
    }

    void tresTentativasErradasEncerram() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        uc.CriaUsuario(S("CAIO"), S("caio"), S("certa"), QString(), false);
        test::ScriptedPrompts p;
        p.expect(kErrado).expect(kErrado).expect(kErrado).expect(kEsgotado);
        // The whole road, the window shown modally and typed into as a user would.
        QTimer t;
        int digitadas = 0;
        QObject::connect(&t, &QTimer::timeout, [&] {
            // The cast gives null when no modal window is up or the one on top is of another kind;
            // the tick then does nothing and a later one tries again.
            auto* f = qobject_cast<TFrmLogin*>(QApplication::activeModalWidget());
            if (!f)
                return;
            ++digitadas;
            Digita(*f, S("caio"), S("errada") + QString::number(digitadas));
        });
        t.start(10);
        // Blocks until the login window closes, which is why the timer has to be running already.
        // Its ticks send errada1, errada2 and errada3; the third ends the login, and digitadas
        // staying at 3 shows that no fourth try was let in.
        QCOMPARE(ExecutaLogin(uc, {}, std::nullopt), FimLogin::Esgotado);
        t.stop();
        QCOMPARE(digitadas, 3);
        CONFERE(p);
        QVERIFY(!uc.UsuarioAtual());
    }

    void cancelarEncerraSemUsuario() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        test::ScriptedPrompts p;
        TFrmLogin f(uc);
        f.show();
        QTest::mouseClick(f.btnCancelar(), Qt::LeftButton);
        QCOMPARE(f.Fim(), FimLogin::Cancelado);
        QVERIFY(!f.isVisible());
        QVERIFY(p.verify());
    }

    void loginInativoESenhaExpirada() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        const int id = uc.CriaUsuario(S("DUDA"), S("duda"), S("a1"), QString(), false);
        // Marks the login inactive directly in the table. The password is right, so what is
        // refused is the state of the account: the window stays open and the try does not count
        // against the three.
        db.conn().exec(S("UPDATE uctabusers SET ucinative = 1 WHERE uciduser = :p"), {{S("p"), id}});
        {
            test::ScriptedPrompts p;
            p.expect(S("Atenção, seu login esta inativo"));
            TFrmLogin f(uc);
            f.show();
            Digita(f, S("duda"), S("a1"));
            QVERIFY(p.verify());
            QVERIFY(f.isVisible());
            QCOMPARE(f.Tentativas(), 0);
        }
        db.conn().exec(S("UPDATE uctabusers SET ucinative = 0, ucpassexpired = 'S' WHERE uciduser = :p"),
                       {{S("p"), id}});
        test::ScriptedPrompts p;
        p.expect(S("Atenção, sua senha expirou, favor troca-la")).expect(S("Senha alterada com sucesso!"));
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* troca = qobject_cast<TFrmTrocaSenha*>(QApplication::activeModalWidget());
            if (!troca)
                return;
            // Stopped first, so a tick during the click below cannot fill the window in again. The
            // current password is not typed here, and the change still has to go through.
            t.stop();
            troca->edtNovaSenha()->setText(S("b2"));
            troca->edtConfirmaSenha()->setText(S("b2"));
            QTest::mouseClick(troca->btnGravar(), Qt::LeftButton);
        });
        // Started before the click in Digita, since that click does not return until the change
        // window, shown modally on the way, has closed.
        t.start(10);
        TFrmLogin f(uc);
        f.show();
        Digita(f, S("duda"), S("a1"));
        CONFERE(p);
        QCOMPARE(f.Fim(), FimLogin::Logado);
        QVERIFY(uc.VerificaUsuario(S("duda"), S("b2")));
        QVERIFY(!uc.VerificaUsuario(S("duda"), S("a1")));
        QVERIFY(!uc.Usuario(S("duda"))->senhaExpirada);
    }

    void trocaDeSenha() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        const int id = uc.CriaUsuario(S("EVA"), S("eva"), S("um"), QString(), false);
        QVERIFY(!uc.TrocaSenha(id, S("dois"), S("tres")));
        QVERIFY(uc.TrocaSenha(id, S("um"), S("tres")));
        QVERIFY(uc.VerificaUsuario(S("eva"), S("tres")));
        test::ScriptedPrompts p;
        // On the first click both the confirmation and the current password are wrong, and only
        // the confirmation is reported; the current password is reported once the two new ones
        // agree.
        p.expect(S("A confirmação não confere com a nova senha!")).expect(S("Senha atual não confere!"));
        TFrmTrocaSenha f(uc, id);
        f.show();
        f.edtSenhaAtual()->setText(S("errada"));
        f.edtNovaSenha()->setText(S("quatro"));
        f.edtConfirmaSenha()->setText(S("cinco"));
        QTest::mouseClick(f.btnGravar(), Qt::LeftButton);
        f.edtConfirmaSenha()->setText(S("quatro"));
        QTest::mouseClick(f.btnGravar(), Qt::LeftButton);
        QVERIFY(f.isVisible());
        QVERIFY(p.verify());
        QVERIFY(uc.VerificaUsuario(S("eva"), S("tres")));
    }

    void autoLogin() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        uc.CriaUsuario(S("FABIO"), S("fabio"), S("f1"), QString(), false);
        {
            test::ScriptedPrompts p;
            QCOMPARE(ExecutaLogin(uc, {}, AutoLogin{S("fabio"), S("f1")}), FimLogin::Logado);
            QVERIFY(p.verify());
        }
        uc.Logoff();
        test::ScriptedPrompts p;
        // A failed automatic login is not the end: after the message the normal login window
        // opens, and the timer cancels it, which makes the result Cancelado.
        p.expect(S("Falha de Auto Logon!\r\nInforme um usuário e senha válidos."));
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (auto* f = qobject_cast<TFrmLogin*>(QApplication::activeModalWidget()))
                QTest::mouseClick(f->btnCancelar(), Qt::LeftButton);
        });
        t.start(10);
        QCOMPARE(ExecutaLogin(uc, {}, AutoLogin{S("fabio"), S("errada")}), FimLogin::Cancelado);
        QVERIFY(p.verify());
    }

    // The rows give three outcomes for an item without a right: disabled but still seen, gone from
    // the menu, and, for a privileged user, left alone even though hiding is on.
    void direitosDesabilitamOuOcultam_data() {
        QTest::addColumn<bool>("ocultar");
        QTest::addColumn<bool>("privilegiado");
        QTest::newRow("desabilita") << false << false;
        QTest::newRow("oculta") << true << false;
        QTest::newRow("privilegiado") << true << true;
    }
    void direitosDesabilitamOuOcultam() {
        QFETCH(bool, ocultar);
        QFETCH(bool, privilegiado);
        test::TestDatabase db;
        ConfiguracaoUC c = Config();
        c.OcultarSemPermissao = ocultar;
        UserControl uc(db.conn(), c);
        uc.CriaTabelas();
        const int id = uc.CriaUsuario(S("GIL"), S("gil"), S("g"), QString(), privilegiado);
        // Grants both groups but only one item under them, so CadastroDeProdutos1 and TrocaDeSenha
        // are the two without a right. Having the right to a group does not carry over to its
        // items.
        uc.DefineDireitos(id, {S("Cadastros1"), S("CadastroDeClientes1"), S("Sistema1")});
        uc.RegistraLogin(*uc.Usuario(S("gil")));
        Menu m;
        // Two group headers and three items; the separator is not counted.
        QCOMPARE(UserControl::ItensMenu(&m.barra).size(), 5);
        uc.AplicaDireitos(&m.barra);
        QVERIFY(m.clientes->isEnabled());
        QVERIFY(m.clientes->isVisible());
        QCOMPARE(m.produtos->isEnabled(), privilegiado);
        QCOMPARE(m.produtos->isVisible(), privilegiado || !ocultar);
        QCOMPARE(m.senha->isEnabled(), privilegiado);
        // Another application's rights do not count.
        db.conn().exec(S("INSERT INTO uctabrights (uciduser, ucmodule, uccompname) VALUES (:p, 'Outro', "
                         "'TrocaDeSenha')"),
                       {{S("p"), id}});
        // Applied again to the same menu after the new row, which names TrocaDeSenha but under the
        // module Outro; the item must stay as it was.
        uc.AplicaDireitos(&m.barra);
        QCOMPARE(m.senha->isEnabled(), privilegiado);
    }

    void linhaDoLogSemEComercial() {
        test::TestDatabase db;
        UserControl uc(db.conn(), Config());
        uc.CriaTabelas();
        const int id = uc.CriaUsuario(S("HUGO"), S("hugo"), S("h"), QString(), false);
        uc.RegistraLogin(*uc.Usuario(S("hugo")));
        Menu m;
        uc.LogItemMenu(m.clientes);
        uc.LogItemMenu(m.produtos);
        // Sorted by text, since two entries written one after the other could carry the same time.
        // The text logged is the caption without its ampersand.
        const auto r =
            db.conn().exec(S("SELECT iduser, msg, nivel, applicationid, data FROM uclog ORDER BY msg"));
        QCOMPARE(r.rows(), 2);
        QCOMPARE(r.text(0, S("msg")), S("Cadastro De Clientes"));
        QCOMPARE(r.text(1, S("msg")), S("Cadastro De Produtos"));
        QCOMPARE(r.integer(0, S("iduser")).value_or(0), qint64(id));
        QCOMPARE(r.integer(0, S("nivel")).value_or(0), qint64(1));
        QCOMPARE(r.text(0, S("applicationid")), S("Tulvar"));
        QVERIFY(!r.isNull(0, S("data")));
    }

    void configuracaoDaInstalacao() {
        QTemporaryDir pasta;
        // The folder is still empty, so these are the defaults used when there is no Usuarios.ini.
        ConfiguracaoUC padrao = CarregaConfiguracaoInstalacao(pasta.path());
        QCOMPARE(padrao.LoginInicial, S("admin"));
        QCOMPARE(padrao.SenhaInicial, S("123"));
        QCOMPARE(padrao.SenhaNovosLogins, S("123"));
        QVERIFY(padrao.EmailInicial.isEmpty());
        QFile f(pasta.filePath(S("Usuarios.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The spaces around gerencia are there to be trimmed, while the one inside the password
        // has to be kept: the two string pieces join into a single value, Abc 9.
        f.write("[LoginInicial]\nUsuario= gerencia \nEmail=ti@loja.com.br\nSenha=Abc "
                "9\n[NovosLogins]\nSenha=777\n");
        f.close();
        const ConfiguracaoUC c = CarregaConfiguracaoInstalacao(pasta.path());
        QCOMPARE(c.LoginInicial, S("gerencia"));
        QCOMPARE(c.EmailInicial, S("ti@loja.com.br"));
        QCOMPARE(c.SenhaInicial, S("Abc 9"));
        QCOMPARE(c.SenhaNovosLogins, S("777"));
    }

    void loginsDoCadastroDeVendedores() {
        test::TestDatabase db;
        ConfiguracaoUC c = Config();
        c.SenhaNovosLogins = S("Padrao#321");
        UserControl uc(db.conn(), c);
        uc.CriaTabelas();
        // The numbers go by position: 2 is the profile, 1 lands in ucuserexpired and 30 in
        // ucuserdayssun, as the checks below show.
        const int a = uc.AddUser(S("joao"), S("Joao#1"), S("JOAO"), S("j@x.com"), 2, 1, 30, false);
        const int b = uc.CriaLoginVendedor(S("maria"), S("MARIA"));
        QVERIFY(a > 0 && b == a + 1);
        auto u = uc.UsuarioPorId(a);
        QVERIFY(u && u->login == S("joao") && u->nome == S("JOAO") && u->perfil == 2 && !u->senhaExpirada);
        const auto r = db.conn().exec(
            S("SELECT ucuserexpired, ucuserdayssun FROM uctabusers WHERE uciduser = :i"), {{S("i"), a}});
        QCOMPARE(r.integer(0, 0), std::optional<qint64>(1));
        QCOMPARE(r.integer(0, 1), std::optional<qint64>(30));
        // the salesperson's login starts with the installation's password, to be changed
        QVERIFY(uc.VerificaUsuario(S("maria"), S("Padrao#321")));
        QVERIFY(uc.Usuario(S("maria"))->senhaExpirada);
        // a renamed salesperson renames its login; the password stays
        uc.ChangeUser(a, S("joao.s"), S("JOAO SILVA"), QString(), 0, 0, 0, 0, false);
        QVERIFY(!uc.Usuario(S("joao")));
        u = uc.Usuario(S("joao.s"));
        QVERIFY(u && u->nome == S("JOAO SILVA") && u->email.isEmpty() && !u->inativo);
        QVERIFY(uc.VerificaUsuario(S("joao.s"), S("Joao#1")));
        // Differs from the call before only in the last number, which marks the login inactive;
        // Autentica then answers Inativo although the password is right.
        uc.ChangeUser(a, S("joao.s"), S("JOAO SILVA"), QString(), 0, 0, 0, 1, false);
        QCOMPARE(uc.Autentica(S("joao.s"), S("Joao#1")), ResultadoAutenticacao::Inativo);
        QCOMPARE(uc.Usuarios().size(), 2);
        uc.RegistraLogin(*uc.Usuario(S("maria")));
        QCOMPARE(uc.NomeUsuarioAtual(), S("MARIA"));
        // Casting the row to text puts all its columns into one string, so the search needs no
        // column names. Neither password has a percent sign or an underscore, which LIKE would
        // take as wildcards.
        for (const char* senha : {"Padrao#321", "Joao#1"})
            QCOMPARE(db.conn()
                         .exec(S("SELECT count(*) FROM uctabusers x WHERE x::text LIKE '%' || :p || '%'"),
                               {{S("p"), S(senha)}})
                         .integer(0, 0),
                     std::optional<qint64>(0));
    }

    void nenhumaSenhaEmClaroNasTabelas() {
        test::TestDatabase db;
        ConfiguracaoUC c = Config();
        c.LoginInicial = S("admin");
        c.SenhaInicial = S("SenhaInicialXYZ");
        UserControl uc(db.conn(), c);
        uc.CriaTabelas();
        test::ScriptedPrompts p;
        p.expectContaining(S("ATENÇÃO Login Inicial:"));
        uc.CriaUsuarioInicial({S("CadastroDeClientes1")});
        uc.CriaUsuario(S("IVO"), S("ivo"), S("SenhaDoIvoXYZ"), QString(), false);
        uc.RegistraLogin(*uc.Usuario(S("ivo")));
        uc.Log(S("Cadastro De Clientes"));
        QVERIFY(p.verify());
        for (const QString& senha : {S("SenhaInicialXYZ"), S("SenhaDoIvoXYZ")}) {
            for (const char* t : {"uctabusers", "uctabrights", "uctabuserslogged", "uclog"}) {
                const auto r =
                    db.conn().exec(S("SELECT count(*) FROM ") + db::identifier(QString::fromLatin1(t)) +
                                       S(" x WHERE x::text LIKE '%' || :p || '%'"),
                                   {{S("p"), senha}});
                // A missing count becomes -1 and fails, instead of passing as the wanted 0.
                QCOMPARE(r.integer(0, 0).value_or(-1), qint64(0));
            }
            for (const auto& pr : p.shown())
                QVERIFY(!pr.text.contains(senha));
        }
    }
};

QTEST_MAIN(TstUserControl)
#include "tst_usercontrol.moc"
