// The salesperson register over the real database: its login in the user/permission component,
// the manager flag's authorisation, the passwords at rest and the work-hour grid.

#include "parties/GradeHorasVendedor.h"
#include "parties/uFrmCadastroVendedores.h"
#include "platform/core/Segredo.h"
#include "platform/users/Senha.h"
#include "platform/users/UserControl.h"
#include "tests/parties/ApoioCadastrosParceiros.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeEdit>

using namespace tulvar;
using ui::PromptAnswer;
using namespace tulvar::test::cadastro;

// Drives the salesperson form with simulated keys and clicks over a new test database, then checks
// the result in the boxes, in the stored rows and in the login accounts. init() builds the
// database, the user component and the form in that order, and cleanup() takes them down in
// reverse. The form's two callbacks are replaced by lambdas that count their calls, so a test can
// tell whether the users register was opened or a manager was asked without another window
// appearing. Test data is written by SQL or helper functions, and the form is then brought to it
// through its own search page.
class TstCadastroVendedores : public QObject {
    Q_OBJECT
    QTemporaryDir pasta;
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb and handed to uc and w, so it is valid only until tdb is reset.
    db::Connection* c = nullptr;
    std::unique_ptr<users::UserControl> uc;
    std::unique_ptr<TFrmCadastroVendedores> w;
    int aberturasUsuarios = 0;
    int autorizacoes = 0;
    // The answer the authorisation callback gives. The lambda reads it through this at the moment
    // of the call, so a test may change it after the form is built.
    bool autoriza = true;

    // Creates an account whose display name equals its login and registers it as the user logged
    // in. Usuario() is dereferenced directly, so the account has to be created first.
    void entra(const QString& login, bool privilegiado) {
        uc->CriaUsuario(login, login, S("x1"), QString(), privilegiado);
        uc->RegistraLogin(*uc->Usuario(login));
    }
    QString valor(const QString& sql, const db::Params& p = {}) { return texto(*c, sql, p); }
    // Counts every account, including the CAIXA that init() creates, so a test starts from 1 and
    // one new login makes it 2.
    int contas() { return valor(S("select count(*) from uctabusers")).toInt(); }
    // The salesperson found by name on the search page, shown on the record page.
    bool mostra(const QString& nome) {
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        // Exactly one row must match. A key that fits two names, as Z does for ZECA and ZILDA,
        // gives false, so tests pass a name that singles out its row.
        if (!pesquisa(*w, S("Nome"), nome) || w->GridTable->rowCount() != 1)
            return false;
        w->Paginas->setCurrentWidget(w->PaginaCadastro);
        return true;
    }
    // Selecting everything first makes the typed text replace the old value. Real key events are
    // sent, so the box's own input handling applies, which setText() would bypass.
    void digitaEm(const char* coluna, const QString& t) {
        QLineEdit* e = w->editor(QLatin1String(coluna));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, t);
    }

