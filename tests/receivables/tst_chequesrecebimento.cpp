// The cheque entries of a settlement offscreen: the one post-dated cheque with its checks, and
// the holder entry of a cheque installment with the first installment's and the customer's data,
// the document check by its digits, the registration mark and the cancel question.

#include "platform/core/Clock.h"
#include "pos/ChequesVenda.h"
#include "pos/ControlesPagamento.h"
#include "receivables/PagamentoRecebimento.h"
#include "receivables/uFrmRecebimentoConta3.h"
#include "receivables/uFrmRecebimentoConta5.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

// Name handed to the form by entrada(), recreated empty by init() and counted by linhasTemp(). It
// is joined into the SQL text because a table name cannot be bound as a parameter.
const QString kTabela = QStringLiteral("reccontacqtemp7");
// The two last digits are right by the modulo 11 rule: the first weighted sum is 295, remainder 9,
// digit 2; the second is 347, remainder 6, digit 5. Changing any digit here can turn the accepted
// cases into refusals.
const QString kCpfValido = QStringLiteral("529.982.247-25");
// Its check digits also hold: the sums 102 and 120 leave remainders 3 and 10, which give 8 and 1.
const QString kCnpjValido = QStringLiteral("11.222.333/0001-81");

// The window has to be active, not just visible, because the tests compare
// QApplication::focusWidget(). QVERIFY leaves the function with a bare return, so this helper must
// stay void.
template <typename W> void Mostra(W* w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

// One database serves the whole class, so the slots stay independent only through init(), which
// empties the tables and refills pks before each slot and each data row.
class TstChequesRecebimento : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QList<qint64> pks;

    // Returns an active form already holding 100,00 and 17/01/2027, a month after the fixed clock.
    // preenche() supplies the rest. RepeteCheque is set before the form is shown, and the form
    // dies with the caller's pointer.
    std::unique_ptr<TFrmRecebimentoConta3> entrada(bool repete = false) {
        auto e = std::make_unique<TFrmRecebimentoConta3>(c(), kTabela);
        e->RepeteCheque = repete;
        e->valor->Mostra(D("100.00"));
        e->DefineDataPre(QDate(2027, 1, 17));
        Mostra(e.get());
        return e;
    }
    // Fills neither agencia nor cheque, so that umChequeSo can see empty fields reach the table as
    // NULL. Value and date are left alone too: a second entry on the same form must set them
    // itself.
    static void preenche(TFrmRecebimentoConta3& e) {
        e.titular->setText(QStringLiteral("jose lima"));
        e.cpf_cnpj->setText(kCpfValido);
        e.banco->setText(QStringLiteral("341"));
        e.conta->setText(QStringLiteral("1234567890"));
    }
    // An unreadable count becomes -1, which can match neither the 0 nor the 1 that the tests
    // expect.
    int linhasTemp() {
        return int(c().exec(QStringLiteral("SELECT count(*) FROM ") + kTabela).integer(0, 0).value_or(-1));
    }

    // Opens the holder entry for the installment at index linha of pks, counted from 0. The window
    // deletes itself when closed, and the QPointer then turns null, which is how the tests notice
    // the end. A test that leaves it open has to delete it by hand.
    QPointer<TFrmRecebimentoConta5> titular(int linha, qint64 cliente = 1) {
        QPointer<TFrmRecebimentoConta5> t = new TFrmRecebimentoConta5(c(), 1, pks.at(linha), cliente);
        t->setAttribute(Qt::WA_DeleteOnClose);
        Mostra(t.data());
        return t;
    }
    // Reads one column of the installment straight from the table. The cast to text lets marks,
    // numbers and dates be compared alike, a date as 2027-03-17; a NULL compares equal to
    // QString(). The column name is spliced in, so pass literals only.
    QString coluna(int linha, const char* nome) {
        return c()
            .exec(QStringLiteral("SELECT ") + QLatin1String(nome) +
                      QStringLiteral("::text FROM tmpcaimov5_1 WHERE pk = :p"),
                  {{QStringLiteral("p"), pks.at(linha)}})
            .text(0, 0);
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        // The forms' idea of today is pinned to 17/12/2026, which keeps the 2027 due dates in the
        // future whenever the test runs.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        limpaTabelasClientes(c());
        // The person carries a CNPJ as well as a CPF, so taking the wrong one shows up in the
        // comparison. Customer 2 has the same pair with pessoa "J" and must give the other number.
        insereCliente(c(), 1, QStringLiteral("Maria Souza"),
                      {{QStringLiteral("pessoa"), QStringLiteral("F")},
                       {QStringLiteral("cpf"), kCpfValido},
                       {QStringLiteral("cnpj"), kCnpjValido},
                       {QStringLiteral("telefone"), QStringLiteral("(11)3333-4444")},
                       {QStringLiteral("celular"), QStringLiteral("(11)98888-7777")}});
        insereCliente(c(), 2, QStringLiteral("Padaria Sol Ltda"),
                      {{QStringLiteral("pessoa"), QStringLiteral("J")},
                       {QStringLiteral("cpf"), kCpfValido},
                       {QStringLiteral("cnpj"), kCnpjValido}});
        // A temporary table lives as long as the connection, which all slots share; without the
        // drop the second CREATE would fail.
        c().exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTabela);
        // The condition is false for every row, so the copy gets the column names and types of
        // cheques_pre and no data.
        c().exec(QStringLiteral("CREATE LOCAL TEMP TABLE ") + kTabela +
                 QStringLiteral(" AS (SELECT * FROM cheques_pre WHERE 1 = -1)"));
        c().exec(QStringLiteral("DELETE FROM tmpcaimov5_1"));
        pks.clear();
        // Three installments due on the 17th of January, February and March 2027. The last one
        // takes the odd cent: 33,33 + 33,33 + 33,34 = 100,00. Their keys go into pks in that
        // order, so index 2 is the March one.
        for (int i = 0; i < 3; ++i)
            pks << c().exec(QStringLiteral("INSERT INTO tmpcaimov5_1 (vencimento, valor) VALUES (:v, :x) "
                                           "RETURNING pk"),
                            {{QStringLiteral("v"), QDate(2027, 1 + i, 17)},
                             {QStringLiteral("x"), V(i == 2 ? "33.34" : "33.33")}})
                       .integer(0, 0)
                       .value_or(0);
    }
    // Qt Test runs this after a failed slot too, so the fixed time does not leak into what
    // follows.
    void cleanup() { Clock::release(); }

    // ---- the post-dated cheque -----------------------------------------------------------------

    void umChequeSo() {
        auto e = entrada();
        QCOMPARE(e->windowTitle(), QStringLiteral("Recebimento De Conta"));
        preenche(*e);
        // The key goes to the form and not to a field, and has to include the cheque just as the
        // incluir button does.
        QTest::keyClick(e.get(), Qt::Key_F2);
        QCOMPARE(linhasTemp(), 1);
        const db::Result r = c().exec(
            QStringLiteral("SELECT lancamento, titular, cpf_cnpj, banco, agencia, conta, cheque, valor, "
                           "data_pre FROM ") +
            kTabela);
        QCOMPARE(r.integer(0, 0), std::optional<qint64>(1));
        // Typed as "jose lima": the upper case is applied on the way to the table.
        QCOMPARE(r.text(0, 1), QStringLiteral("JOSE LIMA"));
        QCOMPARE(r.text(0, 2), kCpfValido);
        QCOMPARE(r.integer(0, 3), std::optional<qint64>(341));
        // A field left blank is stored as NULL, not as zero or an empty text. The cheque number
        // below follows the same rule.
        QVERIFY(r.isNull(0, 4));
        QCOMPARE(r.integer(0, 5), std::optional<qint64>(1234567890));
        QVERIFY(r.isNull(0, 6));
        QCOMPARE(r.text(0, 7), QStringLiteral("100.00"));
        QCOMPARE(r.date(0, 8), std::optional<QDate>(QDate(2027, 1, 17)));
        // the fields are cleared for the next one
        QCOMPARE(e->titular->text(), QString());
        QCOMPARE(e->valor->text(), QStringLiteral("0,00"));
        QCOMPARE(e->Cheques->Linhas(), 1);
        // The second entry is complete and valid, value and date included, so the limit of one
        // cheque is the only reason left to refuse it.
        preenche(*e);
        e->valor->setText(QStringLiteral("10,00"));
        e->data_pre->setText(QStringLiteral("17/02/2027"));
        {
            ScriptedPrompts p;
            p.expect(QStringLiteral("Apenas 1 cheque pode ser incluido !"));
            e->incluir->click();
            CONFERE(p);
        }
        QCOMPARE(linhasTemp(), 1);
        // F3 removes the selected row, hence the selection first.
        e->Cheques->Grade->selectRow(0);
        QTest::keyClick(e.get(), Qt::Key_F3);
        QCOMPARE(linhasTemp(), 0);
        // Nothing is typed again here: the refused entry was left in the fields, and once the
        // first cheque is gone the same click includes it.
        e->incluir->click();
        QCOMPARE(linhasTemp(), 1);
        // 10,00 and not 110,00: the removed cheque no longer counts in the sum.
        QCOMPARE(e->SomaCheques(), D("10.00"));
    }

    // Each row spoils one field of an otherwise valid entry: the editor's object name, the text
    // put in it, and the message that must follow.
    void validacoesDoCheque_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no holder") << "titular"
                                   << "   " << S("Nome Do Titular Não Foi Informado !");
        // The excess decimal gets its own message. Rounding it to 0,00 would end in the "Valor
        // Inválido !" of the next row instead.
        QTest::newRow("0,004 has a third decimal")
            << "valor"
            << "0,004" << S("Valor inválido: \"0,004\". Use no máximo 2 casas decimais.");
        QTest::newRow("no value") << "valor"
                                  << "" << S("Valor Inválido !");
        QTest::newRow("no date") << "data_pre"
                                 << "" << S("Data Pré Não Foi Informada !");
        // A date without its year counts as no date and gives the same message as the empty field.
        QTest::newRow("half a date") << "data_pre"
                                     << "17/01" << S("Data Pré Não Foi Informada !");
    }
    void validacoesDoCheque() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        auto e = entrada();
        preenche(*e);
        // The lookup goes by object name, so renaming an editor makes it return null; the check
        // below stops the test before that pointer is used.
        auto* editor = e->findChild<QLineEdit*>(campo);
        QVERIFY(editor);
        editor->setText(texto);
        ScriptedPrompts p;
        p.expect(mensagem);
        e->incluir->click();
        CONFERE(p);
        QCOMPARE(linhasTemp(), 0);
        // The focus must land on the refused field, ready for correction.
        QCOMPARE(QApplication::focusWidget(), editor);
    }

    // F2 from inside an amount still being typed settles it first: refused, the value back,
    // nothing included.
    void f2ComValorInvalido() {
        auto e = entrada();
        preenche(*e);
        e->valor->setFocus();
        // With the text selected, the typing replaces 100,00 instead of adding to it.
        e->valor->selectAll();
        QTest::keyClicks(e->valor, QStringLiteral("25,5x"));
        ScriptedPrompts p;
        p.expect(QStringLiteral("Valor inválido: \"25,5x\". Digite somente algarismos, com \".\" entre os "
                                "milhares e \",\" antes dos centavos (1.234,56)."));
        // The key goes to the editor that has the focus, as from a real keyboard, while the amount
        // is still unsettled.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        CONFERE(p);
        QCOMPARE(linhasTemp(), 0);
        QCOMPARE(e->valor->text(), QStringLiteral("100,00"));
        QCOMPARE(QApplication::focusWidget(), e->valor);
    }

    // With RepeteCheque on, the holder survives the inclusion; umChequeSo shows the opposite,
    // where it is cleared.
    void repeteOTitular() {
        auto e = entrada(true);
        preenche(*e);
        e->incluir->click();
        QCOMPARE(linhasTemp(), 1);
        // The field keeps the text as typed, although the stored row has it in upper case.
        QCOMPARE(e->titular->text(), QStringLiteral("jose lima"));
        // An empty masked date still shows its separators, so "//" stands for no date.
        QCOMPARE(e->data_pre->text(), QStringLiteral("//"));
        // The holder is already there, so the next thing to type is the value.
        QCOMPARE(QApplication::focusWidget(), e->valor);
    }

    void confirmaECancela() {
        {
            auto e = entrada();
            // Esc closes this form with Confirma set to true, unlike the cancelar button in the
            // second half. Callers that read Confirma depend on the difference.
            QTest::keyClick(e->titular, Qt::Key_Escape);
            QVERIFY(!e->isVisible());
            QVERIFY(e->Confirma);
        }
        auto e = entrada();
        // Checked before the click, since a flag that started true would make the last check prove
        // something else.
        QVERIFY(!e->Confirma);
        e->cancelar->click();
        QVERIFY(!e->isVisible());
        QVERIFY(!e->Confirma);
    }

    // ---- the holder of a cheque installment ----------------------------------------------------

    void titularDoClienteEPrimeiraParcela() {
        // No installment has holder data yet, so the fields can only come from customer 1.
        QPointer<TFrmRecebimentoConta5> t = titular(0);
        QCOMPARE(t->windowTitle(), QStringLiteral("Recebimento Conta / Cadastro Cheque"));
        QCOMPARE(t->Campo(QStringLiteral("TITULAR"))->text(), QStringLiteral("MARIA SOUZA"));
        QCOMPARE(t->Campo(QStringLiteral("CPF_CNPJ_TITULAR"))->text(), kCpfValido);
        QCOMPARE(t->Campo(QStringLiteral("NOME_CLIENTE"))->text(), QStringLiteral("MARIA SOUZA"));
        QVERIFY(!t->Campo(QStringLiteral("NOME_CLIENTE"))->isEnabled());
        QVERIFY(!t->Campo(QStringLiteral("VALOR"))->isEnabled());
        QCOMPARE(t->Campo(QStringLiteral("VALOR"))->text(), QStringLiteral("33,33"));
        // The holder data is already filled in, so typing starts at the bank details.
        QCOMPARE(QApplication::focusWidget(), t->Campo(QStringLiteral("COMP")));
        t->Campo(QStringLiteral("NUMERO_BANCO"))->setText(QStringLiteral("341"));
        QTest::keyClicks(t->Campo(QStringLiteral("OBS")), QStringLiteral("conta conjunta"));
        t->confirmar->click();
        // Deletion on close is deferred to the event loop; QTRY_VERIFY keeps processing events
        // until the pointer turns null.
        QTRY_VERIFY(!t);
        // "S" marks the installment as filled in. It stays "N" until the entry is confirmed.
        QCOMPARE(coluna(0, "dados"), QStringLiteral("S"));
        QCOMPARE(coluna(0, "numero_banco"), QStringLiteral("341"));
        QCOMPARE(coluna(0, "obs"), QStringLiteral("CONTA CONJUNTA"));
        // Nobody typed this number: it was carried over from the customer's record.
        QCOMPARE(coluna(0, "telefone_titular"), QStringLiteral("(11)3333-4444"));

        // the third takes the first one's bank, holder and remark, with its own date and value
        t = titular(2);
        QCOMPARE(t->Campo(QStringLiteral("NUMERO_BANCO"))->text(), QStringLiteral("341"));
        QCOMPARE(t->Campo(QStringLiteral("OBS"))->text(), QStringLiteral("CONTA CONJUNTA"));
        QCOMPARE(t->Campo(QStringLiteral("VENCIMENTO"))->text(), QStringLiteral("17/03/2027"));
        QCOMPARE(t->Campo(QStringLiteral("VALOR"))->text(), QStringLiteral("33,34"));
        t->confirmar->click();
        QTRY_VERIFY(!t);
        QCOMPARE(coluna(2, "dados"), QStringLiteral("S"));
        QCOMPARE(coluna(2, "vencimento"), QStringLiteral("2027-03-17"));
        // The second installment was skipped, and confirming its neighbours must not mark it.
        QCOMPARE(coluna(1, "dados"), QStringLiteral("N"));
    }

    void pessoaJuridicaDaOCnpj() {
        QPointer<TFrmRecebimentoConta5> t = titular(0, 2);
        QCOMPARE(t->Campo(QStringLiteral("CPF_CNPJ_TITULAR"))->text(), kCnpjValido);
        QCOMPARE(t->Campo(QStringLiteral("CPF_CNPJ_CLIENTE"))->text(), kCnpjValido);
        // Still open at the end of the test, so it is deleted directly instead of being closed.
        delete t.data();
    }

    // An empty message means that the text must be accepted; confereTitular branches on it.
    void confereTitular_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no holder") << "TITULAR"
                                   << "" << QString::fromUtf8(pos::kSemTitular);
        QTest::newRow("no document") << "CPF_CNPJ_TITULAR"
                                     << "" << QString::fromUtf8(pos::kSemDocumentoTitular);
        QTest::newRow("no due date") << "VENCIMENTO"
                                     << "" << QString::fromUtf8(pos::kSemVencimentoCheque);
        // Only the last digit differs from the valid number, 26 for 25, so the format is right and
        // the check digit alone decides.
        QTest::newRow("wrong CPF") << "CPF_CNPJ_TITULAR"
                                   << "529.982.247-26" << S("CPF do Titular inválido, Verifique!");
        QTest::newRow("wrong CNPJ") << "CPF_CNPJ_TITULAR"
                                    << "11.222.333/0001-80" << S("CNPJ do Titular inválido, Verifique!");
        // Without punctuation the count of digits decides which check applies: 14 digits go to the
        // CNPJ one, 11 to the CPF one.
        QTest::newRow("bare CNPJ wrong") << "CPF_CNPJ_TITULAR"
                                         << "11222333000180" << S("CNPJ do Titular inválido, Verifique!");
        QTest::newRow("bare CNPJ right") << "CPF_CNPJ_TITULAR"
                                         << "11222333000181" << QString();
        QTest::newRow("bare CPF right") << "CPF_CNPJ_TITULAR"
                                        << "52998224725" << QString();
    }
    void confereTitular() {
        QFETCH(QString, campo);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        // The other fields come filled from customer 1 and the installment, so the one overwritten
        // below is the only possible cause of a refusal.
        QPointer<TFrmRecebimentoConta5> t = titular(1);
        t->Campo(campo)->setText(texto);
        ScriptedPrompts p;
        if (!mensagem.isEmpty())
            p.expect(mensagem);
        t->confirmar->click();
        CONFERE(p);
        // Accepted: the window closes and the row is marked, so t is null from here on and must
        // not be used.
        if (mensagem.isEmpty()) {
            QTRY_VERIFY(!t);
            QCOMPARE(coluna(1, "dados"), QStringLiteral("S"));
            return;
        }
        QVERIFY(t->isVisible());
        QCOMPARE(QApplication::focusWidget(), t->Campo(campo));
        // A refusal leaves the window open and writes nothing.
        QCOMPARE(coluna(1, "dados"), QStringLiteral("N"));
        delete t.data();
    }

    void cancelaPergunta() {
        QPointer<TFrmRecebimentoConta5> t = titular(0);
        t->Campo(QStringLiteral("NUMERO_BANCO"))->setText(QStringLiteral("1"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(pos::kCancelarCheque), PromptAnswer::No);
            t->cancelar->click();
            CONFERE(p);
        }
        // Answering No keeps the window. The pointer is tested first because it would be null if
        // the window had gone.
        QVERIFY(t && t->isVisible());
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(pos::kCancelarCheque), PromptAnswer::Yes);
            t->cancelar->click();
            CONFERE(p);
        }
        QTRY_VERIFY(!t);
        QCOMPARE(coluna(0, "dados"), QStringLiteral("N"));
        // The "1" typed before cancelling was discarded, not written.
        QCOMPARE(coluna(0, "numero_banco"), QString());
        // Esc leaves without writing or asking
        t = titular(0);
        t->Campo(QStringLiteral("NUMERO_BANCO"))->setText(QStringLiteral("1"));
        // No answer is scripted here, because Esc must close without the question that the button
        // asks.
        QTest::keyClick(t->Campo(QStringLiteral("NUMERO_BANCO")), Qt::Key_Escape);
        QTRY_VERIFY(!t);
        QCOMPARE(coluna(0, "numero_banco"), QString());
    }
};

// Widgets need a QApplication, which this main creates. The moc file is included after it because
// a Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstChequesRecebimento)
#include "tst_chequesrecebimento.moc"
