/*
 * Runs the main window of the shell against a test database and checks what login leads to: user
 * rights, the fiscal mode of the station, device set-up, automatic login, logoff and user
 * maintenance. Building a TFrmMenu runs the login inside its constructor, so stored settings,
 * users, devices, expected prompts and the Digitador that types the password must be ready
 * beforehand. The fiscal set-up follows from a delayed one-shot, which tests wait for through
 * modo. Dispositivos writes its calls to a list the tests compare, and verifica gathers the
 * messages shown so that cleanup can search them for passwords. Environment variables, the clock,
 * the mode flags and the installed devices are shared by the whole process, so init sets them
 * again before each test.
 */
#include "platform/core/Clock.h"
#include "platform/core/Segredo.h"
#include "platform/users/UserControl.h"
#include "platform/users/uFrmCadastroUsuarios.h"
#include "platform/users/uFrmLogin.h"
#include "shell/Aparencia.h"
#include "shell/ArvoreMenu.h"
#include "shell/DispositivosEstacao.h"
#include "shell/ParametrosEstacao.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenu.h"
#include "shell/uFrmMenuLogin.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace tulvar;
using namespace tulvar::users;
using test::ScriptedPrompts;

namespace {

const QString kErrado = S("Usuário ou Senha inválidos!");
const QString kEsgotado =
    S("3 Tentativas de login inválido. Por motivos de segurança o \r\nsistema será fechado.");

// The two items the rights tests look at, given something to run (the registry enables only
// items that have).
const char* const kItensTeste[] = {"CadastroDeClientes1", "CadastroDeProdutos1"};

QAction* Acao(TFrmMenu& f, const char* nome) {
    return AcaoMenu(f.MainMenu(), QLatin1String(nome));
}

// Fiscal devices that answer as the test says and record what was set up.
struct Dispositivos : TDispositivosFiscais {
    // Not owned. It points at the list of the test object, which outlives the installed devices
    // and is emptied by init.
    QStringList* chamadas;
    bool satFalha = false;
    // The second number is the count of days that ends up in the warning label: {8000, 6} gives "à
    // 6 dias" in satSemTransmitirAvisa.
    StatusSAT status{8000, 0};
    bool portaECF = true;
    explicit Dispositivos(QStringList* c) : chamadas(c) {}
    void AjustarNFCe(TFrmMenu&) override { chamadas->append(S("NFCe")); }
    void AjustarSAT(TFrmMenu&) override {
        chamadas->append(S("SAT"));
        if (satFalha)
            throw std::runtime_error("porta USB");
    }
    StatusSAT ConsultarSAT(TFrmMenu&) override { return status; }
    bool AbrirPortaECF(TFrmMenu&) override {
        chamadas->append(S("ECF"));
        return portaECF;
    }
    // One hour behind the time at which init fixes the clock, 10:00 on the same day.
    std::optional<QDateTime> DataHoraECF(TFrmMenu&) override {
        return QDateTime(QDate(2026, 3, 5), QTime(9, 0));
    }
};

// Types into each login window that comes up, one entry (login, password) per window attempt;
// an entry with login "<cancelar>" presses Cancel.
struct Digitador {
    // The login window blocks the code that opened it, so the typing has to come from a timer that
    // fires inside the window's own event loop. The timer is a member, so typing ends when the
    // Digitador is destroyed; keep it alive as long as a login window may open.
    QTimer timer;
    QStringList entradas;
    // Number of entries consumed so far. Tests compare it with the number of login attempts they
    // expect.
    int usadas = 0;
    explicit Digitador(QStringList e) : entradas(std::move(e)) {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* f = qobject_cast<TFrmLogin*>(QApplication::activeModalWidget());
            // Other modal windows, such as the one for changing the password, are left alone. So
            // is a login window that opens after the last entry was used: it stays open, so give
            // one entry for each expected attempt.
            if (!f || usadas >= entradas.size())
                return;
            // The entry counts as used before the click, so whatever the click runs before it
            // returns already sees the new count. "caio|Certa#1" splits into the login "caio" and
            // the password "Certa#1"; a password therefore cannot contain a bar.
            const QStringList par = entradas[usadas++].split(QLatin1Char('|'));
            if (par[0] == QLatin1String("<cancelar>")) {
                QTest::mouseClick(f->btnCancelar(), Qt::LeftButton);
                return;
            }
            f->edtUsuario()->setText(par[0]);
            // value(1) yields an empty password when the entry has no bar, where par[1] would be
            // out of range.
            f->edtSenha()->setText(par.value(1));
            QTest::mouseClick(f->btnOK(), Qt::LeftButton);
        });
        timer.start(10);
    }
};

} // namespace