private Q_SLOTS:
    // Qt Test runs this once before the first init(), so the variable is set before a form exists.
    // The path lies in the temporary directory, which is removed together with the test object.
    void initTestCase() { qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta.filePath(S("chave")))); }
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        users::ConfiguracaoUC cfg;
        cfg.SenhaNovosLogins = S("321");
        uc = std::make_unique<users::UserControl>(*c, cfg);
        uc->CriaTabelas();
        // The user is unprivileged on purpose: otherwise the rows of autorizacaoGerente that
        // expect a request would never reach the callback.
        entra(S("CAIXA"), false);
        w = std::make_unique<TFrmCadastroVendedores>(nullptr, c, uc.get());
        // One test object serves all tests and init() runs again for each data row, so counts and
        // the answer would otherwise carry over from the row before.
        aberturasUsuarios = autorizacoes = 0;
        autoriza = true;
        w->AbreCadastroUsuarios = [this] { ++aberturasUsuarios; };
        w->AutorizacaoGerente = [this] {
            ++autorizacoes;
            return autoriza;
        };
        QVERIFY(abre(*w));
    }
    void cleanup() {
        // The form holds pointers to the user component and the connection, and the component uses
        // the same connection, so the users go first and the database last.
        w.reset();
        uc.reset();
        tdb.reset();
    }

    void janela() {
        QCOMPARE(w->windowTitle(), S("Cadastro De Vendedores"));
        QCOMPARE(w->pos(), QPoint(0, 0));
        QStringList paginas;
        for (int i = 0; i < w->cxPageControl1->count(); ++i)
            paginas << w->cxPageControl1->tabText(i);
        QCOMPARE(paginas, (QStringList{S("Geral"), S("Controle de Ponto"), S("PDV")}));
        // findText() gives -1 for an entry that is absent, so these lines require both labels
        // among the search fields.
        QVERIFY(w->CampoPesquisa->findText(S("Carga Horario Sabado")) >= 0);
        QVERIFY(w->CampoPesquisa->findText(S("Prazo Maximo Cheque")) >= 0);
        QCOMPARE(w->editor(S("cpf"))->inputMask(), S("000.000.000-00"));
        QCOMPARE(w->editor(S("carga_horario_diaria")), nullptr); // a time editor, no masked box
        QVERIFY(w->lblNota->text().contains(S("senha de novos logins")));
        // The note may mention that a password for new logins exists, but must not show the value
        // configured in init().
        QVERIFY(!w->lblNota->text().contains(S("321")));
    }

    // A new salesperson shows the working-time defaults and the table's permissions.
    void padroesDoNovo() {
        tecla(*w, Qt::Key_F2);
        QVERIFY(editando(*w));
        QCOMPARE(w->cxPageControl1->currentWidget(), w->PaginaGeral);
        QCOMPARE(QApplication::focusWidget(), w->editor(S("nome")));
        QVERIFY(!w->GrupoGrade->isEnabled());
        // Finds a time editor by its object name, which is the column's name. The name must match
        // exactly, since the result is used at once.
        const auto hora = [&](const char* n) { return w->findChild<QTimeEdit*>(QLatin1String(n))->time(); };
        QCOMPARE(hora("hora_entrada_antes"), QTime(8, 0));
        QCOMPARE(hora("carga_horario_diaria"), QTime(8, 0));
        QCOMPARE(w->findChild<QSpinBox*>(S("carga_horaria_mensal"))->value(), 220);
        QCOMPARE(hora("hora_entrada_sabado"), QTime(8, 0));
        QCOMPARE(hora("carga_horario_sabado"), QTime(4, 0));
        QVERIFY(w->marcacao(S("abertura"))->isChecked());
        QVERIFY(!w->marcacao(S("vasilhames"))->isChecked());
        QVERIFY(!w->gerente->isChecked());
        QVERIFY(digita(*w, S("maria")));
        w->editor(S("cpf"))->setFocus();
        // Puts the cursor at the start of the mask without selecting, so the digits fill it from
        // the left whatever position the focus change left.
        w->editor(S("cpf"))->home(false);
        QTest::keyClicks(w->editor(S("cpf")), S("12345678909"));
        w->editor(S("nascimento"))->setFocus();
        w->editor(S("nascimento"))->home(false);
        // The digits are day, month and year: 15031990 is stored as 1990-03-15.
        QTest::keyClicks(w->editor(S("nascimento")), S("15031990"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        // concat_ws skips nulls. Thirteen columns are asked for and eleven values expected, so the
        // text ending at 30 also proves that login and ucuserid are null; an empty login would add
        // a trailing bar.
        QCOMPARE(valor(S("select concat_ws('|', nome, hora_entrada_antes, carga_horario_diaria, "
                         "carga_horaria_mensal, hora_entrada_sabado, carga_horario_sabado, ativo, gerente, "
                         "abertura, vasilhames, prazo_maximo_cheque, login, ucuserid) from vendedores")),
                 S("MARIA|08:00:00|08:00:00|220|08:00:00|04:00:00|S|N|t|f|30"));
        QCOMPARE(valor(S("select concat_ws('|', cpf, nascimento) from vendedores")),
                 S("123.456.789-09|1990-03-15"));
        // Without a login typed, saving neither opens the users register nor creates an account:
        // the one counted is CAIXA.
        QCOMPARE(aberturasUsuarios, 0);
        QCOMPARE(contas(), 1);
    }

    // A new login is created with the installation's password for new logins, to be changed at
    // its first use; its id is stored and the users register opened.
    void novoLogin() {
        tecla(*w, Qt::Key_F2);
        QVERIFY(digita(*w, S("joao")));
        digitaEm("login", S("joao"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        const auto conta = uc->Usuario(S("joao"));
        QVERIFY(conta);
        // The account takes the salesperson's name as the form holds it, in capitals, while the
        // login keeps the lower case typed.
        QCOMPARE(conta->nome, S("JOAO"));
        QVERIFY(conta->senhaExpirada);
        QVERIFY(!conta->privilegiado);
        QVERIFY(uc->VerificaUsuario(S("joao"), S("321")));
        QCOMPARE(valor(S("select ucuserid from vendedores where nome = 'JOAO'")), QString::number(conta->id));
        QCOMPARE(aberturasUsuarios, 1);
        // The account was created during the save, so the list must have been refreshed for its
        // login to show here.
        QCOMPARE(w->lookup(S("ucuserid"))->currentText(), S("joao"));
        QCOMPARE(w->loginPDV->text(), S("joao"));
        // Saved again unchanged: no second account, none asked.
        tecla(*w, Qt::Key_F4);
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        // CAIXA and joao. A second save that took the login for a new one would either add an
        // account or refuse it as repeated.
        QCOMPARE(contas(), 2);
        QCOMPARE(aberturasUsuarios, 1);
    }

    // A login another salesperson has, or one the component already has on no salesperson, is
    // refused and nothing is saved.
    void loginRepetido_data() {
        QTest::addColumn<bool>("deVendedor");
        QTest::newRow("de outro vendedor") << true;
        QTest::newRow("conta sem vendedor") << false;
    }
    void loginRepetido() {
        QFETCH(bool, deVendedor);
        // Each case sets up only one of the two conflicts: a salesperson with the login text but
        // no account id, or an account that no salesperson refers to. Either one alone must be
        // enough to refuse.
        if (deVendedor)
            test::CriaVendedor(*c, S("ANTIGO"), {S("pedro"), false, std::nullopt});
        else
            uc->CriaUsuario(S("Pedro"), S("pedro"), S("p1"), QString(), false);
        // Read after the setup, because the second case has already added an account of its own.
        const int antes = contas();
        const QString vendedores = valor(S("select count(*) from vendedores"));
        tecla(*w, Qt::Key_F2);
        QVERIFY(digita(*w, S("novo")));
        digitaEm("login", S("pedro"));
        test::ScriptedPrompts p;
        p.expect(S("Usuário já cadastrado!"));
        tecla(*w, Qt::Key_F7);
        CONFERE(p);
        QVERIFY(editando(*w));
        QCOMPARE(contas(), antes);
        QCOMPARE(valor(S("select count(*) from vendedores")), vendedores);
        QCOMPARE(aberturasUsuarios, 0);
    }

    // A post that fails after the login was made leaves neither the login nor the row.
    void falhaNaGravacaoNaoDeixaLogin() {
        c->exec(S("create function recusa_vinculo() returns trigger language plpgsql as $$ begin "
                  "raise exception 'recusado'; end $$"));
        // The trigger fires only for an UPDATE that sets ucuserid, so the row's INSERT goes
        // through and the failure comes when the account's id is written to it. A save that put
        // the id in the INSERT would not meet this trigger.
        c->exec(S("create trigger recusa before update of ucuserid on vendedores for each row execute "
                  "function recusa_vinculo()"));
        tecla(*w, Qt::Key_F2);
        QVERIFY(digita(*w, S("ana")));
        digitaEm("login", S("ana"));
        test::ScriptedPrompts p;
        p.expectContaining(S("recusado"));
        tecla(*w, Qt::Key_F7);
        CONFERE(p);
        QVERIFY(editando(*w));
        // The account and the row must both be gone, so the save has to undo everything it did and
        // not just its last statement.
        QVERIFY(!uc->Usuario(S("ana")));
        QCOMPARE(valor(S("select count(*) from vendedores")), S("0"));
        QCOMPARE(aberturasUsuarios, 0);
    }

    // Renaming a tied salesperson renames its login; the account's own settings stay.
    void loginVinculadoRenomeado() {
        // Privileged and with an e-mail, values a new login would not get, so a rename that
        // rebuilt the account or wrote defaults would show below.
        const int id = uc->CriaUsuario(S("Carla"), S("carla"), S("c1"), S("carla@example.com"), true);
        test::CriaVendedor(*c, S("CARLA"), {S("carla"), false, id});
        QVERIFY(mostra(S("CARLA")));
        tecla(*w, Qt::Key_F4);
        digitaEm("nome", S("CARLA SOUZA"));
        digitaEm("login", S("carlas"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        // Looked up by id, because the login is what changes. The count of 2 further down confirms
        // that the account was renamed and not added.
        const auto conta = uc->UsuarioPorId(id);
        QCOMPARE(conta->login, S("carlas"));
        QCOMPARE(conta->nome, S("CARLA SOUZA"));
        QCOMPARE(conta->email, S("carla@example.com"));
        QVERIFY(conta->privilegiado);
        QCOMPARE(contas(), 2);
    }

    // "Vincular Usuário Existente": a free login is copied into "Usuário" and tied on saving; one
    // tied to another salesperson is refused and the list emptied; the salesperson's own does nothing.
    void vinculaLoginExistente() {
        const int livre = uc->CriaUsuario(S("Livre"), S("livre"), S("l1"), QString(), false);
        const int preso = uc->CriaUsuario(S("Preso"), S("preso"), S("p1"), QString(), false);
        test::CriaVendedor(*c, S("DONO"), {S("preso"), false, preso});
        const qint64 eu = test::CriaVendedor(*c, S("EU"));
        // The form from init() was opened before these accounts existed, so a new one is opened
        // whose list can offer them. The callbacks went with the old form, and the counter has to
        // be installed again.
        w->close();
        w = std::make_unique<TFrmCadastroVendedores>(nullptr, c, uc.get());
        w->AbreCadastroUsuarios = [this] { ++aberturasUsuarios; };
        QVERIFY(abre(*w));
        QVERIFY(mostra(S("EU")));
        tecla(*w, Qt::Key_F4);
        QComboBox* lista = w->lookup(S("ucuserid"));
        const auto escolhe = [&](const QString& login) {
            lista->setCurrentIndex(lista->findText(login));
            // Setting the index from code does not emit activated(), which Qt keeps for a choice
            // made by the user, so the signal is sent by hand.
            Q_EMIT lista->activated(lista->currentIndex());
        };
        {
            test::ScriptedPrompts p;
            p.expect(S("Usuário já esta vinculado a outro vendedor, Impossível continuar!"));
            escolhe(S("preso"));
            CONFERE(p);
            QCOMPARE(lista->currentText(), QString());
            QCOMPARE(w->editor(S("login"))->text(), QString());
        }
        escolhe(S("livre"));
        QCOMPARE(w->editor(S("login"))->text(), S("livre"));
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        QCOMPARE(valor(S("select concat_ws('|', login, ucuserid) from vendedores where codigo = :c"),
                       {{S("c"), eu}}),
                 S("livre|%1").arg(livre));
        // CAIXA, livre and preso: tying an existing login creates no account and does not open the
        // users register.
        QCOMPARE(contas(), 3);
        QCOMPARE(aberturasUsuarios, 0);
        // Choosing its own login again changes nothing.
        tecla(*w, Qt::Key_F4);
        // A marker that differs from the stored login: if choosing the salesperson's own login
        // copied it again, the x would be overwritten.
        w->editor(S("login"))->setText(S("x"));
        escolhe(S("livre"));
        QCOMPARE(w->editor(S("login"))->text(), S("x"));
        tecla(*w, Qt::Key_F8);
    }

    // "Senha PDV" takes digits only and is stored as a salted hash; an empty box keeps it. The
    // programme password is stored protected, read back, and a value that does not open shows empty.
    void senhas() {
        tecla(*w, Qt::Key_F2);
        QVERIFY(digita(*w, S("luis")));
        w->cxPageControl1->setCurrentWidget(w->PaginaPDV);
        w->senha->setFocus();
        // The letters are dropped as they are typed, so a1b2c3 leaves 123.
        QTest::keyClicks(w->senha, S("a1b2c3"));
        QCOMPARE(w->senha->text(), S("123"));
        QCOMPARE(w->senha->echoMode(), QLineEdit::Password);
        w->cxPageControl1->setCurrentWidget(w->PaginaGeral);
        w->senhafp->setFocus();
        QTest::keyClicks(w->senhafp, S("Fp#2024"));
        QCOMPARE(w->senhafp->echoMode(), QLineEdit::Password);
        tecla(*w, Qt::Key_F7);
        QVERIFY(navegando(*w));
        const QString senha = valor(S("select senha from vendedores"));
        const QString senhafp = valor(S("select senhafp from vendedores"));
        QVERIFY(users::EhHashSenha(senha));
        // The hash is salted, so it cannot be compared with a fixed text; the password is checked
        // against it instead.
        QVERIFY(users::ConfereSenha(S("123"), senha).confere);
        QVERIFY(EhSegredoProtegido(senhafp));
        QCOMPARE(RevelaSegredo(senhafp), std::optional<QString>(S("Fp#2024")));
        // After saving, the PDV box is blank because a hash cannot be turned back into the
        // password, while the programme password is opened and shown again.
        QCOMPARE(w->senha->text(), QString());
        QCOMPARE(w->senhafp->text(), S("Fp#2024"));
        // Altered with the PDV box empty: the stored hash stays.
        tecla(*w, Qt::Key_F4);
        tecla(*w, Qt::Key_F7);
        // Compared as raw text: hashing again would use a new salt and give a different string, so
        // equality proves the column was left alone. The programme password is compared after
        // opening, so its stored form may change.
        QCOMPARE(valor(S("select senha from vendedores")), senha);
        QCOMPARE(RevelaSegredo(valor(S("select senhafp from vendedores"))),
                 std::optional<QString>(S("Fp#2024")));
        // A value another installation protected does not open: empty, to be typed again.
        c->exec(S("update vendedores set senhafp = 'tvs1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA'"));
        // The row was changed behind the form, so it is searched again to load the new value.
        QVERIFY(mostra(S("LUIS")));
        QCOMPARE(w->senhafp->text(), QString());
    }

    // Ticking or unticking "Gerente?", or changing a manager's login, asks a manager first unless
    // the user is privileged; refused, nothing is saved and the row stays in editing.
    void autorizacaoGerente_data() {
        QTest::addColumn<bool>("eraGerente");
        QTest::addColumn<QString>("mudanca"); // "gerente", "login", "nome"
        QTest::addColumn<bool>("privilegiado");
        QTest::addColumn<bool>("autoriza");
        QTest::addColumn<int>("pedidos");
        QTest::addColumn<bool>("gravou");
        QTest::newRow("marca gerente, autorizado") << false << S("gerente") << false << true << 1 << true;
        QTest::newRow("marca gerente, recusado") << false << S("gerente") << false << false << 1 << false;
        QTest::newRow("desmarca gerente, recusado") << true << S("gerente") << false << false << 1 << false;
        QTest::newRow("login de gerente, recusado") << true << S("login") << false << false << 1 << false;
        // From here on the callback would answer no, yet the save must succeed with no request
        // made. Asking when it is not needed would therefore fail both the count and the save.
        QTest::newRow("nome de gerente") << true << S("nome") << false << false << 0 << true;
        QTest::newRow("login de quem não é gerente") << false << S("login") << false << false << 0 << true;
        QTest::newRow("usuário privilegiado") << false << S("gerente") << true << false << 0 << true;
    }
    void autorizacaoGerente() {
        QFETCH(bool, eraGerente);
        QFETCH(QString, mudanca);
        QFETCH(bool, privilegiado);
        QFETCH(bool, autoriza);
        QFETCH(int, pedidos);
        QFETCH(bool, gravou);
        // This login comes after init() built the form, so the form has to look at the current
        // user when it saves and not keep the one it was opened with.
        if (privilegiado)
            entra(S("ADMIN"), true);
        // The fetched variable hides the member of the same name, and the callback reads the
        // member, so this-> is needed.
        this->autoriza = autoriza;
        test::CriaVendedor(*c, S("BETO"), {QString(), eraGerente, std::nullopt});
        QVERIFY(mostra(S("BETO")));
        const QString antes = valor(S("select concat_ws('|', nome, gerente, login) from vendedores"));
        tecla(*w, Qt::Key_F4);
        if (mudanca == u"gerente")
            w->gerente->setChecked(!eraGerente);
        else if (mudanca == u"login")
            digitaEm("login", S("beto"));
        else
            digitaEm("nome", S("BETO LIMA"));
        tecla(*w, Qt::Key_F7);
        QCOMPARE(autorizacoes, pedidos);
        QCOMPARE(navegando(*w), gravou);
        const QString depois = valor(S("select concat_ws('|', nome, gerente, login) from vendedores"));
        QCOMPARE(depois != antes, gravou);
        // A refused change of login must not leave an account behind either.
        if (!gravou)
            QVERIFY(!uc->Usuario(S("beto")));
    }

    // The work-hour grid: "Incluir" before any search says no employee is selected; rows are
    // posted when left, for the salesperson shown; "Excluir" asks first.
    void gradeHoras() {
        {
            test::ScriptedPrompts p;
            p.expect(S("Funcionario não selecionado !"));
            w->Paginas->setCurrentWidget(w->PaginaCadastro);
            w->cxPageControl1->setCurrentWidget(w->PaginaPonto);
            // BitBtn7 is "Incluir" and BitBtn8 "Excluir". No search has been made yet, so there is
            // no salesperson to own a row.
            w->GrupoGrade->BitBtn7->click();
            CONFERE(p);
        }
        {
            test::ScriptedPrompts p;
            p.expect(S("Funcionario não selecionado !"));
            w->GrupoGrade->BitBtn8->click();
            CONFERE(p);
        }
        const qint64 cod = test::CriaVendedor(*c, S("RITA"));
        c->exec(S("insert into grade_horas (codigo_funcionario, nome_funcionario, data, hora_entrada) values "
                  "(:c, 'RITA', '2026-03-02', '07:30:00')"),
                {{S("c"), cod}});
        QVERIFY(mostra(S("RITA")));
        w->cxPageControl1->setCurrentWidget(w->PaginaPonto);
        QTableWidget* g = w->GrupoGrade->Grade;
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(g->item(0, 1)->data(Qt::EditRole).toTime(), QTime(7, 30));
        // Adds an empty row at the end, index 1, with the date in column 0 and the entry time in
        // column 1.
        w->GrupoGrade->BitBtn7->click();
        QCOMPARE(g->rowCount(), 2);
        g->item(1, 0)->setData(Qt::EditRole, QDate(2026, 3, 9));
        g->item(1, 1)->setData(Qt::EditRole, QTime(9, 15));
        g->setCurrentCell(0, 0); // leaving the row posts it
        QCOMPARE(
            valor(S("select concat_ws('|', codigo_funcionario, nome_funcionario, data, hora_entrada) from "
                    "grade_horas where data = '2026-03-09'")),
            S("%1|RITA|2026-03-09|09:15:00").arg(cod));
        {
            test::ScriptedPrompts p;
            // The first click is answered No and must keep both rows. The second deletes the
            // current row, which setCurrentCell made the 07:30 one, so only 09:15 remains.
            p.expect(S("Tem certeza que deseja apagar o registro ?"), PromptAnswer::No)
                .expect(S("Tem certeza que deseja apagar o registro ?"), PromptAnswer::Yes);
            w->GrupoGrade->BitBtn8->click();
            QCOMPARE(g->rowCount(), 2);
            w->GrupoGrade->BitBtn8->click();
            CONFERE(p);
        }
        QCOMPARE(g->rowCount(), 1);
        QCOMPARE(valor(S("select string_agg(hora_entrada, ',') from grade_horas")), S("09:15:00"));
        // A row changed and not left yet goes to its own employee when another salesperson is shown.
        test::CriaVendedor(*c, S("RAUL"));
        w->GrupoGrade->BitBtn7->click();
        g->item(1, 0)->setData(Qt::EditRole, QDate(2026, 3, 16));
        // The new row is still current and unposted here. It must be written under RITA before the
        // grid loads RAUL, who has no rows.
        QVERIFY(mostra(S("RAUL")));
        QCOMPARE(g->rowCount(), 0);
        QCOMPARE(valor(S("select nome_funcionario from grade_horas where data = '2026-03-16'")), S("RITA"));
        QVERIFY(mostra(S("RITA")));
        // While the salesperson is altered the group is locked.
        tecla(*w, Qt::Key_F4);
        QVERIFY(!w->GrupoGrade->isEnabled());
        tecla(*w, Qt::Key_F8);
    }

    // The template's messages, and a delete the database refuses.
    void exclusao() {
        {
            // Nothing has been searched, so no row is selected and both keys only warn.
            test::ScriptedPrompts p;
            p.expect(S("Nenhum Registro Selecionado Para Alteração !"))
                .expect(S("Nenhum Registro Selecionado Para Exclusão !"));
            tecla(*w, Qt::Key_F4);
            tecla(*w, Qt::Key_F3);
            CONFERE(p);
        }
        // The quotation below refers to ZECA by code, which makes the database refuse that delete;
        // ZILDA has none and can go.
        const qint64 cod = test::CriaVendedor(*c, S("ZECA"));
        test::CriaVendedor(*c, S("ZILDA"));
        c->exec(
            S("insert into orcamentos1 (emissao, codigo_vendedor, nome_vendedor) values (current_date, :c, "
              "'ZECA')"),
            {{S("c"), cod}});
        w->Paginas->setCurrentWidget(w->PaginaPesquisa);
        QVERIFY(pesquisa(*w, S("Nome"), S("Z")));
        QCOMPARE(coluna(*w, S("nome")).size(), 2);
        QVERIFY(mostra(S("ZECA")));
        {
            test::ScriptedPrompts p;
            // The refusal comes after the confirmation, so two prompts are expected here and only
            // the question for ZILDA.
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes)
                .expect(S("Não É Possível Excluir Este Registro !"));
            tecla(*w, Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(valor(S("select count(*) from vendedores")), S("2"));
        QVERIFY(mostra(S("ZILDA")));
        {
            test::ScriptedPrompts p;
            p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            tecla(*w, Qt::Key_F3);
            CONFERE(p);
        }
        QCOMPARE(valor(S("select string_agg(nome, ',') from vendedores")), S("ZECA"));
    }
};

// Supplies main() with the application object the widgets need. The .moc include must follow
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstCadastroVendedores)
#include "tst_cadastrovendedores.moc"
