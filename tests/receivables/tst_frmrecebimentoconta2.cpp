// The settlement's payment dialog offscreen, as the cashier works it: the discount and the
// manager, the change and the debit, the store credit, the card choices and installments, the
// post-dated cheque installments and their edits, the confirmation chain with the post-dated
// cheque entry and the holder entry, the settlement without card control, Esc and cancel.

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "pos/CartaoChequePagamento.h"
#include "pos/ControlesPagamento.h"
#include "receivables/PagamentoRecebimento.h"
#include "receivables/PaginaChequeRecebimento.h"
#include "receivables/uFrmRecebimentoConta2.h"
#include "receivables/uFrmRecebimentoConta3.h"
#include "receivables/uFrmRecebimentoConta5.h"
#include "tests/support/ConstrutoresCaixa.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::receivables;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

// Installments fall due on the 17th of the following months, counted from this fixed day.
const QDate kHoje(2026, 12, 17);
// The post-dated cheques declared in the entry are kept here. It is a session table, so the tests,
// the dialog and the entry all have to use the same connection to see it.
const QString kTabelaTemp = QStringLiteral("reccontacqtemp1");

// Replaces the whole content of an amount field and confirms it with Enter, which sets off the
// recompute. Selecting first matters because the fields already hold text such as "0,00", and
// typing would be added to it.
void digita(QLineEdit* e, const QString& texto) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Return);
}

// One installment as stored. The value stays as text, so a comparison also catches a wrong number
// of decimals.
struct Linha {
    QDate vencimento;
    QString valor;
    // The comparison of whole lists in the tests relies on this member-by-member equality.
    bool operator==(const Linha&) const = default;
};

// QCOMPARE finds this by argument type and prints the rows that differ. The test framework frees
// the text with delete[], so it has to come from qstrdup.
char* toString(const Linha& l) {
    return qstrdup(qPrintable(l.vencimento.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + l.valor));
}

} // namespace

