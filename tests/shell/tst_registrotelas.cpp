/*
 * Checks how menu items open screens: an item name is registered with a global screen pointer, and
 * a click makes the screen or brings back the one already there, logging a line where the item
 * calls for one. JanelaTeste supplies the main window, its database and its log, while a fake
 * screen counts how often it was made. Registrations and the user check are kept outside the
 * window, so cleanup removes what the tests registered by name, and init resets the counter and
 * the pointers. Closing a screen may only schedule its deletion, so tests run the deferred
 * deletions before they look at the globals again. The last tests register the shell's own
 * screens.
 */
#include "platform/core/IniFile.h"
#include "shell/RegistroTelas.h"
#include "shell/TelasShell.h"
#include "shell/uFrmCalculadora.h"
#include "shell/uFrmCalendario.h"
#include "shell/uFrmSQL.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace tulvar;
using test::JanelaTeste;
using test::ScriptedPrompts;

namespace {
// A screen that counts its instances; its global is cleared by the registry alone.
class TTelaFalsa : public QWidget {
public:
    // Counts screens made, not screens alive: closing one does not lower it, so a second creation
    // shows as 2.
    static inline int criadas = 0;
    TTelaFalsa() { ++criadas; }
};
// Two pointers of one type let a test register two items at once and see which screen is alive.
// RegistraTela gets the variable itself, and the tests watch it being filled and emptied.
TTelaFalsa* FrmFalsaA = nullptr;
TTelaFalsa* FrmFalsaB = nullptr;

// Every item that a test registers with a fake screen must be listed here, because cleanup removes
// just these; one left out would stay registered for the next test. The spelling has to match the
// menu's item names exactly.
const QStringList kItensFalsos = {QStringLiteral("CadastroDeClientes1"),
                                  QStringLiteral("InclusoDeVendas1"),
                                  QStringLiteral("ManutenoDeVendas1"),
                                  QStringLiteral("AberturaDeCaixa1"),
                                  QStringLiteral("EstornoDeLanamentos1"),
                                  QStringLiteral("EntradaDeProdutos1"),
                                  QStringLiteral("VendadeMedicamentos1"),
                                  QStringLiteral("MnuConsultaPrecoProdutos"),
                                  QStringLiteral("Cadastro3"),
                                  QStringLiteral("AtualizarTabelasSEFAZ1")};

// Counts only frames inside the client area; a screen that is a window of its own does not add to
// it.
int subjanelas(TFrmMenu& f) {
    return int(f.AreaMDI()->subWindowList().size());
}
// Lets the deferred deletions run: the screen's, then its frame's.
void apaga() {
    // The event type is named because an ordinary processEvents at this level would leave deferred
    // deletions waiting. The second round picks up a deletion that the first one posted.
    for (int i = 0; i < 2; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
// The pointer is passed by value and may dangle afterwards, so callers look at the global or at a
// QPointer, not at a copy of their own.
void fecha(QWidget* w) {
    w->close();
    apaga();
}
} // namespace

class TstRegistroTelas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        TTelaFalsa::criadas = 0;
        FrmFalsaA = FrmFalsaB = nullptr;
    }
    // Runs after a failed test too, so a failure does not leave its registrations to the next one.
    void cleanup() {
        for (const QString& i : kItensFalsos)
            RemoveRegistro(i);
        // The check set in portaoDaFarmacia captures that test's local variables by reference, so
        // it must not outlive the test.
        DefineVerificaUsuario({});
    }

