#include "cash/AberturaCaixa.h"
#include "cash/QuadroValoresCaixa.h"
#include "cash/uFrmAberturaCaixa.h"
#include "tests/cash/ApoioTelasCaixa.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/Golden.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <future>
#include <thread>

using namespace tulvar;
using Chamada = fiscal::ImpressoraFiscalSoftware::Chamada;
using test::ScriptedPrompts;

namespace {

const QString kAberto = S("Caixa Aberto !");
const QString kJaAberto = S("Caixa Já Esta Aberto!");

} // namespace

class TstAberturaCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioTelasCaixa> a;

    TFrmAberturaCaixa* abre() { return a->abre("AberturaDeCaixa1", FrmAberturaCaixa); }
    QLineEdit* meio(TFrmAberturaCaixa* w, TMeioCaixa m) { return w->Valores->campo(m); }
    int sessoesAbertas() {
        return a->coluna(S("select count(*) as n from caixa where estacao = 1 and fechado = 'N'"), S("n"))
            .toInt();
    }
    QString sessao(int numero, const char* colunas) {
        return a->coluna(S("select concat_ws('|', %1) as v from caixa where numero = %2")
                             .arg(QLatin1String(colunas))
                             .arg(numero),
                         S("v"));
    }
    void fechada(const QDate& data, int turno, const char* fechamento, int estacao = 1) {
        const int n = test::insereCaixa(a->c(), estacao, data, turno, true);
        a->c().exec(S("update caixa set fechamento = :f where numero = :n"),
                    {{S("f"), QVariant::fromValue(D(fechamento))}, {S("n"), n}});
    }