// Opens the payment dialog alone, without the settlement screen, by building the context that
// screen would hand over. Each test sets its parameters, opens the dialog with a sub-total, types
// amounts and then checks three things: the labels, the station's installment tables and, after
// confirming, the choices left in Tela and the Confirma flag.
class TstFrmRecebimentoConta2 : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> tdb;
    // The dialog's context holds a pointer to this, so it has to outlive the dialog; as a member
    // it does, since cleanup deletes the dialog after each test.
    TParametros parametros{QStringLiteral("Parametros")};
    // The dialog has no parent, and the tests delete it themselves. The guarded pointer becomes
    // null when it goes, so a test may delete it early and cleanup still does no harm.
    QPointer<TFrmRecebimentoConta2> d;
    // Counts how often the dialog asked for the manager, so a test can tell a discount accepted
    // without asking from one that was authorised.
    int pedidosGerente = 0;
    bool gerenteAutoriza = false;
    db::Connection& c() { return tdb->conn(); }

    // Writes the station's parameters, with the given columns laid over a common base: cards
    // controlled, no cheque questions, a discount limit of 10 and 3% interest a month. A test that
    // needs others calls this before abre, which reads the row.
    void configura(const Colunas& outras = {}) {
        Colunas base{{QStringLiteral("controlar_cartoes"), QStringLiteral("S")},
                     {QStringLiteral("pergunta_cheque_pre"), QStringLiteral("N")},
                     {QStringLiteral("repete_cheque_pre"), QStringLiteral("N")},
                     {QStringLiteral("obriga_cadastro_cheque"), QStringLiteral("N")},
                     {QStringLiteral("total_desconto_permitido"), dec("10")},
                     {QStringLiteral("juros_mensal"), dec("3")}};
        insereParametrosCaixa(c(), 1, Sobrepoe(base, outras));
    }

    // The dialog as the closing of an account opens it: the marked installments' sum as the
    // sub-total, one recompute, then shown.
    void abre(const char* subTotal) {
        // Read again at each opening, so the settings written by configura just before are the
        // ones in force.
        parametros.setSQL(QStringLiteral("SELECT * FROM parametros_caixa WHERE estacao = 1"));
        parametros.open(c());
        // One installment of 100,00 marked in full is enough for the context. The sub-total is
        // passed separately and is not worked out from it.
        TParcelaReceber p;
        p.lancamento = 1;
        p.valor = D("100.00");
        p.tmp_tiporec = TipoBaixa::Total;
        TContextoPagamentoRecebimento k;
        k.conexao = &c();
        k.estacao = 1;
        k.parametros = &parametros;
        k.cliente = 1;
        k.parcelas = {p};
        // Stands in for the manager's password prompt: it counts the request and answers with the
        // flag the test has set.
        k.gerente = [this] {
            ++pedidosGerente;
            return gerenteAutoriza;
        };
        d = new TFrmRecebimentoConta2(k);
        d->TabelaTemp = kTabelaTemp;
        // Tests pass the amount with a point, as in "100.00", and the field receives it in the
        // screen's own format, "100,00".
        d->sub_total->setText(formatDecimal(D(subTotal), 2, Rounding::HalfEven));
        // Without this recompute the total and the debit would not yet reflect the sub-total just
        // written.
        d->jurosPropertiesEditValueChanged();
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
    }

    // Reads a station table in the order the rows were written. The table name is joined into the
    // statement because an identifier cannot be a bound parameter; callers pass fixed names only.
    QList<Linha> linhas(const char* tabela) {
        const db::Result r = c().exec(QStringLiteral("SELECT vencimento, valor FROM ") +
                                      QLatin1String(tabela) + QStringLiteral(" ORDER BY pk"));
        QList<Linha> l;
        for (int i = 0; i < r.rows(); ++i)
            l << Linha{r.date(i, 0).value_or(QDate()), r.text(i, 1)};
        return l;
    }
    pos::TPaginaCartaoPagamento& cartao() { return *d->PagCartao; }
    TModeloChequesRecebimento& cheques() { return *d->PagChequePre->Modelo; }
    // Edits a cell the way the grid does, through the model. An edit that is refused still returns
    // true here; the refusal shows as a message and as an unchanged row. The event loop then gets
    // a turn, so that work queued by the edit is done before the test looks at the table.
    void editaCheque(int linha, int coluna, const QString& texto) {
        QVERIFY(cheques().setData(cheques().index(linha, coluna), texto));
        QTest::qWait(0);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
        limpaTabelasClientes(c());
        // The 150,00 of store credit exceeds the usual 100,00 sub-total, so the credit tests can
        // show that only what is needed is used. The CPF is there for the cheque holder's entry to
        // propose.
        insereCliente(c(), 1, QStringLiteral("Maria Souza"),
                      {{QStringLiteral("pessoa"), QStringLiteral("F")},
                       {QStringLiteral("cpf"), QStringLiteral("529.982.247-25")},
                       {QStringLiteral("credito_compra"), dec("150.00")}});
        configura();
        c().exec(QStringLiteral("DELETE FROM parametros_cartao"));
        // The rates differ on purpose, so each total tells which one was applied: 2% on Visa
        // debit, 4% on Master credit in one payment, 3.5% on two to six installments, and 1.5% for
        // anticipation.
        InsereParametrosCartao(c(), 1,
                               {{QStringLiteral("visa_debito_juro"), V("2")},
                                {QStringLiteral("master_credito_juro_avista"), V("4")},
                                {QStringLiteral("master_credito_parcela1_de"), 2},
                                {QStringLiteral("master_credito_parcela1_ate"), 6},
                                {QStringLiteral("master_credito_juro_parcela1"), V("3.5")},
                                {QStringLiteral("antecipacao_juro"), V("1.5")}});
        // The session table survives from one test to the next, as the connection stays open, so
        // it is dropped and built again.
        c().exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTabelaTemp);
        // The condition is false for every row, so the table takes the columns of cheques_pre and
        // starts empty.
        c().exec(QStringLiteral("CREATE LOCAL TEMP TABLE ") + kTabelaTemp +
                 QStringLiteral(" AS (SELECT * FROM cheques_pre WHERE 1 = -1)"));
        // All the tests run on the same object, so the counter and the answer have to be put back
        // by hand.
        pedidosGerente = 0;
        gerenteAutoriza = false;
    }
    void cleanup() {
        // Deleting a null pointer is allowed, which covers the tests that have already destroyed
        // the dialog.
        delete d.data();
        Clock::release();
    }

    // Rows that an abandoned payment left in the station's two installment tables must not be
    // taken for part of this one, so opening the dialog empties both.
    void abreLimpandoAsTabelasDaEstacao() {
        c().exec(QStringLiteral("INSERT INTO tmpcaimov4_1 (vencimento, valor) VALUES ('2026-01-10', 5)"));
        c().exec(QStringLiteral("INSERT INTO tmpcaimov5_1 (vencimento, valor) VALUES ('2026-01-10', 5)"));
        abre("100.00");
        QVERIFY(linhas("tmpcaimov4_1").isEmpty());
        QVERIFY(linhas("tmpcaimov5_1").isEmpty());
        QCOMPARE(d->windowTitle(), QStringLiteral("Recebimento De Conta"));
        QCOMPARE(d->credito_compra->text(), QStringLiteral("150,00"));
        QCOMPARE(d->total->text(), QStringLiteral("100,00"));
        // The wide form, with room for the card and cheque pages; without card control it is 480
        // wide.
        QCOMPARE(d->width(), 902);
        QVERIFY(!d->paginas->isVisible());
        QVERIFY(!d->DataPre->isVisible());
        QVERIFY(!d->Confirma);
    }

    // The limit itself is allowed: 10,00 passes without the manager and 10,01 asks. A refusal
    // resets the discount to zero, restores the full total and sends the focus back to the field.
    void descontoEGerente() {
        abre("100.00");
        digita(d->desconto, QStringLiteral("10,00"));
        QCOMPARE(pedidosGerente, 0);
        QCOMPARE(d->total->text(), QStringLiteral("90,00"));
        digita(d->desconto, QStringLiteral("10,01"));
        QCOMPARE(pedidosGerente, 1);
        QCOMPARE(d->desconto->text(), QStringLiteral("0,00"));
        QCOMPARE(d->total->text(), QStringLiteral("100,00"));
        QCOMPARE(QApplication::focusWidget(), d->desconto);
        // With the manager's consent the same 10,01 is accepted and the total becomes 89,99.
        gerenteAutoriza = true;
        digita(d->desconto, QStringLiteral("10,01"));
        QCOMPARE(pedidosGerente, 2);
        QCOMPARE(d->total->text(), QStringLiteral("89,99"));
        // an authorised discount above the limit is asked for again at the next change
        digita(d->dinheiro, QStringLiteral("89,99"));
        QCOMPARE(pedidosGerente, 3);
        QCOMPARE(d->troco->text(), QStringLiteral("0,00"));
    }

    void trocoDebitoEConfirmacao() {
        abre("100.00");
        // One cent short counts as a debit and blocks the confirmation, so the payment has to
        // cover the total exactly or exceed it.
        digita(d->dinheiro, QStringLiteral("99,99"));
        QCOMPARE(d->DebitoTroco->text(), QStringLiteral("Débito"));
        QCOMPARE(d->troco->text(), QStringLiteral("0,01"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kDebitoRecebimento));
            d->confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d->isVisible());
        QVERIFY(!d->Confirma);
        // After the refusal the focus goes to the money field, where the missing amount can be
        // typed at once.
        QCOMPARE(QApplication::focusWidget(), d->dinheiro);
        digita(d->dinheiro, QStringLiteral("120,00"));
        // The same field shows debit or change, and only the label tells them apart. The leading
        // space is part of the label's text.
        QCOMPARE(d->DebitoTroco->text(), QStringLiteral(" Troco"));
        QCOMPARE(d->troco->text(), QStringLiteral("20,00"));
        d->confirmar->click();
        QVERIFY(!d->isVisible());
        QVERIFY(d->Confirma);
        // No card amount was typed, so no card type is handed over.
        QCOMPARE(d->Tela.TIPO_CARTAO, QString());
    }

    void creditoDeCompra() {
        abre("100.00");
        QCOMPARE(d->DebitoTroco->text(), QStringLiteral("Débito"));
        QCOMPARE(d->troco->text(), QStringLiteral("100,00"));
        // 150,00 of credit on 100,00: the credit settles the 100,00 and leaves no change.
        d->usar_credito_compra->click();
        QCOMPARE(d->troco->text(), QStringLiteral("0,00"));
        QCOMPARE(d->DebitoTroco->text(), QStringLiteral(" Troco"));
        // Money typed counts first: the credit settles only what it leaves, and money beyond the
        // total comes back whole as change.
        digita(d->dinheiro, QStringLiteral("120,00"));
        QCOMPARE(d->troco->text(), QStringLiteral("20,00"));
        // 40,00 in money leaves 60,00 for the credit to cover, so neither debit nor change
        // remains.
        digita(d->dinheiro, QStringLiteral("40,00"));
        QCOMPARE(d->troco->text(), QStringLiteral("0,00"));
        digita(d->dinheiro, QStringLiteral("0,00"));
        // Changing the amounts does not untick the credit: with the money back at zero the whole
        // 100,00 falls to it again.
        QVERIFY(d->Tela.Usar_credito_compra);
        QCOMPARE(d->usar_credito_compra->toolTip(),
                 QStringLiteral("Desmarque para não utilizar o Vale Compra!"));
        // Without the credit nothing is paid, and the full 100,00 is owed again.
        d->usar_credito_compra->click();
        QCOMPARE(d->troco->text(), QStringLiteral("100,00"));
        QVERIFY(!d->Tela.Usar_credito_compra);
    }

    // The interest editors take no sign: a reduction is a discount, under its limit.
    void juroNegativoRecusado() {
        abre("100.00");
        ScriptedPrompts p;
        p.expect(QStringLiteral("Valor inválido: \"-5,00\". Este campo não aceita valor negativo."));
        digita(d->juros, QStringLiteral("-5,00"));
        CONFERE(p);
        QCOMPARE(d->juros->text(), QStringLiteral("0,00"));
        QCOMPARE(d->total->text(), QStringLiteral("100,00"));
    }

    void cartaoParcelado() {
        abre("100.00");
        // A card amount opens the card page with debit and Visa already chosen, and takes 2% off:
        // 100,00 becomes 98,00 to receive.
        digita(d->cartao, QStringLiteral("100,00"));
        QVERIFY(d->paginas->isVisible());
        QVERIFY(d->paginas->isTabEnabled(0));
        QVERIFY(!d->paginas->isTabEnabled(1));
        QCOMPARE(d->paginas->currentIndex(), 0);
        // Letra turns the button chosen in a group into the letter at its position, so button 0 of
        // "DC" gives D and button 1 gives C; no choice gives an empty text.
        QCOMPARE(pos::TPaginaCartaoPagamento::Letra(cartao().tipo_cartao, "DC"), QStringLiteral("D"));
        QCOMPARE(pos::TPaginaCartaoPagamento::Letra(cartao().bandeira_cartao, "VMO"), QStringLiteral("V"));
        QVERIFY(d->maquina_cartao->isVisible());
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("98,00"));
        QVERIFY(!cartao().grupoCredito->isVisible());

        cartao().tipo_cartao->button(1)->click();
        QVERIFY(cartao().grupoCredito->isVisible());
        QCOMPARE(pos::TPaginaCartaoPagamento::Letra(cartao().tipo_cartao_credito, "VP"), QStringLiteral("V"));
        // the type alone does not price the card again
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("98,00"));
        // Choosing the brand prices the card again, now as Master credit in one payment: 100,00
        // less 4% is 96,00.
        cartao().bandeira_cartao->button(1)->click();
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("96,00"));
        // Anticipation is taken from what is left after the card's own rate: 1.5% of 96,00 is
        // 1,44, which gives 94,56. Adding the two rates together would have given 94,50.
        cartao().antecipacao->click();
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("94,56"));
        cartao().antecipacao->click();
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("96,00"));

        cartao().tipo_cartao_credito->button(1)->click();
        QVERIFY(cartao().grupoParcelas->isVisible());
        // Three installments fall in the range of two to six, so 3.5% applies in place of the 4%:
        // 96,50.
        cartao().ListaParcelasCartao->setCurrentText(QStringLiteral("3"));
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("96,50"));
        // The installments divide the net 96,50, not the 100,00 charged: a third is 32.1666 and
        // each row holds 32.16. The first falls due one month from today and the others a month
        // apart.
        QCOMPARE(linhas("tmpcaimov4_1"), (QList<Linha>{{QDate(2027, 1, 17), QStringLiteral("32.16")},
                                                       {QDate(2027, 2, 17), QStringLiteral("32.16")},
                                                       {QDate(2027, 3, 17), QStringLiteral("32.16")}}));
        QCOMPARE(cartao().Parcelas->Linhas(), 3);

        d->confirmar->click();
        QVERIFY(d->Confirma);
        // After confirming, the choices are read from Tela as letters, and the number of
        // installments is handed over as text in DESCRICAO_CARTAO.
        QCOMPARE(d->Tela.TIPO_CARTAO, QStringLiteral("C"));
        QCOMPARE(d->Tela.TIPO_CARTAO_CREDITO, QStringLiteral("P"));
        QCOMPARE(d->Tela.DESCRICAO_CARTAO, QStringLiteral("3"));
        QCOMPARE(d->Tela.BANDEIRA, QStringLiteral("M"));
    }

    void cartaoDeDebitoEValorZerado() {
        abre("100.00");
        // Visa debit again: 60,00 less 2% is 58,80.
        digita(d->cartao, QStringLiteral("60,00"));
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("58,80"));
        // a new amount prices the card as it was chosen
        digita(d->cartao, QStringLiteral("50,00"));
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("49,00"));
        // Zero takes the card out of the payment: the page and the machine field are hidden and
        // the choices are cleared. A new amount then starts from the default debit choice again.
        digita(d->cartao, QStringLiteral("0"));
        QVERIFY(!d->paginas->isVisible());
        QVERIFY(!d->maquina_cartao->isVisible());
        QCOMPARE(pos::TPaginaCartaoPagamento::Letra(cartao().tipo_cartao, "DC"), QString());
        digita(d->cartao, QStringLiteral("50,00"));
        QCOMPARE(pos::TPaginaCartaoPagamento::Letra(cartao().tipo_cartao, "DC"), QStringLiteral("D"));
        // The 50,00 on the card and 50,00 in money cover the total, which the confirmation
        // requires.
        digita(d->dinheiro, QStringLiteral("50,00"));
        d->confirmar->click();
        QVERIFY(d->Confirma);
        QCOMPARE(d->Tela.TIPO_CARTAO, QStringLiteral("D"));
        // Debit has no form of credit and no installments, so both fields stay empty and only type
        // and brand are filled.
        QCOMPARE(d->Tela.TIPO_CARTAO_CREDITO, QString());
        QCOMPARE(d->Tela.DESCRICAO_CARTAO, QString());
        QCOMPARE(d->Tela.BANDEIRA, QStringLiteral("V"));
    }

    void parcelasDeCheque() {
        abre("100.00");
        // A cheque amount opens the cheque page with a single installment of the whole amount, due
        // one month from today.
        digita(d->cheque_pre, QStringLiteral("100,00"));
        QVERIFY(d->paginas->isTabEnabled(1));
        QVERIFY(!d->paginas->isTabEnabled(0));
        QCOMPARE(d->paginas->currentIndex(), 1);
        QCOMPARE(d->PagChequePre->ListaParcelasCheque->currentText(), QStringLiteral("1"));
        QCOMPARE(linhas("tmpcaimov5_1"), (QList<Linha>{{QDate(2027, 1, 17), QStringLiteral("100.00")}}));
        {
            ScriptedPrompts p;
            // With only one installment there is no other row to take the 10,00 that would be
            // missing, so the edit is refused and the row keeps 100.00. The installments therefore
            // always add up to the cheque amount.
            p.expect(QString::fromUtf8(kSemParcelasRestantes));
            editaCheque(0, TModeloChequesRecebimento::Valor, QStringLiteral("90,00"));
            CONFERE(p);
        }
        QCOMPARE(linhas("tmpcaimov5_1").value(0).valor, QStringLiteral("100.00"));

        d->PagChequePre->ListaParcelasCheque->setCurrentText(QStringLiteral("4"));
        // The edited row keeps its 20,00 and the 80,00 left is shared by the three after it:
        // 26.67, 26.67 and 26.66, the last one a cent lower so that the sum stays 100.00.
        editaCheque(0, TModeloChequesRecebimento::Valor, QStringLiteral("20,00"));
        QCOMPARE(linhas("tmpcaimov5_1"), (QList<Linha>{{QDate(2027, 1, 17), QStringLiteral("20.00")},
                                                       {QDate(2027, 2, 17), QStringLiteral("26.67")},
                                                       {QDate(2027, 3, 17), QStringLiteral("26.67")},
                                                       {QDate(2027, 4, 17), QStringLiteral("26.66")}}));
        QCOMPARE(cheques().data(cheques().index(3, 1)).toString(), QStringLiteral("26,66"));
        // A due date belongs to its own row; changing it does not move the others.
        editaCheque(1, TModeloChequesRecebimento::Vencimento, QStringLiteral("20/02/2027"));
        QCOMPARE(linhas("tmpcaimov5_1").value(1).vencimento, QDate(2027, 2, 20));

        // Choosing another count lays out all the installments afresh, so the edited value and
        // date are dropped. The extra cent goes to the last row: 33.33 + 33.33 + 33.34 = 100.00.
        d->PagChequePre->ListaParcelasCheque->setCurrentText(QStringLiteral("3"));
        QCOMPARE(linhas("tmpcaimov5_1"), (QList<Linha>{{QDate(2027, 1, 17), QStringLiteral("33.33")},
                                                       {QDate(2027, 2, 17), QStringLiteral("33.33")},
                                                       {QDate(2027, 3, 17), QStringLiteral("33.34")}}));
        // a new amount lays the same count out again
        digita(d->cheque_pre, QStringLiteral("200,00"));
        // Here the first row is the one a cent lower, and 66.66 + 66.67 + 66.67 still makes
        // exactly 200.00.
        QCOMPARE(linhas("tmpcaimov5_1"), (QList<Linha>{{QDate(2027, 1, 17), QStringLiteral("66.66")},
                                                       {QDate(2027, 2, 17), QStringLiteral("66.67")},
                                                       {QDate(2027, 3, 17), QStringLiteral("66.67")}}));
        // Zero removes the cheque: its rows leave the station's table and the page is hidden.
        digita(d->cheque_pre, QStringLiteral("0"));
        QVERIFY(linhas("tmpcaimov5_1").isEmpty());
        QVERIFY(!d->paginas->isVisible());
    }

    void chequePreEDiferenca() {
        configura({{QStringLiteral("pergunta_cheque_pre"), QStringLiteral("S")}});
        abre("100.00");
        digita(d->cheque_pre, QStringLiteral("100,00"));
        // Looked up on each call, because the entry opens several times in this test and a kept
        // pointer could refer to one that is gone.
        const auto entrada = [this] { return d->findChild<TFrmRecebimentoConta3*>(); };
        // Fills in and includes one cheque. The holder is typed in lower case to show, at the end,
        // that it is stored in capitals.
        const auto declara = [](TFrmRecebimentoConta3* e, const char* valor) {
            e->titular->setText(QStringLiteral("jose lima"));
            e->valor->setText(QString::fromLatin1(valor));
            e->data_pre->setText(QStringLiteral("17/01/2027"));
            e->incluir->click();
        };
        // 90,00 declared: asked, and No leaves the dialog open
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kDiferencaChequePre), PromptAnswer::No);
            // The confirmation opens the entry as a modal dialog and does not return until it
            // closes, so what the cashier does inside it is queued before the click.
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY(entrada() && entrada()->isVisible());
                // The entry proposes the full cheque amount; the test then declares 10,00 less to
                // bring up the question.
                QCOMPARE(entrada()->valor->text(), QStringLiteral("100,00"));
                declara(entrada(), "90,00");
                entrada()->confirmar->click();
            });
            d->confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d->isVisible());
        QVERIFY(!d->Confirma);
        // Yes declares again: the entry opens once more, still listing the cheque; left by
        // cancelling, the dialog stays open
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kDiferencaChequePre), PromptAnswer::Yes);
            int vezes = 0;
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY(entrada() && entrada()->isVisible());
                ++vezes;
                // The 90,00 cheque from the round before is still there: answering No or asking
                // again does not discard what was declared.
                QCOMPARE(entrada()->Cheques->Linhas(), 1);
                // Queued before the entry is confirmed, because that click leads to the question
                // and then to a second entry, which needs someone to close it.
                QTimer::singleShot(0, this, [&] {
                    QTRY_VERIFY(entrada() && entrada()->isVisible());
                    ++vezes;
                    entrada()->cancelar->click();
                });
                entrada()->confirmar->click();
            });
            d->confirmar->click();
            CONFERE(p);
            // Both openings must have happened; otherwise the checks inside the queued steps might
            // never have run.
            QCOMPARE(vezes, 2);
        }
        QVERIFY(d->isVisible());
        // the right amount: the dialog closes
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(entrada() && entrada()->isVisible());
            // The 90,00 has to be removed first, or the two cheques would add up to 190,00 and
            // differ from the amount again.
            entrada()->Cheques->Grade->selectRow(0);
            entrada()->excluir->click();
            declara(entrada(), "100,00");
            // Esc in this entry finishes it with what was declared, and since 100,00 now matches,
            // the payment dialog closes without a question.
            QTest::keyClick(entrada(), Qt::Key_Escape);
        });
        d->confirmar->click();
        QTRY_VERIFY(!d->isVisible());
        QVERIFY(d->Confirma);
        const db::Result r =
            c().exec(QStringLiteral("SELECT lancamento, titular, valor, data_pre FROM ") + kTabelaTemp);
        // A single row is left, so the deleted 90,00 did not stay in the table.
        QCOMPARE(r.rows(), 1);
        QCOMPARE(r.integer(0, 0), std::optional<qint64>(1));
        QCOMPARE(r.text(0, 1), QStringLiteral("JOSE LIMA"));
        QCOMPARE(r.text(0, 2), QStringLiteral("100.00"));
        QCOMPARE(r.date(0, 3), std::optional<QDate>(QDate(2027, 1, 17)));
    }

    // With compulsory registration no payment is confirmed while a cheque lacks its holder. The
    // confirmation opens the entry for the first one missing and stops, and has to be pressed
    // again afterwards.
    void cadastroObrigatorioDoCheque() {
        configura({{QStringLiteral("obriga_cadastro_cheque"), QStringLiteral("S")}});
        abre("100.00");
        digita(d->cheque_pre, QStringLiteral("100,00"));
        d->PagChequePre->ListaParcelasCheque->setCurrentText(QStringLiteral("2"));
        // The keys are kept to check which row the grid stands on after the refusal.
        const QList<qint64> pks = [&] {
            QList<qint64> l;
            const db::Result r = c().exec(QStringLiteral("SELECT pk FROM tmpcaimov5_1 ORDER BY pk"));
            for (int i = 0; i < r.rows(); ++i)
                l << r.integer(i, 0).value_or(0);
            return l;
        }();
        QCOMPARE(pks.size(), 2);
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kChequeNaoCadastrado));
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY(FrmRecebimentoConta5 && FrmRecebimentoConta5->isVisible());
                QCOMPARE(FrmRecebimentoConta5->Campo(QStringLiteral("VENCIMENTO"))->text(),
                         QStringLiteral("17/01/2027"));
                QCOMPARE(FrmRecebimentoConta5->Campo(QStringLiteral("TITULAR"))->text(),
                         QStringLiteral("MARIA SOUZA"));
                // Esc leaves without writing
                QTest::keyClick(FrmRecebimentoConta5, Qt::Key_Escape);
            });
            d->confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d->isVisible());
        QVERIFY(!d->Confirma);
        // The grid is left on the cheque that still needs its data, here the first.
        QCOMPARE(d->PagChequePre->ChaveAtual(), std::optional<qint64>(pks[0]));
        // the first registered from the grid's button; the second still stops the confirmation
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(FrmRecebimentoConta5 && FrmRecebimentoConta5->isVisible());
            FrmRecebimentoConta5->confirmar->click();
        });
        QTableView* g = d->PagChequePre->GridCheques;
        // Cells get their mouse events through the viewport, so the click is aimed there, at the
        // middle of the holder column in the first row.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(cheques().index(0, TModeloChequesRecebimento::Titular)).center());
        // One letter per cheque in key order: the first is registered (S), the second is not yet
        // (N).
        QCOMPARE(
            c().exec(QStringLiteral("SELECT string_agg(dados, '' ORDER BY pk) FROM tmpcaimov5_1")).text(0, 0),
            QStringLiteral("SN"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kChequeNaoCadastrado));
            QTimer::singleShot(0, this, [&] {
                QTRY_VERIFY(FrmRecebimentoConta5 && FrmRecebimentoConta5->isVisible());
                // the second takes the first one's holder
                QCOMPARE(FrmRecebimentoConta5->Campo(QStringLiteral("CPF_CNPJ_TITULAR"))->text(),
                         QStringLiteral("529.982.247-25"));
                QCOMPARE(FrmRecebimentoConta5->Campo(QStringLiteral("VENCIMENTO"))->text(),
                         QStringLiteral("17/02/2027"));
                FrmRecebimentoConta5->confirmar->click();
            });
            d->confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d->isVisible());
        d->confirmar->click();
        QVERIFY(!d->isVisible());
        QVERIFY(d->Confirma);
    }

    void semControleDeCartoes() {
        // Both cheque questions are switched on to show that neither is asked when cards are not
        // controlled.
        configura({{QStringLiteral("controlar_cartoes"), QStringLiteral("N")},
                   {QStringLiteral("pergunta_cheque_pre"), QStringLiteral("S")},
                   {QStringLiteral("obriga_cadastro_cheque"), QStringLiteral("S")}});
        abre("100.00");
        QCOMPARE(d->width(), 480);
        QVERIFY(d->DataPre->isVisible());
        QVERIFY(d->lblDataPre->isVisible());
        digita(d->cartao, QStringLiteral("50,00"));
        QVERIFY(!d->paginas->isVisible());
        // No rate is taken from the card in this mode, so the whole 50,00 counts as received.
        QCOMPARE(d->Total_Recebe_cartao->text(), QStringLiteral("50,00"));
        // the post-dated cheque's date adds its interest to the total
        digita(d->DataPre, QStringLiteral("16/01/2027"));
        QCOMPARE(d->Valor_adicional->text(), QStringLiteral("3,00"));
        QCOMPARE(d->total->text(), QStringLiteral("103,00"));
        digita(d->DataPre, QStringLiteral("16/11/2026"));
        QCOMPARE(d->Valor_adicional->text(), QStringLiteral("0,00"));
        // Clearing the field from code sends no Enter, so the handler is called directly to bring
        // the total back to 100,00.
        d->DataPre->clear();
        d->DataPrePropertiesEditValueChanged();
        QCOMPARE(d->total->text(), QStringLiteral("100,00"));
        // Together with the 50,00 on the card this covers the total. No installments are laid out
        // in this mode, so the station's table stays empty.
        digita(d->cheque_pre, QStringLiteral("50,00"));
        QVERIFY(linhas("tmpcaimov5_1").isEmpty());
        // confirming closes at once: no cheque entry, no card choices handed over
        d->confirmar->click();
        QVERIFY(!d->isVisible());
        QVERIFY(d->Confirma);
        QCOMPARE(d->Tela.TIPO_CARTAO, QString());
        QCOMPARE(d->Tela.BANDEIRA, QString());
    }

    // The window going while an amount is being typed recomputes nothing: the amount's editor
    // losing the focus as the window is taken apart clears no card of the station's table.
    void fecharComValorEmEdicaoNaoGrava() {
        configura({{QStringLiteral("controlar_cartoes"), QStringLiteral("N")}});
        abre("100.00");
        d->juros->setFocus();
        QCOMPARE(QApplication::focusWidget(), d->juros);
        // Typed without Enter, so the amount is still being edited when the window is destroyed.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        // A card the station holds while the amount is typed, which a recompute with no card
        // amount would clear.
        c().exec(QStringLiteral("INSERT INTO tmpcaimov4_1 (vencimento, valor) VALUES ('2027-01-17', 50)"));
        // Destroyed outright rather than closed, with the focus still in the editor. The row
        // counted next has to be the one inserted after the opening, which had emptied the table.
        delete d.data();
        QCOMPARE(linhas("tmpcaimov4_1").size(), qsizetype(1));
    }

    // Esc means confirm, not give up: with a debit it raises the same message as the button, and
    // with the total covered it closes the dialog as confirmed. Only the cancel button leaves
    // without confirming.
    void escConfirmaECancelar() {
        abre("100.00");
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kDebitoRecebimento));
            QTest::keyClick(d, Qt::Key_Escape);
            CONFERE(p);
        }
        QVERIFY(d->isVisible());
        digita(d->dinheiro, QStringLiteral("100"));
        QTest::keyClick(d->dinheiro, Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QVERIFY(d->Confirma);
        // abre overwrites the pointer, so the first dialog is deleted before the second is opened.
        delete d.data();

        abre("100.00");
        digita(d->dinheiro, QStringLiteral("100"));
        // The total is covered here too, so it is the button alone that leaves Confirma false.
        d->cancelar->click();
        QVERIFY(!d->isVisible());
        QVERIFY(!d->Confirma);
        QCOMPARE(d->DescricaoOutros(), QStringLiteral("Outros"));
    }

    // Esc from inside an amount still being typed settles it first: refused, nothing confirmed.
    void escComValorInvalido() {
        abre("100.00");
        // The text is typed without Enter, so Esc meets a value that has not been checked yet.
        d->dinheiro->setFocus();
        d->dinheiro->selectAll();
        QTest::keyClicks(d->dinheiro, QStringLiteral("100x"));
        ScriptedPrompts p;
        p.expect(QStringLiteral("Valor inválido: \"100x\". Digite somente algarismos, com \".\" entre os "
                                "milhares e \",\" antes dos centavos (1.234,56)."));
        QTest::keyClick(d->dinheiro, Qt::Key_Escape);
        CONFERE(p);
        QVERIFY(d->isVisible());
        QVERIFY(!d->Confirma);
        // The refused text is replaced by zero and the field keeps the focus. The bad amount thus
        // stops the confirmation before the debit is even looked at, which is why only one message
        // is expected.
        QCOMPARE(d->dinheiro->text(), QStringLiteral("0,00"));
        QCOMPARE(QApplication::focusWidget(), d->dinheiro);
    }
};

// As the class is declared in this source file, its generated code has to be included after it.
QTEST_MAIN(TstFrmRecebimentoConta2)
#include "tst_frmrecebimentoconta2.moc"
