// The credit-bureau query opened by the customer register and by the sale screen: their "SPC"
// buttons are enabled once the receivables installed the window, which opens inside the main
// window filled with the customer and asks the gateway at once.

#include "parties/ConsultaSPC.h"
#include "receivables/ResultadoConsultaSPC.h"
#include "receivables/TelasRecebimento.h"
#include "receivables/UClienteSpcaXML.h"
#include "tests/parties/ApoioClientes.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/receivables/ApoioConsultaSPC.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace tulvar;
using test::FakeGatewaySPC;
using test::ScriptedPrompts;

namespace {
QString S(const char* s) {
    return QString::fromUtf8(s);
}
} // namespace

// Each test gets its own gateway, so the request counts start from zero. Both tests follow one
// path: configuration and login are stored, a customer is inserted, the screen's button is
// pressed, and then the window reached through the global FrmConsultaSPC and the last request in
// the gateway are checked.
class TstConsultaSPCChamadas : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioConsultaSPC> a;

    // The window the opener made: a child of the main window, filled and already answered.
    void confereJanela(TFrmMenu& menu, int pessoa, const QString& docto, const QString& nome) {
        QVERIFY(FrmConsultaSPC);
        QVERIFY(qobject_cast<QMdiSubWindow*>(FrmConsultaSPC->parentWidget()));
        // QMdiArea places its subwindows inside a viewport widget, so the climb is from the form
        // to the subwindow, to the viewport and then to the area.
        QCOMPARE(FrmConsultaSPC->parentWidget()->parentWidget()->parentWidget(),
                 static_cast<QWidget*>(menu.AreaMDI()));
        QCOMPARE(FrmConsultaSPC->pessoa->currentIndex(), pessoa);
        QCOMPARE(FrmConsultaSPC->Docto->text(), docto);
        QCOMPARE(FrmConsultaSPC->Nome->text(), nome);
        // Consultar being enabled shows that the query is over and another can be made.
        QVERIFY(FrmConsultaSPC->Consultar->isEnabled());
    }

private Q_SLOTS:
    // The opener has to be registered before a screen is created, since the tests expect the
    // button to be enabled without further steps.
    void init() {
        a = std::make_unique<test::ApoioConsultaSPC>();
        RegistraTelasRecebimento();
    }
    void cleanup() {
        // Relies on the global being null once the window is gone, as venda checks after Esc.
        // Deleting null does nothing.
        delete FrmConsultaSPC;
        // Removes the registered opener, so the next test starts without one until init registers
        // it again.
        AbreConsultaSPC() = nullptr;
        a.reset();
    }

    void cadastroClientes() {
        test::JanelaTeste j;
        // The configuration goes into this window's own folder and the login into its database,
        // both before the button is pressed, because the query starts as soon as the window opens.
        a->arquivoConfig(j.pasta());
        a->login(j.c());
        const qint64 cliente = test::InsereCliente(j.c(), {{S("nome"), S("MARIA DA SILVA")},
                                                           {S("pessoa"), S("F")},
                                                           {S("cpf"), S("111.444.777-35")},
                                                           {S("nascimento"), QDate(1980, 3, 5)}});
        auto w = test::clientes::AbreClientes(
            j.c(), [] { return false; }, cliente);
        QVERIFY(w->BtnConsultaSPC->isEnabled());
        ScriptedPrompts p;
        w->BtnConsultaSPC->click();
        CONFERE(p);
        confereJanela(j.f(), 0, S("111.444.777-35"), S("MARIA DA SILVA"));
        const QUrlQuery q = a->gateway().ultimaConsulta();
        // The register holds the CPF with dots and dash, while DOC carries the digits alone.
        QCOMPARE(q.queryItemValue(S("DOC")), S(FakeGatewaySPC::kDocPessoa));
        QCOMPARE(q.queryItemValue(S("NOME"), QUrl::FullyDecoded), S("MARIA DA SILVA"));
        QCOMPARE(q.queryItemValue(S("NASC")), S("05031980"));
        QCOMPARE(FrmConsultaSPC->Resultado->tabela->rowCount(), 2);
        QCOMPARE(FrmConsultaSPC->Resultado->Valor(S("ResumoSCPC"))->text(), S("2 Pendencias"));

        // a second press reuses the open window
        TFrmConsultaSPC* primeira = FrmConsultaSPC;
        w->BtnConsultaSPC->click();
        QCOMPARE(FrmConsultaSPC, primeira);
        // One request for each press: the window is reused but asks again instead of keeping its
        // old answer.
        QCOMPARE(a->gateway().caminhos().size(), 2);
    }

    void venda() {
        test::ApoioVenda v;
        v.padrao();
        a->arquivoConfig(v.j().pasta());
        a->login(v.c());
        const qint64 empresa = test::InsereCliente(v.c(), {{S("nome"), S("COMERCIAL ALFA LTDA")},
                                                           {S("pessoa"), S("J")},
                                                           {S("credito"), S("S")},
                                                           {S("cnpj"), S("11.222.333/0001-81")}});
        TFrmInclusaoVendas& f = v.abre();
        QPushButton* b = f.Cabecalho->BtnConsultaSPC;
        ScriptedPrompts p;
        // the customer confirmed as the clerk does, which shows the button
        QLineEdit* codigo = f.Cabecalho->codigo_cliente;
        // The code is typed and confirmed with Return like real input, because setting the text
        // alone would not confirm the customer. Pending events are then processed before the
        // button is looked at.
        codigo->setFocus();
        QTest::keyClicks(codigo, QString::number(empresa));
        QTest::keyClick(codigo, Qt::Key_Return);
        QApplication::processEvents();
        QVERIFY(b->isVisible());
        // Two separate conditions: the confirmed customer makes the button visible, and the
        // registered opener makes it enabled.
        QVERIFY(b->isEnabled());
        b->click();
        CONFERE(p);
        confereJanela(v.menu(), 1, S("11.222.333/0001-81"), S("COMERCIAL ALFA LTDA"));
        // The customer was stored with pessoa J, so the window opens on the company choice, where
        // the birth date is hidden.
        QVERIFY(!FrmConsultaSPC->Nascimento->isVisibleTo(FrmConsultaSPC));
        const QUrlQuery q = a->gateway().ultimaConsulta();
        QCOMPARE(q.queryItemValue(S("CONSULT")), S("880"));
        QCOMPARE(q.queryItemValue(S("NOME"), QUrl::FullyDecoded), S("COMERCIAL ALFA LTDA"));
        QCOMPARE(FrmConsultaSPC->Resultado->Valor(S("ResumoDesabonosPJ"))->text(), S("2 OCORRÊNCIA(S)"));
        QCOMPARE(FrmConsultaSPC->Resultado->desabonos->rowCount(), 2);

        // Esc closes it and clears the global
        QTest::keyClick(FrmConsultaSPC->Nome, Qt::Key_Escape);
        QApplication::processEvents();
        // The window may go only after control returns to the event loop, so this keeps processing
        // events until the global is null or the time runs out.
        QTRY_VERIFY(!FrmConsultaSPC);
        v.fecha();
    }
};

QTEST_MAIN(TstConsultaSPCChamadas)
#include "tst_consultaspcchamadas.moc"
