/*
 * Checks the window that asks for a manager's login and password, against a real user table. Base
 * prepares the users, Tenta types one login and password and clicks OK, and the window writes its
 * answer to a bool owned by the caller. Most tests build the window themselves and read that bool;
 * the last goes through VerficaUsuarioGerente, which blocks on a modal window and so needs a timer
 * to type into it.
 */
#include "platform/users/UserControl.h"
#include "shell/UFrmSenha.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace tulvar;

namespace {

// A wrong try shows the first message; the third wrong try shows the first and then the second.
const QString kInvalido = S("Senha ou Usuário inválido !");
const QString kEsgotado = S("Numeros de tentativas esgotado!");
const QString kSemPermissao = S("Usuário não tem permissão para continuar!");

// A database with three users: a manager, a seller who is no manager, and a user without a seller
// row. `db` must stay declared before `uc`, which is built on its connection. The manager's
// password is " g1 " with its blanks, which the password cases rely on.
struct Base {
    test::TestDatabase db;
    users::UserControl uc{db.conn(), users::ConfiguracaoUC{}};
    Base() {
        // The user tables have to exist before CriaUsuario, and the two added columns before
        // Vendedor fills them.
        uc.CriaTabelas();
        db.conn().execBatch(S("ALTER TABLE vendedores ADD COLUMN IF NOT EXISTS ucuserid INTEGER;"
                              "ALTER TABLE vendedores ADD COLUMN IF NOT EXISTS gerente VARCHAR(1);"));
        Vendedor(S("GERENTE"), uc.CriaUsuario(S("GERENTE"), S("gerente"), S(" g1 "), QString(), false),
                 S("S"));
        Vendedor(S("VENDEDOR"), uc.CriaUsuario(S("VENDEDOR"), S("vendedor"), S("v1"), QString(), false),
                 S("N"));
        uc.CriaUsuario(S("SEM VENDEDOR"), S("avulso"), S("a1"), QString(), true);
    }
    // Ties a seller to a user through the id CriaUsuario returned; `gerente` is "S" or "N".
    void Vendedor(const QString& nome, int id, const QString& gerente) {
        db.conn().exec(S("INSERT INTO vendedores (nome, ucuserid, gerente) VALUES (:n, :u, :g)"),
                       {{S("n"), nome}, {S("u"), id}, {S("g"), gerente}});
    }
};

void Tenta(TFrmSenha& f, const QString& login, const QString& senha) {
    f.USUARIO_PK()->setText(login);
    f.SENHA_PK()->setText(senha);
    QTest::mouseClick(f.OK(), Qt::LeftButton);
}

} // namespace

