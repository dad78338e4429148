// The customer register opens from its menu item and from the agenda's button, once.

#include "parties/TelasClientes.h"
#include "parties/uFrmCadastroClientes.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmAgenda.h"
#include "tests/shell/JanelaTeste.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace tulvar;

class TstTelasClientes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void abreDoMenuEDaAgenda() {
        test::JanelaTeste j;
        QAction* a = j.acao(QStringLiteral("CadastroDeClientes1"));
        QVERIFY(a);
        // Has to come before the registration: it shows that the entry is made by
        // RegistraTelasClientes() and was not there already.
        QVERIFY(!ItemRegistrado(QStringLiteral("CadastroDeClientes1")));
        RegistraTelasClientes();
        QVERIFY(ItemRegistrado(QStringLiteral("CadastroDeClientes1")));
        QVERIFY(a->isEnabled());
        a->trigger();
        TFrmCadastroClientes* tela = FrmCadastroClientes;
        QVERIFY(tela);
        QCOMPARE(tela->windowTitle(), QStringLiteral("Cadastro De Clientes"));
        QVERIFY(qobject_cast<QMdiSubWindow*>(tela->parentWidget()));
        // The agenda's button brings the same window forward.
        QVERIFY(TFrmAgenda::AbreCadastroClientes());
        // AbreCadastroClientes() returns a callable that takes the main window. The check above
        // makes sure it is set before it is called.
        TFrmAgenda::AbreCadastroClientes()(&j.f());
        QCOMPARE(FrmCadastroClientes, tela);
        QCOMPARE(j.f().AreaMDI()->subWindowList().size(), qsizetype(1));
        // Two requests to open, but one log entry: bringing the window forward is not logged as an
        // opening.
        QCOMPARE(j.log(), QStringList{QStringLiteral("Cadastro De Clientes")});
        for (QMdiSubWindow* s : j.f().AreaMDI()->subWindowList())
            s->close();
        // Closing only schedules the deletion, and no event loop runs to carry it out. Once it is
        // delivered, the global pointer must be null and `tela` dangles, so the checks below use
        // only the global.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmCadastroClientes);
        // Closed, the agenda opens it again.
        TFrmAgenda::AbreCadastroClientes()(&j.f());
        QVERIFY(FrmCadastroClientes);
        for (QMdiSubWindow* s : j.f().AreaMDI()->subWindowList())
            s->close();
        // The second window is deleted as well before `j`, its main window, goes out of scope.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmCadastroClientes);
    }
};

QTEST_MAIN(TstTelasClientes)
#include "tst_telasclientes.moc"