// Qt Test calls init before and cleanup after each data row, not just each function, so the six
// rows of modoFiscal run on six separately prepared databases.
class TstFrmMenuLogin : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb. cleanup tests it for null because init may fail before setting it.
    db::Connection* c = nullptr;
    // Installation folder of the running test. It holds the user settings file and the key files,
    // and the device tests look here for the folders they expect.
    std::unique_ptr<QTemporaryDir> pasta;
    QStringList chamadas;
    // Every password a test typed or stored, looked for in clear at the end.
    QStringList senhas;
    // Filled by verifica alone, so the prompts of a ScriptedPrompts that is not passed to it
    // escape the password search in cleanup.
    QList<ui::PromptRequest> mostrados;

    // Gives a user component separate from the one inside the window but on the same connection,
    // so users stored through it are there when the window logs in. It runs CriaTabelas each time,
    // several times in one test, and reads the settings from the folder, so Usuarios.ini has to be
    // written first.
    std::unique_ptr<UserControl> uc() {
        auto u = std::make_unique<UserControl>(*c, CarregaConfiguracaoInstalacao(pasta->path()));
        u->CriaTabelas();
        return u;
    }
    // Stores a user with exactly the given rights and returns its id. The display name is the
    // login in capitals ("caio" becomes "CAIO"). The password is noted in senhas so that cleanup
    // looks for it.
    int usuario(const char* login, const char* senha, const QStringList& direitos,
                bool privilegiado = false) {
        senhas << S(senha);
        auto u = uc();
        const int id = u->CriaUsuario(S(login).toUpper(), S(login), S(senha), QString(), privilegiado);
        u->DefineDireitos(id, direitos);
        return id;
    }
    // Changes one setting of station 1, whose row init inserted; without that row the update would
    // touch nothing. A column name cannot be a bound parameter, so it goes into the statement text
    // and must be a literal from the tests, while the value is bound. Call it before abre, so that
    // the window starts with the setting.
    void fiscal(const char* coluna, const QVariant& valor) {
        c->exec(
            QStringLiteral("update parametros_nota set %1 = :v where estacao = 1").arg(QLatin1String(coluna)),
            {{S("v"), valor}});
    }
    // Returns only after the login is over, since that happens in the constructor. The caller must
    // have its ScriptedPrompts and, unless automatic login is expected to work, its Digitador in
    // place.
    std::unique_ptr<TFrmMenu> abre(QStringList argumentos = {S("tulvar")}) {
        auto f = std::make_unique<TFrmMenu>(*c, TFrmMenu::Opcoes{pasta->path(), std::move(argumentos)});
        // The unique_ptr has to be the only owner. With this attribute on, closing the window
        // would delete it and the pointer would delete it a second time.
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        return f;
    }
    void verifica(ScriptedPrompts& p) {
        // Collected before the check, so the messages are kept for cleanup whatever the outcome of
        // CONFERE.
        mostrados += p.shown();
        CONFERE(p);
    }
    // Returns the text of the mode panel once it has changed from the bare "Modo". If the 15
    // seconds run out it returns what is there, so the caller's comparison fails and shows the
    // text. The waits use real time and are not affected by the fixed Clock.
    QString modo(TFrmMenu& f) {
        // The one-shot set-up runs 500 ms after login; a loaded machine may run it later.
        QTest::qWait(600);
        QDeadlineTimer prazo(15000);
        while (f.Painel(4)->text() == QStringLiteral("Modo") && !prazo.hasExpired())
            QTest::qWait(50);
        return f.Painel(4)->text();
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Starts the station without parameters, so that the single row inserted below is the
        // whole fiscal configuration a test begins with.
        for (const QString& t : TabelasParametrosEstacao())
            c->exec(QStringLiteral("delete from ") + db::identifier(t));
        c->exec(S("delete from configmodulos"));
        c->exec(S("insert into parametros_nota (estacao, loja, emitente_nomefantasia, emitente_cnpj) "
                  "values (1, 1, 'Mercado Sol', '11222333000181')"));
        pasta = std::make_unique<QTemporaryDir>();
        // The variables belong to the process, so each test must point them at its own folder
        // before anything reads settings or protects a secret. ESTACAO matches the estacao = 1 of
        // the inserted row.
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(pasta->filePath(S("environment"))));
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta->filePath(S("chave"))));
        qputenv("ESTACAO", "1");
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0))); // a Thursday: no update check
        InstalaSequenciaLogin();
        // Without a command these items would stay disabled whatever the user's rights, and the
        // rights tests could not tell the two reasons apart.
        for (const char* item : kItensTeste)
            RegistraComando(QLatin1String(item), [](TFrmMenu&, QAction&) {});
        chamadas.clear();
        InstalaDispositivosFiscais(std::make_unique<Dispositivos>(&chamadas));
        // These flags are global and outlive the window, so a previous test may have left them
        // set.
        bECF = bSAT = bNFCe = false;
        // The installation's initial user, so that the login windows below see no first-run message.
        QFile ini(pasta->filePath(S("Usuarios.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[LoginInicial]\nUsuario=admin\nSenha=Inicial#77\n");
        ini.close();
        senhas << S("Inicial#77");
        // Only now, because uc reads the Usuarios.ini written above.
        auto u = uc();
        const int adm = u->CriaUsuario(S("ADMIN"), S("admin"), S("Inicial#77"), QString(), true);
        u->DefineDireitos(adm, {S("CadastroDeUsurios")});
    }
    void cleanup() {
        // No password in clear in the component's tables, the station's settings or any message.
        if (c) {
            // Casting the whole row to text searches every column at once, including ones added
            // later. The password becomes part of a LIKE pattern, so a test password containing %
            // or _ would match as a wildcard; the ones used here have neither.
            for (const QString& senha : senhas) {
                for (const char* t :
                     {"uctabusers", "uctabrights", "uctabuserslogged", "uclog", "parametros_nota"}) {
                    const auto r = c->exec(S("SELECT count(*) FROM ") + db::identifier(QLatin1String(t)) +
                                               S(" x WHERE x::text LIKE '%' || :p || '%'"),
                                           {{S("p"), senha}});
                    // value_or(-1) makes a missing count fail instead of passing as zero.
                    QVERIFY2(r.integer(0, 0).value_or(-1) == 0,
                             qPrintable(S("senha em claro em ") + QLatin1String(t)));
                }
                for (const auto& m : mostrados)
                    QVERIFY2(!m.text.contains(senha), qPrintable(m.text));
            }
        }
        senhas.clear();
        mostrados.clear();
        InstalaDispositivosFiscais(nullptr);
        for (const char* item : kItensTeste)
            RemoveRegistro(QLatin1String(item));
        // The hook belongs to the TFrmMenu class, not to one window, so it would carry over into
        // the next test.
        TFrmMenu::Extensoes().AoExibir = nullptr;
        Clock::release();
        // Cleared before tdb goes, since it points into it.
        c = nullptr;
        pasta.reset();
        tdb.reset();
    }

    // The rows fix the rule for the argument: the whole word ECF in any letter case and at any
    // position. A leading dash or a trailing digit makes it a different word.
    void argumentoECF_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("ecf");
        QTest::newRow("ECF") << QStringList{S("tulvar"), S("ECF")} << true;
        QTest::newRow("ecf") << QStringList{S("tulvar"), S("ecf")} << true;
        QTest::newRow("EcF depois de outro")
            << QStringList{S("tulvar"), S("-ip"), S("srv"), S("EcF")} << true;
        QTest::newRow("-ECF") << QStringList{S("tulvar"), S("-ECF")} << false;
        QTest::newRow("ECF1") << QStringList{S("tulvar"), S("ECF1")} << false;
        QTest::newRow("nenhum") << QStringList{S("tulvar")} << false;
    }
    void argumentoECF() {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, ecf);
        QCOMPARE(ArgumentoECF(argumentos), ecf);
        // The second argument is the SAT setting and the third the NFC-e setting. The ECF flag
        // must come from the command line alone, so it is compared with the same expectation as
        // ArgumentoECF.
        const TModoEstacao m = ModoFiscalEstacao(argumentos, S("s"), S("S"));
        QCOMPARE(m.ecf, ecf);
        QVERIFY(!m.sat); // a small s is not "S"
        QVERIFY(m.nfce);
    }

    void loginCertoAbreAJanelaComOsDireitos_data() {
        QTest::addColumn<QString>("permissaoMenu");
        QTest::newRow("desabilita") << S("D");
        QTest::newRow("oculta") << S("I");
    }
    // Follows one login from a wrong password to the open window. The first entry brings up
    // kErrado and the second succeeds, hence one expected prompt and two used entries. The user
    // has the right to clients but not to products, and the menu and toolbar must show that
    // difference.
    void loginCertoAbreAJanelaComOsDireitos() {
        QFETCH(QString, permissaoMenu);
        fiscal("permissao_menu", permissaoMenu);
        usuario("caio", "Certa#1", {S("MnuCadastro"), S("Clientes1"), S("CadastroDeClientes1")});
        ScriptedPrompts p;
        p.expect(kErrado);
        Digitador d({S("caio|errada"), S("caio|Certa#1")});
        senhas << S("errada");
        auto f = abre();
        verifica(p);
        QCOMPARE(d.usadas, 2);
        QVERIFY(f->isVisible());
        QVERIFY(f->ErroCriacao().isEmpty());
        QCOMPARE(f->Painel(1)->text(), S("Usuário: caio Caixa: 1 Turno: 1"));
        QCOMPARE(f->Painel(0)->text(), S("Mercado Sol"));
        QVERIFY(f->Painel(0)->font().bold());
        auto* clientes = Acao(*f, "CadastroDeClientes1");
        auto* produtos = Acao(*f, "CadastroDeProdutos1");
        QVERIFY(clientes->isEnabled() && clientes->isVisible());
        // init gave this item a command, so it can only be disabled because the right is missing.
        QVERIFY(!produtos->isEnabled());
        QCOMPARE(produtos->isVisible(), permissaoMenu != S("I"));
        // the toolbar buttons follow their items
        QVERIFY(f->findChild<QToolButton*>(S("cxButton3"))->isEnabled());
        QVERIFY(!f->findChild<QToolButton*>(S("cxButton4"))->isEnabled());
        // general retail: no doctors, no tables
        QVERIFY(!Acao(*f, "Mdicos1")->isVisible());
        QVERIFY(!Acao(*f, "Mesas1")->isVisible());
        // the station's appearance row was made, skins off
        const auto a = c->exec(S("select skin, ativo from aparencia where estacao = 1"));
        QCOMPARE(a.rows(), 1);
        QCOMPARE(a.text(0, 0), S("NENHUMA"));
        QCOMPARE(a.text(0, 1), S("N"));
        QVERIFY(!SkinController().UseSkins);
        QCOMPARE(f->UserControl().UsuarioAtual()->login, S("caio"));
        // No fiscal setting and no ECF argument were given, so the delayed set-up must end in
        // normal mode without touching a device.
        QCOMPARE(modo(*f), S("Modo: Normal"));
        QVERIFY(chamadas.isEmpty());
        QVERIFY(!f->StatusImpressora()->isVisibleTo(f.get()));
    }

    // The third wrong entry pairs an unknown login with a password that is valid for caio, and
    // must get the same message as a wrong password. Three attempts give four prompts, because
    // kEsgotado follows the third kErrado. Cancelling gives none.
    void tresErradasOuCancelarEncerramSemBackup_data() {
        QTest::addColumn<QStringList>("entradas");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("tres erradas")
            << QStringList{S("caio|Errada#01"), S("caio|Errada#02"), S("ninguem|Certa#1")}
            << QStringList{kErrado, kErrado, kErrado, kEsgotado};
        QTest::newRow("cancelar") << QStringList{S("<cancelar>")} << QStringList{};
    }
    void tresErradasOuCancelarEncerramSemBackup() {
        QFETCH(QStringList, entradas);
        QFETCH(QStringList, mensagens);
        usuario("caio", "Certa#1", {});
        senhas << S("Errada#01") << S("Errada#02");
        ScriptedPrompts p; // no backup question either
        for (const QString& m : mensagens)
            p.expect(m);
        Digitador d(entradas);
        // Built without abre because this window deletes itself when the login fails. A unique_ptr
        // would delete it again, while QPointer just turns null.
        QPointer<TFrmMenu> f = new TFrmMenu(*c, TFrmMenu::Opcoes{pasta->path(), {S("tulvar")}});
        // The deletion happens once the event loop runs, so the check is repeated while events are
        // processed.
        QTRY_VERIFY(f.isNull()); // destroyed, which ends the program
        verifica(p);
        QCOMPARE(d.usadas, int(entradas.size()));
        QCOMPARE(c->exec(S("select count(*) from uctabuserslogged")).integer(0, 0), std::optional<qint64>(0));
    }

    // The rows fix the priority: NFC-e goes before SAT, and SAT before ECF. Only the winner is set
    // up, so ajustes holds at most one name. The flag ecf is kept apart from the mode: the row
    // "sat" starts with the ECF argument and expects "Modo: SAT" with bECF still true.
    void modoFiscal_data() {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("sat");
        QTest::addColumn<QString>("nfce");
        QTest::addColumn<QStringList>("ajustes");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("ecf");
        QTest::newRow("ecf minusculo") << QStringList{S("tulvar"), S("ecf")} << S("N") << S("N")
                                       << QStringList{S("ECF")} << S("Modo: ECF") << true;
        QTest::newRow("EcF") << QStringList{S("tulvar"), S("EcF")} << S("N") << S("N")
                             << QStringList{S("ECF")} << S("Modo: ECF") << true;
        QTest::newRow("-ECF") << QStringList{S("tulvar"), S("-ECF")} << S("N") << S("N") << QStringList{}
                              << S("Modo: Normal") << false;
        QTest::newRow("sat e nfce: so a nfce") << QStringList{S("tulvar")} << S("S") << S("S")
                                               << QStringList{S("NFCe")} << S("Modo: NFCe") << false;
        QTest::newRow("sat") << QStringList{S("tulvar"), S("ECF")} << S("S") << S("N")
                             << QStringList{S("SAT")} << S("Modo: SAT") << true;
        QTest::newRow("sat minusculo")
            << QStringList{S("tulvar")} << S("s") << S("N") << QStringList{} << S("Modo: Normal") << false;
    }
    void modoFiscal() {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, sat);
        QFETCH(QString, nfce);
        QFETCH(QStringList, ajustes);
        QFETCH(QString, texto);
        QFETCH(bool, ecf);
        fiscal("utilizar_sat", sat);
        fiscal("utilizar_nfce", nfce);
        // A privileged user with no listed rights, so that missing rights cannot disable the
        // fiscal menus.
        usuario("caio", "Certa#1", {}, true);
        ScriptedPrompts p;
        Digitador d({S("caio|Certa#1")});
        auto f = abre(argumentos);
        QCOMPARE(bECF, ecf);
        QCOMPARE(f->StatusImpressora()->isVisibleTo(f.get()), ecf);
        QCOMPARE(Acao(*f, "MnuECF")->isVisible(), ecf);
        // The menus follow their own settings, not the winning mode. With both settings at S the
        // SAT menu is visible although only NFC-e is set up; a small s leaves it hidden.
        QCOMPARE(Acao(*f, "MnuSAT")->isVisible(), sat == S("S"));
        QCOMPARE(Acao(*f, "MnuNFCe")->isVisible(), nfce == S("S"));
        QCOMPARE(modo(*f), texto);
        // Compared after modo, because the devices are not called until the delayed set-up has
        // run.
        QCOMPARE(chamadas, ajustes);
        verifica(p);
    }

    // Opens two windows in turn, one for each device that cannot start. A failing SAT shows a
    // message, while a failing fiscal printer is reported only in the panel, so the second script
    // expects no prompt. In both cases the mode flag is cleared and the menu disabled.
    void dispositivoQueNaoIniciaLimpaOModo() {
        usuario("caio", "Certa#1", {}, true);
        // the stand-in devices: no SAT, no fiscal printer on this station
        InstalaDispositivosFiscais(nullptr);
        fiscal("utilizar_sat", S("S"));
        {
            ScriptedPrompts p;
            p.expect(S("Ocorreu um problema no momento de iniciar o SAT !\r\n"
                       "Nenhum equipamento SAT está instalado nesta estação."));
            Digitador d({S("caio|Certa#1")});
            auto f = abre();
            QCOMPARE(modo(*f), S("Modo: SAT SEM COMUNICAÇÃO"));
            QVERIFY(!bSAT);
            QVERIFY(!Acao(*f, "MnuSAT")->isEnabled());
            verifica(p);
        }
        // SAT goes before ECF, so it has to be off for the second window to try the fiscal
        // printer.
        fiscal("utilizar_sat", S("N"));
        ScriptedPrompts p;
        Digitador d({S("caio|Certa#1")});
        auto f = abre({S("tulvar"), S("ECF")});
        QCOMPARE(modo(*f), S("Modo: ? ECF ?"));
        QVERIFY(!bECF);
        QVERIFY(!Acao(*f, "MnuECF")->isEnabled());
        verifica(p);
    }

    // A SAT that answers but has not transmitted for 6 days still counts as working: the mode
    // stays SAT, and the warning appears in a label of the window instead of a prompt.
    void satSemTransmitirAvisa() {
        usuario("caio", "Certa#1", {}, true);
        auto disp = std::make_unique<Dispositivos>(&chamadas);
        disp->status = {8000, 6};
        InstalaDispositivosFiscais(std::move(disp));
        fiscal("utilizar_sat", S("S"));
        ScriptedPrompts p;
        Digitador d({S("caio|Certa#1")});
        auto f = abre();
        QCOMPARE(modo(*f), S("Modo: SAT"));
        QVERIFY(f->lblmensagens()->isVisibleTo(f.get()));
        QCOMPARE(f->lblmensagens()->text(), S("O SAT Está sem transmitir dados a Sefaz à 6 dias\n"
                                              "Favor entre em contato com o suporte do Tulvar \n"
                                              "para verificar o problema!"));
        verifica(p);
    }

    void estacaoSatEncontraOSeuEquipamento() {
        // The station's own devices: the software SAT, set up from the fiscal settings and
        // activated with the station's code at its first start.
        usuario("caio", "Certa#1", {}, true);
        auto disp = std::make_unique<TDispositivosEstacao>(pasta->path());
        // Kept for the checks after ownership has moved on. It is valid only until other devices
        // are installed at the end of the test.
        TDispositivosEstacao* dispositivos = disp.get();
        InstalaDispositivosFiscais(std::move(disp));
        fiscal("utilizar_sat", S("S"));
        fiscal("sat_ambiente", 1);
        fiscal("sat_codigo_ativacao", ProtegeSegredo(S("ativacao-123")));
        fiscal("sat_assinaturasw", S("ASSINATURA-AC"));
        // A path that does not exist. The SAT must still start, and the path must come back
        // unchanged from bibliotecaSat.
        fiscal("SAT_DLL", S("/biblioteca/que/nunca/e/carregada.so"));
        ScriptedPrompts p;
        Digitador d({S("caio|Certa#1")});
        auto f = abre();
        QCOMPARE(modo(*f), S("Modo: SAT"));
        QVERIFY(bSAT);
        QVERIFY(dispositivos->sat() && dispositivos->sat()->ativado());
        QCOMPARE(dispositivos->sat()->ConsultarSAT().codigo, 8000);
        QCOMPARE(dispositivos->bibliotecaSat(), S("/biblioteca/que/nunca/e/carregada.so"));
        QVERIFY(QDir(pasta->filePath(S("SAT/TRANSMITIDAS"))).exists());
        QVERIFY(QDir(pasta->filePath(S("SAT/CANCELADAS"))).exists());
        verifica(p);
        // The window goes before the devices it works with, which the next line releases.
        f.reset();
        InstalaDispositivosFiscais(nullptr);
    }

    // The folder settings are left out here, so the set-up must choose them below the installation
    // folder and write them back to the station's row. The other values are normalised on the way:
    // "rs" becomes "RS", " 000002 " loses its spaces, and nfce_ambiente 0 becomes tpAmb 1.
    void estacaoNFCeGanhaAsPastasPadrao() {
        usuario("caio", "Certa#1", {}, true);
        auto disp = std::make_unique<TDispositivosEstacao>(pasta->path());
        TDispositivosEstacao* dispositivos = disp.get();
        InstalaDispositivosFiscais(std::move(disp));
        fiscal("utilizar_nfce", S("S"));
        fiscal("nfce_ambiente", 0);
        fiscal("webservice_uf", S("rs"));
        fiscal("nfce_idcsc", S(" 000002 "));
        // Stored protected, yet expected in clear in the configuration, so the set-up has to undo
        // the protection.
        fiscal("csc_nfce", ProtegeSegredo(S("CSC-SEGREDO")));
        ScriptedPrompts p;
        Digitador d({S("caio|Certa#1")});
        auto f = abre();
        QCOMPARE(modo(*f), S("Modo: NFCe"));
        const auto r = c->exec(
            S("select nfce_logs, nfce_gerados, nfce_esquemas from parametros_nota where estacao = 1"));
        QCOMPARE(r.text(0, 0), pasta->filePath(S("arquivos/NFCelogs")));
        QCOMPARE(r.text(0, 1), pasta->filePath(S("arquivos/NFCegeradas")));
        QCOMPARE(r.text(0, 2), pasta->filePath(S("arquivos/schemas")));
        const TConfiguracaoNFCe& n = dispositivos->nfce();
        QCOMPARE(n.pastaTransmitidas, pasta->filePath(S("arquivos/NFCegeradas/Transmitidas")));
        QCOMPARE(n.uf, S("RS"));
        QCOMPARE(n.tpAmb, 1);
        QCOMPARE(n.csc.id, S("000002"));
        QCOMPARE(n.csc.valor, S("CSC-SEGREDO"));
        verifica(p);
        f.reset();
        InstalaDispositivosFiscais(nullptr);
    }

    // Separates what belongs to the station from what belongs to the user. After the second login
    // the station is still in ECF mode, with bECF true, but bia has no right to MnuECF, so its
    // menu is disabled where it was enabled for caio.
    void logoffEOutroUsuarioSemDireitoAoECF() {
        usuario("caio", "Certa#1", {}, true);
        usuario("bia", "Bia#2", {S("MnuCadastro"), S("Clientes1"), S("CadastroDeClientes1"), S("Logoff")});
        ScriptedPrompts p;
        Digitador d({S("caio|Certa#1"), S("bia|Bia#2")});
        auto f = abre({S("tulvar"), S("ECF")});
        QCOMPARE(modo(*f), S("Modo: ECF"));
        QVERIFY(Acao(*f, "MnuECF")->isEnabled());
        // Returns after the next login is complete, so the second entry of the Digitador is
        // already used on the following line.
        LogoffClick(*f);
        QCOMPARE(d.usadas, 2);
        QCOMPARE(f->UserControl().UsuarioAtual()->login, S("bia"));
        QCOMPARE(f->Painel(1)->text(), S("Usuário: bia Caixa: 1 Turno: 1"));
        QCOMPARE(modo(*f), S("Modo: ECF"));
        QVERIFY(bECF);
        QVERIFY(!f->StatusMnuECF);
        QVERIFY(!Acao(*f, "MnuECF")->isEnabled());
        QVERIFY(!Acao(*f, "CadastroDeProdutos1")->isEnabled());
        // one session of this station: the one of the user logged in now
        const auto r =
            c->exec(S("select u.uclogin from uctabuserslogged l join uctabusers u using (uciduser)"));
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.text(0, 0), S("bia"));
        verifica(p);
    }

    void autoLoginComSenhaProtegida() {
        usuario("fabio", "Fabio#3", {}, true);
        fiscal("autologin", true);
        fiscal("autologin_userlogin", S("fabio"));
        fiscal("autologin_usersenha", tulvar::ProtegeSegredo(S("Fabio#3")));
        QVERIFY(tulvar::EhSegredoProtegido(tulvar::ProtegeSegredo(S("Fabio#3"))));
        {
            // There is no Digitador here: a login window would have nobody to fill it in, so the
            // window can open only through the stored login.
            ScriptedPrompts p;
            auto f = abre();
            verifica(p);
            QCOMPARE(f->UserControl().UsuarioAtual()->login, S("fabio"));
        }
        // a value another installation protected is refused, and the login window follows
        QTemporaryDir outraPasta;
        // Points the key variable at another folder just long enough to protect the same password
        // with a different key, then puts it back before the window opens. This relies on the
        // variable being read again at each call.
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(outraPasta.filePath(S("chave"))));
        const QString deOutra = tulvar::ProtegeSegredo(S("Fabio#3"));
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(pasta->filePath(S("chave"))));
        fiscal("autologin_usersenha", deOutra);
        ScriptedPrompts p;
        // The automatic attempt fails with this message, and the Digitador then logs in by hand,
        // which is why one entry is used.
        p.expect(S("Falha de Auto Logon!\r\nInforme um usuário e senha válidos."));
        Digitador d({S("fabio|Fabio#3")});
        auto f = abre();
        verifica(p);
        QCOMPARE(d.usadas, 1);
        QCOMPARE(f->UserControl().UsuarioAtual()->login, S("fabio"));
    }

    // Removes the user and settings file that init prepared, so the component falls back on its
    // defaults, the login admin with the password 123. The expected prompts follow the order of
    // the events: the first-run message, the expired password, the successful change.
    void usuarioInicialTrocaASenhaNoPrimeiroLogin() {
        // a new installation: no user, no settings file, the installation defaults
        c->execBatch(S("delete from uctabrights; delete from uctabusers;"));
        QFile::remove(pasta->filePath(S("Usuarios.ini")));
        senhas << S("Nova#Senha9");
        ScriptedPrompts p;
        p.expect(S("ATENÇÃO Login Inicial:\r\n\r\nUsuário : admin\r\n\r\nDefina as permissões para este "
                   "usuário."))
            .expect(S("Atenção, sua senha expirou, favor troca-la"))
            .expect(S("Senha alterada com sucesso!"));
        Digitador d({S("admin|123")});
        // A second timer, because Digitador reacts only to the login window and the password
        // change opens a different one.
        QTimer troca;
        QObject::connect(&troca, &QTimer::timeout, [&] {
            auto* t = qobject_cast<TFrmTrocaSenha*>(QApplication::activeModalWidget());
            if (!t)
                return;
            // Stopped before typing, so the form is filled in and saved only once.
            troca.stop();
            t->edtNovaSenha()->setText(S("Nova#Senha9"));
            t->edtConfirmaSenha()->setText(S("Nova#Senha9"));
            QTest::mouseClick(t->btnGravar(), Qt::LeftButton);
        });
        troca.start(10);
        auto f = abre();
        verifica(p);
        const auto& atual = f->UserControl().UsuarioAtual();
        QVERIFY(atual && atual->login == S("admin") && atual->privilegiado);
        QVERIFY(!f->UserControl().Usuario(S("admin"))->senhaExpirada);
        QVERIFY(f->UserControl().VerificaUsuario(S("admin"), S("Nova#Senha9")));
        QVERIFY(!f->UserControl().VerificaUsuario(S("admin"), S("123")));
        // the first user got the right to every item of the menu
        QVERIFY(f->UserControl().DireitosDoUsuario(atual->id).contains(S("CadastroDeUsurios")));
    }

    void cadastroDeUsuarios() {
        auto u = uc();
        senhas << S("Gil#Nova5");
        // the rules, without the window
        const struct {
            const char* login;
            const char* senha;
            const char* confirmacao;
            const char* erro;
        } casos[] = {{"  ", "x", "x", "Informe o login do usuário!"},
                     {"admin", "x", "x", "Já existe um usuário com o login admin!"},
                     {"gil", "", "", "Informe a senha do usuário!"},
                     {"gil", "Gil#Nova5", "Gil#Nova6", "A confirmação não confere com a senha!"}};
        for (const auto& caso : casos) {
            DadosUsuario d;
            d.login = S(caso.login);
            d.senha = S(caso.senha);
            d.confirmacao = S(caso.confirmacao);
            QCOMPARE(GravaUsuario(*u, d), S(caso.erro));
        }
        // Only admin is left, which shows that no refused entry was stored.
        QCOMPARE(u->Usuarios().size(), 1);

        // the window: a new user with two rights
        QMenuBar barra;
        QMenu* cad = barra.addMenu(S("&Cadastros"));
        cad->menuAction()->setObjectName(S("Cadastros1"));
        cad->addAction(S("&Cadastro De Clientes"))->setObjectName(S("CadastroDeClientes1"));
        cad->addAction(S("Cadastro De &Produtos"))->setObjectName(S("CadastroDeProdutos1"));
        ScriptedPrompts p;
        TFrmCadastroUsuarios f(*u, &barra);
        QCOMPARE(f.windowTitle(), S("Cadastro De Usuários"));
        QCOMPARE(f.lstUsuarios()->count(), 1);
        QVERIFY(f.ItemDireito(S("CadastroDeProdutos1")));
        QCOMPARE(f.ItemDireito(S("CadastroDeClientes1"))->text(0), S("Cadastro De Clientes"));
        f.btnNovoClick();
        f.edtNome()->setText(S("Gil Souza"));
        // The spaces must be trimmed before saving; further down the user is found as "gil".
        f.edtLogin()->setText(S(" gil "));
        f.edtSenha()->setText(S("Gil#Nova5"));
        f.edtConfirmaSenha()->setText(S("Gil#Nova5"));
        f.ItemDireito(S("Cadastros1"))->setCheckState(0, Qt::Checked); // ticks what is under it
        // Clearing one child leaves the parent ticked, so the stored rights are Cadastros1 and
        // CadastroDeClientes1 without the products item.
        f.ItemDireito(S("CadastroDeProdutos1"))->setCheckState(0, Qt::Unchecked);
        QTest::mouseClick(f.btnGravar(), Qt::LeftButton);
        verifica(p);
        QCOMPARE(f.lstUsuarios()->count(), 2);
        const auto gil = u->Usuario(S("gil"));
        // A password set by someone else starts out expired, so the new user has to change it.
        QVERIFY(gil && gil->nome == S("Gil Souza") && gil->senhaExpirada && !gil->privilegiado);
        QCOMPARE(u->DireitosDoUsuario(gil->id), (QSet<QString>{S("Cadastros1"), S("CadastroDeClientes1")}));
        QVERIFY(u->VerificaUsuario(S("gil"), S("Gil#Nova5")));
        // altering without a password keeps it
        QVERIFY(f.Seleciona(S("admin")));
        QVERIFY(f.Seleciona(S("gil")));
        QCOMPARE(f.edtNome()->text(), S("Gil Souza"));
        QCOMPARE(f.ItemDireito(S("CadastroDeClientes1"))->checkState(0), Qt::Checked);
        f.chkInativo()->setChecked(true);
        QTest::mouseClick(f.btnGravar(), Qt::LeftButton);
        QVERIFY(u->Usuario(S("gil"))->inativo);
        QVERIFY(u->VerificaUsuario(S("gil"), S("Gil#Nova5")));
        // removal after the question; the user logged in here stays
        ScriptedPrompts q;
        q.expect(S("Confirma a exclusão do usuário gil ?"), ui::PromptAnswer::Yes);
        QTest::mouseClick(f.btnExcluir(), Qt::LeftButton);
        verifica(q);
        QVERIFY(!u->Usuario(S("gil")));
        QCOMPARE(c->exec(S("select count(*) from uctabrights where uciduser = :i"), {{S("i"), gil->id}})
                     .integer(0, 0),
                 std::optional<qint64>(0));
        // Nobody was logged in on this component so far. Registering admin makes it the current
        // user, the one ExcluiUsuario must refuse to remove.
        u->RegistraLogin(*u->Usuario(S("admin")));
        QCOMPARE(ExcluiUsuario(*u, u->UsuarioAtual()->id), S("O usuário conectado não pode ser excluído!"));
    }
};

// Supplies the main function with a QApplication, which the widgets need. The .moc include after
// it is required because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TstFrmMenuLogin)
#include "tst_frmmenulogin.moc"
