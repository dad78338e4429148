// The fiscal printer menu of the main window against the scripted printer and the software one:
// the X reading and the Z reduction held back by an open coupon, the Z reduction's questions, the
// coupon cancellation's outcomes, daylight saving, the fiscal memory dialog worked by keys, the
// type-60 viewer, and the SAT menu's query.

#include "fiscal/ComandosECF.h"
#include "fiscal/TelasFiscal.h"
#include "fiscal/uFrmLeituraMemoriaFiscal.h"
#include "fiscal/uFrmRelatorioTipo60Mestre.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/ImpressoraFiscalSoftware.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmMenuLogin.h"
#include "tests/shell/JanelaTeste.h"
#include "tests/support/DialogoModalTeste.h"
#include "tests/support/ImpressoraFiscalRoteiro.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>

using namespace tulvar;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

QString U(const char* s) {
    return QString::fromUtf8(s);
}

// The reason the status bar shows after its "Status Impressora:  " prefix when a cancellation is
// refused.
const char* const kCancelamento = "Cancelamento não permitido";

// The SAT's answer to the menu's query.
class SatQueResponde : public TDispositivosFiscais {
public:
    explicit SatQueResponde(int c) : codigo(c) {}
    // Answers with the code given at construction and 0 beside it, without using the window, so a
    // row's code alone decides what the menu command reports.
    StatusSAT ConsultarSAT(TFrmMenu&) override { return {codigo, 0}; }
    int codigo;
};

} // namespace

// Each test drives the window's menu actions, then checks the calls the printer received, the
// texts on the status bar and the prompts shown. The installed printer is global state, so every
// row starts with a fresh scripted one from init().
class TstComandosEcf : public QObject {
    Q_OBJECT

    std::unique_ptr<test::JanelaTeste> janela;
    // Not owned: it points into the printer handed to InstalaImpressoraFiscal, and is null while
    // the software printer is installed. Tests that call software() must use the reference it
    // returns instead.
    test::ImpressoraFiscalRoteiro* ecf = nullptr;
    // Lives as long as the test object, so the software printers of different tests share it, each
    // under its own numbered path.
    QTemporaryDir pasta;

    TFrmMenu& f() { return janela->f(); }
    // The raw pointer is taken before the move, because the unique_ptr is empty afterwards while
    // the printer itself stays at the same address.
    void roteiro() {
        auto d = std::make_unique<test::ImpressoraFiscalRoteiro>();
        ecf = d.get();
        fiscal::InstalaImpressoraFiscal(std::move(d));
    }
    // Replaces the scripted printer installed by init() and opens the port, which leaves the first
    // entry in the printer's call log. The returned reference holds until another printer is
    // installed.
    fiscal::ImpressoraFiscalSoftware& software() {
        // The counter is raised before use, so the first printer gets path "1", the next "2", and
        // none starts from the state another left on disk.
        auto p =
            std::make_unique<fiscal::ImpressoraFiscalSoftware>(pasta.filePath(QString::number(++proxima_)));
        auto& r = *p;
        ecf = nullptr;
        fiscal::InstalaImpressoraFiscal(std::move(p));
        if (fiscal::Bematech_FI_AbrePortaSerial() != 1)
            qFatal("the software printer's port did not open");
        return r;
    }
    // The item clicked as the clerk does it from the fiscal printer's menu.
    void clica(const char* item) {
        // A failed QVERIFY2 here marks the test failed but by default returns only from this
        // helper, so the calling test goes on. The trigger runs the command before returning;
        // whatever must answer its prompts or dialogs has to be set up before the click.
        QAction* a = janela->acao(QLatin1String(item));
        QVERIFY2(a && a->isEnabled(), item);
        a->trigger();
    }
    // As the tests read them, panel 0 carries the printer's status and panel 1 the message for a
    // failed call.
    QString painel(int i) { return fiscal::TextoPainelStatusImpressora(i); }
    // Qt Test runs all the tests on one object, so the count continues from test to test.
    int proxima_ = 0;

private Q_SLOTS:
    void initTestCase() { RegistraTelasFiscal(); }
    void init() {
        janela = std::make_unique<test::JanelaTeste>();
        // The bar belongs to this row's window, so it is handed over anew each time, before any
        // command can write to it.
        fiscal::DefineStatusImpressora(f().StatusImpressora());
        bECF = true;
        roteiro();
        // A global that outlives both window and printer; reset so that no row begins with the
        // value the previous one left.
        fiscal::iRetorno = 0;
    }
    // Runs after a failed row too. The status bar is withdrawn before the window that owns it is
    // destroyed; otherwise the fiscal code would keep a pointer to a dead widget.
    void cleanup() {
        bECF = false;
        fiscal::InstalaImpressoraFiscal(nullptr);
        InstalaDispositivosFiscais(nullptr);
        fiscal::DefineStatusImpressora(nullptr);
        janela.reset();
    }

