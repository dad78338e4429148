/*
 * Drives the cash closing screen as a cashier would and checks what it leaves behind. A typical
 * test makes an open session in the test database, opens the screen, which totals the session and
 * fills its boxes, then clicks Confirmar with the expected prompts scripted. The stored row, the
 * running shift, the printed bytes and the received mail are then compared with what that path
 * should give. The fixture, the global window pointers and the fixed clock are shared state, so
 * they are set up and torn down around each test. Settings are written before the confirmation
 * that depends on them, and datasets already open are reopened to see the change.
 */
#include "cash/EmailFechamentoCaixa.h"
#include "cash/uFrmFechamentoCaixa.h"
#include "cash/uFrmSangriaCaixa.h"
#include "cash/uFrmSuprimentoCaixa.h"
#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "pos/TabelasVenda.h"
#include "pos/uFrmInclusaoVendas.h"
#include "shell/TimersMenu.h"
#include "tests/cash/ApoioTelasCaixa.h"
#include "tests/cash/SessaoFechamentoTeste.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/Golden.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace tulvar;
using Chamada = fiscal::ImpressoraFiscalSoftware::Chamada;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {

const QString kPergunta = S("Deseja realmente fechar o caixa?");
// Asked after kPergunta, and only once the station is in fiscal printer mode; both need a Yes for
// the closing to go on.
const QString kPerguntaECF = S("Deseja Realmente Fechar O Caixa ?");
const QString kFechado = S("Caixa Fechado !");
// Serves two cases: a screen whose totals failed to load, and a session that another connection
// closed meanwhile.
const QString kNaoAberto = S("Caixa Não Está Aberto! Verifique!");
const QString kEnviado = S("Email enviado com sucesso!");

// A row's value as the boxes show money: "1.234,50".
QString ComoMoeda(QString v) {
    // The '#' keeps the two separators apart while they swap: "1,234.50" becomes "1#234.50", then
    // "1#234,50", then "1.234,50". Swapping directly would turn the new points back into commas.
    return v.replace(u',', u'#').replace(u'.', u',').replace(u'#', u'.');
}

} // namespace

// Qt Test runs init and cleanup around each test function, and around each row of the data-driven
// ones, so no test inherits another's session, shift or windows.
class TstFechamentoCaixa : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioTelasCaixa> a;

    // Several columns come back in one string, as "S|1" for fechado and turno. concat_ws leaves
    // out a NULL together with its separator, so a NULL column shortens the result instead of
    // leaving an empty place.
    QString coluna(int numero, const char* colunas) {
        return a->coluna(S("select concat_ws('|', %1) as v from caixa where numero = %2")
                             .arg(QLatin1String(colunas))
                             .arg(numero),
                         S("v"));
    }
    TFrmFechamentoCaixa* abre() { return a->abre("FechamentoDeCaixa1", FrmFechamentoCaixa); }
    // Confirms with these prompts answered in turn.
    void confirma(TFrmFechamentoCaixa* w, std::initializer_list<std::pair<QString, PromptAnswer>> passos) {
        // The script lives only for this call. A prompt that comes later, such as the one telling
        // that the mail was sent, needs a test that keeps its own script alive while it waits.
        ScriptedPrompts p;
        for (const auto& [texto, resposta] : passos)
            p.expect(texto, resposta);
        // The prompts come up during the click, so they have to be scripted before it.
        w->Confirmar->click();
        CONFERE(p);
    }
    // The station's mail account on the fake server, and the installation letting the login go
    // over the plain connection of the test.
    void contaEmail(const test::FakeSmtpServer& srv) {
        // The port is the one the fake server is listening on, so the server must exist before
        // this is called.
        a->c().exec(S("update parametros_nota set email_host = '127.0.0.1', email_port = :p, "
                      "email_user = 'loja@example.com', email_pass = :s, email_ssl = 1"),
                    {{S("p"), srv.porta()}, {S("s"), ProtegeSegredo(S("s3gr3do"))}});
        // The parameters dataset was opened before the update and would go on giving the old
        // account.
        a->f().ParametrosNFE.reopen();
        IniFile ini(QDir(a->j().pasta()).filePath(S("Email.ini")));
        ini.setValue(S("Email"), S("permite_login_sem_criptografia"), S("S"));
        ini.save();
    }
    // The recipient is filled in either way, so with false it is the setting alone that can hold
    // the mail back.
    void emailFechamento(bool enviar) {
        a->c().exec(S("update parametros_caixa set fechamento_email = :e, "
                      "email_enviar_fechamento = 'gerente@example.com' where estacao = 1"),
                    {{S("e"), enviar}});
    }

