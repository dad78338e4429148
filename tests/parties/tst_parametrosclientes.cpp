// The station's customer settings: Esc saves, Cancelar and closing do not, and a customer register
// opened afterwards applies them.

#include "parties/RegrasClientes.h"
#include "parties/TelasClientes.h"
#include "parties/uFrmCadastroClientes.h"
#include "parties/uFrmParametrosClientes.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tulvar;

namespace {

// Each check box: its column, its caption, what it stores ticked.
struct Marca {
    const char* coluna;
    const char* caption;
    const char* marcado;
};
// The stored text differs by column. The first two use "t" and "f", the address and telephone
// columns "true" and "false", so the tests compare the exact text and not just a truth value.
const Marca kMarcas[] = {
    {"obriga_cpf_cnpj", "Obrigar preenchimento do CPF ou CNPJ no cadastro de clientes?", "t"},
    {"pedir_senha_para_alterar", "Pedir senha na Alteração de Clientes", "t"},
    {"obriga_endereco", "Obrigar preenchimento Endereço Completo no cadastro de clientes?", "true"},
    {"obriga_telefone", "Obrigar preenchimento de Telefone no cadastro de clientes?", "true"},
};

} // namespace

// All the tests share one database and one connection. Each test starts from an empty
// parametros_clientes because Qt Test runs init() before every test function.
class TstParametrosClientes : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, so it is valid only after initTestCase() and while tdb lives.
    db::Connection* c = nullptr;

    // The station's row as the server shows it: "<sem linha>" without one, "<nulo>" for a null.
    QString valor(int estacao, const char* coluna) {
        const auto r = c->exec(QStringLiteral("SELECT * FROM parametros_clientes WHERE estacao = :e"),
                               {{QStringLiteral("e"), estacao}});
        // A missing row and a null column get different marks, so a test can tell "nothing was
        // inserted" from "inserted but left null".
        if (r.isEmpty())
            return QStringLiteral("<sem linha>");
        const QString col = QLatin1String(coluna);
        return r.isNull(0, col) ? QStringLiteral("<nulo>") : r.text(0, col).trimmed();
    }
    // The lookup goes by object name, which the form sets to the column name. It gives null when
    // no check box has that name: the first test checks for that, the others dereference the
    // result directly.
    QCheckBox* marca(QWidget& f, const char* coluna) {
        return f.findChild<QCheckBox*>(QLatin1String(coluna));
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
    }
    void init() { c->exec(QStringLiteral("delete from parametros_clientes")); }

    // A station without a row: Esc (even from a check box) inserts it with each ticked column.
    void semLinhaEscGravaCadaMarca() {
        for (const Marca& m : kMarcas) {
            // The previous round left a row for station 7. Without this extra call only the first
            // round would cover the insert.
            init();
            TFrmParametrosClientes f(*c, 7);
            f.show();
            QCOMPARE(f.windowTitle(), QStringLiteral("Parametros de Clientes"));
            QCheckBox* cb = marca(f, m.coluna);
            QVERIFY2(cb, m.coluna);
            QCOMPARE(cb->text(), S(m.caption));
            QVERIFY(!cb->isChecked());
            // Read after the form is shown and before any click: opening the window must not
            // create the row by itself.
            QCOMPARE(valor(7, m.coluna), QStringLiteral("<sem linha>"));
            cb->click();
            // The key goes to the check box and not to the form, so this passes only if the form
            // also acts on Esc while a child has the focus.
            QTest::keyClick(cb, Qt::Key_Escape);
            QVERIFY(!f.isVisible());
            QCOMPARE(valor(7, m.coluna), QLatin1String(m.marcado));
            // a new row always says the CPF/CNPJ is not compulsory unless ticked
            if (QLatin1String(m.coluna) != QLatin1String("obriga_cpf_cnpj"))
                QCOMPARE(valor(7, "obriga_cpf_cnpj"), QStringLiteral("f"));
            // Reads the row back through the function the program uses. Only the flag of the
            // ticked column may be true: in the "obriga_endereco" round this one is true and the
            // next two false, and in the "obriga_cpf_cnpj" round all three are false.
            QCOMPARE(LeParametrosCliente(*c, 7).obriga_endereco,
                     QLatin1String(m.coluna) == "obriga_endereco");
            QCOMPARE(LeParametrosCliente(*c, 7).obriga_telefone,
                     QLatin1String(m.coluna) == "obriga_telefone");
            QCOMPARE(LeParametrosCliente(*c, 7).pedir_senha_para_alterar,
                     QLatin1String(m.coluna) == "pedir_senha_para_alterar");
        }
    }

    // An existing row is shown and edited; nulls show as not ticked; Confirmar clears a setting.
    void linhaExistenteEditadaEConfirmada() {
        test::DefineParametrosClientes(
            *c, 2, {QStringLiteral("obriga_telefone"), QStringLiteral("obriga_cpf_cnpj")});
        // Makes the null by hand, to check below both how it is shown and that saving leaves it
        // alone.
        c->exec(QStringLiteral(
            "update parametros_clientes set pedir_senha_para_alterar = null where estacao = 2"));
        // A second station's row, there to show that saving station 2 is limited to its own row.
        test::DefineParametrosClientes(*c, 3, {QStringLiteral("obriga_endereco")});
        TFrmParametrosClientes f(*c, 2);
        f.show();
        QVERIFY(marca(f, "obriga_telefone")->isChecked());
        QVERIFY(marca(f, "obriga_cpf_cnpj")->isChecked());
        QVERIFY(!marca(f, "obriga_endereco")->isChecked());
        QVERIFY(!marca(f, "pedir_senha_para_alterar")->isChecked());
        // click() toggles: the telephone goes from ticked to not ticked and the address the other
        // way, so one save covers both directions.
        marca(f, "obriga_telefone")->click();
        marca(f, "obriga_endereco")->click();
        f.Confirmar->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(valor(2, "obriga_telefone"), QStringLiteral("false"));
        QCOMPARE(valor(2, "obriga_endereco"), QStringLiteral("true"));
        // The two boxes nobody touched keep what they had. In particular the null stays null and
        // is not turned into "f".
        QCOMPARE(valor(2, "obriga_cpf_cnpj"), QStringLiteral("t"));
        QCOMPARE(valor(2, "pedir_senha_para_alterar"), QStringLiteral("<nulo>"));
        // Still the two rows of stations 2 and 3, so the save updated the row and did not insert
        // another.
        QCOMPARE(
            c->exec(QStringLiteral("select count(*) from parametros_clientes")).integer(0, 0).value_or(0), 2);
        QCOMPARE(valor(3, "obriga_endereco"), QStringLiteral("true")); // another station untouched
    }

    // Cancelar, or closing with the title bar, writes nothing: no new row, no change to a row.
    void cancelarEFecharNaoGravam() {
        for (const bool cancelar : {true, false}) {
            init();
            {
                // The inner block destroys the form before the table is read, so a write made on
                // destruction would be noticed too.
                TFrmParametrosClientes f(*c, 5);
                f.show();
                marca(f, "obriga_telefone")->click();
                // click() returns void and close() returns bool. The cast gives both arms the same
                // type, which the conditional operator needs here.
                cancelar ? f.Cancelar->click() : (void)f.close();
                QVERIFY(!f.isVisible());
            }
            QCOMPARE(valor(5, "obriga_telefone"), QStringLiteral("<sem linha>"));
            test::DefineParametrosClientes(*c, 5, {QStringLiteral("obriga_telefone")});
            {
                TFrmParametrosClientes f(*c, 5);
                f.show();
                marca(f, "obriga_telefone")->click();
                // One setting is switched off and the other on, so a write in either direction
                // would change one of the values compared below.
                marca(f, "obriga_cpf_cnpj")->click();
                cancelar ? f.Cancelar->click() : (void)f.close();
            }
            QCOMPARE(valor(5, "obriga_telefone"), QStringLiteral("true"));
            QCOMPARE(valor(5, "obriga_cpf_cnpj"), QStringLiteral("f"));
        }
    }

    // From the menu, on the main window's station: one instance; a register opened after Esc
    // applies the new settings.
    void menuERegistroAbertoDepois() {
        test::JanelaTeste j;
        RegistraTelasClientes();
        // init() cleaned the table through c. The window works on its own connection, so the row
        // is cleared through that one as well.
        j.c().exec(QStringLiteral("delete from parametros_clientes"));
        QAction* item = j.acao(QStringLiteral("ParametrosClientes1"));
        QVERIFY(item && item->isEnabled());
        // No prompt is scripted, so verify() at the end holds only if the whole path ran without
        // asking anything.
        test::ScriptedPrompts prompts;
        item->trigger();
        TFrmParametrosClientes* f = FrmParametrosClientes;
        QVERIFY(f);
        QVERIFY(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        // The second trigger must find the open window: the global pointer stays the same and the
        // log gets no second entry.
        item->trigger();
        QCOMPARE(FrmParametrosClientes, f);
        QCOMPARE(int(j.log().count(S("Parâmetros Clientes"))), 1);
        marca(*f, "obriga_endereco")->click();
        QTest::keyClick(marca(*f, "obriga_endereco"), Qt::Key_Escape);
        // No event loop runs here, so deferred deletions have to be delivered by hand. The second
        // round catches a deletion requested while the first is being handled. From here on f
        // dangles, and only the global pointer may be used.
        for (int i = 0; i < 2; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmParametrosClientes);
        j.acao(QStringLiteral("CadastroDeClientes1"))->trigger();
        QVERIFY(FrmCadastroClientes);
        // Only the address box was ticked before Esc, so the register must show that flag set and
        // the telephone one clear.
        QVERIFY(FrmCadastroClientes->ParamCliente.obriga_endereco);
        QVERIFY(!FrmCadastroClientes->ParamCliente.obriga_telefone);
        QVERIFY(prompts.verify());
        for (QMdiSubWindow* s : j.f().AreaMDI()->subWindowList())
            s->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The registrations are made by name and are not tied to j, so they are taken out again by
        // name.
        RemoveRegistro(QStringLiteral("ParametrosClientes1"));
        RemoveRegistro(QStringLiteral("CadastroDeClientes1"));
    }
};

QTEST_MAIN(TstParametrosClientes)
#include "tst_parametrosclientes.moc"
