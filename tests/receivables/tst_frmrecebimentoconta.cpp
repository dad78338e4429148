// The settlement screen offscreen, as the cashier works it: choosing the customer, opening the
// account, the marks written to the installments at once, the spreading of an amount, the search
// by document or protocol, the drawer and the keys.

#include "platform/core/Clock.h"
#include "platform/print/PrinterRegistry.h"
#include "platform/print/ReceiptPrinter.h"
#include "receivables/ModeloReceber.h"
#include "receivables/PainelBaixasRecebimento.h"
#include "receivables/PainelClienteRecebimento.h"
#include "receivables/uFrmRecebimentoConta.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

// Every date in the tests is counted from this fixed day, so days late and interest come out the
// same whenever the suite runs.
const QDate kHoje(2026, 12, 17);

// Reads the mark straight from the database, not from the screen, as type, partial amount and new
// due date joined by bars, for example "P|60.00|2027-01-15". A null type reads "-" and a blanked
// one reads " ", which tells a row never written from one whose mark was cleared.
QString marca(db::Connection& c, qint64 lancamento) {
    return c
        .exec(QStringLiteral(
                  "SELECT coalesce(tmp_tiporec, '-') || '|' || coalesce(tmp_parcial::text, '') || '|' || "
                  "coalesce(tmp_venc_parcial::text, '') FROM receber WHERE lancamento = :l"),
              {{QStringLiteral("l"), lancamento}})
        .text(0, 0);
}

} // namespace

