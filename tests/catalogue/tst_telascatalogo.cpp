/*
 * Drives the catalogue's menu items on a test main window and follows each screen from opening to
 * destruction. A single table pairs a menu item with a reader of the global that points to its
 * screen and with the caption expected in the log. The first loop triggers the items and checks
 * the globals, then the window count and the log are compared for the whole run, and the last part
 * closes the windows and expects the globals to be null again.
 */
#include "catalogue/TelasCatalogo.h"
#include "catalogue/UFrmCadastroCores.h"
#include "catalogue/UFrmCadastroDepartamentos.h"
#include "catalogue/UFrmCadastroEnderecos.h"
#include "catalogue/UFrmCadastroMarca.h"
#include "catalogue/UFrmCadastroTamanhos.h"
#include "catalogue/uFrmCadastroGrupo.h"
#include "catalogue/uFrmCadastroGrupoCliente.h"
#include "catalogue/uFrmCadastroProdutos.h"
#include "catalogue/uFrmCadastroSubgrupo.h"
#include "catalogue/uFrmCadastroTabelaPreco.h"
#include "catalogue/uFrmCadastroUnidadesMedida.h"
#include "shell/RegistroTelas.h"
#include "tests/shell/JanelaTeste.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace tulvar;

class TstTelasCatalogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each register opens from its menu item as a child of the client area, once, with the
    // item's caption in the user log.
    void cadastrosAbremDoMenu() {
        test::JanelaTeste j;
        RegistraTelasCatalogo();
        const struct {
            const char* item;
            // Read through a lambda because the global changes during the test; a plain pointer
            // here would keep the value it had when the table was built.
            std::function<QWidget*()> global;
            const char* log;
        } casos[] = {
            {"CadastroGrupo1", [] { return FrmCadastroGrupo; }, "Cadastro Grupo"},
            {"CadastroSubgrupo1", [] { return FrmCadastroSubGrupo; }, "Cadastro Sub Grupo"},
            {"CadastrodeMarca1", [] { return FrmCadastroMarca; }, "Cadastro de Marca"},
            {"CadastrodeTamanhos1", [] { return FrmCadastroTamanhos; }, "Cadastro De Tamanhos"},
            {"UnidadedeMedida1", [] { return FrmCadastroUnidadeMedida; }, "Unidade de Medida"},
            {"CadastrodeTabelasdePreos1", [] { return FrmCadastroTabelaPreco; },
             "Cadastro de Tabelas de Preços"},
            {"CadastrodeGruposClientes1", [] { return FrmCadastroGrupoClientes; },
             "Cadastro de Grupos Clientes"},
            {"CadastroCores1", [] { return FrmCadastroCores; }, "Cadastro De Cores"},
            {"Endereos1", [] { return FrmCadastroEnderecos; }, "Endereços"},
            {"CadastrodeDepartamentos1", [] { return FrmCadastroDepartamentos; },
             "Cadastro de Departamentos"},
            {"CadastroDeProdutos1", [] { return FrmCadastroProdutos; }, "Cadastro De Produtos"},
        };
        QStringList esperado;
        for (const auto& c : casos) {
            QAction* a = j.acao(QLatin1String(c.item));
            QVERIFY2(a && a->isEnabled(), c.item);
            a->trigger();
            QWidget* tela = c.global();
            QVERIFY2(tela, c.item);
            // The second trigger must find the open screen and keep it. Eleven rows give 22
            // triggers, yet only eleven windows and eleven log lines are accepted below.
            a->trigger();
            QCOMPARE(c.global(), tela);
            QVERIFY(qobject_cast<QMdiSubWindow*>(tela->parentWidget()));
            esperado << QString::fromUtf8(c.log);
        }
        QCOMPARE(j.f().AreaMDI()->subWindowList().size(), qsizetype(std::size(casos)));
        QCOMPARE(j.log(), esperado);
        // closing their windows empties each global
        for (QMdiSubWindow* s : j.f().AreaMDI()->subWindowList())
            s->close();
        // Objects released with deleteLater die only when this event is delivered, and no event
        // loop runs here, so it is delivered by hand before the globals are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const auto& c : casos)
            QVERIFY2(!c.global(), c.item);
    }
};

QTEST_MAIN(TstTelasCatalogo)
#include "tst_telascatalogo.moc"
