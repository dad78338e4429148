/*
 * Drives the settings screen TFrmParametrosNFE with simulated clicks and keys, then reads the
 * table parametros_nota to see what was saved. The database, the cities and the temporary folder
 * are set up once and shared, while the settings rows are wiped before each run of a test, so a
 * test inserts the row it starts from. The usual path is insert, abre, aba, digita or marca,
 * Confirmar, and a comparison through valor. Folder and file choosers are replaced by functions
 * and message boxes are answered by ScriptedPrompts. A tab must be entered before its fields are
 * used, because the helpers demand visible controls.
 */
#include "nfe/SelecionarCertificadoNFE.h"
#include "nfe/TelasNFe.h"
#include "nfe/uFrmParametrosNFE.h"
#include "platform/core/Segredo.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/CertificadosTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace tulvar;
using test::DigitaNoFoco;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

// Columns that may hold only null or a protected value. Both cleanup and senhasGuardadasProtegidas
// walk this list, so a password column added to the table is not checked until its name is added
// here.
const QStringList kColunasSenha = {QStringLiteral("autologin_usersenha"),
                                   QStringLiteral("certificado_senha"),
                                   QStringLiteral("proxy_pass"),
                                   QStringLiteral("email_pass"),
                                   QStringLiteral("nfse_senha_certificado"),
                                   QStringLiteral("farmaciapopular_senha"),
                                   QStringLiteral("senha_transmissao"),
                                   QStringLiteral("senha_inventario"),
                                   QStringLiteral("backup_senha"),
                                   QStringLiteral("sat_codigo_ativacao"),
                                   QStringLiteral("csc_nfce")};

} // namespace