// Drives the real window against a real database. The database and the temporary folder last for
// the whole run, while the tables are refilled and the clock set before each test and the window
// is destroyed after it, so no test depends on what another left. Most checks look at both sides,
// the text on the screen and the row in the table.
class TstFrmRecebimentoConta : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // Owned here and destroyed in cleanup; abre replaces it when a test needs a second window.
    std::unique_ptr<TFrmRecebimentoConta> w;
    QTemporaryDir pasta;
    // Keys of the three installments inserted by init, new for each test. The first two belong to
    // customer 1, the last to customer 2.
    qint64 l100 = 0, l80 = 0, lOutro = 0;
    db::Connection& c() { return tdb->conn(); }

    TPainelClienteRecebimento& cab() { return *w->Panel1; }
    TPainelBaixasRecebimento& baixas() { return *w->Painel3; }

    // Builds and shows the window, then waits until it is active, since focus checks and key
    // presses mean nothing before that. Settings a test changes in parametros_caixa have to be
    // written before this call, or the window has to be opened again.
    void abre(const TAmbienteRecebimento& ambiente = {}) {
        w = std::make_unique<TFrmRecebimentoConta>(c(), 1, ambiente);
        // The unique_ptr is the only owner, and tests still ask the window for its visibility
        // after it has closed, so closing must not delete it.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    // The customer's code typed and confirmed with Enter, as the cashier does.
    void digitaCliente(const QString& codigo) {
        // The field takes the focus first, and is cleared so that a second code replaces the first
        // instead of being appended to it.
        cab().codigo_cliente->setFocus();
        cab().codigo_cliente->clear();
        QTest::keyClicks(cab().codigo_cliente, codigo);
        QTest::keyClick(cab().codigo_cliente, Qt::Key_Return);
    }
    // Goes through the button like the cashier, so the refusals for a missing customer or one
    // without debt apply here as well. Callers that expect a message set it up before calling.
    void abreConta(const QString& codigo) {
        digitaCliente(codigo);
        cab().abrir_conta->click();
    }
    // Makes the row current, since the settlement buttons are pressed without naming a row. Row 0
    // is the overdue 100,00 and row 1 the 80,00 not yet due.
    void linha(int l) { w->GridReceber->setCurrentIndex(w->Receber->index(l, 0)); }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // The port writes to a file in the temporary folder, so the bytes sent to the printer can
        // be read back. The code has to match the "porta" setting inserted by init.
        print::PrinterRegistry::instance().addPrinter(
            // the receipt printer's port is named by the font code the settings keep
            {QStringLiteral("02"), print::SinkKind::File, pasta.filePath(QStringLiteral("com1.prn"))});
    }
    void init() {
        // The clock is fixed before any window exists, because the lateness and the interest shown
        // depend on the current day.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
        limpaTabelasClientes(c());
        // The three customers cover the three ways a name is shown: a natural person by name, a
        // company by its trade name, and a company without a trade name by its registered name.
        insereCliente(c(), 1, QStringLiteral("MARIA SOUZA"),
                      {{QStringLiteral("pessoa"), QStringLiteral("F")}});
        insereCliente(c(), 2, QStringLiteral("Comercial Lima Ltda"),
                      {{QStringLiteral("pessoa"), QStringLiteral("J")},
                       {QStringLiteral("fantasia"), QStringLiteral("Lima")}});
        insereCliente(c(), 3, QStringLiteral("Padaria Sol Ltda"),
                      {{QStringLiteral("pessoa"), QStringLiteral("J")}});
        // With 3% a month and ten days of grace, eleven days late is just past the grace and
        // interest runs over all eleven days: 100,00 x 3% / 30 x 11 = 1,10. The late fee is zero
        // with a grace of 999 days, so it adds nothing to the totals.
        insereParametrosCaixa(c(), 1,
                              {{QStringLiteral("juros_mensal"), dec("3")},
                               {QStringLiteral("dias_carencia"), 10},
                               {QStringLiteral("juros_multa"), dec("0")},
                               {QStringLiteral("dias_carencia_multa"), 999},
                               {QStringLiteral("arredondar_ultima_casa"), QStringLiteral("N")},
                               {QStringLiteral("impressora"), QStringLiteral("02 - Bematech MP20MI")},
                               {QStringLiteral("porta"), QStringLiteral("02")}});
        // 100,00 eleven days late (101,10 today) and 80,00 not yet due; a mark left behind
        l100 = insereParcela(c(), 1, dec("100.00"), kHoje.addDays(-11),
                             {{QStringLiteral("documento"), 500},
                              {QStringLiteral("documento_vendas"), 500},
                              {QStringLiteral("abc"), QStringLiteral("1/2")},
                              {QStringLiteral("numero_protocolo"), qint64(7001)},
                              {QStringLiteral("tmp_tiporec"), QStringLiteral("T")}});
        l80 = insereParcela(c(), 1, dec("80.00"), kHoje.addDays(19),
                            {{QStringLiteral("documento"), 501},
                             {QStringLiteral("documento_vendas"), 501},
                             {QStringLiteral("abc"), QStringLiteral("2/2")},
                             {QStringLiteral("numero_protocolo"), qint64(7002)}});
        // Belongs to customer 2, so it has to stay out of customer 1's account and totals. It is
        // inserted without a mark, which lets a test prove that opening another account leaves it
        // alone.
        lOutro = insereParcela(c(), 2, dec("40.00"), kHoje, {{QStringLiteral("documento"), 900}});
        // The port's file outlives the test that wrote it; removing it lets the fiscal-printer
        // test take its absence as proof that nothing was printed.
        QFile::remove(pasta.filePath(QStringLiteral("com1.prn")));
        // A port result scripted by one test must not reach the next.
        print::clearReceiptPrinterScript();
    }
    void cleanup() {
        // The window goes while the clock is still fixed, so nothing it does on the way out sees
        // the real date.
        w.reset();
        Clock::release();
    }

    // The customer's name by the kind of person; an unknown code is refused.
    void escolhaDoCliente() {
        // Without the salesperson setting the header is 65 high and the salesperson field is
        // hidden. The larger header is checked in the search test.
        abre();
        QCOMPARE(w->windowTitle(), QStringLiteral("Recebimento De Conta"));
        QVERIFY(w->Painel2->isHidden());
        QVERIFY(w->Painel3->isHidden());
        QCOMPARE(cab().height(), 65);
        QVERIFY(!cab().codigo_vendedor->isVisible());
        QCOMPARE(cab().codigo_cliente->toolTip(), QStringLiteral("[F6] - Pesquisar Código"));
        QCOMPARE(w->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        digitaCliente(QStringLiteral("1"));
        QCOMPARE(cab().nome_cliente->text(), QStringLiteral("MARIA SOUZA"));
        digitaCliente(QStringLiteral("2"));
        QCOMPARE(cab().nome_cliente->text(), QStringLiteral("LIMA"));
        digitaCliente(QStringLiteral("3"));
        QCOMPARE(cab().nome_cliente->text(), QStringLiteral("PADARIA SOL LTDA"));
        // The expected message is set before the key press, because it comes up while the key is
        // being handled.
        ScriptedPrompts prompts;
        prompts.expect(S("Código Não Encontrado !"));
        digitaCliente(QStringLiteral("99"));
        CONFERE(prompts);
        // A refused code leaves no trace: the name of customer 3 is wiped along with the code, and
        // the focus returns so that another can be typed.
        QCOMPARE(cab().codigo_cliente->text(), QString());
        QCOMPARE(cab().nome_cliente->text(), QString());
        QVERIFY(cab().codigo_cliente->hasFocus());
    }

    void abrirConta() {
        abre();
        {
            // The script has its own block, so the expectation is settled before the account is
            // opened for good.
            ScriptedPrompts prompts;
            prompts.expect(S("Código Do Cliente Não Foi Informado !"));
            cab().abrir_conta->click();
            CONFERE(prompts);
        }
        abreConta(QStringLiteral("1"));
        QVERIFY(w->ContaAberta());
        // Once the account is open the customer is locked, so the installments on the grid always
        // belong to the code in the header.
        QVERIFY(!cab().codigo_cliente->isEnabled());
        QVERIFY(!cab().abrir_conta->isEnabled());
        QVERIFY(w->Painel2->isVisible());
        QVERIFY(w->Painel3->isVisible());
        QVERIFY(w->GridReceber->hasFocus());
        QVERIFY(baixas().fechar_conta->isEnabled());
        QCOMPARE(w->Receber->rowCount(), 2);
        // Read through the model the grid really uses, so the formatted text is checked as the
        // cashier sees it.
        const QAbstractItemModel* m = w->GridReceber->model();
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Vencimento"));
        QCOMPARE(m->headerData(11, Qt::Horizontal).toString(), S("Nº Lanc."));
        // Column 4 is the value, 6 the days late and 7 the value with interest. Columns 5 and 8
        // run totals down the rows: 100,00 + 80,00 = 180,00 without interest and 101,10 + 80,00 =
        // 181,10 with it.
        QCOMPARE(m->index(0, 4).data().toString(), QStringLiteral("100,00"));
        QCOMPARE(m->index(0, 6).data().toString(), QStringLiteral("11"));
        QCOMPARE(m->index(0, 7).data().toString(), QStringLiteral("101,10"));
        QCOMPARE(m->index(1, 5).data().toString(), QStringLiteral("180,00"));
        QCOMPARE(m->index(1, 8).data().toString(), QStringLiteral("181,10"));
        QCOMPARE(baixas().total_receber->text(), QStringLiteral("181,10"));
        QCOMPARE(baixas().total_recebido->text(), QStringLiteral("0,00"));
        // the mark an earlier session left is gone from the row itself
        QCOMPARE(marca(c(), l100), QStringLiteral(" |0.00|"));
        QCOMPARE(marca(c(), lOutro).left(1), QStringLiteral("-")); // another customer's: never written
    }

    // Customer 3 has no installment at all, so the account is refused after the code itself was
    // accepted. The header stays unlocked and takes the focus back.
    void clienteSemDebito() {
        abre();
        ScriptedPrompts prompts;
        prompts.expect(S("Cliente Não Possui Débito !"));
        abreConta(QStringLiteral("3"));
        CONFERE(prompts);
        QVERIFY(!w->ContaAberta());
        QVERIFY(cab().codigo_cliente->isEnabled());
        QVERIFY(w->Painel2->isHidden());
        QVERIFY(cab().codigo_cliente->hasFocus());
    }

    // Each mark reaches the installment at once and the totals follow.
    void marcas() {
        abre();
        abreConta(QStringLiteral("1"));
        // The row is chosen explicitly, because what follows is checked on the 100,00 installment
        // only.
        linha(0);
        baixas().baixar_total->click();
        QCOMPARE(marca(c(), l100).left(1), QStringLiteral("T"));
        // The two totals share 181,10: marking the first row moves its 101,10 with interest from
        // what is owed to what is received and leaves 80,00.
        QCOMPARE(baixas().total_receber->text(), QStringLiteral("80,00"));
        QCOMPARE(baixas().total_recebido->text(), QStringLiteral("101,10"));
        // a double click takes it off, another puts it back
        Q_EMIT w->GridReceber->doubleClicked(w->Receber->index(0, 1));
        QCOMPARE(marca(c(), l100).left(1), QStringLiteral(" "));
        QCOMPARE(baixas().total_recebido->text(), QStringLiteral("0,00"));
        // The handler is called directly here, with no index, to show that it works on the current
        // row; the earlier double click came through the grid's signal.
        w->GridReceberDBTableView1CellDblClick();
        QCOMPARE(marca(c(), l100).left(1), QStringLiteral("T"));
        baixas().estornar_baixa->click();
        QCOMPARE(marca(c(), l100), QStringLiteral(" |0.00|"));

        // a partial amount equal to the value is refused
        {
            ScriptedPrompts prompts;
            prompts.expect(S("Valor Parcial Inválido !"));
            // 101,10 is the value with interest, not the 100,00 on the installment, so the limit
            // of a partial amount includes today's interest. A settlement of the whole amount has
            // to be marked in full.
            baixas().valor_parcial->setText(QStringLiteral("101,10"));
            baixas().baixar_parcial->click();
            CONFERE(prompts);
            QVERIFY(baixas().valor_parcial->hasFocus());
            QCOMPARE(marca(c(), l100).left(1), QStringLiteral(" "));
        }
        baixas().valor_parcial->setText(QStringLiteral("60,00"));
        baixas().novo_vencimento->setText(QStringLiteral("15/01/2027"));
        baixas().baixar_parcial->click();
        QCOMPARE(marca(c(), l100), QStringLiteral("P|60.00|2027-01-15"));
        // The partial mark also stores the value before interest, 100.00, next to the 60.00 paid.
        QCOMPARE(c().exec(QStringLiteral("SELECT valor_s_juro::text FROM receber WHERE lancamento = :l"),
                          {{QStringLiteral("l"), l100}})
                     .text(0, 0),
                 QStringLiteral("100.00"));
        // Both fields are emptied after a partial settlement, so the amount and the date cannot be
        // applied by accident to the next row.
        QCOMPARE(baixas().valor_parcial->text(), QStringLiteral("0"));
        QCOMPARE(baixas().novo_vencimento->text(), QString());
        QCOMPARE(*w->LinhaAtual(), 1); // on to the next row
        // Only the 60,00 leaves the balance: 41,10 remains of the first installment, which with
        // the untouched 80,00 makes 121,10.
        QCOMPARE(baixas().total_receber->text(), QStringLiteral("121,10"));
        QCOMPARE(baixas().total_recebido->text(), QStringLiteral("60,00"));
        // on the last row it stays there
        baixas().valor_parcial->setText(QStringLiteral("10"));
        baixas().baixar_parcial->click();
        QCOMPARE(*w->LinhaAtual(), 1);
        // a double click on the partial row keeps its new due date
        linha(0);
        w->GridReceberDBTableView1CellDblClick();
        QCOMPARE(marca(c(), l100), QStringLiteral(" |0.00|2027-01-15"));
    }

    // Spreads one amount over the installments in grid order, filling each before going on to the
    // next. An empty amount and one above the whole balance are refused before anything is
    // written.
    void baixarValor() {
        abre();
        abreConta(QStringLiteral("1"));
        ScriptedPrompts prompts;
        prompts.expect(S("Valor Baixar Não Informado !"));
        baixas().baixar_valor->click();
        prompts.expect(S("Valor Baixar Inválido !"));
        // One cent above the 181,10 owed, the smallest amount that must be refused.
        baixas().valor_baixar->setText(QStringLiteral("181,11"));
        baixas().baixar_valor->click();
        CONFERE(prompts);
        QVERIFY(baixas().valor_baixar->hasFocus());
        QCOMPARE(marca(c(), l100).left(1), QStringLiteral(" "));

        // 150,00 settles the first row in full for 101,10, and the remaining 48,90 becomes a
        // partial mark on the second. What is still owed is 80,00 - 48,90 = 31,10.
        baixas().valor_baixar->setText(QStringLiteral("150,00"));
        baixas().baixar_valor->click();
        QCOMPARE(marca(c(), l100), QStringLiteral("T|0.00|"));
        QCOMPARE(marca(c(), l80), QStringLiteral("P|48.90|"));
        QCOMPARE(baixas().total_receber->text(), QStringLiteral("31,10"));
        QCOMPARE(baixas().total_recebido->text(), QStringLiteral("150,00"));
        QCOMPARE(baixas().valor_baixar->text(), QString());
        // Column 9 shows the mark, so the grid has to follow the database without the account
        // being opened again.
        QCOMPARE(w->GridReceber->model()->index(0, 9).data().toString(), QStringLiteral("T"));
        QCOMPARE(w->GridReceber->model()->index(1, 9).data().toString(), QStringLiteral("P"));
    }

    // Both fields are checked on leaving them, not on each key, so the test moves the focus to
    // trigger the check.
    void alterarVencimento() {
        abre();
        abreConta(QStringLiteral("1"));
        ScriptedPrompts prompts;
        prompts.expect(S("Data Inválida !"));
        baixas().novo_vencimento->setFocus();
        // A well-formed date that does not exist: the calendar is checked, not just the pattern.
        // The field is emptied afterwards, so no wrong date can reach a mark.
        QTest::keyClicks(baixas().novo_vencimento, QStringLiteral("31/02/2027"));
        baixas().valor_parcial->setFocus();
        CONFERE(prompts);
        QCOMPARE(baixas().novo_vencimento->text(), QString());
        // an emptied partial amount becomes 0
        baixas().valor_parcial->setFocus();
        baixas().valor_parcial->clear();
        w->GridReceber->setFocus();
        QCOMPARE(baixas().valor_parcial->text(), QStringLiteral("0"));
    }

    // With the salesperson asked, the header has two rows and the search opens an account by a
    // document or a sale's protocol, brought up to date and positioned on its row.
    void pesquisaPorDocumentoOuProtocolo() {
        // Changed before the window opens, because the header's layout is checked right after
        // opening.
        c().exec(QStringLiteral("UPDATE parametros_caixa SET selecionar_vendedor = 'S'"));
        insereVendedor(c(), 4, QStringLiteral("ANA VENDAS"));
        abre();
        QCOMPARE(cab().height(), 121);
        QVERIFY(cab().codigo_vendedor->isVisible());
        QVERIFY(cab().valor_pesquisa->isVisible());
        QCOMPARE(cab().campo_pesquisa->currentText(), QStringLiteral("NENHUM"));
        cab().codigo_vendedor->setFocus();
        QTest::keyClicks(cab().codigo_vendedor, QStringLiteral("4"));
        QTest::keyClick(cab().codigo_vendedor, Qt::Key_Return);
        QCOMPARE(cab().nome_vendedor->text(), QStringLiteral("ANA VENDAS"));

        ScriptedPrompts prompts;
        // Repeats one search as the cashier makes it: the field chosen, the value put in and Enter
        // pressed. The value goes in with setText, so it replaces whatever the last search left
        // there.
        const auto pesquisa = [&](const QString& campo, const QString& valor) {
            cab().campo_pesquisa->setCurrentText(campo);
            cab().valor_pesquisa->setFocus();
            cab().valor_pesquisa->setText(valor);
            QTest::keyClick(cab().valor_pesquisa, Qt::Key_Return);
        };
        // An unknown document, an unknown protocol and a value that is not a number each have
        // their own message, and none of them opens an account.
        prompts.expect(S("Documento não encontrado ou já foi recebido!"));
        pesquisa(QStringLiteral("DOCUMENTO"), QStringLiteral("777"));
        prompts.expect(S("Nº Protocolo não encontrado ou já foi recebido!"));
        pesquisa(QStringLiteral("NUMERO PROTOCOLO"), QStringLiteral("7777"));
        prompts.expect(S("'50a' não é um número válido !"));
        pesquisa(QStringLiteral("DOCUMENTO"), QStringLiteral("50a"));
        CONFERE(prompts);
        QVERIFY(!w->ContaAberta());
        // The rejected text stays in the field, so the cashier can correct it instead of typing it
        // again.
        QCOMPARE(cab().valor_pesquisa->text(), QStringLiteral("50a"));

        // Protocol 7002 belongs to the 80,00 installment, so the search has to find the customer
        // from it, fill and lock the header, and land on the second row.
        pesquisa(QStringLiteral("NUMERO PROTOCOLO"), QStringLiteral("7002"));
        QVERIFY(w->ContaAberta());
        QCOMPARE(cab().codigo_cliente->text(), QStringLiteral("1"));
        QCOMPARE(cab().nome_cliente->text(), QStringLiteral("MARIA SOUZA"));
        QVERIFY(!cab().codigo_cliente->isEnabled());
        QCOMPARE(w->Receber->parcelas().at(*w->LinhaAtual()).lancamento, l80);
        // brought up to date, the old mark cleared
        QCOMPARE(marca(c(), l100).left(1), QStringLiteral(" "));
        QCOMPARE(baixas().total_receber->text(), QStringLiteral("181,10"));

        // With the account already open the search only moves to the other row: document 500 is
        // the 100,00 installment of the same customer.
        pesquisa(QStringLiteral("DOCUMENTO"), QStringLiteral("500"));
        QCOMPARE(w->Receber->parcelas().at(*w->LinhaAtual()).lancamento, l100);
        {
            ScriptedPrompts vazio;
            vazio.expect(S("Nenhuma valor para pesquisar!"));
            pesquisa(QStringLiteral("DOCUMENTO"), QString());
            CONFERE(vazio);
        }
    }

    // The drawer of a code "02" printer: ESC v 140 on its port; the station's warning after it.
    void gaveta() {
        abre();
        ScriptedPrompts prompts;
        cab().abrir_gaveta->click();
        CONFERE(prompts);
        QFile f(pasta.filePath(QStringLiteral("com1.prn")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The last byte is 140 in decimal. Only the end of the file is compared, since other bytes
        // may come before the command.
        QVERIFY(f.readAll().endsWith(QByteArray("\x1Bv\x8C", 3)));
        f.close();
        // a port that will not open says so
        prompts.expect(S("Problemas Ao Abrir A Porta De Comunicação !"));
        // A result of 0 stands for a port that did not open, so the failure can be tested without
        // a real device.
        print::scriptReceiptPrinterResult(print::ReceiptCall::IniciaPorta, 0);
        cab().abrir_gaveta->click();
        CONFERE(prompts);
        // the station that asks to be told
        c().exec(QStringLiteral("UPDATE parametros_caixa SET gaveta = 'S'"));
        // A new window is opened so that the changed setting takes effect.
        abre();
        prompts.expect(QStringLiteral("Gaveta Aberta !"));
        cab().abrir_gaveta->click();
        CONFERE(prompts);
    }

    // In fiscal-printer mode the main window's drawer command runs instead.
    void gavetaDaImpressoraFiscal() {
        int comandos = 0;
        TAmbienteRecebimento a;
        a.ecf = [] { return true; };
        a.abreGavetaFiscal = [&] { ++comandos; };
        abre(a);
        cab().abrir_gaveta->click();
        QCOMPARE(comandos, 1);
        QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("com1.prn"))));
    }

    void teclas() {
        abre();
        // Enter moves on (swallowed: no lookup opens)
        cab().codigo_cliente->setFocus();
        QTest::keyClicks(cab().codigo_cliente, QStringLiteral("1"));
        QTest::keyClick(cab().codigo_cliente, Qt::Key_Return);
        QVERIFY(!cab().codigo_cliente->hasFocus());
        // a letter in the code opens the customer lookup with the code cleared
        QString titulo;
        // The lookup is modal and holds the key press below until it closes, so the step that
        // closes it is queued beforehand and runs inside the lookup's own event loop. The title is
        // kept because the window is gone by the time it is checked.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                titulo = m->windowTitle();
                m->close();
            }
        });
        cab().codigo_cliente->setFocus();
        QTest::keyClick(cab().codigo_cliente, Qt::Key_M);
        QVERIFY2(titulo.contains(QStringLiteral("Clientes")), qPrintable(titulo));
        QCOMPARE(cab().codigo_cliente->text(), QString());
        // The closed lookup had taken the activation; the key presses and focus checks that follow
        // need it back.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        // Alt with a button's letter presses it (over the main window's menu letters)
        digitaCliente(QStringLiteral("1"));
        // Sent to the name field rather than the button, to show that the shortcut works from
        // elsewhere in the window.
        QTest::keyClick(cab().nome_cliente, Qt::Key_C, Qt::AltModifier);
        QVERIFY(w->ContaAberta());
        // P on an unmarked row goes to the partial amount; not on a row marked in full
        linha(0);
        w->GridReceber->setFocus();
        QTest::keyClick(w->GridReceber, Qt::Key_P);
        QVERIFY(baixas().valor_parcial->hasFocus());
        // Row 0 is still current, so this marks it in full and P then has no partial amount to ask
        // for; the focus stays on the grid.
        baixas().baixar_total->click();
        w->GridReceber->setFocus();
        QTest::keyClick(w->GridReceber, Qt::Key_P);
        QVERIFY(w->GridReceber->hasFocus());
        // Esc with an account open closes the account: the payment asked, the screen stays
        QString pagamento;
        // Queued first for the same reason as the lookup: the payment dialog is modal and Esc does
        // not return until it is cancelled. If no dialog opens, the name stays empty and the
        // comparison below fails.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                pagamento = m->objectName();
                m->findChild<QPushButton*>(QStringLiteral("cancelar"))->click();
            }
        });
        QTest::keyClick(w->GridReceber, Qt::Key_Escape);
        QCOMPARE(pagamento, QStringLiteral("FrmRecebimentoConta2"));
        QVERIFY(w->isVisible());
        // Cancelling the payment still closes the account, so the header is ready for the next
        // customer.
        QVERIFY(!w->ContaAberta());
    }

    // The other half of the Esc rule: with no account open there is nothing to settle, so the
    // window itself closes.
    void escFechaSemConta() {
        abre();
        QTest::keyClick(cab().codigo_cliente, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    // F6 with the quick search: the simple search by name; the confirmed row fills the code.
    void pesquisaRapidaPorF6() {
        c().exec(QStringLiteral("UPDATE parametros_caixa SET pesquisa_rapida_recebimento = true"));
        abre();
        QTimer::singleShot(0, [&] {
            // The guarded pointer turns null if confirming destroys the search, so the checks
            // after the click never touch a deleted dialog. Rejecting one that is still visible
            // keeps the test from hanging in its modal loop.
            QPointer<TFrmPesquisaSimples> j = FrmPesquisaSimples;
            if (!j)
                return;
            QTest::keyClicks(j->ChavePesquisa, QStringLiteral("maria"));
            j->confirmarClick();
            if (j && j->isVisible())
                j->reject();
        });
        cab().codigo_cliente->setFocus();
        QTest::keyClick(cab().codigo_cliente, Qt::Key_F6);
        QCOMPARE(cab().codigo_cliente->text(), QStringLiteral("1"));
        QCOMPARE(cab().nome_cliente->text(), QStringLiteral("MARIA SOUZA"));
        // The focus ends on the button that opens the account, so the cashier can go on from the
        // keyboard.
        QCOMPARE(w->focusWidget(), cab().abrir_conta);
    }
};

// Creates the application and runs the private slots; the generated include after it is needed
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TstFrmRecebimentoConta)
#include "tst_frmrecebimentoconta.moc"
