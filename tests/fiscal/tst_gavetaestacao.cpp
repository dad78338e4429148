// The cash drawer from the toolbar button "Abrir Gaveta", by the station's printer: the fiscal
// printer's drawer call, the receipt printer's pulse through its port (a failing port step still
// sends it), the generic printer's raw job against its golden bytes, nothing without a drawer.

#include "fiscal/GavetaEstacao.h"
#include "fiscal/TelasFiscal.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/print/ReceiptPrinter.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/ImpressoraFiscalRoteiro.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/ScriptedPrompts.h"

#include <QToolButton>

using namespace tulvar;
using test::ScriptedPrompts;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The explicit length fixes the array at these three bytes; the tests look for them as raw data,
// not as text.
const QByteArray kPulso("\x1B\x76\x8C", 3);

} // namespace

// The window and the receipt printers are new for each test, but bECF, the installed fiscal
// printer, the status panel and the scripted port results are process-wide, so cleanup has to put
// them back.
class TstGavetaEstacao : public QObject {
    Q_OBJECT

    std::unique_ptr<test::JanelaTeste> janela;
    std::unique_ptr<test::ImpressorasComprovante> impressoras;

    // Leaves exactly one parameter row, for station 1, and then has the main window open the
    // parameters again, since the row is written after the window was created. The port is '02' in
    // every case.
    void estacao(const char* impressora, const char* gaveta, const char* possui) {
        db::Connection& c = janela->c();
        c.exec(U("delete from parametros_caixa"));
        c.exec(U("insert into parametros_caixa (estacao, impressora, porta, gaveta, possui_gaveta) "
                 "values (1, :i, '02', :g, :p)"),
               {{U("i"), U(impressora)}, {U("g"), U(gaveta)}, {U("p"), U(possui)}});
        janela->f().AbreParametrosCaixa();
    }
    // Finds the button by its object name; a renamed button gives a null pointer and fails here.
    void clicaBotao() {
        auto* b = janela->f().findChild<QToolButton*>(U("cxButton2"));
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() { RegistraTelasFiscal(); }
    void init() {
        janela = std::make_unique<test::JanelaTeste>();
        impressoras = std::make_unique<test::ImpressorasComprovante>();
        janela->f().show();
    }
    void cleanup() {
        bECF = false;
        fiscal::InstalaImpressoraFiscal(nullptr);
        // The status panel belongs to the main window, so the reference to it is cleared before
        // the window is destroyed.
        fiscal::DefineStatusImpressora(nullptr);
        impressoras.reset();
        janela.reset();
        // A failure scripted for one data row would otherwise carry over into the next.
        print::clearReceiptPrinterScript();
    }

    void impressoraFiscal() {
        bECF = true;
        estacao("02 - Bematech", "S", "S");
        auto d = std::make_unique<test::ImpressoraFiscalRoteiro>();
        // Ownership moves to the installed printer below; the raw pointer stays usable because
        // that printer is replaced only in cleanup.
        auto* ecf = d.get();
        fiscal::InstalaImpressoraFiscal(std::move(d));
        fiscal::DefineStatusImpressora(janela->f().StatusImpressora());
        ScriptedPrompts p;
        clicaBotao();
        QCOMPARE(ecf->chamadas, QStringList{U("AcionaGaveta()")});
        // The error is expected in panel 1 and not as a message, which is why the script p expects
        // nothing.
        ecf->responda(U("AcionaGaveta"), -5);
        clicaBotao();
        QCOMPARE(fiscal::TextoPainelStatusImpressora(1), U("Erro ao abrir a porta de comunicação !"));
        CONFERE(p);
        // With bECF set, the drawer is the fiscal printer's business and the receipt printer gets
        // no bytes, although the station's code is 02.
        QVERIFY(impressoras->deCodigo(U("02")).isEmpty());
    }

    // Close, open on the trimmed port, the pulse, the warning when asked, close: every step runs
    // even after a port step failed.
    void impressoraDeRecibos_data() {
        QTest::addColumn<int>("falha"); // 0 none, 1 the first close, 2 the opening
        QTest::addColumn<QString>("gaveta");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<bool>("pulso");
        // Gaveta "N" silences the warning only; the pulse is still sent.
        QTest::newRow("sem aviso") << 0 << U("N") << QStringList{} << true;
        QTest::newRow("gaveta aberta") << 0 << U("S") << QStringList{U("Gaveta Aberta !")} << true;
        QTest::newRow("porta não fechou")
            << 1 << U("S")
            << QStringList{U("Problemas Ao Fechar A Porta De Comunicação !"), U("Gaveta Aberta !")} << true;
        // When the port can't be opened, both messages still appear but no pulse bytes arrive at
        // the printer.
        QTest::newRow("porta não abriu")
            << 2 << U("S")
            << QStringList{U("Problemas Ao Abrir A Porta De Comunicação !"), U("Gaveta Aberta !")} << false;
    }
    void impressoraDeRecibos() {
        QFETCH(int, falha);
        QFETCH(QString, gaveta);
        QFETCH(QStringList, avisos);
        QFETCH(bool, pulso);
        // possui_gaveta is "N" in all four rows and the pulse is still expected, so that column
        // doesn't decide for this printer.
        estacao("02 - Bematech MP20MI", gaveta.toLatin1().constData(), "N");
        // A port call that returns 0 counts as failed.
        if (falha == 1)
            print::scriptReceiptPrinterResult(print::ReceiptCall::FechaPorta, 0);
        if (falha == 2)
            print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        ScriptedPrompts p;
        for (const QString& a : avisos)
            p.expect(a);
        clicaBotao();
        CONFERE(p);
        const QByteArray bytes = impressoras->deCodigo(U("02"));
        QCOMPARE(bytes.endsWith(kPulso), pulso);
        // Together with the check above: the pulse comes last and is sent once, not repeated after
        // a failed close.
        QCOMPARE(bytes.count(kPulso), pulso ? 1 : 0);
    }

    void impressoraGenerica() {
        estacao("04 - Genérica", "S", "S");
        ScriptedPrompts p;
        clicaBotao();
        CONFERE(p);
        // The station is set to 04, yet the job is collected under printer code 01.
        TULVAR_COMPARE_GOLDEN(impressoras->deCodigo(U("01")), U("gaveta_generica.prn"));
        // Ties the function's bytes to the job really sent, so the golden file covers both.
        QCOMPARE(impressoras->deCodigo(U("01")), BytesGavetaImpressoraGenerica());
    }

    void semGavetaOuOutroCodigo_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<QString>("possui");
        // Code 04 differs from the generic printer's test only in possui "N"; codes 01 and 00 have
        // a drawer and still send nothing.
        QTest::newRow("04 sem gaveta") << U("04 - Genérica") << U("N");
        QTest::newRow("01") << U("01 - Padrão Windows") << U("S");
        QTest::newRow("00") << U("00 - Não Imprimir Recibo") << U("S");
    }
    void semGavetaOuOutroCodigo() {
        QFETCH(QString, impressora);
        QFETCH(QString, possui);
        estacao(impressora.toUtf8().constData(), "S", possui.toLatin1().constData());
        ScriptedPrompts p;
        clicaBotao();
        CONFERE(p);
        // Code 01 is included because the generic printer's job turns up there, so looking under
        // 04 alone would miss it.
        for (const char* codigo : {"01", "02", "04"})
            QVERIFY(impressoras->deCodigo(U(codigo)).isEmpty());
    }
};

QTEST_MAIN(TstGavetaEstacao)
#include "tst_gavetaestacao.moc"