// Qt Test creates one object for the whole run, so the members below outlive a single test. What a
// test changes outside parametros_nota, such as users, constraints or files, stays for the tests
// after it unless that test undoes it.
class TstFrmParametrosNFE : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb and set in initTestCase; it is valid only as long as tdb lives and must
    // not be deleted here.
    db::Connection* c = nullptr;
    // One folder for the whole run, removed with the test object. It plays the program's folder
    // and also holds the key file, the images and the certificates.
    QTemporaryDir pasta;
    // Lives from init to cleanup and expects no box at all. A test that does expect one creates
    // its own ScriptedPrompts around the step that raises it.
    std::unique_ptr<ScriptedPrompts> semPrompts;

    // Reads one column of one row as text and never fails by itself: a missing row gives "<sem
    // linha>" and a null gives "<nulo>", so a comparison that goes wrong shows which case it was.
    // Surrounding spaces are trimmed and do not count.
    QString valor(int estacao, int loja, const QString& coluna) {
        // The whole row is selected and the column picked from the result by name, so the name
        // need not be spliced into the SQL.
        const auto r =
            c->exec(QStringLiteral("SELECT * FROM parametros_nota WHERE estacao = :e AND loja = :l"),
                    {{QStringLiteral("e"), estacao}, {QStringLiteral("l"), loja}});
        // Must come before the null test, which reads row 0.
        if (r.isEmpty())
            return QStringLiteral("<sem linha>");
        return r.isNull(0, coluna) ? QStringLiteral("<nulo>") : r.text(0, coluna).trimmed();
    }
    // Counts the rows of all stations and stores, which shows both that nothing was written too
    // early and that no extra row appeared.
    qint64 linhas() {
        return c->exec(QStringLiteral("select count(*) from parametros_nota"))
            .integerOr(0, QStringLiteral("count"), 0);
    }

    // Opens the screen for a station and, if given, a store; without one the screen decides the
    // store itself. The hooks are set before show, so what the screen reads while showing comes
    // from the test and not from the machine. The caller owns the screen, which stays alive after
    // it closes and can still be asked for isVisible.
    std::unique_ptr<TFrmParametrosNFE> abre(int estacao, std::optional<int> loja = std::nullopt) {
        auto f = std::make_unique<TFrmParametrosNFE>(*c, estacao, loja);
        // The choosers are expected to start here when their field is empty.
        f->PastaPrograma = pasta.path();
        f->PastaCertificados = pasta.filePath(QStringLiteral("certificados"));
        // Two fixed names, so the printer lists do not depend on the printers installed where the
        // test runs.
        f->ListaImpressoras = [] { return QStringList{QStringLiteral("Balcao"), QStringLiteral("Laser")}; };
        // By default a chooser that opens is a failure; tests that want one replace the hook after
        // abre. qFail is called directly because the QFAIL macro ends in a bare return, which does
        // not compile in a function that returns a QString.
        f->EscolhePasta = [](QWidget*, const QString&, const QString&) -> QString {
            QTest::qFail("escolha de pasta inesperada", __FILE__, __LINE__);
            return {};
        };
        // Same rule as for folders: the empty result lets the screen carry on as after a cancelled
        // choice, while the failure is already recorded.
        f->EscolheArquivo = [](QWidget*, const QString&, const QString&, const QString&) -> QString {
            QTest::qFail("escolha de arquivo inesperada", __FILE__, __LINE__);
            return {};
        };
        f->show();
        // Keyboard focus belongs to the active window. Without this, QApplication::focusWidget()
        // may be null and the keys sent to it would have no target.
        f->activateWindow();
        // Only warns, so tests that do not depend on focus can still give a result; those that do
        // will fail on their own focus comparisons.
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning("a janela não ficou ativa");
        return f;
    }
    // Finds a control by its object name, which for the fields is the name of the database column,
    // so one string serves both ctl and valor. Gives null when the name is missing or the control
    // is of another type.
    template <class T = QWidget> static T* ctl(TFrmParametrosNFE& f, const QString& nome) {
        return f.findChild<T*>(nome);
    }
    // Clicks the tab of that page, as the clerk does.
    static void aba(TFrmParametrosNFE& f, const QString& nome) {
        // Takes the page's name and not its caption, for example "NFSe" for the tab that reads
        // "NFSe (Nota Fiscal de Serviços)".
        const int i = f.IndiceAba(nome);
        // A failed check in a helper returns from the helper only. The failure is recorded, but
        // the calling test goes on to its next line.
        QVERIFY2(i >= 0, qPrintable(nome));
        // The tab bar is clicked instead of setting the index, so whatever the screen does on a
        // change of tab runs as in real use.
        QTest::mouseClick(f.Abas->tabBar(), Qt::LeftButton, {}, f.Abas->tabBar()->tabRect(i).center());
        QCOMPARE(f.Abas->currentIndex(), i);
    }
    // Clicks into a box of the current tab and types; Tab leaves it.
    static void digita(TFrmParametrosNFE& f, const QString& nome, const QString& texto, bool limpa = true) {
        auto* e = ctl<QLineEdit>(f, nome);
        // A field on another tab is not visible, so a forgotten call to aba is reported here with
        // the field's name.
        QVERIFY2(e && e->isVisible(), qPrintable(nome));
        // The click gives the focus, and the next line confirms it, since the keys below go to
        // whatever holds the focus and not to e.
        QTest::mouseClick(e, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), e);
        // Emptied by keys and not by clear(), so that masks, key filters and edit handlers see the
        // same events as in real use. With an empty texto this leaves the field blank, which is
        // how the cleared city code is tested.
        if (limpa) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        }
        DigitaNoFoco(texto);
        // Leaving the field matters: the lookup of a typed city code has done its work, message
        // included, by the time digita returns.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Clicks a check box, radio button or push button, and fails if it is hidden or disabled, so a
    // test must first enter the tab and switch on the group that holds it.
    static void marca(QAbstractButton* b) {
        QVERIFY(b && b->isVisible() && b->isEnabled());
        // Aims 8 pixels from the left edge at half height. A check box or radio button reacts only
        // on its mark and caption, so a click in the centre of a wide one with a short caption
        // would miss.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    }
    // The buttons of one choice are named column, underscore, value: "emitente_pessoa" and "F"
    // give "emitente_pessoa_F".
    static QRadioButton* radio(TFrmParametrosNFE& f, const QString& coluna, const QString& valor) {
        return ctl<QRadioButton>(f, coluna + u'_' + valor);
    }

private Q_SLOTS:
    // Runs once, before the first test. Cities and the users table are set up here and not in
    // init, because the tests only read the cities and the one test that needs users fills them
    // itself.
    void initTestCase() {
        // Done first, before the database is created and any secret is protected, so that the key
        // file is looked for in the temporary folder.
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta.filePath(QStringLiteral("chave"))));
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Leaves exactly two known cities. 3550308 is the one the city test starts from, 4106902
        // the one it finds, and any other code, such as 999, is unknown.
        c->exec(QStringLiteral("delete from cidades"));
        c->exec(QStringLiteral(
            "insert into cidades (codigo_estado, sigla_estado, nome_uf, codigo_cidade, nome_cidade) "
            "values (35, 'SP', 'SAO PAULO', '3550308', 'SAO PAULO'), "
            "(41, 'PR', 'PARANA', '4106902', 'CURITIBA')"));
        // the login component's users, as the main window creates them
        c->exec(
            QStringLiteral("create table if not exists uctabusers (uciduser integer primary key, "
                           "ucusername varchar(30), uclogin varchar(30) not null, ucpassword varchar(250), "
                           "ucemail varchar(150), ucprivileged boolean)"));
    }
    // Runs before each test, and again for each data row of a test, so two data rows may insert
    // the same station and store.
    void init() {
        c->exec(QStringLiteral("delete from parametros_nota"));
        semPrompts = std::make_unique<ScriptedPrompts>(); // a box no test expects fails it, never blocks
    }
    // Runs after each test and data row, before the next init wipes the table, so the rows it
    // inspects are those the test left behind.
    void cleanup() {
        CONFERE(*semPrompts);
        semPrompts.reset();
        // whatever a test saved, no password column holds plain text
        const auto r = c->exec(QStringLiteral("select * from parametros_nota"));
        // Goes through all rows, so it also covers those a test inserted for other stores. A
        // password set up in plain text must therefore have been saved through the screen before
        // the test ends.
        for (int i = 0; i < r.rows(); ++i)
            for (const QString& coluna : kColunasSenha)
                QVERIFY2(r.isNull(i, coluna) || EhSegredoProtegido(r.text(i, coluna)), qPrintable(coluna));
    }

    // The fifteen tabs in their order, "Geral" shown first.
    void abasNaOrdem() {
        // No row exists for this station, so the tabs are checked on a fresh record.
        auto f = abre(1);
        QStringList captions, nomes;
        for (int i = 0; i < f->Abas->count(); ++i) {
            captions << f->Abas->tabText(i);
            nomes << f->Abas->widget(i)->objectName();
            // Dropping the first three letters of the tab widget's name gives the page's name:
            // "scrLoginAutomatico" becomes "LoginAutomatico". That is the form Pagina and aba
            // take, and the page must lie inside its tab.
            QVERIFY(f->Abas->widget(i)->isAncestorOf(f->Pagina(nomes.last().mid(3))));
        }
        // The order counts as well as the text, since the two lists are compared position by
        // position.
        QCOMPARE(captions, (QStringList{S("Geral"), S("Certificado"), S("WebService"), S("Emitente"),
                                        S("Email"), S("SAT"), S("NFSe (Nota Fiscal de Serviços)"),
                                        S("Contador"), S("Parceiro"), S("NFCe"), S("Farmácia Popular"),
                                        S("SNGPC"), S("CTe"), S("Backup Remoto"), S("Login Automático")}));
        // Index 14 is the last of the fifteen tabs.
        QCOMPARE(nomes.at(14), QStringLiteral("scrLoginAutomatico"));
        QCOMPARE(f->Abas->currentIndex(), 0);
        QCOMPARE(f->windowTitle(), S("Configurações GERAIS"));
        // the three printer lists hold the program's printers
        for (const char* p : {"danfe_impressora_padrao", "sat_impressora_padrao", "nfce_impressora_padrao"}) {
            auto* cb = ctl<QComboBox>(*f, QLatin1String(p));
            // Exactly the two names given by abre, so the list has no blank entry in front and
            // "Laser" is at index 1.
            QCOMPARE(cb->count(), 2);
            QCOMPARE(cb->itemText(1), QStringLiteral("Laser"));
        }
        QCOMPARE(ctl<QComboBox>(*f, QStringLiteral("sat_modelo"))->itemText(3),
                 QStringLiteral("mfe_Integrador_XML"));
        QCOMPARE(ctl<QComboBox>(*f, QStringLiteral("webservice_uf"))->count(), 27);
    }

    // A station with one store and no row: a new row of the station, store 1 once confirmed;
    // nothing is written before.
    void estacaoSemLinhaCriaALinhaAoConfirmar() {
        // The store is left out on purpose, and the row saved below must still end up under store
        // 1.
        auto f = abre(4);
        aba(*f, QStringLiteral("Emitente"));
        digita(*f, QStringLiteral("emitente_razaosocial"), QStringLiteral("mercado do sol ltda"));
        digita(*f, QStringLiteral("emitente_cnpj"), QStringLiteral("11222333000181"));
        // Typed in lower case, shown in capitals before any save.
        QCOMPARE(ctl<QLineEdit>(*f, QStringLiteral("emitente_razaosocial"))->text(),
                 S("MERCADO DO SOL LTDA"));
        // Both fields have been left by now, so this shows that leaving a field does not write to
        // the table.
        QCOMPARE(linhas(), qint64(0));
        marca(f->Confirmar);
        // The screen closes itself after a successful save.
        QVERIFY(!f->isVisible());
        QCOMPARE(valor(4, 1, QStringLiteral("emitente_razaosocial")), S("MERCADO DO SOL LTDA"));
        // The number is stored with the separators of its mask: the typed 11222333000181 becomes
        // 11.222.333/0001-81.
        QCOMPARE(valor(4, 1, QStringLiteral("emitente_cnpj")), S("11.222.333/0001-81"));
        QCOMPARE(linhas(), qint64(1));
    }

    // Several stores: the selected store's row, and only that one is written.
    void lojaSelecionadaEditaSoSuaLinha() {
        // Two rows of the same station that differ only by store, so a save that ignored the store
        // would change "UM" too.
        c->exec(QStringLiteral("insert into parametros_nota (estacao, loja, emitente_nomefantasia) values "
                               "(1, 1, 'UM'), (1, 2, 'DOIS')"));
        auto f = abre(1, 2);
        aba(*f, QStringLiteral("Emitente"));
        // Shows that the row of store 2 was loaded, before anything is typed.
        QCOMPARE(ctl<QLineEdit>(*f, QStringLiteral("emitente_nomefantasia"))->text(), QStringLiteral("DOIS"));
        digita(*f, QStringLiteral("emitente_nomefantasia"), QStringLiteral("Filial"));
        marca(f->Confirmar);
        QCOMPARE(valor(1, 2, QStringLiteral("emitente_nomefantasia")), QStringLiteral("FILIAL"));
        QCOMPARE(valor(1, 1, QStringLiteral("emitente_nomefantasia")), QStringLiteral("UM"));
    }

    // Cancel, Esc and closing drop the edits.
    void cancelarEscEFecharDescartam_data() {
        QTest::addColumn<int>("modo");
        // The number picks the way out: 0 clicks Cancelar, 1 presses Esc, and 2 closes the window.
        QTest::newRow("Cancelar") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("fechar") << 2;
    }
    void cancelarEscEFecharDescartam() {
        QFETCH(int, modo);
        c->exec(QStringLiteral(
            "insert into parametros_nota (estacao, loja, email_host) values (1, 1, 'smtp.a')"));
        auto f = abre(1);
        aba(*f, QStringLiteral("Email"));
        digita(*f, QStringLiteral("email_host"), QStringLiteral("smtp.b"));
        // Puts the focus in a field other than the edited one, so the new host has already been
        // left as a finished edit, and Esc is sent to a text field inside the screen.
        QTest::mouseClick(ctl<QLineEdit>(*f, QStringLiteral("email_user")), Qt::LeftButton);
        if (modo == 0)
            marca(f->Cancelar);
        else if (modo == 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            f->close();
        QVERIFY(!f->isVisible());
        // Compared with the stored row, which must still hold the value inserted above and not
        // "smtp.b".
        QCOMPARE(valor(1, 1, QStringLiteral("email_host")), QStringLiteral("smtp.a"));
    }

    // Enter moves to the next field of the screen.
    void enterVaiAoProximoCampo() {
        auto f = abre(1);
        aba(*f, QStringLiteral("Email"));
        QTest::mouseClick(ctl<QLineEdit>(*f, QStringLiteral("email_host")), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("email_port"));
    }

    // SAT and NFC-e exclude each other: Yes switches the other off, No leaves both on.
    void exclusaoSatNfce_data() {
        // ligado is the switch that is already on in the row, marcado the one the test clicks; sim
        // is the answer given to the question.
        QTest::addColumn<QString>("ligado");
        QTest::addColumn<QString>("marcado");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<bool>("sim");
        // The whole text must match, line break included, and each direction has its own wording.
        const QString nfce =
            S("Para Ativar a NFCe é Necessário, desativar o SAT,\r\n Deseja Realmente fazer isto?");
        const QString sat =
            S("Para Ativar o Sat é Necessário, desativar a NFCe,\r\n Deseja Realmente fazer isto?");
        QTest::newRow("NFC-e com SAT, Sim") << "utilizar_sat"
                                            << "utilizar_nfce" << nfce << true;
        QTest::newRow("NFC-e com SAT, Não") << "utilizar_sat"
                                            << "utilizar_nfce" << nfce << false;
        QTest::newRow("SAT com NFC-e, Sim") << "utilizar_nfce"
                                            << "utilizar_sat" << sat << true;
        QTest::newRow("SAT com NFC-e, Não") << "utilizar_nfce"
                                            << "utilizar_sat" << sat << false;
    }
    void exclusaoSatNfce() {
        QFETCH(QString, ligado);
        QFETCH(QString, marcado);
        QFETCH(QString, pergunta);
        QFETCH(bool, sim);
        // A column name cannot be a bound value, so it is put into the SQL with arg; it comes from
        // the data table above.
        c->exec(
            QStringLiteral("insert into parametros_nota (estacao, loja, %1) values (1, 1, 'S')").arg(ligado));
        auto f = abre(1);
        // Maps a switch's column to the group box it controls, whose name does not follow from the
        // column.
        const auto grupo = [&](const QString& coluna) {
            return ctl<QGroupBox>(*f, coluna == QLatin1String("utilizar_sat")
                                          ? QStringLiteral("grpConfiguracoesSAT")
                                          : QStringLiteral("grpConfiguracoesNFCe"));
        };
        QVERIFY(grupo(ligado)->isEnabled()); // the groups follow the row as loaded
        QVERIFY(!grupo(marcado)->isEnabled());
        aba(*f, marcado == QLatin1String("utilizar_sat") ? QStringLiteral("SAT") : QStringLiteral("NFCe"));
        {
            // The block ties the expected question to this single click. It is checked and gone
            // before Confirmar, so the save itself has to go through without a question.
            ScriptedPrompts prompts;
            prompts.expect(pergunta, sim ? PromptAnswer::Yes : PromptAnswer::No);
            marca(ctl<QCheckBox>(*f, marcado));
            CONFERE(prompts);
        }
        // The clicked switch goes on whatever the answer is; the answer decides only what happens
        // to the other one.
        QVERIFY(grupo(marcado)->isEnabled());
        // With Yes the first switch goes off and its group is disabled; with No both stay on.
        QCOMPARE(grupo(ligado)->isEnabled(), !sim);
        QCOMPARE(ctl<QCheckBox>(*f, ligado)->isChecked(), !sim);
        marca(f->Confirmar);
        QCOMPARE(valor(1, 1, marcado), QStringLiteral("S"));
        // Switching off stores "N" and not null, so the stored value differs from that of a column
        // never set.
        QCOMPARE(valor(1, 1, ligado), sim ? QStringLiteral("N") : QStringLiteral("S"));
    }

    // The auto-login fields follow their switch.
    void autoLoginSegueOInterruptor() {
        auto f = abre(1);
        aba(*f, QStringLiteral("LoginAutomatico"));
        auto* usuario = ctl<QComboBox>(*f, QStringLiteral("autologin_userlogin"));
        // A new row starts with auto-login off, so the fields must be disabled before the switch
        // is touched.
        QVERIFY(!usuario->isEnabled());
        marca(ctl<QCheckBox>(*f, QStringLiteral("autologin")));
        QVERIFY(usuario->isEnabled());
        QVERIFY(ctl<QLineEdit>(*f, QStringLiteral("autologin_usersenha"))->isEnabled());
    }

    // The user list is read again each time its tab is entered.
    void listaDeUsuariosRelidaAoEntrarNaAba() {
        // init does not empty this table, so the test does it itself to make the counts below
        // exact.
        c->exec(QStringLiteral("delete from uctabusers"));
        c->exec(QStringLiteral(
            "insert into uctabusers (uciduser, ucusername, uclogin, ucpassword, ucemail, ucprivileged) "
            "values (1, 'Zeca', 'ZECA', 'x', '', false), (2, 'Ana', 'ANA', 'x', '', false)"));
        auto f = abre(1);
        aba(*f, QStringLiteral("LoginAutomatico"));
        auto* usuario = ctl<QComboBox>(*f, QStringLiteral("autologin_userlogin"));
        // The entries are the logins in alphabetical order: "ANA" comes first although "ZECA" was
        // inserted first.
        QCOMPARE(usuario->count(), 2);
        QCOMPARE(usuario->itemText(0), QStringLiteral("ANA"));
        c->exec(QStringLiteral(
            "insert into uctabusers (uciduser, ucusername, uclogin, ucpassword, ucemail, ucprivileged) "
            "values (3, 'Bia', 'BIA', 'x', '', false)"));
        // Another tab has to be visited first, because clicking the tab that is already open would
        // not enter it again.
        aba(*f, QStringLiteral("Geral"));
        aba(*f, QStringLiteral("LoginAutomatico"));
        QCOMPARE(usuario->count(), 3);
        // The new login sorts between the other two: ANA, BIA, ZECA.
        QCOMPARE(usuario->itemText(1), QStringLiteral("BIA"));
    }

    // The person type switches the tax number's caption and mask.
    void pessoaTrocaAMascara() {
        auto f = abre(1);
        aba(*f, QStringLiteral("Emitente"));
        auto* rotulo = ctl<QLabel>(*f, QStringLiteral("lblemitente_cnpj"));
        auto* cnpj = ctl<QLineEdit>(*f, QStringLiteral("emitente_cnpj"));
        // On a new row the number starts out as a CNPJ, so "F" below is a real change.
        QCOMPARE(rotulo->text(), QStringLiteral("CNPJ"));
        marca(radio(*f, QStringLiteral("emitente_pessoa"), QStringLiteral("F")));
        QCOMPARE(rotulo->text(), QStringLiteral("CPF"));
        QCOMPARE(cnpj->inputMask(), QStringLiteral("999.999.999-99"));
        // Typed after the switch, so the new mask applies: eleven digits, saved below as
        // 123.456.789-09 with the separators included.
        digita(*f, QStringLiteral("emitente_cnpj"), QStringLiteral("12345678909"));
        marca(f->Confirmar);
        QCOMPARE(valor(1, 1, QStringLiteral("emitente_pessoa")), QStringLiteral("F"));
        QCOMPARE(valor(1, 1, QStringLiteral("emitente_cnpj")), QStringLiteral("123.456.789-09"));
    }

    // Only digits, space, Backspace and Delete reach the registration numbers and the CEPs.
    void filtroDeTeclas_data() {
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("fica");
        // The space passes and the letters, dot and hyphen do not: "12a.3 4-5x" leaves "123 45".
        QTest::newRow("IE") << "Emitente"
                            << "emitente_ie"
                            << "12a.3 4-5x"
                            << "123 45";
        QTest::newRow("IM") << "Emitente"
                            << "emitente_im"
                            << "9/8b7"
                            << "987";
        QTest::newRow("CNAE") << "Emitente"
                              << "emitente_cnae"
                              << "47,11-3"
                              << "47113";
        // Two things act together here: the letters are dropped, leaving 86010100, and the mask
        // puts in the hyphen, giving 86010-100.
        QTest::newRow("CEP do emitente") << "Emitente"
                                         << "emitente_cep"
                                         << "8a60b10c100"
                                         << "86010-100";
        QTest::newRow("CEP do contador") << "Contador"
                                         << "contador_cep"
                                         << "x01001000"
                                         << "01001-000";
        // Typing the dot and the hyphen does no harm: they are dropped, and the mask adds its own
        // hyphen to 01001000.
        QTest::newRow("CEP do parceiro") << "Parceiro"
                                         << "parceiro_cep"
                                         << "01.001-000"
                                         << "01001-000";
    }
    void filtroDeTeclas() {
        QFETCH(QString, aba);
        QFETCH(QString, campo);
        QFETCH(QString, digitado);
        QFETCH(QString, fica);
        auto f = abre(1);
        // The fetched variable aba hides the helper of the same name, so the helper has to be
        // called through this.
        this->aba(*f, aba);
        digita(*f, campo, digitado);
        QCOMPARE(ctl<QLineEdit>(*f, campo)->text(), fica);
    }

    // A city code typed by hand: found, cleared or unknown. The state is kept when the code is
    // cleared or not found; the accountant's and partner's CEP take the focus after a code found.
    void codigoDaCidade_data() {
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("cep");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("codigoFica");
        QTest::addColumn<QString>("nomeFica");
        QTest::addColumn<QString>("ufFica");
        // Three groups of fields with three cases each give nine rows. An empty cep, as for the
        // issuer, means that the focus after a found code is not checked.
        for (const auto& [a, pre, cep] : {std::tuple{"Emitente", "emitente_", ""},
                                          {"Contador", "contador_", "contador_cep"},
                                          {"Parceiro", "parceiro_", "parceiro_cep"}}) {
            const QString p = QLatin1String(pre);
            // The issuer's columns do not follow the naming of the other two: emitente_cod_cidade
            // and emitente_cidade, against contador_codigo_cidade and contador_nome_cidade. Only
            // the state column is named alike in all three.
            const QString cod = p == QLatin1String("emitente_") ? QStringLiteral("emitente_cod_cidade")
                                                                : p + QStringLiteral("codigo_cidade");
            const QString nome = p == QLatin1String("emitente_") ? QStringLiteral("emitente_cidade")
                                                                 : p + QStringLiteral("nome_cidade");
            const QString uf = p + QStringLiteral("uf");
            QTest::addRow("%s encontrado", a) << a << cod << nome << uf << cep << "4106902"
                                              << "4106902"
                                              << "CURITIBA"
                                              << "PR";
            QTest::addRow("%s apagado", a) << a << cod << nome << uf << cep << ""
                                           << ""
                                           << ""
                                           << "SP";
            QTest::addRow("%s desconhecido", a) << a << cod << nome << uf << cep << "999"
                                                << ""
                                                << ""
                                                << "SP";
        }
    }
    void codigoDaCidade() {
        QFETCH(QString, aba);
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        QFETCH(QString, uf);
        QFETCH(QString, cep);
        QFETCH(QString, digitado);
        QFETCH(QString, codigoFica);
        QFETCH(QString, nomeFica);
        QFETCH(QString, ufFica);
        // Starts from a complete city, so the test can tell a name that was cleared from one that
        // was never there, and a kept state "SP" from an empty one.
        c->exec(QStringLiteral("insert into parametros_nota (estacao, loja, %1, %2, %3) values "
                               "(1, 1, '3550308', 'SAO PAULO', 'SP')")
                    .arg(codigo, nome, uf));
        auto f = abre(1);
        this->aba(*f, aba);
        auto* campo = ctl<QLineEdit>(*f, codigo);
        ScriptedPrompts prompts;
        const bool desconhecido = digitado == QLatin1String("999");
        // Has to be announced before typing, because the message comes up while digita leaves the
        // field.
        if (desconhecido)
            prompts.expect(S("Código Não Encontrado !"));
        digita(*f, codigo, digitado);
        CONFERE(prompts);
        QCOMPARE(campo->text(), codigoFica);
        QCOMPARE(ctl<QLineEdit>(*f, nome)->text(), nomeFica);
        QCOMPARE(ctl<QLineEdit>(*f, uf)->text(), ufFica);
        // After an unknown code the focus is back in the code field, although digita ended with
        // Tab. A cleared code makes no claim about the focus.
        if (desconhecido)
            QCOMPARE(QApplication::focusWidget(), campo);
        else if (!digitado.isEmpty() && !cep.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), cep);
        marca(f->Confirmar);
        // A field left empty is saved as null, which valor reports as "<nulo>". The state needs no
        // such mapping, as it is "PR" or "SP" in all rows.
        const auto fica = [](const QString& s) { return s.isEmpty() ? QStringLiteral("<nulo>") : s; };
        QCOMPARE(valor(1, 1, codigo), fica(codigoFica));
        QCOMPARE(valor(1, 1, nome), fica(nomeFica));
        QCOMPARE(valor(1, 1, uf), ufFica);
    }

    // The folder choosers start in the folder the field holds, or in the program's folder; the
    // chosen folder is written into the field.
    void pastasComecamNaPastaDoCampo_data() {
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<bool>("preenchido");
        QTest::newRow("backup") << "BackupRemoto"
                                << "backup_caminho" << S("Pasta Onde Serão Salvos os Backups") << true;
        QTest::newRow("banco") << "BackupRemoto"
                               << "caminho_postgres" << S("Pasta Onde o Banco de Dados Foi Instalado")
                               << true;
        QTest::newRow("banco vazio") << "BackupRemoto"
                                     << "caminho_postgres" << S("Pasta Onde o Banco de Dados Foi Instalado")
                                     << false;
        QTest::newRow("NF-e") << "Geral"
                              << "geral_pathnfe" << S("Pasta onde Serão Salvas Das NFes") << true;
        QTest::newRow("logs NFC-e vazio") << "NFCe"
                                          << "nfce_logs" << S("Logs Das NFes") << false;
        QTest::newRow("SAT") << "SAT"
                             << "sat_log" << S("Logs Do SAT") << true;
        QTest::newRow("NFS-e") << "NFSe"
                               << "nfse_pathschema" << S("Pasta Onde estão Localizados os Schemas") << false;
    }
    void pastasComecamNaPastaDoCampo() {
        QFETCH(QString, aba);
        QFETCH(QString, coluna);
        QFETCH(QString, titulo);
        QFETCH(bool, preenchido);
        // The folder is never created, so the test also shows that the field's text reaches the
        // chooser as it is, whether or not the folder exists.
        const QString antes = pasta.filePath(QStringLiteral("antes"));
        // Both switches are on so that the buttons inside the SAT and NFC-e groups are enabled;
        // marca refuses a disabled one. Setting them in the row avoids the question that a click
        // would raise.
        c->exec(QStringLiteral("insert into parametros_nota (estacao, loja, utilizar_sat, utilizar_nfce, %1) "
                               "values (1, 1, 'S', 'S', :p)")
                    .arg(coluna),
                {{QStringLiteral("p"), preenchido ? QVariant(antes) : QVariant()}});
        auto f = abre(1);
        QString tituloVisto, inicial;
        const QString escolhida = pasta.filePath(QStringLiteral("escolhida"));
        // Replaces the failing default from abre, notes what it was asked with, and answers at
        // once, so no system dialog opens.
        f->EscolhePasta = [&](QWidget*, const QString& t, const QString& i) {
            tituloVisto = t;
            inicial = i;
            return escolhida;
        };
        this->aba(*f, aba);
        // A field's chooser button is named after its column with "btn_" in front.
        marca(ctl<QToolButton>(*f, QStringLiteral("btn_") + coluna));
        QCOMPARE(tituloVisto, titulo);
        // A null column shows as an empty field, and then the start folder falls back to
        // PastaPrograma.
        QCOMPARE(inicial, preenchido ? antes : pasta.path());
        // The chosen path uses forward slashes, and the field shows it with the separators of the
        // platform, so the expected value is converted too.
        QCOMPARE(ctl<QLineEdit>(*f, coluna)->text(), QDir::toNativeSeparators(escolhida));
        marca(f->Confirmar);
        QCOMPARE(valor(1, 1, coluna), QDir::toNativeSeparators(escolhida));
    }

    // The file choosers start in the program's folder with their titles and filters.
    void arquivosComSeusFiltros_data() {
        QTest::addColumn<QString>("aba");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("titulo");
        // Filters are written as a description and its patterns divided by "|", with further pairs
        // following in the same way. They must reach the hook in exactly that form.
        QTest::addColumn<QString>("filtro");
        QTest::newRow("logo") << "Geral"
                              << "geral_logomarca" << S("Selecione o Logo")
                              << S("Arquivos JPEG (*.jpg;*.jpe;*.jpeg;*.png)|*.jpg;*.jpe;*.jpeg;*.png");
        QTest::newRow("marca d'água") << "Geral"
                                      << "imagem_marcadagua" << S("Selecione a Imagem de Marca D`agua")
                                      << S("Arquivos JPEG (*.jpg;*.jpe;*.jpeg)|*.jpg;*.jpe;*.jpeg");
        QTest::newRow("DLL do SAT") << "SAT"
                                    << "sat_dll" << S("Selecione a DLL do Fabricante do SAT")
                                    << S("Arquivos DLL (*.dll)|*.dll");
        QTest::newRow("prefeitura") << "NFSe"
                                    << "nfse_logoprefeitura" << S("Selecione o Logo da Prefeitura")
                                    << S("Arquivos BMP (*.bmp)|*.bmp|Todos os Arquivos (*.*)|*.*");
        QTest::newRow("prestador") << "NFSe"
                                   << "nfse_logomarca" << S("Selecione o Logo do Prestador de Serviços")
                                   << S("Arquivos BMP (*.bmp)|*.bmp|Todos os Arquivos (*.*)|*.*");
        QTest::newRow("login do parceiro")
            << "Parceiro"
            << "parceiro_logo_login" << S("Selecione o Logo") << S("Arquivos BMP (*.bmp)|*.bmp");
        QTest::newRow("splash do parceiro")
            << "Parceiro"
            << "parceiro_logo" << S("Selecione o Logo")
            << S("Arquivos JPEG (*.jpg;*.jpe;*.jpeg;*.png)|*.jpg;*.jpe;*.jpeg;*.png");
    }
    void arquivosComSeusFiltros() {
        QFETCH(QString, aba);
        QFETCH(QString, coluna);
        QFETCH(QString, titulo);
        QFETCH(QString, filtro);
        // Switches SAT on because the button for its DLL sits in a group that is disabled
        // otherwise.
        c->exec(
            QStringLiteral("insert into parametros_nota (estacao, loja, utilizar_sat) values (1, 1, 'S')"));
        auto f = abre(1);
        QStringList visto;
        // No such file is created and the name is the same for all rows: only the path is stored,
        // so neither the content nor the extension matters here.
        const QString arquivo = pasta.filePath(QStringLiteral("figura.bmp"));
        f->EscolheArquivo = [&](QWidget*, const QString& t, const QString& i, const QString& fl) {
            visto = {t, i, fl};
            return arquivo;
        };
        this->aba(*f, aba);
        marca(ctl<QToolButton>(*f, QStringLiteral("btn_") + coluna));
        // Title, start folder and filter are compared in one go; if the hook was never called,
        // visto is empty and this fails.
        QCOMPARE(visto, (QStringList{titulo, pasta.path(), filtro}));
        marca(f->Confirmar);
        QCOMPARE(valor(1, 1, coluna), QDir::toNativeSeparators(arquivo));
    }

    // F6 in the logo field opens its chooser.
    void f6AbreOLogo() {
        auto f = abre(1);
        int vezes = 0;
        // Counts the calls and returns an empty path, which stands for a cancelled choice.
        f->EscolheArquivo = [&](QWidget*, const QString&, const QString&, const QString&) {
            ++vezes;
            return QString();
        };
        // No call to aba is needed, since the screen opens on "Geral", where this field is.
        QTest::mouseClick(ctl<QLineEdit>(*f, QStringLiteral("geral_logomarca")), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(vezes, 1);
    }

    // The point-of-sale logo is reduced into the box and stored as JPEG.
    void logoPdvReduzido() {
        const QString arquivo = pasta.filePath(QStringLiteral("logo.jpg"));
        // Much larger than the box and of a clear 4 to 1 shape, so both the reduction and the kept
        // proportions show in the final size.
        QImage grande(2000, 500, QImage::Format_RGB32);
        grande.fill(Qt::red);
        QVERIFY(grande.save(arquivo, "JPEG"));
        auto f = abre(1);
        // Without a stored picture the label shows this text, so the picture found after the
        // choice must come from the file.
        QCOMPARE(ctl<QLabel>(*f, QStringLiteral("logo_pdv"))->text(), QStringLiteral("(FOTO)"));
        QString filtro;
        f->EscolheArquivo = [&](QWidget*, const QString&, const QString&, const QString& fl) {
            filtro = fl;
            return arquivo;
        };
        QCOMPARE(ctl<QToolButton>(*f, QStringLiteral("btnLogoPdv"))->toolTip(),
                 S("Capturar foto da WebCan !"));
        marca(ctl<QToolButton>(*f, QStringLiteral("btnLogoPdv")));
        QCOMPARE(filtro, QStringLiteral("JPG (*.jpg)|*.jpg"));
        QVERIFY(!ctl<QLabel>(*f, QStringLiteral("logo_pdv"))->pixmap().isNull());
        marca(f->Confirmar);
        // Selects the one column so that it is at position 0, and reads it as bytes, because valor
        // would turn the picture into text.
        const auto r = c->exec(QStringLiteral("select logo_pdv from parametros_nota where estacao = 1"));
        QImage salvo;
        // A null column becomes an empty array, which does not load, so a picture that was not
        // saved fails here. Naming "JPEG" makes any other format fail as well.
        QVERIFY(salvo.loadFromData(r.bytes(0, 0).value_or(QByteArray()), "JPEG"));
        // The width sets the scale: 2000 becomes 519, and 500 times 519/2000 is 129.75, rounded to
        // 130.
        QCOMPARE(salvo.size(), QSize(519, 130));
    }

    // Passwords: typed in plain behind "*", stored protected; one left unchanged is saved
    // unchanged; one an older installation kept in clear is stored protected.
    void senhasGuardadasProtegidas() {
        // Kept in a variable so that the stored text can be compared character by character after
        // the save.
        const QString email = ProtegeSegredo(QStringLiteral("segredo-email"));
        // The row mixes a protected password with one in plain text. Auto-login is on because its
        // password field is disabled otherwise and could not be typed into.
        c->exec(
            QStringLiteral("insert into parametros_nota (estacao, loja, email_pass, backup_senha, autologin) "
                           "values (1, 1, :e, 'antiga', true)"),
            {{QStringLiteral("e"), email}});
        auto f = abre(1);
        aba(*f, QStringLiteral("Email"));
        // The field holds the revealed password, and only the echo mode hides it on screen.
        QCOMPARE(ctl<QLineEdit>(*f, QStringLiteral("email_pass"))->text(), QStringLiteral("segredo-email"));
        QCOMPARE(ctl<QLineEdit>(*f, QStringLiteral("email_pass"))->echoMode(), QLineEdit::Password);
        // Changes another column of the same row, so email_pass takes part in a real save without
        // having been edited.
        digita(*f, QStringLiteral("email_host"), QStringLiteral("smtp.loja"));
        // Tab, column and password to type. email_pass and backup_senha are left out on purpose,
        // as they must be handled correctly without being touched.
        const QList<std::tuple<const char*, const char*, const char*>> tipos = {
            {"Certificado", "certificado_senha", "cert-123"},
            {"WebService", "proxy_pass", "px"},
            {"NFSe", "nfse_senha_certificado", "nfse-1"},
            {"FarmaciaPopular", "farmaciapopular_senha", "fp12345"},
            {"SNGPC", "senha_transmissao", "tx1"},
            {"SNGPC", "senha_inventario", "inv1"},
            {"LoginAutomatico", "autologin_usersenha", "auto15"}};
        for (const auto& [a, coluna, senha] : tipos) {
            aba(*f, QLatin1String(a));
            digita(*f, QLatin1String(coluna), QLatin1String(senha));
        }
        marca(f->Confirmar);
        QCOMPARE(valor(1, 1, QStringLiteral("email_pass")), email); // unchanged, as stored
        QCOMPARE(valor(1, 1, QStringLiteral("email_host")), QStringLiteral("smtp.loja"));
        // Inserted as plain "antiga" and never typed into: the save alone must have protected it,
        // and revealing it must give the same text back.
        QCOMPARE(RevelaSegredo(valor(1, 1, QStringLiteral("backup_senha"))),
                 std::optional<QString>(S("antiga")));
        for (const auto& [a, coluna, senha] : tipos)
            QCOMPARE(RevelaSegredo(valor(1, 1, QLatin1String(coluna))),
                     std::optional<QString>(QLatin1String(senha)));
        // Covers the full list, including the columns this test neither fills nor types into,
        // which may still be null.
        for (const QString& coluna : kColunasSenha) {
            const QString v = valor(1, 1, coluna);
            QVERIFY2(v == QLatin1String("<nulo>") || EhSegredoProtegido(v), qPrintable(coluna + u'=' + v));
        }
    }

    // A new row whose tax number this station already has under another store: refused, nothing
    // saved, the focus on the tax number.
    void cnpjDuplicadoRecusado() {
        c->exec(QStringLiteral("insert into parametros_nota (estacao, loja, emitente_cnpj) values "
                               "(1, 1, '11.222.333/0001-81')"));
        // Store 2 has no row yet, so confirming would create one.
        auto f = abre(1, 2);
        aba(*f, QStringLiteral("Emitente"));
        digita(*f, QStringLiteral("emitente_cnpj"), QStringLiteral("11222333000181"));
        // Moves the focus away from the tax number; otherwise the focus check after the refusal
        // would prove nothing.
        digita(*f, QStringLiteral("emitente_nomefantasia"), QStringLiteral("outra"));
        {
            ScriptedPrompts prompts;
            prompts.expect(S("Essa empresa já foi cadastrada, impossível continuar!"));
            marca(f->Confirmar);
            CONFERE(prompts);
        }
        QVERIFY(f->isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("emitente_cnpj"));
        // Still only the row inserted at the start, so the refused one was not partly written.
        QCOMPARE(linhas(), qint64(1));
        // another number goes through, on the selected store
        digita(*f, QStringLiteral("emitente_cnpj"), QStringLiteral("44555666000199"));
        // The same open screen is confirmed again, which shows that a refusal leaves it usable.
        marca(f->Confirmar);
        QVERIFY(!f->isVisible());
        QCOMPARE(valor(1, 2, QStringLiteral("emitente_cnpj")), QStringLiteral("44.555.666/0001-99"));
    }

    // A save the database refuses: its message, the screen open with the edits, the row as it was.
    void gravacaoRecusadaMantemAsEdicoes() {
        c->exec(QStringLiteral("insert into parametros_nota (estacao, loja, email_host) values (1, 1, 'a')"));
        // A limit the database enforces and the screen does not know of. The stored "a" satisfies
        // it, while "smtp.longo" with ten characters breaks it.
        c->exec(QStringLiteral(
            "alter table parametros_nota add constraint host_curto check (length(email_host) < 5)"));
        auto f = abre(1);
        aba(*f, QStringLiteral("Email"));
        digita(*f, QStringLiteral("email_host"), QStringLiteral("smtp.longo"));
        {
            ScriptedPrompts prompts;
            // An empty text is contained in any message, so this asks for a box without fixing its
            // wording, which comes from the database.
            prompts.expectContaining(QString());
            marca(f->Confirmar);
            CONFERE(prompts);
        }
        QVERIFY(f->isVisible());
        QCOMPARE(valor(1, 1, QStringLiteral("email_host")), QStringLiteral("a"));
        // The table is shared with the tests that follow, so the constraint has to go. Confirming
        // again without typing then shows that the edit was still in the field.
        c->exec(QStringLiteral("alter table parametros_nota drop constraint host_curto"));
        marca(f->Confirmar);
        QCOMPARE(valor(1, 1, QStringLiteral("email_host")), QStringLiteral("smtp.longo"));
    }

    // The certificate chooser: the five columns, a row per certificate with a CNPJ; OK writes the
    // serial number, Cancel nothing.
    void certificadoEscolhido_data() {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void certificadoEscolhido() {
        QFETCH(bool, ok);
        // The same folder that abre sets as PastaCertificados; the issuing authority's files go to
        // "ac", outside it, so they are not listed as certificates.
        const QString certificados = pasta.filePath(QStringLiteral("certificados"));
        QDir().mkpath(certificados);
        QDir().mkpath(pasta.filePath(QStringLiteral("ac")));
        const auto ac = test::CertificadosTeste::cria(pasta.filePath(QStringLiteral("ac")));
        // Its number, serial and holder are compared with the grid below, so the values are read
        // from the returned object instead of being written out twice.
        const auto um =
            test::CriaA1Teste(ac, certificados + QStringLiteral("/um.pfx"), QStringLiteral("s1"),
                              QStringLiteral("11222333000181"), 0x11AA, QStringLiteral("LOJA UM LTDA"));
        const auto dois =
            test::CriaA1Teste(ac, certificados + QStringLiteral("/dois.pfx"), QStringLiteral("s1"),
                              QStringLiteral("44555666000199"), 0x22BB, QStringLiteral("LOJA DOIS LTDA"));
        // a certificate without a CNPJ is not offered
        test::CriaA1Teste(ac, certificados + QStringLiteral("/pessoa.pfx"), QStringLiteral("s1"), QString(),
                          0x33CC, QStringLiteral("MARIA DA SILVA"));
        auto f = abre(1);
        aba(*f, QStringLiteral("Certificado"));
        // The same text the certificates were created with, typed before the chooser is opened.
        digita(*f, QStringLiteral("certificado_senha"), QStringLiteral("s1"));
        QStringList cabecalho, linha;
        int linhasGrade = 0;
        // the chooser, answered as the clerk does once it shows
        QTimer espera;
        // The click that opens the chooser does not return until the chooser closes, so the answer
        // must come from a timer that runs inside the dialog's own event loop. It looks again
        // every 10 ms until the dialog is there.
        espera.setInterval(10);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            // Gives null while no window is modal or another kind of dialog is; the handler then
            // just waits for the next tick.
            auto* d = qobject_cast<TfrSelecionarCertificado*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            // Stopped before any key or click is sent, because those may process events and would
            // start this handler a second time.
            espera.stop();
            QTableWidget* g = d->StringGrid1;
            linhasGrade = g->rowCount();
            // Caption and width are joined into one text, such as "CNPJ/120", so a single list
            // checks both.
            for (int i = 0; i < g->columnCount(); ++i)
                cabecalho << g->horizontalHeaderItem(i)->text() + u'/' + QString::number(g->columnWidth(i));
            // The keys need the grid to have a current row; Down moves it from the first
            // certificate to the second. The row is copied out before the dialog is answered.
            g->setFocus();
            QTest::keyClick(g, Qt::Key_Down);
            for (int i = 0; i < g->columnCount(); ++i)
                linha << g->item(g->currentRow(), i)->text();
            if (ok)
                QTest::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                                  Qt::LeftButton);
            else
                QTest::keyClick(g, Qt::Key_Escape);
            // If the answer did not close the dialog, the click waiting for it would block the
            // whole run.
            if (d->isVisible())
                d->reject(); // never left open
        });
        espera.start();
        marca(ctl<QToolButton>(*f, QStringLiteral("btn_certificado_numserie")));
        QCOMPARE(cabecalho, (QStringList{S("Num.Série/220"), S("Razão Social/250"), S("CNPJ/120"),
                                         S("Validade/80"), S("Certificadora/150")}));
        // Three files are in the folder, and the one without a CNPJ is missing from the grid.
        QCOMPARE(linhasGrade, 2);
        // the store's order is its files' order: "dois" first, Down goes to "um"
        QCOMPARE(linha.value(2), um.cnpj);
        QCOMPARE(linha.value(0), um.serie);
        // The name column shows holder and number joined by a colon, as in "LOJA UM
        // LTDA:11222333000181".
        QCOMPARE(linha.value(1), um.titular + u':' + um.cnpj);
        // Only the length of the date is checked, not its value.
        QCOMPARE(linha.value(3).size(), 10);
        QVERIFY(!linha.value(4).isEmpty());
        // The screen was opened without a row, so after Cancel the field must still be empty.
        QCOMPARE(ctl<QLineEdit>(*f, QStringLiteral("certificado_numserie"))->text(),
                 ok ? um.serie : QString());
        // The second certificate is needed only as the first row of the grid; its values are not
        // compared.
        Q_UNUSED(dois);
    }

    // From the menu: "Parâmetros Gerais" opens the screen; confirming refreshes the main window's
    // settings, its company identity and its component settings.
    void confirmarRecarregaOMenu() {
        // abre is not used here: the screen must be created by the menu item itself, so that
        // confirming it reaches the main window.
        test::JanelaTeste j;
        RegistraTelasNFe();
        TFrmMenu& m = j.f();
        QAction* item = j.acao(QStringLiteral("ParmetrosGeraisNFe1"));
        QVERIFY(item->isEnabled());
        item->trigger();
        // The menu path leaves the open screen in this global pointer, which is the test's only
        // way to get at it.
        QVERIFY(FrmParametrosNFE);
        TFrmParametrosNFE& f = *FrmParametrosNFE;
        f.ListaImpressoras = [] { return QStringList(); };
        f.activateWindow();
        // Stricter than abre: without an active window the typing below would be pointless, so the
        // test stops here.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        aba(f, QStringLiteral("Emitente"));
        digita(f, QStringLiteral("emitente_nomefantasia"), QStringLiteral("padaria nova"));
        digita(f, QStringLiteral("emitente_logradouro"), QStringLiteral("rua b"));
        digita(f, QStringLiteral("emitente_numero"), QStringLiteral("22"));
        aba(f, QStringLiteral("Email"));
        digita(f, QStringLiteral("email_host"), QStringLiteral("smtp.padaria"));
        digita(f, QStringLiteral("email_pass"), QStringLiteral("correio"));
        marca(f.Confirmar);
        // Read from the main window's memory and not from the table, so it shows that confirming
        // made the window reload.
        QCOMPARE(m.ParametrosNFE.text(QStringLiteral("emitente_nomefantasia")),
                 QStringLiteral("PADARIA NOVA"));
        QCOMPARE(m.ConfigSistema.NomeEmpresa, QStringLiteral("PADARIA NOVA"));
        // The address is put together from two fields, street and number, with a comma and no
        // space: "RUA B" and "22" give "RUA B,22".
        QCOMPARE(m.ConfigSistema.DadosAdicionais.EndEmpresa, QStringLiteral("RUA B,22"));
        // The mail component gets the password in plain form, as it was typed, and not the
        // protected text that is stored.
        QCOMPARE(m.Componentes.ACBrMail1.Password, QStringLiteral("correio"));
        QCOMPARE(m.Componentes.ACBrMail1.Host, QStringLiteral("smtp.padaria"));
        // Objects released with deleteLater are destroyed by a DeferredDelete event, which is not
        // handled while the test stays in this function, so it is sent by hand. The second pass
        // takes deletions posted during the first. The reference f must not be used after this.
        for (int i = 0; i < 2; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global pointer has to be cleared when the screen goes, or the next use of it would
        // reach a destroyed object.
        QVERIFY(!FrmParametrosNFE);
        RemoveRegistro(QStringLiteral("ParmetrosGeraisNFe1"));
    }
};

// Supplies main with a QApplication and runs the test slots in the order they are declared. The
// .moc file is included below because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_MAIN(TstFrmParametrosNFE)
#include "tst_frmparametrosnfe.moc"