    // The first click makes the screen and logs it; the second finds the global filled and only
    // brings the screen back, so the counter, the frames and the log all stay at one.
    void doisCliquesUmaInstanciaUmaLinha() {
        JanelaTeste j;
        RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmFalsaA);
        QAction* item = j.acao(QStringLiteral("CadastroDeClientes1"));
        QVERIFY(item->isEnabled());
        item->trigger();
        item->trigger();
        QCOMPARE(TTelaFalsa::criadas, 1);
        QVERIFY(FrmFalsaA);
        QCOMPARE(subjanelas(j.f()), 1);
        // The frame made for the screen is also the active one, so the user sees what was clicked.
        QCOMPARE(j.f().AreaMDI()->activeSubWindow()->widget(), static_cast<QWidget*>(FrmFalsaA));
        QCOMPARE(j.log(), QStringList{QStringLiteral("Cadastro De Clientes")});
        // closed, the global is emptied with the frame; the next click makes and logs again
        fecha(FrmFalsaA);
        QVERIFY(!FrmFalsaA);
        QCOMPARE(subjanelas(j.f()), 0);
        item->trigger();
        QCOMPARE(TTelaFalsa::criadas, 2);
        QCOMPARE(int(j.log().size()), 2);
    }

    // Registration decides whether an item can be enabled: neither the rights of a privileged user
    // nor a direct setEnabled(true) gets past a missing one.
    void semRegistroFicaDesabilitadoMesmoComDireito() {
        JanelaTeste j;
        QAction* item = j.acao(QStringLiteral("CadastroDeClientes1"));
        QVERIFY(!item->isEnabled());
        j.f().UserControl().AplicaDireitos(j.f().MainMenu()); // the user is privileged
        QVERIFY(!item->isEnabled());
        item->setEnabled(true);
        QVERIFY(!item->isEnabled());
        // Registering after the menu was built takes effect at once, and so does the removal
        // below; the window need not be made again.
        RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmFalsaA);
        QVERIFY(item->isEnabled());
        RemoveRegistro(QStringLiteral("CadastroDeClientes1"));
        QVERIFY(!item->isEnabled());
        // an item the tree marks as doing nothing is there and does nothing
        QAction* bens = j.acao(QStringLiteral("RelatriodeBens1"));
        QVERIFY(bens->isEnabled());
        ScriptedPrompts prompts;
        bens->trigger();
        QVERIFY(prompts.verify());
        QCOMPARE(subjanelas(j.f()), 0);
        QVERIFY(j.log().isEmpty());
    }

    // Each row gives the shift in use, the shifts whose cash register is open, and the expected
    // refusal. Sales and goods entry need the register of the current shift, while opening the
    // register needs it to be closed.
    void portoesDoCaixa_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("turnoAtual");
        QTest::addColumn<QList<int>>("abertos");
        QTest::addColumn<QString>("mensagem"); // empty: it opens
        const QString nao = QStringLiteral("Caixa Não Esta Aberto!");
        const QString ja = QStringLiteral("Caixa Já Esta Aberto!");
        QTest::newRow("venda sem caixa") << QStringLiteral("InclusoDeVendas1") << 1 << QList<int>{} << nao;
        QTest::newRow("venda com caixa")
            << QStringLiteral("InclusoDeVendas1") << 1 << QList<int>{1} << QString();
        // An open register is not enough by itself: shift 1 is open, but the window works in shift
        // 2, so the sale is refused.
        QTest::newRow("venda, caixa de outro turno")
            << QStringLiteral("InclusoDeVendas1") << 2 << QList<int>{1} << nao;
        QTest::newRow("entrada sem caixa")
            << QStringLiteral("EntradaDeProdutos1") << 1 << QList<int>{} << nao;
        QTest::newRow("abertura com caixa") << QStringLiteral("AberturaDeCaixa1") << 1 << QList<int>{1} << ja;
        QTest::newRow("abertura sem caixa")
            << QStringLiteral("AberturaDeCaixa1") << 1 << QList<int>{} << QString();
        // The reversal looks at shift 1 whatever the current shift is: in shift 2 it is refused
        // with only shift 2 open, and in the next row it opens with only shift 1 open.
        QTest::newRow("estorno, só o turno 2")
            << QStringLiteral("EstornoDeLanamentos1") << 2 << QList<int>{2} << nao;
        QTest::newRow("estorno, turno 1 aberto")
            << QStringLiteral("EstornoDeLanamentos1") << 2 << QList<int>{1} << QString();
    }
    void portoesDoCaixa() {
        QFETCH(QString, item);
        QFETCH(int, turnoAtual);
        QFETCH(QList<int>, abertos);
        QFETCH(QString, mensagem);
        JanelaTeste j;
        // The registers are opened in the database before the click, since the gate is checked
        // when the item is triggered.
        for (int t : abertos)
            j.abreCaixa(t);
        j.f().turno = turnoAtual;
        RegistraTela(item, FrmFalsaA);
        ScriptedPrompts prompts;
        if (!mensagem.isEmpty())
            prompts.expect(mensagem);
        j.acao(item)->trigger();
        CONFERE(prompts);
        // An empty message means the screen must open and log one line; a refusal must leave
        // neither a screen nor a line.
        QCOMPARE(FrmFalsaA != nullptr, mensagem.isEmpty());
        QCOMPARE(int(j.log().size()), mensagem.isEmpty() ? 1 : 0);
    }

    // Two gates stand in order before this screen: the confirmed inventory, then the user check.
    // The counter pedidas shows how far a click got.
    void portaoDaFarmacia() {
        JanelaTeste j(4);
        RegistraTela(QStringLiteral("VendadeMedicamentos1"), FrmFalsaA);
        int pedidas = 0;
        bool confirma = false;
        // Captures confirma by reference, so the test can change the answer between clicks without
        // setting the check again.
        DefineVerificaUsuario([&](TFrmMenu&) {
            ++pedidas;
            return confirma;
        });
        QAction* item = j.acao(QStringLiteral("VendadeMedicamentos1"));
        {
            j.c().exec(QStringLiteral("update parametros_nota set inventario_confirmado = 'N'"));
            // The window reads the parameters from its open query, so a change made in the table
            // is seen only after reopening.
            j.f().ParametrosNFE.reopen();
            ScriptedPrompts prompts;
            prompts.expect(
                QStringLiteral("O inventário Não foi confirmado, para continuar Confirme o inventário!"));
            item->trigger();
            QVERIFY(prompts.verify());
            // The inventory gate refused first, so the user was not asked.
            QCOMPARE(pedidas, 0);
            QVERIFY(!FrmFalsaA);
        }
        j.c().exec(QStringLiteral("update parametros_nota set inventario_confirmado = 'S'"));
        j.f().ParametrosNFE.reopen();
        item->trigger(); // the password refused
        QCOMPARE(pedidas, 1);
        QVERIFY(!FrmFalsaA);
        confirma = true;
        item->trigger();
        QCOMPARE(pedidas, 2);
        QVERIFY(FrmFalsaA);
        // Three clicks but one line: the two refused ones left nothing in the log.
        QCOMPARE(j.log(), QStringList{QStringLiteral("Venda de Medicamentos")});
    }

    // The sale and maintenance screens exclude each other: opening one closes the other, in both
    // directions.
    void vendaEManutencaoSeFecham() {
        JanelaTeste j;
        j.abreCaixa(1);
        RegistraTela(QStringLiteral("InclusoDeVendas1"), FrmFalsaA);
        RegistraTela(QStringLiteral("ManutenoDeVendas1"), FrmFalsaB);
        j.acao(QStringLiteral("ManutenoDeVendas1"))->trigger();
        QVERIFY(FrmFalsaB);
        j.acao(QStringLiteral("InclusoDeVendas1"))->trigger();
        // The other screen is closed through deferred deletion, so its global is empty only after
        // this.
        apaga();
        QVERIFY(FrmFalsaA);
        QVERIFY(!FrmFalsaB);
        QCOMPARE(subjanelas(j.f()), 1);
        // the sale screen is a child of the client area without a border
        auto* sub = qobject_cast<QMdiSubWindow*>(FrmFalsaA->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
        j.acao(QStringLiteral("ManutenoDeVendas1"))->trigger();
        apaga();
        QVERIFY(!FrmFalsaA);
        QVERIFY(FrmFalsaB);
        // Each opening makes a new screen after the last was closed, so maintenance is logged
        // twice.
        QCOMPARE(j.log(),
                 (QStringList{QStringLiteral("Manutenção De Vendas"), QStringLiteral("Inclusão De Vendas"),
                              QStringLiteral("Manutenção De Vendas")}));
    }

    // Two menu items share one registration: only the first name is registered, yet the second is
    // enabled and opens the same screen. The click on the first then finds the screen already
    // there, so there is one instance and one log line.
    void duasEntradasUmaTela() {
        JanelaTeste j;
        j.abreCaixa(1);
        RegistraTela(QStringLiteral("EntradaDeProdutos1"), FrmFalsaA);
        QAction* segunda = j.acao(QStringLiteral("EntradaDeProdutos2"));
        QVERIFY(segunda->isEnabled());
        segunda->trigger();
        j.acao(QStringLiteral("EntradaDeProdutos1"))->trigger();
        QCOMPARE(TTelaFalsa::criadas, 1);
        QCOMPARE(j.log(), QStringList{QStringLiteral("Entrada De Produtos")});
    }

    void consultaDePrecoVoltaAoNormalETextoProprio() {
        JanelaTeste j;
        RegistraTela(QStringLiteral("MnuConsultaPrecoProdutos"), FrmFalsaA);
        QAction* item = j.acao(QStringLiteral("MnuConsultaPrecoProdutos"));
        item->trigger();
        auto* sub = qobject_cast<QMdiSubWindow*>(FrmFalsaA->parentWidget());
        // Maximized by hand so that the second click has something to undo: it brings the frame
        // back to normal size without making or logging another screen.
        sub->showMaximized();
        item->trigger();
        QVERIFY(!sub->isMaximized());
        QCOMPARE(j.log(), QStringList{QStringLiteral("Consulta De Preço Produtos")});
    }

    // This item opens its screen like the others but writes nothing to the log.
    void semLinhaDeLog() {
        JanelaTeste j;
        RegistraTela(QStringLiteral("Cadastro3"), FrmFalsaA);
        j.acao(QStringLiteral("Cadastro3"))->trigger();
        QVERIFY(FrmFalsaA);
        QVERIFY(j.log().isEmpty());
    }

    // The tax tables update is a window of its own that only hides on close: the next click shows
    // the same window again and logs nothing.
    void janelaPropriaEscondidaVoltaAMesma() {
        JanelaTeste j;
        RegistraTela(QStringLiteral("AtualizarTabelasSEFAZ1"), FrmFalsaA);
        QAction* item = j.acao(QStringLiteral("AtualizarTabelasSEFAZ1"));
        item->trigger();
        QVERIFY(FrmFalsaA && FrmFalsaA->isWindow() && FrmFalsaA->isVisible());
        QCOMPARE(subjanelas(j.f()), 0);
        // A QPointer turns null when its object is deleted, so it can tell a hidden window from a
        // destroyed one, which the raw global could not.
        QPointer<TTelaFalsa> primeira(FrmFalsaA);
        // This also runs the deferred deletions, so a window that is still there afterwards was
        // only hidden and is not waiting to be deleted.
        fecha(FrmFalsaA);
        QVERIFY(primeira && !primeira->isVisible());
        item->trigger();
        QCOMPARE(FrmFalsaA, primeira.data());
        QVERIFY(FrmFalsaA->isVisible());
        QCOMPARE(TTelaFalsa::criadas, 1);
        // The blank at the end is part of the logged text.
        QCOMPARE(j.log(), QStringList{QStringLiteral("Atualizar Tabelas ")});
        // Nothing else frees a window that only hides on close. Deleting it directly must empty
        // the global as well.
        delete FrmFalsaA;
        QVERIFY(!FrmFalsaA);
    }

    void criacaoQueFalhaNaoDeixaNada() {
        JanelaTeste j;
        bool falha = true;
        // The third argument replaces the default way of making the screen. It captures falha by
        // reference, so the same registration can fail on the first click and succeed on the
        // second.
        RegistraTela(QStringLiteral("CadastroDeClientes1"), FrmFalsaA, [&falha](TFrmMenu&) -> TTelaFalsa* {
            if (falha)
                throw std::runtime_error("relação \"clientes\" não existe");
            return new TTelaFalsa;
        });
        ScriptedPrompts prompts;
        // The user sees a fixed opening followed by the text of the exception.
        prompts.expect(QStringLiteral("Ocorreu um erro inesperado: relação \"clientes\" não existe"));
        j.acao(QStringLiteral("CadastroDeClientes1"))->trigger();
        QVERIFY(prompts.verify());
        // A failed creation leaves the pointer empty and logs nothing, so the next click starts
        // afresh instead of finding a half-made screen.
        QVERIFY(!FrmFalsaA);
        QVERIFY(j.log().isEmpty());
        falha = false;
        j.acao(QStringLiteral("CadastroDeClientes1"))->trigger();
        QVERIFY(FrmFalsaA);
        QCOMPARE(int(j.log().size()), 1);
    }

    void telasDoShell() {
        JanelaTeste j;
        RegistraTelasShell();
        // the calculator runs modally, frees itself when closed and logs each time it is made
        int vistas = 0;
        for (int vez = 0; vez < 2; ++vez) {
            // Queued before the click because trigger does not return while the calculator is
            // open: the timer fires inside its modal loop and closes it. Without it the test would
            // hang there.
            QTimer::singleShot(0, [&vistas] {
                if (FrmCalculadora && FrmCalculadora->isModal())
                    ++vistas;
                if (FrmCalculadora)
                    FrmCalculadora->close();
            });
            j.acao(QStringLiteral("Calculadora1"))->trigger();
            QVERIFY(!FrmCalculadora);
        }
        QCOMPARE(vistas, 2);
        j.acao(QStringLiteral("Calendrio1"))->trigger();
        j.acao(QStringLiteral("ManipulaodeSQL1"))->trigger();
        // The calendar is already open, so this third click adds neither a frame nor a log line:
        // two frames and four lines in all.
        j.acao(QStringLiteral("Calendrio1"))->trigger();
        QVERIFY(FrmCalendario);
        QVERIFY(FrmSQL);
        QCOMPARE(subjanelas(j.f()), 2);
        QCOMPARE(j.log(), (QStringList{QStringLiteral("Calculadora"), QStringLiteral("Calculadora"),
                                       QStringLiteral("Calendário"), QStringLiteral("Manipulação de SQL")}));
        QVERIFY(j.acao(QStringLiteral("TrocaDeSenha"))->isEnabled());
        fecha(FrmCalendario);
        fecha(FrmSQL);
        QVERIFY(!FrmCalendario);
        QVERIFY(!FrmSQL);
    }

    // Without an update window installed, the item only tells the user that updates are not
    // available. With one, the test reads which file address the item chose before calling it.
    void verificarAtualizacoes() {
        JanelaTeste j;
        RegistraTelasShell();
        QAction* item = j.acao(QStringLiteral("VerificarAtualizaesdoSistema1"));
        {
            ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("A atualização do sistema não está disponível nesta instalação."));
            item->trigger();
            QVERIFY(prompts.verify());
        }
        IniFile ini(QDir(j.pasta()).filePath(QStringLiteral("atualizacoes.ini")));
        // Loaded before the changes, so that whatever the file already holds is kept when it is
        // saved.
        ini.load();
        ini.setValue(QStringLiteral("Atualizacao"), QStringLiteral("EnderecoGatilhoAlternativo"),
                     QStringLiteral("central.exemplo"));
        ini.setValue(QStringLiteral("Atualizacao"), QStringLiteral("URLArquivoServidorAlternativo"),
                     QStringLiteral("/Tulvar2/Tulvar.exe"));
        ini.save();
        QString url;
        // Stands in for the update window and only records the address. It holds a reference to a
        // local variable, so it is taken out again further down.
        TFrmMenu::Extensoes().JanelaAtualizacao = [&url](TFrmMenu& m) {
            url = m.Atualizador1.URLArquivoServidor;
        };
        j.f().Atualizador1.URLArquivoServidor = QStringLiteral("/Tulvar/Tulvar.exe");
        item->trigger(); // forced: on a Thursday, and with today's check already recorded
        // The server name in the parameters does not yet match the alternative trigger address, so
        // the normal file address stays.
        QCOMPARE(url, QStringLiteral("/Tulvar/Tulvar.exe"));
        j.c().exec(QStringLiteral(
            "alter table parametros_nota add column if not exists exportadados_servidor varchar(100)"));
        // The blanks around the name are deliberate: it must still match "central.exemplo" in the
        // ini file, which switches to the alternative file address.
        j.c().exec(QStringLiteral("update parametros_nota set exportadados_servidor = ' central.exemplo '"));
        j.f().ParametrosNFE.reopen();
        item->trigger();
        TFrmMenu::Extensoes().JanelaAtualizacao = nullptr;
        QCOMPARE(url, QStringLiteral("/Tulvar2/Tulvar.exe"));
        QVERIFY(j.log().isEmpty());
    }
};

QTEST_MAIN(TstRegistroTelas)
#include "tst_registrotelas.moc"
