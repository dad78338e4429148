// "Gerar Boletos" worked as a clerk works it: the three views and the count, "&Confirmar" disabled
// on an empty list and, pressed, one remittance over two accounts; a row's exclusion and its
// questions; the print of a boleto already sent (all its installments, nothing written); the
// e-mail through the main window's mail with the three prompts, to the fake SMTP server with the
// boleto's PDF; "&Incluir Boletos" opening the boleto list, whose closing reloads this one.

#include "payables/CicloBoleto.h"
#include "payables/uFrmGerarBoletos.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "platform/ui/ResultModel.h"
#include "shell/uFrmMenu.h"
#include "tests/support/BoletosRemessaTeste.h"
#include "tests/support/ChecagemCnab400.h"
#include "tests/support/FakeSmtpServer.h"
#include "tests/support/MensagemRecebida.h"
#include "tests/support/PdfTools.h"
#include "tests/support/SaidaPdf.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

// The database lasts for the whole run, but init empties the boleto tables and makes a new folder,
// accounts and main window for each test. A test creates its boletos first, then opens the screen
// with abre, clicks, and compares the screen, the database and the files written.
class TstFrmGerarBoletos : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Kept for the whole run: the environment and key paths and Email.ini live here.
    QTemporaryDir dados;
    // New for each test and stored as path_bancos, so the remittance files and PDFs of one test
    // can't be found by another.
    std::unique_ptr<QTemporaryDir> pasta;
    // abre takes the screen's environment from this window, so it must exist before abre is
    // called.
    std::unique_ptr<TFrmMenu> menu;
    db::Connection& c() { return tdb->conn(); }
    qint64 cliente = 0, bradesco = 0, itau = 0;

    QStringList linhas(const QString& sql) { return LinhasConsulta(c(), sql); }
    // The screen has no parent and the QPointer doesn't own it; it turns null once the closed
    // screen is destroyed, which the tests wait for. "ajuste" runs before the environment is moved
    // into the screen, the last moment a test can replace one of its actions.
    QPointer<TFrmGerarBoletos> abre(std::function<void(TAmbienteGerarBoletos&)> ajuste = {}) {
        TAmbienteGerarBoletos a = AmbienteGerarBoletos(*menu);
        // This name ends up in the exclusion note that exclusao compares.
        a.usuario = S("ADMIN");
        if (ajuste)
            ajuste(a);
        QPointer<TFrmGerarBoletos> w = new TFrmGerarBoletos(nullptr, &c(), std::move(a));
        MostraAtiva(*w);
        return w;
    }
    static void clica(TFrmGerarBoletos& w, int linha, const char* botao) {
        // Brings the row into view first, as its button must be visible to take the click.
        w.cxGrid1->scrollTo(w.Boletos->index(linha, 0));
        // The button is found by object name within its own row: "excluir", "imprimir" or "email".
        auto* b = w.BotoesLinha(linha)->findChild<QToolButton*>(S(botao));
        QVERIFY(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Reads the rows in the order shown and finds the column by field name, so moving columns
    // doesn't break the tests.
    static QStringList lancamentos(const TFrmGerarBoletos& w) {
        QStringList r;
        for (int i = 0; i < w.Boletos->rowCount(); ++i)
            r << w.Boletos->text(i, w.Boletos->fieldIndex(S("lancamento")));
        return r;
    }

private Q_SLOTS:
    void initTestCase() {
        // The variables are set before the database and the windows are created, so that whatever
        // they read comes from the temporary folder.
        qputenv("XDG_DATA_HOME", QFile::encodeName(dados.filePath(S("dados"))));
        qputenv("TULVAR_ENV_FILE", QFile::encodeName(dados.filePath(S("environment"))));
        qputenv("TULVAR_KEY_FILE", QFile::encodeName(dados.filePath(S("chave"))));
        // Matches the "estacao" 1 of the parametros_boleto and parametros_nota rows inserted by
        // these tests.
        qputenv("ESTACAO", "1");
        tdb = std::make_unique<TestDatabase>();
    }
    void init() {
        // Fixes the month in the output paths, "122026", and the date and time in the exclusion
        // note.
        Clock::setFixed(QDateTime(QDate(2026, 12, 19), QTime(10, 5, 7)));
        pasta = std::make_unique<QTemporaryDir>();
        for (const char* t :
             {"remessas", "vendas3", "receber", "boletos", "nosso_numero", "parametros_boleto"})
            c().exec(S("DELETE FROM ") + S(t));
        // Runs after boletos has been emptied: the subquery then returns nothing and NOT IN holds
        // for each account, so they all go.
        c().exec(S("DELETE FROM contas WHERE codigo NOT IN (SELECT codigo_conta FROM boletos)"));
        c().exec(S("INSERT INTO parametros_boleto (estacao, path_bancos) VALUES (1, :p)"),
                 {{S("p"), pasta->path()}});
        cliente = InsereSacadoBoleto(c());
        bradesco = InsereContaRemessa(c(), S("Bradesco"));
        itau = InsereContaRemessa(c(), S("Itau"));
        menu = std::make_unique<TFrmMenu>(c(), TFrmMenu::Opcoes{dados.path(), {S("tulvar")}});
        // The unique_ptr owns the window; if closing it also deleted it, menu.reset() would free
        // it a second time.
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void cleanup() {
        menu.reset();
        Clock::release();
    }

    void vistasEConfirmar() {
        {
            QPointer<TFrmGerarBoletos> vazia = abre();
            QCOMPARE(vazia->labelqtd->text(), S("0"));
            QVERIFY(!vazia->Confirmar->isEnabled());
            vazia->close();
        }
        // The pending boletos are on different accounts: "a" has two installments, 150,00 in all,
        // and "b" has one of 80,00. The third is marked as sent in remittance 7 before the screen
        // opens, to show that confirming leaves it alone.
        const qint64 a = CriaBoletoRemessa(
            c(), bradesco, InsereReceberBoleto(c(), cliente, {S("100.00"), S("50.00")}), S("09"));
        const qint64 b =
            CriaBoletoRemessa(c(), itau, InsereReceberBoleto(c(), cliente, {S("80.00")}), S("109"));
        const qint64 enviado =
            CriaBoletoRemessa(c(), itau, InsereReceberBoleto(c(), cliente, {S("5.00")}), S("109"));
        payables::MarcaBoletoEnviado(c(), enviado, 7);
        QPointer<TFrmGerarBoletos> w = abre();
        // The screen opens on the pending view, so the sent boleto is missing.
        QCOMPARE(lancamentos(*w), (QStringList{QString::number(a), QString::number(b)}));
        QCOMPARE(w->labelqtd->text(), S("2"));
        QVERIFY(w->Confirmar->isEnabled());
        QTest::mouseClick(w->gerados, Qt::LeftButton);
        QCOMPARE(lancamentos(*w), QStringList{QString::number(enviado)});
        // One row is listed, yet the label still says 2: it counts the pending boletos, not the
        // rows of the current view.
        QCOMPARE(w->labelqtd->text(), S("2"));
        QTest::mouseClick(w->todos, Qt::LeftButton);
        QCOMPARE(w->Boletos->rowCount(), 3);
        QCOMPARE(w->Boletos->headerData(1, Qt::Horizontal).toString(), S("Nº Lançamento"));

        // Pressed from another view: back to the pending ones, asked, sent and closed.
        ScriptedPrompts prompts;
        prompts.expect(S("Deseja gerar a remessa ?"), PromptAnswer::Yes)
            .expect(S("Remessa gera com sucesso !"));
        // The shortcut goes to the widget with the focus, so the focus must be inside this screen.
        w->cxGrid1->setFocus();
        TeclaNoFoco(Qt::Key_C, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return w.isNull(); }));
        CONFERE(prompts);
        // The remittance number is generated, so it is read back and used to build the expected
        // paths.
        const QString n = linhas(S("SELECT lancamento FROM remessas")).value(0);
        // Counts installments, not boletos: two from "a" and one from "b" make 3.
        QCOMPARE(linhas(S("SELECT total_boletos_gerados FROM remessas")), QStringList{S("3")});
        const QString rem = S("/122026/") + n + S(".rem");
        // One remittance gives a file for each bank under the same number. Bradesco's holds the 2
        // installments of "a", 100,00 + 50,00 = 150,00; Itau's holds the single one of 80,00.
        QCOMPARE(ProblemaArquivoRemessa(pasta->filePath(S("Remessa/Bradesco") + rem),
                                        {"237", '1', "", 2, Decimal::fromString(S("150.00"))}),
                 QString());
        QCOMPARE(ProblemaArquivoRemessa(pasta->filePath(S("Remessa/Itau") + rem),
                                        {"341", '1', "2", 1, Decimal::fromString(S("80.00"))}),
                 QString());
        QVERIFY(QFile::exists(pasta->filePath(S("Pdf/Itau/122026/") + n + S("_122026.pdf"))));
        // Both pending boletos now carry the new number, while the one sent earlier keeps 7.
        QCOMPARE(
            linhas(S("SELECT lancamento, numero_remessa FROM boletos WHERE remessa_gerada = 'S' ORDER BY 1")),
            (QStringList{QString::number(a) + u'|' + n, QString::number(b) + u'|' + n,
                         QString::number(enviado) + S("|7")}));
    }

    // Both questions before anything is written: No to the first, or to taking the sale out,
    // leaves the boleto and its receivables as they were; Yes to both excludes it with the note.
    void exclusao() {
        const auto parcelas = InsereReceberBoleto(c(), cliente, {S("100.00"), S("100.00")});
        const qint64 v = CriaBoletoRemessa(c(), bradesco, parcelas, S("09"));
        // Ties the boleto to sale 512, which is what brings up the second question.
        FazBoletoVenda(c(), v, 512, parcelas);
        QPointer<TFrmGerarBoletos> w = abre();
        const QString antes = linhas(S("SELECT * FROM boletos NATURAL JOIN receber")).join(u'\n');
        // In the first pass the Ok is only a filler: after a No the second question isn't
        // expected, so it is never used. The second pass answers Yes and then No.
        for (const auto& [primeira, segunda] :
             {std::pair{PromptAnswer::No, PromptAnswer::Ok}, {PromptAnswer::Yes, PromptAnswer::No}}) {
            ScriptedPrompts prompts;
            prompts.expect(S("Deseja excluir o boleto selecionado ?"), primeira);
            if (primeira == PromptAnswer::Yes)
                prompts.expect(S("Deseja retirar a venda de Nº 512, da remessa ?"), segunda);
            clica(*w, 0, "excluir");
            CONFERE(prompts);
            QCOMPARE(linhas(S("SELECT * FROM boletos NATURAL JOIN receber")).join(u'\n'), antes);
        }
        ScriptedPrompts prompts;
        prompts.expect(S("Deseja excluir o boleto selecionado ?"), PromptAnswer::Yes)
            .expect(S("Deseja retirar a venda de Nº 512, da remessa ?"), PromptAnswer::Yes);
        clica(*w, 0, "excluir");
        CONFERE(prompts);
        QCOMPARE(w->Boletos->rowCount(), 0);
        // The note takes the user from abre and the moment from the fixed clock; date and time are
        // joined with no space, as "19/12/202610:05:07".
        QCOMPARE(linhas(S("SELECT excluido, historico FROM boletos")),
                 QStringList{S("t|Excluido por :ADMIN Data: 19/12/202610:05:07")});
        // DISTINCT folds both receivables into one row, so a single "N|t" means that each was
        // released from the boleto.
        QCOMPARE(linhas(S("SELECT DISTINCT gerar_boleto, boleto_referencia IS NULL FROM receber")),
                 QStringList{S("N|t")});
        w->close();
    }

    // A boleto already sent prints all its installments, the received one too, and writes nothing.
    void imprimeEnviado() {
        const auto parcelas = InsereReceberBoleto(c(), cliente, {S("100.00"), S("200.00"), S("300.00")});
        const qint64 v = CriaBoletoRemessa(c(), bradesco, parcelas, S("09"));
        payables::MarcaBoletoEnviado(c(), v, 3);
        c().exec(S("UPDATE receber SET recebido = 'S' WHERE lancamento = :l"), {{S("l"), parcelas[0]}});
        // Taken after the test's own updates, so any difference found later comes from printing.
        const QString antes = linhas(S("SELECT * FROM boletos NATURAL JOIN receber")).join(u'\n');
        QPointer<TFrmGerarBoletos> w = abre();
        // A sent boleto isn't in the pending view, so the view must change before row 0 can be
        // clicked.
        QTest::mouseClick(w->gerados, Qt::LeftButton);
        QCOMPARE(w->Boletos->rowCount(), 1);
        const QString pdf = pasta->filePath(S("impresso.pdf"));
        SaidaPdf saida(pdf);
        // No prompt is scripted: printing a sent boleto is expected to ask nothing.
        ScriptedPrompts prompts;
        clica(*w, 0, "imprimir");
        CONFERE(prompts);
        const QString texto = pdfPages(pdf).join(u'\n');
        for (const char* parte : {"10/01/2027", "10/02/2027", "10/03/2027", "100,00", "200,00", "300,00"})
            QVERIFY2(texto.contains(S(parte)), parte);
        QCOMPARE(linhas(S("SELECT * FROM boletos NATURAL JOIN receber")).join(u'\n'), antes);
        // The progress bar must be back at zero once the print is done.
        QCOMPARE(w->processo->value(), 0);
        QCOMPARE(w->Boletos->rowCount(), 1);
        w->close();
    }

    // The recipient is cancelled first and the mail really sent afterwards, so a message wrongly
    // sent by the first try would show up as a second session on the server.
    void email() {
        // Started first because its port goes into the settings below.
        FakeSmtpServer srv;
        c().exec(S("delete from parametros_nota"));
        c().exec(
            S("insert into parametros_nota (estacao, loja, emitente_nomefantasia, email_host, email_port, "
              "email_user, email_pass, email_ssl) values (1, 1, 'MERCEARIA SÃO JOÃO', '127.0.0.1', :p, "
              "'loja@example.com', :s, 1)"),
            {{S("p"), srv.porta()}, {S("s"), ProtegeSegredo(S("s3gr3do"))}});
        IniFile ini(dados.filePath(S("Email.ini")));
        ini.setValue(S("Email"), S("permite_login_sem_criptografia"), S("S"));
        ini.save();
        // The window made by init predates these settings and Email.ini, so a new one is built
        // after them.
        menu = std::make_unique<TFrmMenu>(c(), TFrmMenu::Opcoes{dados.path(), {S("tulvar")}});
        menu->setAttribute(Qt::WA_DeleteOnClose, false);
        const qint64 v = CriaBoletoRemessa(
            c(), itau, InsereReceberBoleto(c(), cliente, {S("80.00"), S("90.00")}), S("109"));
        QPointer<TFrmGerarBoletos> w = abre();
        // Built from the trade name in parametros_nota; the same text is proposed as subject and
        // as message.
        const QString proposto = S("Boleto - MERCEARIA SÃO JOÃO");
        {
            // Cancelled at the recipient: nothing is sent.
            ScriptedPrompts prompts;
            prompts.expectInput(S("Enviar Email"), S("Email de destino"), S("ana@example.com"), std::nullopt);
            clica(*w, 0, "email");
            CONFERE(prompts);
        }
        ScriptedPrompts prompts;
        // The nullopt that cancelled the recipient above cancels the subject and the message here,
        // but these two only fall back to the proposed text and the mail still goes out.
        prompts
            .expectInput(S("Enviar Email"), S("Email de destino"), S("ana@example.com"),
                         S("financeiro@example.com"))
            .expectInput(S("Enviar Email"), S("Assunto do Email"), proposto, std::nullopt)
            .expectInput(S("Enviar Email"), S("Mensagem do Email"), proposto, std::nullopt)
            .expect(S("Email enviado com sucesso!"));
        clica(*w, 0, "email");
        // Delivery may outlast the click, so the test waits up to 20 seconds for the result before
        // checking the prompts.
        QVERIFY(QTest::qWaitFor([&] { return prompts.shown().size() >= 1; }, 20000));
        CONFERE(prompts);
        const auto s = srv.sessoes(1);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s[0].destinatarios, QStringList{S("financeiro@example.com")});
        // The accents force an encoded subject. Its 29 UTF-8 bytes become 40 base64 characters,
        // short enough for a single encoded word, so one search finds it whole.
        QVERIFY(CabecalhoRecebido(s[0].dados)
                    .contains(QByteArray("Subject: =?UTF-8?B?" + proposto.toUtf8().toBase64())));
        const auto partes = PartesRecebidas(s[0].dados);
        // The message text comes first and the PDF second, named after the boleto's number.
        QCOMPARE(partes.size(), 2);
        QVERIFY(CorpoParteRecebida(partes[0]).contains(proposto.toUtf8()));
        QVERIFY(partes[1].contains(QByteArray("Boleto_" + QByteArray::number(v) + ".pdf")));
        // pdfPages reads from a path, so the decoded attachment is saved first, and closed so that
        // all of it is on disk.
        QFile recebido(pasta->filePath(S("recebido.pdf")));
        QVERIFY(recebido.open(QIODevice::WriteOnly));
        recebido.write(CorpoParteRecebida(partes[1]));
        recebido.close();
        const QString texto = pdfPages(recebido.fileName()).join(u'\n');
        QVERIFY(texto.contains(S("80,00")) && texto.contains(S("90,00")));
        // Sending by e-mail doesn't count as a remittance: the boleto stays pending.
        QCOMPARE(linhas(S("SELECT DISTINCT remessa_gerada FROM boletos")), QStringList{S("N")});
        w->close();
    }

    void incluirBoletos() {
        // Both variables are captured by reference in the replaced action, so they are declared
        // before the screen and outlive it.
        std::function<void()> aoFechar;
        QObject* contexto = nullptr;
        QPointer<TFrmGerarBoletos> w = abre([&](TAmbienteGerarBoletos& a) {
            // Stands in for the boleto list: it opens nothing and keeps the callback, so the test
            // decides when the list "closes".
            a.abreListaBoletos = [&](QObject* ctx, std::function<void()> f) {
                contexto = ctx;
                aoFechar = std::move(f);
            };
        });
        QCOMPARE(w->Boletos->rowCount(), 0);
        w->cxGrid1->setFocus();
        TeclaNoFoco(Qt::Key_I, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return bool(aoFechar); }));
        // The screen passes itself as the context.
        QCOMPARE(contexto, static_cast<QObject*>(w.data()));
        // Added while the list counts as open; the row appears only once the callback reloads the
        // screen, which also enables "&Confirmar".
        CriaBoletoRemessa(c(), bradesco, InsereReceberBoleto(c(), cliente, {S("10.00")}), S("09"));
        aoFechar(); // the boleto list closing
        QCOMPARE(w->Boletos->rowCount(), 1);
        QVERIFY(w->Confirmar->isEnabled());
        w->close();
        // Waits until the window is destroyed, not just hidden: the last call must find no screen
        // and still return without touching it.
        QVERIFY(QTest::qWaitFor([&] { return w.isNull(); }));
        aoFechar(); // closed after this screen: nothing to reload
    }
};

QTEST_MAIN(TstFrmGerarBoletos)
#include "tst_frmgerarboletos.moc"