    void itensDoMenu() {
        for (const char* item :
             {"LeituraX1", "ReduoZ1", "MnuAbrirGaveta", "HorrioDeVero1", "LeituraMemriaFiscal1",
              "RelatrioTipo60Mestre1", "CancelarltimoCupom1", "ConsultarStatusOperacional1"}) {
            QVERIFY2(ItemRegistrado(QLatin1String(item)), item);
            QVERIFY2(janela->acao(QLatin1String(item))->isEnabled(), item);
        }
        // the Cat-52 files keep no action
        QVERIFY(ItemRegistrado(U("GerarArquivosCat52doECF1")));
    }

    // Sent when no coupon is open; silently nothing with one open; a failure only on the bar.
    void leituraX() {
        // Nothing is expected of this script, so the closing check also covers that neither the
        // held back reading nor the failed one asks or announces anything.
        ScriptedPrompts p;
        clica("LeituraX1");
        QCOMPARE(ecf->chamadas, QStringList{U("LeituraX()")});
        QCOMPARE(painel(0), U("Status Impressora:  Ok"));
        ecf->chamadas.clear();
        // The middle value is the one the tables below call st1: 2 is an open coupon, 0 none.
        ecf->status(6, 2, 0);
        clica("LeituraX1");
        QVERIFY(ecf->chamadas.isEmpty());
        // The coupon has to be closed again first, or the reading would be held back and the -6
        // would never be returned.
        ecf->status(6, 0, 0);
        ecf->responda(U("LeituraX"), -6);
        clica("LeituraX1");
        QCOMPARE(painel(1), U("Impressora desligada ou desconectada !"));
        CONFERE(p);
    }

    // Two questions before the printer is asked anything; each No stops there.
    void reducaoZ_data() {
        QTest::addColumn<int>("respostas"); // how many questions answered Yes before a No (2: both)
        QTest::addColumn<int>("st1");
        QTest::addColumn<QStringList>("chamadas");
        QTest::newRow("não na primeira") << 0 << 0 << QStringList{};
        QTest::newRow("não na segunda") << 1 << 0 << QStringList{};
        // Both questions are answered Yes and st1 is 2, so the command gets as far as the status
        // query and stops there, with no call recorded.
        QTest::newRow("cupom aberto") << 2 << 2 << QStringList{};
        QTest::newRow("emitida") << 2 << 0 << QStringList{U("FechamentoDoDia()")};
    }
    void reducaoZ() {
        QFETCH(int, respostas);
        QFETCH(int, st1);
        QFETCH(QStringList, chamadas);
        ecf->status(6, st1, 0);
        ScriptedPrompts p;
        // The second question is scripted only when the first gets Yes. With respostas 1 the
        // script is Yes then No; with 2 it is Yes twice.
        p.expect(U(kPerguntaReducaoZ1), respostas > 0 ? PromptAnswer::Yes : PromptAnswer::No);
        if (respostas > 0)
            p.expect(U(kPerguntaReducaoZ2), respostas > 1 ? PromptAnswer::Yes : PromptAnswer::No);
        clica("ReduoZ1");
        CONFERE(p);
        QCOMPARE(ecf->chamadas, chamadas);
        // Status queries are counted apart from chamadas, so the empty call list alone would not
        // show that the printer was left alone after a No.
        if (respostas < 2)
            QCOMPARE(ecf->consultasStatus, 0);
    }