private Q_SLOTS:
    void init() {
        a = std::make_unique<test::ApoioTelasCaixa>();
        // Printing is off by default; a test that looks at vouchers picks its own printer
        // afterwards.
        a->impressora(S("00 - Não Imprimir Recibo"));
        a->f().turno = 1;
    }
    void cleanup() {
        // A confirmed closing may have armed this timer, and it must not fire while the rest is
        // being taken down.
        TimersMenu(a->f()).TimerExportaDados->stop();
        // The windows go before the fixture whose menu they were built on. After a completed
        // closing the pointer is already null, and deleting null does nothing.
        delete FrmFechamentoCaixa;
        delete FrmInclusaoVendas;
        RemoveRegistro(S("FechamentoDeCaixa1"));
        a.reset();
    }

    // The boxes show what the full totals stored (the reversed supply left out) and the
    // returned discount; the pharmacy's box only for a pharmacy.
    void mostraTotais() {
        // The totals are not computed here: opening the screen stores them in the row, and the
        // loop below reads them back from it.
        const int n = test::SessaoFechamento(a->c(), Clock::today());
        TFrmFechamentoCaixa* w = abre();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), S("Fechamento de Caixa"));
        QCOMPARE(w->estacao->text(), S("CAIXA: 1"));
        QCOMPARE(w->turno->text(), S("TURNO: 1"));
        QCOMPARE(w->campo(S("numero"))->text(), S("901"));
        QCOMPARE(w->campo(S("data"))->text(), S("05/03/2026"));
        // The discount has its own label and is not a column in the list below, so it is checked
        // by its value.
        QCOMPARE(w->Desconto->text(), S("1,50"));
        QCOMPARE(w->campo(S("suprim_total"))->text(), S("50,00"));
        QCOMPARE(w->campo(S("fechamento"))->text(), S("160,00"));
        QCOMPARE(w->campo(S("total_movimentacao"))->text(), S("30,00"));
        for (const char* c : {"abertura_total",
                              "suprim_total",
                              "sangria_total",
                              "adiantamento",
                              "total_devolucao",
                              "receb_total",
                              "total_venda_prazo",
                              "venda_total",
                              "total_venda_prazo_vista",
                              "juros",
                              "total_movimentacao",
                              "fechamento",
                              "dinheiro",
                              "cheque_bom",
                              "cheque_pre",
                              "cartao",
                              "ticket",
                              "outros",
                              "troco",
                              "farmacia_popular",
                              "total_cheque_pre_cai",
                              "total_cartao_cai",
                              "total_cartao_credito",
                              "total_cartao_debito",
                              "venda_credito_compra_gerado",
                              "venda_credito_compra_utilizado",
                              "receb_credito_compra_gerado",
                              "receb_credito_compra_utilizado",
                              "credito_compra_gerado",
                              "credito_compra_utilizado"}) {
            QLineEdit* e = w->campo(QLatin1String(c));
            QVERIFY2(e, c);
            QVERIFY(e->isReadOnly());
            // The stored column is formatted with a comma for thousands and a point for decimals,
            // then turned into the screen's form. The mask has six integer digits; PostgreSQL
            // would give '#' signs for a larger amount.
            const QString valor =
                coluna(n, qPrintable(S("to_char(%1, 'FM999G990D00')").arg(QLatin1String(c))));
            QCOMPARE(e->text(), ComoMoeda(valor));
        }
        // isVisible is false for any child of a window not yet shown, so without this the check
        // for a hidden box would pass whatever the screen did.
        w->show();
        QVERIFY(!w->campo(S("farmacia_popular"))->isVisible());
        delete w;
        a->c().exec(S("update configmodulos set tipo = 4"));
        // The module type was read before the update; the new window must find type 4 when it
        // decides on the pharmacy's box.
        a->f().ConfiguracoesSistema.reopen();
        w = abre();
        w->show();
        QVERIFY(w->campo(S("farmacia_popular"))->isVisible());
    }

    // A failure while totalling is told in the program's words and leaves the screen as far as
    // it got: nothing shown, and confirming closes nothing.
    void falhaAoTotalizar() {
        const int n = test::SessaoFechamento(a->c(), Clock::today());
        // Makes the totalling query fail in the database itself, with the session otherwise in
        // order.
        a->c().exec(S("alter table caimov1 rename column juros to juros_antigo"));
        TFrmFechamentoCaixa* w = nullptr;
        {
            // The error comes up while the window is being opened, so the script surrounds abre().
            // The block ends it before confirma starts another.
            ScriptedPrompts p;
            p.expect(S("Ocorreu um erro inesperado, Contate o seu programador!"));
            w = abre();
            CONFERE(p);
        }
        QVERIFY(w);
        QCOMPARE(w->estacao->text(), S("CAIXA: 1"));
        QVERIFY(w->campo(S("fechamento"))->text().isEmpty());
        // With no totals loaded, Confirmar stops at this message and does not reach the question.
        confirma(w, {{kNaoAberto, PromptAnswer::Ok}});
        QCOMPARE(coluna(n, "fechado"), S("N"));
    }

    // Confirming closes the row with its shift, moves a session of today to the next shift,
    // closes the sale, withdrawal and supply screens and the window; the voucher goes out by
    // the printer's code and the default printer is put back.
    void fecha_data() {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<int>("pular");
        // An empty name means that nothing may be printed for that printer.
        QTest::addColumn<QString>("golden");
        QTest::newRow("04") << S("04 - Genérico") << 2 << S("fechamento_04.prn");
        // The same printer with 2 and with 0 lines of advance, so the two files differ in how the
        // voucher ends.
        QTest::newRow("04 sem avanço") << S("04 - Genérico") << 0 << S("fechamento_04_pular0.prn");
        // the text and receipt-printer vouchers are the simple closing's
        QTest::newRow("01") << S("01 - Padrão Windows") << 1 << S("fechamento_simples_01.prn");
        QTest::newRow("03") << S("03 - Outra Impressora") << 0 << S("fechamento_03.prn");
        QTest::newRow("02") << S("02 - Bematech MP20MI") << 3 << S("fechamento_simples_02.prn");
        QTest::newRow("00") << S("00 - Não Imprimir Recibo") << 0 << QString();
        QTest::newRow("05") << S("05 - Outra") << 0 << QString();
    }
    void fecha() {
        QFETCH(QString, impressora);
        QFETCH(int, pular);
        QFETCH(QString, golden);
        a->impressora(impressora, S("02"), pular);
        const int n = test::SessaoFechamento(a->c(), Clock::today());
        // The other screens have to be open beforehand, or the null checks after the closing would
        // pass with nothing having been closed.
        QVERIFY(a->abre("SangriaDeCaixa1", FrmSangriaCaixa));
        QVERIFY(a->abre("SuprimentoDeCaixa1", FrmSuprimentoCaixa));
        pos::CriaTabelasVenda(a->c(), pos::TTabelasVenda(S("1")));
        QVERIFY(MostraTela(a->f(), FrmInclusaoVendas, [](TFrmMenu& m) { return new TFrmInclusaoVendas(m); }));
        TFrmFechamentoCaixa* w = abre();
        QVERIFY(w);
        confirma(w, {{kPergunta, PromptAnswer::Yes}, {kFechado, PromptAnswer::Ok}});
        // Lets the closed windows really go; their global pointers are compared with null only
        // after this.
        test::ApoioTelasCaixa::libera();
        QVERIFY(!FrmFechamentoCaixa);
        QVERIFY(!FrmSangriaCaixa);
        QVERIFY(!FrmSuprimentoCaixa);
        QVERIFY(!FrmInclusaoVendas);
        // The row keeps shift 1, the one it was worked in, while the running shift moves from 1 to
        // 2.
        QCOMPARE(coluna(n, "fechado, turno"), S("S|1"));
        QCOMPARE(a->f().turno, 2);
        const QByteArray bytes = test::ImpressoFechamento(*a, impressora);
        if (golden.isEmpty())
            QVERIFY(test::NadaImpresso(*a));
        else
            TULVAR_COMPARE_GOLDEN(bytes, golden);
        if (impressora.startsWith(S("04"))) {
            // The end is checked apart from the golden file, computed from the row's own number of
            // lines: 2 or 0.
            QVERIFY(bytes.endsWith(test::FimBruto("\x1Bm", pular)));
            // the discount twice, and the cashier's signature
            QCOMPARE(bytes.count("Desconto...........:                        1,50"), 2);
            QVERIFY(bytes.contains("\r\n_______________________________\r\n"));
        }
        // The voucher may have gone to another printer; the default must be the usual one again
        // afterwards.
        QCOMPARE(print::PrinterRegistry::instance().defaultPrinter(), S("Padrao"));
    }

    // A session left open overnight is closed with its shift kept: today's shifts have not
    // started.
    void sessaoDeOntemMantemTurno() {
        const QDate servidor = test::dataServidor(a->c());
        // The station's date is set to the database server's, so both agree on what today is and
        // the session is exactly one day old.
        Clock::setFixed(QDateTime(servidor, QTime(9, 0)));
        const int n = test::SessaoFechamento(a->c(), servidor.addDays(-1));
        TFrmFechamentoCaixa* w = abre();
        QVERIFY(w);
        QCOMPARE(w->campo(S("numero"))->text(), QString::number(n));
        QCOMPARE(w->campo(S("fechamento"))->text(), S("160,00"));
        confirma(w, {{kPergunta, PromptAnswer::Yes}, {kFechado, PromptAnswer::Ok}});
        QCOMPARE(coluna(n, "fechado, turno"), S("S|1"));
        // In fecha the same steps with a session of today leave 2 here; the session's date makes
        // the difference.
        QCOMPARE(a->f().turno, 1);
    }

    // A No to either question, or the fiscal printer's refusal, leaves everything as it was: no
    // voucher, no mail, the session open and the screen there to confirm again.
    void naoOuRecusaNadaMuda() {
        test::FakeSmtpServer srv;
        contaEmail(srv);
        a->impressora(S("04 - Genérico"));
        // The mail is switched on and the account works, so finding no mail later means that the
        // closing stopped before sending it.
        emailFechamento(true);
        const int n = test::SessaoFechamento(a->c(), Clock::today());
        TFrmFechamentoCaixa* w = abre();
        // Done before fiscal mode is switched on, so a single question is asked and its No ends
        // the attempt.
        confirma(w, {{kPergunta, PromptAnswer::No}});
        auto& ecf = a->modoECF();
        confirma(w, {{kPergunta, PromptAnswer::Yes}, {kPerguntaECF, PromptAnswer::No}});
        // Makes the fiscal printer answer the next day closing with an error. Both questions are
        // then answered Yes, yet the closed message must not appear.
        ecf.respondaProximas(Chamada::FechamentoDoDia, -5);
        confirma(w, {{kPergunta, PromptAnswer::Yes}, {kPerguntaECF, PromptAnswer::Yes}});
        test::ApoioTelasCaixa::libera();
        QCOMPARE(FrmFechamentoCaixa, w);
        QCOMPARE(coluna(n, "fechado"), S("N"));
        QCOMPARE(a->f().turno, 1);
        QVERIFY(a->caixa->bytes().isEmpty());
        // Mail is delivered while the event loop runs, so it gets some time to arrive before its
        // absence counts.
        QTest::qWait(200);
        QVERIFY(srv.sessoes().isEmpty());
        // the day closed on the fiscal printer: the session closes, with no voucher
        {
            // The same window is confirmed again, now with the printer accepting. Four prompts are
            // due: two questions, the closing and the mail; the last comes after the click has
            // returned, so the script stays alive through the wait.
            ScriptedPrompts p;
            p.expect(kPergunta, PromptAnswer::Yes).expect(kPerguntaECF, PromptAnswer::Yes).expect(kFechado);
            p.expect(kEnviado);
            w->Confirmar->click();
            QVERIFY(QTest::qWaitFor([&] { return p.shown().size() >= 4; }, 20000));
            CONFERE(p);
        }
        QCOMPARE(coluna(n, "fechado, turno"), S("S|1"));
        QVERIFY(ecf.chamadas().last().contains(S("Bematech_FI_FechamentoDoDia")));
        // The station still has printer 04, which prints a voucher outside fiscal mode; here it
        // must stay silent.
        QVERIFY(a->caixa->bytes().isEmpty());
    }

    // A print job the printer refuses stops the closing before anything is written.
    void impressoraRecusaMantemAberto() {
        a->impressora(S("04 - Genérico"));
        // a printer whose spool cannot be written
        print::PrinterRegistry::instance().addPrinter(
            {S("Quebrada"), print::SinkKind::File, S("/nao/existe/quebrada.prn")});
        // Points the station's voucher at the printer whose file lies in a folder that does not
        // exist.
        a->c().exec(S("update parametros_caixa set outra_impressora = 'Quebrada' where estacao = 1"));
        const int n = test::SessaoFechamento(a->c(), Clock::today());
        TFrmFechamentoCaixa* w = abre();
        // confirma matches whole texts only; this error is recognised by a part of it, so the
        // script is written out.
        ScriptedPrompts p;
        p.expect(kPergunta, PromptAnswer::Yes).expectContaining(S("quebrada"));
        w->Confirmar->click();
        CONFERE(p);
        // The row still being open shows that printing comes before the write. In the other order,
        // a failed voucher would leave a closed session with no paper.
        QCOMPARE(coluna(n, "fechado"), S("N"));
        QCOMPARE(a->f().turno, 1);
        test::ApoioTelasCaixa::libera();
        QCOMPARE(FrmFechamentoCaixa, w);
    }

    // The summary mail goes to the station's recipient before the row is closed: the subject
    // carries the session's date, the body today's date and time and the four tables.
    void emailDoFechamento() {
        test::FakeSmtpServer srv;
        contaEmail(srv);
        emailFechamento(true);
        const QDate servidor = test::dataServidor(a->c());
        // Ten minutes past midnight with a session of the day before: the subject's date and the
        // body's date differ, so a mix-up between them would show.
        Clock::setFixed(QDateTime(servidor, QTime(0, 10, 5)));
        const QDate ontem = servidor.addDays(-1);
        test::SessaoFechamento(a->c(), ontem);
        TFrmFechamentoCaixa* w = abre();
        ScriptedPrompts p;
        p.expect(kPergunta, PromptAnswer::Yes).expect(kFechado).expect(kEnviado);
        w->Confirmar->click();
        // The sent message arrives after the closing is over, so the test runs the event loop
        // until three prompts were shown, for at most 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return p.shown().size() >= 3; }, 20000));
        CONFERE(p);
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].destinatarios, QStringList{S("gerente@example.com")});
        QVERIFY(
            test::CabecalhoRecebido(s[0].dados)
                .contains(("Subject: Assunto: Fechamento do Caixa 1 Data: " + DataComprovante(ontem) + "\r\n")
                              .toUtf8()));
        const QString corpo =
            QString::fromUtf8(test::CorpoParteRecebida(test::PartesRecebidas(s[0].dados)[0]));
        QVERIFY2(corpo.startsWith(S("<font face=\"courier New\"></br><h3>") +
                                  a->f().ConfigSistema.NomeEmpresa +
                                  S("</h3><h4>FECHAMENTO CAIXA 1</h4></br>Data: ") +
                                  DataComprovante(servidor) + S("      Hora: 00:10:05</br><table")),
                 qPrintable(corpo.left(200)));
        QCOMPARE(corpo.count(S("<table width=\"300\" border=\"1\" style=\"border-collapse: collapse\">")), 4);
        QCOMPARE(corpo.count(S("</table>")), 4);
        const auto titulo = [](const char* t) {
            return S("<tr><th colspan=\"2\" scope=\"col\" bgcolor=\"#CCCCCC\">%1</th></tr>").arg(S(t));
        };
        const qsizetype geral = corpo.indexOf(titulo("Fechamento Geral"));
        const qsizetype totalizadores = corpo.indexOf(titulo("Totalizadores"));
        const qsizetype banco = corpo.indexOf(titulo("A Cair no Banco"));
        const qsizetype demonstrativo = corpo.indexOf(titulo("Demonstrativo"));
        // indexOf gives -1 for a missing title. The first must be above 0 and each later one
        // greater than the one before, so this proves both presence and order.
        QVERIFY(geral > 0 && geral < totalizadores && totalizadores < banco && banco < demonstrativo);
        const auto linha = [](const char* rotulo, const char* valor) {
            return S("<tr><td width=\"100\">%1</td><td width=\"180\" align=\"right\">%2</td></tr>")
                .arg(S(rotulo), S(valor));
        };
        QVERIFY(corpo.contains(linha("Numero", "901")));
        QVERIFY(corpo.contains(linha("Desconto", "1,50")));
        QVERIFY(corpo.contains(linha("Fechamento", "160,00")));
        QVERIFY(corpo.contains(linha("Dinheiro", "160,00")));
        QVERIFY(corpo.contains(linha("Total Crédito Utilizado", "0,00")));
        // The screen has a box for this total, but the mail has no row for it.
        QVERIFY(!corpo.contains(S("Adiantamento")));
        QVERIFY(!corpo.contains(S("Farmácia")));
    }

    // With the setting off nothing is mailed.
    void semEmailQuandoDesligado() {
        test::FakeSmtpServer srv;
        contaEmail(srv);
        emailFechamento(false);
        const int n = test::SessaoFechamento(a->c(), Clock::today());
        confirma(abre(), {{kPergunta, PromptAnswer::Yes}, {kFechado, PromptAnswer::Ok}});
        QCOMPARE(coluna(n, "fechado"), S("S"));
        // A mail sent by mistake would arrive only while events are processed, so an immediate
        // check would prove nothing.
        QTest::qWait(300);
        QVERIFY(srv.sessoes().isEmpty());
    }

    // The message's texts: a session with nothing in it still gives the four tables with
    // zeros, and the company's name cannot break the HTML.
    void corpoDoEmail() {
        // The body is built directly, without database or screen. Only the number and the station
        // are filled in; the amounts keep their initial zeros.
        TCaixaFechamento vazio;
        vazio.numero = 7;
        vazio.estacao = 3;
        const QString corpo = CorpoFechamentoEmail(S("Bar & Cia <Centro>"), vazio, Decimal(),
                                                   QDateTime(QDate(2026, 3, 6), QTime(8, 1, 2)));
        QVERIFY(
            corpo.startsWith(S("<font face=\"courier New\"></br><h3>Bar &amp; Cia &lt;Centro&gt;</h3>"
                               "<h4>FECHAMENTO CAIXA 3</h4></br>Data: 06/03/2026      Hora: 08:01:02</br>")));
        QCOMPARE(corpo.count(S("<table ")), 4);
        // The rows of the four tables in order, 27 in all.
        QCOMPARE(corpo.count(S("<td width=\"100\">")), 12 + 7 + 2 + 6);
        // One fewer than the rows above, 26: the first table also has the session's number, here
        // 7, which is not an amount.
        QCOMPARE(corpo.count(S("align=\"right\">0,00</td>")), 11 + 7 + 2 + 6);
        QCOMPARE(AssuntoFechamentoEmail(3, QDate(2026, 3, 5)),
                 S("Assunto: Fechamento do Caixa 3 Data: 05/03/2026"));
    }

    // On the database server's station (the tests' database is on this computer) the daily
    // export is armed when the central server's address is long enough.
    void exportacaoNoServidor_data() {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<bool>("arma");
        QTest::newRow("endereço") << S("central.example.com") << true;
        // Four and three letters are the two sides of the limit: "abcd" arms the timer and "abc"
        // does not.
        QTest::newRow("quatro letras") << S("abcd") << true;
        QTest::newRow("três letras") << S("abc") << false;
        QTest::newRow("vazio") << QString() << false;
    }
    void exportacaoNoServidor() {
        QFETCH(QString, endereco);
        QFETCH(bool, arma);
        a->c().exec(S("update parametros_nota set exportadados_servidor = :e"), {{S("e"), endereco}});
        a->f().ParametrosNFE.reopen();
        test::SessaoFechamento(a->c(), Clock::today());
        QTimer* timer = TimersMenu(a->f()).TimerExportaDados;
        // Checked before the closing, so that a timer found running afterwards was started by it.
        QVERIFY(!timer->isActive());
        confirma(abre(), {{kPergunta, PromptAnswer::Yes}, {kFechado, PromptAnswer::Ok}});
        QCOMPARE(timer->isActive(), arma);
    }

    // A session closed elsewhere after the screen was shown: the message, no voucher, nothing
    // written, no row made.
    void fechadaPorOutraConexao() {
        a->impressora(S("04 - Genérico"));
        const int n = test::SessaoFechamento(a->c(), Clock::today());
        TFrmFechamentoCaixa* w = abre();
        // The closing value 1 differs from the 160,00 that the session totals to, so a row written
        // over by the screen would show.
        a->c().exec(S("update caixa set fechado = 'S', fechamento = 1 where numero = :n"), {{S("n"), n}});
        // The message comes with no question before it: the session is looked up again before the
        // cashier is asked anything.
        confirma(w, {{kNaoAberto, PromptAnswer::Ok}});
        QCOMPARE(coluna(n, "fechado, fechamento"), S("S|1.00"));
        QCOMPARE(a->c().exec(S("select numero from caixa")).rows(), 1);
        QVERIFY(a->caixa->bytes().isEmpty());
        QCOMPARE(a->f().turno, 1);
    }

    // After a manager's reopening the business date goes back to the real date, keeping the
    // time of day; without one it is left alone.
    void voltaAData() {
        test::SessaoFechamento(a->c(), Clock::today());
        // Set by hand to the state a reopening leaves: the flag, and the real date to return to.
        a->f().VoltaData = true;
        a->f().AtualizaData = QDateTime(QDate(2026, 3, 9), QTime(8, 0));
        confirma(abre(), {{kPergunta, PromptAnswer::Yes}, {kFechado, PromptAnswer::Ok}});
        QCOMPARE(Clock::today(), QDate(2026, 3, 9));
        // The hour remains 10, the clock's own, although AtualizaData carries 8; only the date is
        // taken from it.
        QCOMPARE(Clock::time().hour(), 10);
        // The flag is used once. Left set, it would move the date again at the next closing.
        QVERIFY(!a->f().VoltaData);
        test::ApoioTelasCaixa::libera();
        // Puts the date back to the 5th, so that a second move to the 9th would be noticed.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        // the station is on its second shift now
        QCOMPARE(a->f().turno, 2);
        test::SessaoFechamento(a->c(), Clock::today(), 902);
        // The session is made for the first shift and has to match the station's, which is now 2.
        a->c().exec(S("update caixa set turno = 2 where numero = 902"));
        confirma(abre(), {{kPergunta, PromptAnswer::Yes}, {kFechado, PromptAnswer::Ok}});
        QCOMPARE(Clock::today(), QDate(2026, 3, 5));
    }
};

// The screens are widgets and need the full QApplication this macro creates. The moc file is
// included below because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(TstFechamentoCaixa)
#include "tst_fechamentocaixa.moc"