private Q_SLOTS:
    void init() { a = std::make_unique<test::ApoioTelasCaixa>(); }
    void cleanup() { a.reset(); }

    // The closing of the latest closed session: the latest date with one, its last shift there;
    // open sessions and other stations do not count; 0 without any.
    void fechamentoAnterior() {
        auto& c = a->c();
        QCOMPARE(FechamentoAnterior(c, 1), Decimal());
        test::insereCaixa(c, 1, QDate(2026, 3, 4), 1, false);
        QCOMPARE(FechamentoAnterior(c, 1), Decimal());
        fechada(QDate(2026, 3, 1), 1, "10.00");
        fechada(QDate(2026, 3, 2), 1, "20.00");
        fechada(QDate(2026, 3, 2), 2, "25.50");
        fechada(QDate(2026, 2, 27), 3, "99.00");
        fechada(QDate(2026, 3, 3), 1, "77.00", 2);
        QCOMPARE(FechamentoAnterior(c, 1), D("25.50"));
        QCOMPARE(FechamentoAnterior(c, 2), D("77.00"));
        QCOMPARE(FechamentoAnterior(c, 3), Decimal());
    }

    // One open session per station, date and shift: a second opening stores nothing.
    void gravaUmaSessaoPorTurno() {
        TAberturaCaixa ab;
        ab.data = QDate(2026, 3, 5);
        ab.meios[TMeioCaixa::Ticket] = D("3.00");
        const auto n = GravaAberturaCaixa(a->c(), ab);
        QVERIFY(n);
        QCOMPARE(sessao(*n, "estacao, turno, data, fechado, abertura_ticket, abertura_total"),
                 S("1|1|2026-03-05|N|3.00|3.00"));
        QVERIFY(!GravaAberturaCaixa(a->c(), ab));
        ab.turno = 2;
        QVERIFY(GravaAberturaCaixa(a->c(), ab));
        ab.estacao = 2;
        QVERIFY(GravaAberturaCaixa(a->c(), ab));
        QCOMPARE(a->coluna(S("select count(*) as n from caixa"), S("n")), S("3"));
        QVERIFY(!a->c().inTransaction());
    }

    // Two instances of one station confirm at once: the second waits for the first and, seeing
    // its session, stores nothing.
    void duasInstancias() {
        const QString banco = a->coluna(S("select current_database() as d"), S("d"));
        TAberturaCaixa ab;
        ab.data = QDate(2026, 3, 5);
        std::promise<void> travou;
        std::thread outra([&] {
            db::Connection c;
            c.open(test::serverSettings(banco));
            db::Transaction t(c, db::Isolation::ReadCommitted);
            c.exec(S("SELECT pg_advisory_xact_lock(hashtext('caixa'), 1)"));
            c.exec(S("insert into caixa (data, estacao, turno, fechado) values ('2026-03-05', 1, 1, 'N')"));
            travou.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            t.commit();
        });
        travou.get_future().wait();
        const auto n = GravaAberturaCaixa(a->c(), ab);
        outra.join();
        QVERIFY(!n);
        QCOMPARE(sessoesAbertas(), 1);
    }

    // The screen as the cashier finds it, the amounts typed, the total following them; the
    // session stored with the number the database gave, which the code "04" voucher carries.
    void abreComVoucher() {
        a->impressora(S("04 - Genérico"), S("02"), 3);
        fechada(QDate(2026, 3, 4), 1, "150.25");
        test::insereCaixa(a->c(), 2, QDate(2026, 3, 5), 1, false);
        TFrmAberturaCaixa* w = abre();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), S("Abertura De Caixa"));
        QCOMPARE(w->estacao->text(), S("CAIXA: 1"));
        QCOMPARE(w->turno->text(), S("TURNO: 1"));
        QCOMPARE(w->FechamentoAnterior->text(), S("150,25"));
        QCOMPARE(w->data->text(), S("05/03/2026"));
        QCOMPARE(w->numero->text(), QString());
        for (TMeioCaixa m : kMeiosCaixa)
            QCOMPARE(meio(w, m)->text(), S("0,00"));
        QCOMPARE(w->Valores->total()->text(), S("0,00"));
        test::ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1234,5"));
        QCOMPARE(w->Valores->total()->text(), S("1.234,50"));
        test::ApoioTelasCaixa::digita(meio(w, TMeioCaixa::ChequeBom), S("10"));
        test::ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Cartao), S("0,005")); // halves to even: 0,00
        test::ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Outros), S("2,255"));
        QCOMPARE(meio(w, TMeioCaixa::Dinheiro)->text(), S("1.234,50"));
        QCOMPARE(meio(w, TMeioCaixa::Cartao)->text(), S("0,00"));
        QCOMPARE(meio(w, TMeioCaixa::Outros)->text(), S("2,26"));
        QCOMPARE(w->Valores->total()->text(), S("1.246,76"));
        {
            ScriptedPrompts p;
            p.expect(kAberto);
            w->Confirmar->click();
            CONFERE(p);
        }
        test::ApoioTelasCaixa::libera();
        QVERIFY(!FrmAberturaCaixa);
        const int n = a->coluna(S("select max(numero) as n from caixa where estacao = 1"), S("n")).toInt();
        QVERIFY(n > 2);
        QCOMPARE(
            sessao(n,
                   "estacao, turno, data, fechado, abertura_dinheiro, abertura_cheque_bom, "
                   "abertura_cheque_pre, abertura_cartao, abertura_ticket, abertura_outros, abertura_total"),
            S("1|1|2026-03-05|N|1234.50|10.00|0.00|0.00|0.00|2.26|1246.76"));
        const QByteArray b = a->caixa->bytes();
        const QByteArray linhaNumero = QByteArray("Numero.............:") +
                                       QByteArray(28 - QByteArray::number(n).size(), ' ') +
                                       QByteArray::number(n) + QByteArray("\r\n");
        QVERIFY(b.contains(linhaNumero));
        QVERIFY(b.endsWith(QByteArray("\x1Bm\r\n\r\n\r\n")));
        // the golden voucher is of session 3: the number is the database's
        QCOMPARE(n, 3);
        TULVAR_COMPARE_GOLDEN(b, S("abertura_caixa.prn"));
        QVERIFY(a->padrao().isEmpty());
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), S("Padrao"));
    }

    // All amounts 0: the session opens with a total of 0; a printer that prints no opening
    // voucher prints nothing.
    void abreComZero_data() {
        QTest::addColumn<QString>("impressora");
        QTest::newRow("00") << S("00 - Não Imprimir Recibo");
        QTest::newRow("01") << S("01 - Padrão Windows");
        QTest::newRow("03") << S("03 - Outra Impressora");
        QTest::newRow("05") << S("05 - LX-300");
        QTest::newRow("sem parâmetros") << QString();
    }
    void abreComZero() {
        QFETCH(QString, impressora);
        if (!impressora.isEmpty())
            a->impressora(impressora);
        TFrmAberturaCaixa* w = abre();
        QVERIFY(w);
        QCOMPARE(w->FechamentoAnterior->text(), S("0,00"));
        ScriptedPrompts p;
        p.expect(kAberto);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(a->coluna(S("select abertura_total from caixa where estacao = 1 and fechado = 'N'"),
                           S("abertura_total")),
                 S("0.00"));
        QVERIFY(a->caixa->bytes().isEmpty());
        QVERIFY(a->padrao().isEmpty());
        QVERIFY(a->porta().isEmpty());
    }

    // Code "02": the port is checked before the row (its messages, and the opening goes on).
    void portaDaBobina() {
        a->impressora(S("02 - Bematech MP20MI"), S("02"));
        TFrmAberturaCaixa* w = abre();
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        ScriptedPrompts p;
        p.expect(S("Problemas Ao Abrir A Porta De Comunicação !")).expect(kAberto);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(sessoesAbertas(), 1);
        // a port that opens: the library's reset only, no lines
        a->c().exec(S("delete from caixa"));
        w = abre();
        ScriptedPrompts p2;
        p2.expect(kAberto);
        w->Confirmar->click();
        CONFERE(p2);
        QCOMPARE(a->porta(), QByteArray("\x1B@\x1Bt\x10", 5));
        QVERIFY(a->caixa->bytes().isEmpty());
    }

    // A fiscal-printer station opens the printer's day first: a refusal stores nothing, keeps
    // the screen open with what was typed and shows the printer's message in the status bar.
    void impressoraFiscalRecusa() {
        a->impressora(S("04 - Genérico"), S("02"), 0);
        auto& ecf = a->modoECF();
        ecf.respondaProximas(Chamada::AberturaDoDia, -5);
        ecf.definaStatus(6, 64, 0);
        TFrmAberturaCaixa* w = abre();
        test::ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("1234,5"));
        {
            ScriptedPrompts p;
            w->Confirmar->click();
            CONFERE(p);
        }
        test::ApoioTelasCaixa::libera();
        QCOMPARE(FrmAberturaCaixa, w);
        QVERIFY(w->isVisible());
        QCOMPARE(meio(w, TMeioCaixa::Dinheiro)->text(), S("1.234,50"));
        QCOMPARE(sessoesAbertas(), 0);
        QCOMPARE(a->painelECF(1), S("Erro ao abrir a porta de comunicação !"));
        QCOMPARE(a->painelECF(0), S("Status Impressora:  Pouco papel"));
        QVERIFY(a->caixa->bytes().isEmpty());
        // the printer accepts now: the day opened with the total, the row, the voucher all the same
        ecf.limpaStatus();
        ScriptedPrompts p;
        p.expect(kAberto);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(sessoesAbertas(), 1);
        QVERIFY(
            ecf.chamadas().last().endsWith(S("Bematech_FI_AberturaDoDia(\"1234,50\", \"Dinheiro\") = 1")));
        QCOMPARE(ecf.estado().abertura, D("1234.50"));
        QCOMPARE(a->painelECF(1), QString());
        QCOMPARE(a->painelECF(0), S("Status Impressora:  Ok"));
        QVERIFY(a->caixa->bytes().contains("ABERTURA"));
    }

    // In fiscal-printer mode a code "02" printer's port is not checked.
    void impressoraFiscalSemConferirPorta() {
        a->impressora(S("02 - Bematech MP20MI"), S("02"));
        a->modoECF();
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        print::scriptReceiptPrinterResult(print::ReceiptCall::FechaPorta, 0);
        TFrmAberturaCaixa* w = abre();
        ScriptedPrompts p;
        p.expect(kAberto);
        w->Confirmar->click();
        CONFERE(p);
        QCOMPARE(sessoesAbertas(), 1);
        QVERIFY(a->porta().isEmpty());
    }

    // Another instance of the station opened the session while this screen was open: nothing is
    // stored, the fiscal day is not opened for it, and the screen closes.
    void outraInstanciaAbriu() {
        auto& ecf = a->modoECF();
        TFrmAberturaCaixa* w = abre();
        test::insereCaixa(a->c(), 1, QDate(2026, 3, 5), 1, false);
        ScriptedPrompts p;
        p.expect(kJaAberto);
        w->Confirmar->click();
        CONFERE(p);
        test::ApoioTelasCaixa::libera();
        QVERIFY(!FrmAberturaCaixa);
        QCOMPARE(sessoesAbertas(), 1);
        for (const QString& l : ecf.chamadas())
            QVERIFY2(!l.contains(S("AberturaDoDia")), qPrintable(l));
    }

    // Cancelling, by the button or Esc, stores nothing; the gate keeps a second opening away.
    void cancelarEPortao() {
        for (bool esc : {false, true}) {
            TFrmAberturaCaixa* w = abre();
            QVERIFY(w);
            test::ApoioTelasCaixa::digita(meio(w, TMeioCaixa::Dinheiro), S("50"));
            if (esc)
                QTest::keyClick(meio(w, TMeioCaixa::Dinheiro), Qt::Key_Escape);
            else
                w->Cancelar->click();
            test::ApoioTelasCaixa::libera();
            QVERIFY(!FrmAberturaCaixa);
            QCOMPARE(a->coluna(S("select count(*) as n from caixa"), S("n")), S("0"));
        }
        a->j().abreCaixa(1);
        ScriptedPrompts p;
        p.expect(kJaAberto);
        QVERIFY(!abre());
        CONFERE(p);
    }

    // Enter moves to the next amount; on the button it confirms.
    void teclaEnter() {
        TFrmAberturaCaixa* w = abre();
        a->f().show();
        QVERIFY(QTest::qWaitForWindowActive(&a->f()));
        meio(w, TMeioCaixa::Dinheiro)->setFocus();
        QTest::keyClick(meio(w, TMeioCaixa::Dinheiro), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), meio(w, TMeioCaixa::ChequeBom));
        ScriptedPrompts p;
        p.expect(kAberto);
        QTest::keyClick(w->Confirmar, Qt::Key_Return);
        CONFERE(p);
        QCOMPARE(sessoesAbertas(), 1);
    }

    // A station started in fiscal-printer mode finds the software printer beside the program,
    // and the printer's clock dates the program.
    void dispositivoDaEstacao() {
        QTemporaryDir programa;
        Clock::setRealFixed(QDateTime(QDate(2026, 3, 5), QTime(11, 22, 33)));
        TDispositivosEstacao d(programa.path());
        QVERIFY(d.AbrirPortaECF(a->f()));
        QVERIFY(fiscal::ImpressoraFiscal());
        const auto momento = d.DataHoraECF(a->f());
        QVERIFY(momento);
        QCOMPARE(*momento, QDateTime(QDate(2026, 3, 5), QTime(11, 22, 33)));
        QVERIFY(QFile::exists(programa.filePath(S("ECF/chamadas.log"))));
        QCOMPARE(a->painelECF(0), S("Status Impressora:  Ok"));
        auto* software = dynamic_cast<fiscal::ImpressoraFiscalSoftware*>(fiscal::ImpressoraFiscal());
        QVERIFY(software);
        software->respondaProximas(Chamada::DataHoraImpressora, -6);
        QVERIFY(!d.DataHoraECF(a->f()));
        QCOMPARE(a->painelECF(1), S("Impressora desligada ou desconectada !"));
    }
};

QTEST_MAIN(TstAberturaCaixa)
#include "tst_aberturacaixa.moc"