    // Not allowed, not executed, or a coupon still open (cancelled once more); a refusal of the
    // call itself stops at once.
    void cancelamento_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<int>("st1");
        QTest::addColumn<int>("st2");
        QTest::addColumn<int>("cancelamentos");
        QTest::newRow("cancelado") << 1 << 0 << 0 << 1;
        // With st1 at 2, st2 decides the outcome: 4 is not allowed, 1 is not executed, and 0
        // leaves only the open coupon, which brings the second call.
        QTest::newRow("não permitido") << 1 << 2 << 4 << 1;
        QTest::newRow("não executado") << 1 << 2 << 1 << 1;
        QTest::newRow("cupom ainda aberto") << 1 << 2 << 0 << 2;
        // Differs from the row above only in the call's own result, 0 instead of 1. That alone
        // must prevent the second attempt, although the status still reports an open coupon.
        QTest::newRow("sem comunicação") << 0 << 2 << 0 << 1;
    }
    void cancelamento() {
        QFETCH(int, codigo);
        QFETCH(int, st1);
        QFETCH(int, st2);
        QFETCH(int, cancelamentos);
        ecf->status(6, st1, st2);
        ecf->responda(U("CancelaCupom"), codigo);
        ScriptedPrompts p;
        p.expect(U(kPerguntaCancelarCupom), PromptAnswer::Yes);
        clica("CancelarltimoCupom1");
        CONFERE(p);
        // Builds a list of that many equal entries, so a count of 2 demands exactly two
        // cancellations and rules out a third.
        QCOMPARE(ecf->chamadas, QStringList(cancelamentos, U("CancelaCupom()")));
        // the question answered No sends nothing
        ecf->chamadas.clear();
        ScriptedPrompts nao;
        nao.expect(U(kPerguntaCancelarCupom), PromptAnswer::No);
        clica("CancelarltimoCupom1");
        CONFERE(nao);
        QVERIFY(ecf->chamadas.isEmpty());
    }

    void horarioDeVerao_data() {
        QTest::addColumn<PromptAnswer>("resposta");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<bool>("aviso");
        // The code 1 is never used here, since the No keeps the command from calling the printer.
        QTest::newRow("não") << PromptAnswer::No << 1 << false;
        QTest::newRow("alterado") << PromptAnswer::Yes << 1 << true;
        // A refusal shows no message box; its text appears only on panel 1, which the other two
        // rows must leave empty.
        QTest::newRow("recusado") << PromptAnswer::Yes << -2 << false;
    }
    void horarioDeVerao() {
        QFETCH(PromptAnswer, resposta);
        QFETCH(int, codigo);
        QFETCH(bool, aviso);
        ecf->responda(U("ProgramaHorarioVerao"), codigo);
        ScriptedPrompts p;
        p.expect(U(kPerguntaHorarioVerao), resposta);
        if (aviso)
            p.expect(U(kHorarioAlterado));
        clica("HorrioDeVero1");
        CONFERE(p);
        QCOMPARE(ecf->chamadas.size(), resposta == PromptAnswer::Yes ? 1 : 0);
        QCOMPARE(painel(1), codigo == -2 ? U("Parâmetro inválido !") : QString());
    }

    // The software printer: a coupon left open holds the readings back; its cancellation then
    // cancels it, and a second cancellation is refused by the printer without a second call.
    void cupomDeixadoAbertoNaImpressoraSoftware() {
        auto& sw = software();
        QCOMPARE(fiscal::Bematech_FI_AbreCupom(QString()), 1);
        // the sale's next coupon finds it open
        QCOMPARE(fiscal::Bematech_FI_AbreCupom(QString()), 1);
        // Establishes that the status check sees the open coupon, so the silence of the two
        // commands below can be put down to it.
        QVERIFY(fiscal::ChecaStatus(U("Cupom fiscal aberto")));
        ScriptedPrompts p;
        // Both questions still come up with a coupon open, because the printer's status is
        // consulted only after the second Yes.
        p.expect(U(kPerguntaReducaoZ1), PromptAnswer::Yes).expect(U(kPerguntaReducaoZ2), PromptAnswer::Yes);
        clica("LeituraX1");
        clica("ReduoZ1");
        p.expect(U(kPerguntaCancelarCupom), PromptAnswer::Yes);
        clica("CancelarltimoCupom1");
        QCOMPARE(sw.estado().fase, fiscal::ImpressoraFiscalSoftware::FaseCupom::Fechado);
        // Two openings returned 1, yet a single coupon is cancelled: the second opening did not
        // start another.
        QCOMPARE(sw.estado().cuponsCancelados, QList<int>{1});
        p.expect(U(kPerguntaCancelarCupom), PromptAnswer::Yes);
        clica("CancelarltimoCupom1");
        CONFERE(p);
        QCOMPARE(painel(0), U("Status Impressora:  ") + U(kCancelamento));
        QStringList log;
        // The first 20 characters of each entry are dropped, leaving the call and its result to be
        // compared as a whole.
        for (const QString& l : sw.chamadas())
            log << l.mid(20);
        // No reading or reduction appears, so both were stopped before the printer. The refused
        // cancellation also returned 1: the refusal is learned from the status, not from the
        // call's result.
        QCOMPARE(log,
                 (QStringList{U("Bematech_FI_AbrePortaSerial() = 1"), U("Bematech_FI_AbreCupom(\"\") = 1"),
                              U("Bematech_FI_AbreCupom(\"\") = 1"), U("Bematech_FI_CancelaCupom() = 1"),
                              U("Bematech_FI_CancelaCupom() = 1")}));
        // with no coupon open the X reading prints
        clica("LeituraX1");
        // The leading spaces are part of the match, so the title's place on the line is checked
        // too.
        QVERIFY(sw.bobina().contains(U("                   LEITURA X")));
    }

    // The dialog's checks of the reduction interval and the period, and the field each warning
    // leaves the focus on.
    void checagensMemoriaFiscal_data() {
        QTest::addColumn<bool>("porData");
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("aviso");
        // The field to receive the focus: 0 for the start, 1 for the end, -1 when the range is
        // accepted.
        QTest::addColumn<int>("campo");
        QTest::newRow("reduções iguais") << false << "12"
                                         << "12" << QString() << -1;
        QTest::newRow("reduções invertidas") << false << "12"
                                             << "3" << U("Intervalo Inválido !") << 1;
        QTest::newRow("redução inicial vazia") << false << ""
                                               << "3" << U("Intervalo Inválido !") << 0;
        QTest::newRow("redução final vazia") << false << "3"
                                             << "" << U("Intervalo Inválido !") << 1;
        // As text "9" sorts after "10" and the range would be refused; as numbers 9 comes before
        // 10 and it passes.
        QTest::newRow("comparadas como números") << false << "9"
                                                 << "10" << QString() << -1;
        QTest::newRow("datas iguais") << true << "05/03/2026"
                                      << "05/03/2026" << QString() << -1;
        // A blank date still carries its slashes, so it is not an empty string and must be
        // recognised in this form.
        QTest::newRow("data inicial vazia") << true << "  /  /    "
                                            << "05/03/2026" << U("Período Incorreto !") << 0;
        QTest::newRow("data final vazia") << true << "05/03/2026"
                                          << "  /  /    " << U("Período Incorreto !") << 1;
        QTest::newRow("datas invertidas") << true << "06/03/2026"
                                          << "05/03/2026" << U("Período Inválido !") << 1;
        // February has no 31st, so the date itself is refused, with its own message, and the focus
        // goes to the start field.
        QTest::newRow("data impossível") << true << "31/02/2026"
                                         << "05/03/2026" << U("Data Inválida !") << 0;
        // Compared as text, "31/12/2025" would come after "01/01/2026"; the row passes only if the
        // values are compared as dates.
        QTest::newRow("de um ano a outro") << true << "31/12/2025"
                                           << "01/01/2026" << QString() << -1;
    }
    void checagensMemoriaFiscal() {
        QFETCH(bool, porData);
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, aviso);
        QFETCH(int, campo);
        // The check is called directly, without the dialog, and returns its warning and field
        // instead of showing them.
        const auto c = ChecaLeituraMemoriaFiscal(porData, de, ate);
        QCOMPARE(c.aviso, aviso);
        QCOMPARE(c.campo, campo);
    }

    // The dialog worked by keys: dates typed and confirmed, then reductions with a refused range
    // mended; letters never reach a reduction field; Esc sends nothing.
    void dialogoMemoriaFiscal() {
        ScriptedPrompts p;
        // The handler is set before the click because the modal dialog holds the command until it
        // closes; the keys have to be sent from inside it.
        test::QuandoAbrir([](QWidget* m) {
            auto* d = static_cast<TFrmLeituraMemoriaFiscal*>(m);
            QVERIFY(d->data_de->isEnabled() && !d->reducao_de->isEnabled());
            QCOMPARE(QApplication::focusWidget(), d->data_de);
            // Only digits are typed, yet the printer must receive 01/03/2026: the slashes come
            // from the field.
            test::DigitaNoFoco(U("01032026"));
            test::TeclaNoFoco(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), d->data_ate);
            test::DigitaNoFoco(U("05032026"));
            // Enter goes on past the disabled reduction fields to the button, and presses it
            test::TeclaNoFoco(Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), d->confirmar);
            test::TeclaNoFoco(Qt::Key_Return);
        });
        clica("LeituraMemriaFiscal1");
        QCOMPARE(ecf->chamadas, QStringList{U("LeituraMemoriaFiscalData(01/03/2026, 05/03/2026)")});

        ecf->chamadas.clear();
        // Expected once for the whole test: of the three openings of the dialog, only the reversed
        // range in the second may warn.
        p.expect(U("Intervalo Inválido !"));
        test::QuandoAbrir([](QWidget* m) {
            auto* d = static_cast<TFrmLeituraMemoriaFiscal*>(m);
            QTest::mouseClick(d->opcaoReducao, Qt::LeftButton);
            QVERIFY(!d->data_de->isEnabled() && d->reducao_de->isEnabled());
            QTest::mouseClick(d->reducao_de, Qt::LeftButton);
            // The x is rejected and the field holds 12. The 3 typed next as the end makes the
            // range 12 to 3, which is refused.
            test::DigitaNoFoco(U("1x2"));
            test::TeclaNoFoco(Qt::Key_Return);
            test::DigitaNoFoco(U("3"));
            QTest::mouseClick(d->confirmar, Qt::LeftButton);
            // The refusal must keep the dialog open with the focus on the end field, so the
            // correction below can be typed straight into it.
            QVERIFY(d->isVisible());
            QCOMPARE(QApplication::focusWidget(), d->reducao_ate);
            // Replaces the 3 with 12; equal ends are a valid range, so this confirmation goes
            // through as (12, 12).
            test::SubstituiNoFoco(U("12"), false);
            QTest::mouseClick(d->confirmar, Qt::LeftButton);
        });
        clica("LeituraMemriaFiscal1");
        QCOMPARE(ecf->chamadas, QStringList{U("LeituraMemoriaFiscalReducao(12, 12)")});

        ecf->chamadas.clear();
        // A start date is typed before Esc to show that a partly filled dialog is also dropped
        // without a call.
        test::QuandoAbrir([](QWidget*) {
            test::DigitaNoFoco(U("01032026"));
            test::TeclaNoFoco(Qt::Key_Escape);
        });
        clica("LeituraMemriaFiscal1");
        QVERIFY(ecf->chamadas.isEmpty());
        CONFERE(p);
    }

    // The viewer shows what the printer left in its report file; no viewer when the report
    // failed; an empty memo when there is no file.
    void relatorioTipo60() {
        // The record expected below starts with 60M and the date 20260305, so the clock is fixed
        // before the printer is created and the report asked for.
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        auto& sw = software();
        QString mostrado;
        test::QuandoAbrir([&mostrado](QWidget* m) {
            auto* v = static_cast<TFrmRelatorioTipo60Mestre*>(m);
            QCOMPARE(v->windowTitle(), U("Relatório Tipo 60 Mestre"));
            QVERIFY(v->Relatorio->isReadOnly());
            QVERIFY(v->Relatorio->font().fixedPitch());
            // Copied out while the viewer is open, since the comparison with the file is made
            // after the command has returned.
            mostrado = v->Relatorio->toPlainText();
            QTest::mouseClick(v->Ok, Qt::LeftButton);
        });
        clica("RelatrioTipo60Mestre1");
        QFile f(sw.ArquivoRetorno());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file is Latin-1 with CRLF line ends, while the memo gives back plain line feeds, so
        // the file's text is converted before comparing.
        QCOMPARE(mostrado, QString::fromLatin1(f.readAll()).replace(U("\r\n"), U("\n")));
        QVERIFY(mostrado.startsWith(U("60M20260305")));

        // Makes the next report call return -8. No dialog handler is set this time, as the viewer
        // must not open.
        sw.respondaProximas(fiscal::ImpressoraFiscalSoftware::Chamada::RelatorioTipo60Mestre, -8);
        clica("RelatrioTipo60Mestre1");
        QCOMPARE(painel(1), U("Erro ao criar ou gravar no arquivo Retorno.txt ou Status.txt !"));
        QVERIFY(!QApplication::activeModalWidget());

        // Built directly on a path that does not exist, which the menu command could not be made
        // to do here.
        TFrmRelatorioTipo60Mestre vazio(pasta.filePath(U("nao-existe.txt")));
        QVERIFY(vazio.Relatorio->toPlainText().isEmpty());
    }

    void consultarSat_data() {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("em operação") << 8000 << U("Sat Em Operação");
        // Stands for the codes other than 8000, which is the one reported as in operation.
        QTest::newRow("outro código") << 1099 << U("Falha na Comunicação com o SAT");
    }
    void consultarSat() {
        QFETCH(int, codigo);
        QFETCH(QString, aviso);
        // Takes the place of the station's fiscal devices until cleanup() removes it, so the query
        // gets the row's code.
        InstalaDispositivosFiscais(std::make_unique<SatQueResponde>(codigo));
        ScriptedPrompts p;
        p.expect(aviso);
        clica("ConsultarStatusOperacional1");
        CONFERE(p);
    }
};

// The test class is declared in this source file, so its moc output has to be included after it
// for the signals and slots code to be built.
QTEST_MAIN(TstComandosEcf)
#include "tst_comandosecf.moc"