class TstUFrmSenha : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void janela() {
        Base b;
        // Starts as true, so that the check below can see the constructor set it to false.
        bool confirma = true;
        TFrmSenha f(b.uc, b.db.conn(), confirma);
        QVERIFY(!confirma); // reset on creation
        QCOMPARE(f.size(), QSize(400, 239));
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(f.OK()->toolTip(), S("Confirmar!"));
        QCOMPARE(f.cxButton1()->toolTip(), S("Cancelar!"));
        QCOMPARE(f.SENHA_PK()->echoMode(), QLineEdit::Password);
        QCOMPARE(f.Tentativas, 0);
        QVERIFY(FrmSenha == &f);
    }

    // Blanks around the login are dropped, but those of the password count. Three wrong tries
    // close the window with four messages, while a right password without the manager's right
    // closes it at the first try.
    void respostas_data() {
        QTest::addColumn<QStringList>("tentativas"); // login|password pairs, in order
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("resposta");
        QTest::newRow("gerente com brancos no login")
            << QStringList{S("  gerente  | g1 ")} << QStringList{} << true;
        QTest::newRow("senha sem seus brancos")
            << QStringList{S("gerente|g1"), S("gerente|g1 "), S("gerente| g1")}
            << QStringList{kInvalido, kInvalido, kInvalido, kEsgotado} << false;
        QTest::newRow("vendedor sem ser gerente")
            << QStringList{S("vendedor|v1")} << QStringList{kSemPermissao} << false;
        QTest::newRow("usuario sem vendedor")
            << QStringList{S("avulso|a1")} << QStringList{kSemPermissao} << false;
        QTest::newRow("duas erradas e o gerente")
            << QStringList{S("gerente|x"), S("ninguem|g1"), S("gerente| g1 ")}
            << QStringList{kInvalido, kInvalido} << true;
    }
    void respostas() {
        QFETCH(QStringList, tentativas);
        QFETCH(QStringList, mensagens);
        QFETCH(bool, resposta);
        Base b;
        test::ScriptedPrompts p;
        for (const QString& m : mensagens)
            p.expect(m);
        // Starts as the opposite of the expected answer, so an untouched variable cannot pass.
        bool confirma = !resposta;
        TFrmSenha f(b.uc, b.db.conn(), confirma);
        f.show();
        for (int i = 0; i < tentativas.size(); ++i) {
            QVERIFY2(f.isVisible(), "closed before the last try");
            const QStringList par = tentativas[i].split(QLatin1Char('|'));
            Tenta(f, par[0], par[1]);
            // Not checked after the last try, when the window has already closed.
            if (i + 1 < tentativas.size())
                QCOMPARE(f.USUARIO_PK()->text(), par[0]); // the typed texts stay
        }
        QVERIFY(!f.isVisible());
        QCOMPARE(confirma, resposta);
        CONFERE(p);
    }

    void cancelarOuEsc() {
        Base b;
        test::ScriptedPrompts p;
        for (bool esc : {false, true}) {
            bool confirma = true;
            TFrmSenha f(b.uc, b.db.conn(), confirma);
            f.show();
            // Valid manager data is typed in, so a false answer shows that cancelling ignores the
            // fields.
            f.USUARIO_PK()->setText(S("gerente"));
            f.SENHA_PK()->setText(S(" g1 "));
            if (esc)
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                QTest::mouseClick(f.cxButton1(), Qt::LeftButton);
            QVERIFY(!f.isVisible());
            QVERIFY(!confirma);
        }
        QVERIFY(p.verify());
    }

    // The count of wrong tries must not carry over from one request to the next. The first request
    // uses up its three tries; the second fails once and still lets the manager in, hence four
    // messages and then one more.
    void cadaPedidoComecaDoZero() {
        Base b;
        test::ScriptedPrompts p;
        p.expect(kInvalido).expect(kInvalido).expect(kInvalido).expect(kEsgotado).expect(kInvalido);
        bool CONFIRMA = false;
        int pedido = 0;
        QTimer t;
        QObject::connect(&t, &QTimer::timeout, [&] {
            // A tick that finds no password window in front does nothing and leaves the work to a
            // later one.
            auto* f = qobject_cast<TFrmSenha*>(QApplication::activeModalWidget());
            if (!f)
                return;
            // The first prompt: three wrong tries. The second: one wrong, then the manager.
            if (pedido == 0)
                Tenta(*f, S("gerente"), S("errada"));
            else
                Tenta(*f, S("gerente"), f->Tentativas == 0 ? S("errada") : S(" g1 "));
        });
        t.start(10);
        QVERIFY(!VerficaUsuarioGerente(b.uc, b.db.conn(), CONFIRMA));
        // Changed between the two blocking calls, so the timer types the second script. There
        // Tentativas is 0 only if the new window starts its own count.
        pedido = 1;
        QVERIFY(VerficaUsuarioGerente(b.uc, b.db.conn(), CONFIRMA));
        QVERIFY(CONFIRMA);
        QVERIFY(FrmSenha.isNull());
        CONFERE(p);
    }
};

QTEST_MAIN(TstUFrmSenha)
#include "tst_ufrmsenha.moc"
