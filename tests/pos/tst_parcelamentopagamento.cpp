/*
 * Drives the payment dialog of a sale through its widgets and checks what lands in the work
 * tables, the sale header row and the dialog itself. The usual path is to set the parameters by
 * SQL, register plans, open a sale and its payment dialog, act as a clerk would, then compare the
 * rows. All tests share one fixture holding the database connection and the sale form, so init
 * puts the parameters, fees, plans and work tables back to a known state and fixes the clock
 * before each test. Parameters have to be in place before the form opens, or be read again with
 * reopen(). Expected prompts must be scripted before the action that raises them.
 */
#include "platform/core/Clock.h"
#include "pos/CartaoVenda.h"
#include "pos/ChequesVenda.h"
#include "pos/PagamentoVenda.h"
#include "pos/PaginasPagamento.h"
#include "pos/ParcelamentoPagamento.h"
#include "pos/ParcelasVenda.h"
#include "pos/uFrmInclusaoVendas2.h"
#include "pos/uFrmInclusaoVendas3.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/pos/PagamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// Every expected due date counts from this day. A plan offset of 30 falls on 10 December either
// way, but 60 tells months from days: the tests expect 10 January 2027, two whole months on, where
// sixty days would give 9 January.
const QDate kHoje(2026, 11, 10);
}

// Paying over time in the payment dialog: the installments built from a plan and edited, the down
// payment with its card and cheque, the card fees and card installments, the cheque plan and the
// cheque registration, with the day fixed.
class TstParcelamentoPagamento : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

    db::Connection& c() { return a->c(); }
    QString coluna(const char* nome) { return test::ColunaCabecalhoVenda(c(), QLatin1String(nome)); }

    // Opens the form first and then fills both sides of it, the header row by SQL and the editors
    // directly, because the dialog's results are checked in both. Sub-total and total start equal,
    // so the sale has no discount yet. The form belongs to the fixture and the returned reference
    // is good until a->fecha().
    TFrmInclusaoVendas& venda(const char* subTotal, const char* tipo, qint64 cliente) {
        TFrmInclusaoVendas& f = a->abre();
        test::DefineCabecalhoVenda(c(), {{QStringLiteral("sub_total"), QLatin1String(subTotal)},
                                         {QStringLiteral("total"), QLatin1String(subTotal)},
                                         {QStringLiteral("tipo"), QLatin1String(tipo)},
                                         {QStringLiteral("np"), QStringLiteral("P")}});
        f.Cabecalho->codigo_cliente->setText(QString::number(cliente));
        f.Cabecalho->codigo_vendedor->setText(
            QString::number(test::InsereVendedor(c(), QStringLiteral("BIA"))));
        f.Cabecalho->nome_cliente->setText(QStringLiteral("ANA"));
        f.Cabecalho->emissao->setDate(kHoje);
        return f;
    }
    // Tests keep the result in a QPointer because confirming may hide the dialog or delete it;
    // hence the repeated wait for "!d || !d->isVisible()", which accepts both.
    TFrmInclusaoVendas2* pagamento(TFrmInclusaoVendas& f) {
        return test::AbrePagamento(f, [] { return false; });
    }
    qint64 cliente(const QVariantMap& outras = {}) {
        return test::InsereCliente(c(), QStringLiteral("ANA"), outras);
    }
    // Registers a plan whose offsets go into parc1, parc2 and so on, in list order: {0, 30} sets
    // parc1 = 0, the down payment, and parc2 = 30. A column name cannot be bound as a value, so it
    // is built and passed through db::identifier. The updates find the row by its description, so
    // a description must be used once per test.
    void plano(const QString& nome, const QList<int>& prazos) {
        c().exec(QStringLiteral("insert into parcelas (descricao) values (:d)"),
                 {{QStringLiteral("d"), nome}});
        for (int i = 0; i < prazos.size(); ++i)
            c().exec(QStringLiteral("update parcelas set ") +
                         db::identifier(QStringLiteral("parc%1").arg(i + 1)) +
                         QStringLiteral(" = :v where descricao = :d"),
                     {{QStringLiteral("v"), prazos[i]}, {QStringLiteral("d"), nome}});
    }
    // One work table row as the tests compare it. The value stays text so that the cents are
    // compared exactly as stored, "33.30" and not 33.3. QCOMPARE finds the friend toString to
    // print a mismatch, and releases the string itself, which is why it is allocated with qstrdup.
    struct Linha {
        QDate vencimento;
        QString valor;
        bool operator==(const Linha&) const = default;
        friend char* toString(const Linha& l) {
            return qstrdup(
                (l.vencimento.toString(Qt::ISODate) + QLatin1Char(' ') + l.valor).toUtf8().constData());
        }
    };
    // Reads the rows in pk order, which is the order they were laid out in, so lists can be
    // compared position by position. A null due date comes back as an invalid QDate. The table
    // name is joined into the SQL as it is, so pass only literals.
    QList<Linha> linhas(const char* tabela) {
        const auto r = c().exec(QStringLiteral("select vencimento, valor::text from ") +
                                QLatin1String(tabela) + QStringLiteral(" order by pk"));
        QList<Linha> l;
        for (int i = 0; i < r.rows(); ++i)
            l << Linha{r.date(i, 0).value_or(QDate()), r.text(i, 1)};
        return l;
    }
    // A credit sale of 100.00 on a plan with a down payment, 30.00 of it by card, cards controlled.
    TFrmInclusaoVendas2* entradaComCartao() {
        // Card control is switched on before the form is opened, so no reopen() is needed. The
        // plan splits 100.00 into 50.00 today and 50.00 in a month; the 30 typed as card leaves 20
        // of the down payment for the test to cover.
        a->venda(QStringLiteral("controlar_cartoes = 'S'"));
        plano(QStringLiteral("ENT/30"), {0, 30});
        TFrmInclusaoVendas2* d = pagamento(venda("100", "P", cliente()));
        d->Prazo->ListaParcelas->setCurrentText(QStringLiteral("ENT/30"));
        digita(d->Prazo->ECartao, QStringLiteral("30"));
        return d;
    }
    // Selecting everything first makes the typed text replace the old amount instead of being
    // added to it. Keys are used rather than setText so that the editor's handlers run as they do
    // for a clerk, once per key: "30" passes through "3" on the way.
    static void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Uses click() so that the button's clicked signal goes out, which setChecked would not send.
    // The id must exist in the group, since button() returns null for an unknown one. In these
    // groups the id is also the position in the letter string given to Letra: with "VMO", id 1 is
    // M.
    static void escolhe(QButtonGroup* g, int id) { g->button(id)->click(); }
    // Makes a row current the way a clerk does, by a click in the middle of its first cell.
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the view; the row must exist and be scrolled into view.
    static void clica(TListaTrabalho* l, int linha) {
        QTableView* v = l->Grade;
        const QRect r = v->visualRect(v->model()->index(linha, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    // The fixture goes first, while the clock is still fixed, and then the clock is released,
    // because the fixed time is global to the process.
    void cleanupTestCase() {
        a.reset();
        Clock::release();
    }
    // Runs before each test. The fixture's defaults come first because the statements after them
    // override some of those values; a test that needs other settings changes them on top of
    // these.
    void init() {
        a->padrao();
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        a->venda(QStringLiteral(
            "controlar_cartoes = 'N', botao_com_sem_nota = 'S', total_desconto_permitido = 10, "
            "recalcula_valor_venda = false, parcelamento_padrao = null, iniciar_desconto_porc = false, "
            "foco_pagamento_desconto = false, aplicar_juros = 'N', acima_prazo = 0, tipo_juros = 'S', "
            "valor_juros = 2, arredondar_valor = 'N', ajustar_parcelas = 'S'"));
        // Makes sure there is a row for the update that follows; an update on an empty table would
        // change nothing and raise no error.
        c().exec(QStringLiteral("insert into parametros_caixa (estacao) values (1) on conflict do nothing"));
        c().exec(QStringLiteral("update parametros_caixa set obriga_cadastro_cheque = 'N'"));
        // Emptied first so that the row below is the only set of fees. In percent, Visa takes 1.5
        // on debit, 3.5 on credit at sight, 4 for 2 to 6 installments and 5 for 7 to 12, with the
        // third range left at zero. Other brands take 3 on debit and 1 on credit at sight, and
        // anticipation costs 2 more. The card tests' amounts all follow from these.
        c().exec(QStringLiteral("delete from parametros_cartao"));
        c().exec(QStringLiteral(
            "insert into parametros_cartao (estacao, visa_debito_juro, visa_credito_juro_avista, "
            "visa_credito_parcela1_de, visa_credito_parcela1_ate, visa_credito_juro_parcela1, "
            "visa_credito_parcela2_de, visa_credito_parcela2_ate, visa_credito_juro_parcela2, "
            "visa_credito_parcela3_de, visa_credito_parcela3_ate, visa_credito_juro_parcela3, "
            "outro_debito_juro, outro_credito_juro_avista, antecipacao_juro) values (1, 1.5, 3.5, 2, 6, 4, "
            "7, 12, 5, 0, 0, 0, "
            "3, 1, 2)"));
        c().exec(QStringLiteral("delete from parcelas"));
        // The dialog writes the sale's installments to tmpvendas3_1, the card installments to
        // tmpvendas4_1 and the cheques to tmpvendas5_1. Rows left by an earlier test would show up
        // in the next one's lists.
        for (const char* t : {"tmpvendas3_1", "tmpvendas4_1", "tmpvendas5_1"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
        bSAT = false;
        InstalaConfiguracaoBoleto({});
    }
    // Pending events are delivered while the form still exists, then the form is closed, and the
    // boleto hook goes last. The hook has to be taken out here because the one installed by
    // boleto() refers to a local variable of that test.
    void cleanup() {
        QApplication::processEvents();
        a->fecha();
        InstalaConfiguracaoBoleto({});
    }

    void parcelasDoPlano() {
        ScriptedPrompts p;
        plano(QStringLiteral("30/60/90"), {30, 60, 90});
        plano(QStringLiteral("30/60"), {30, 60});
        TFrmInclusaoVendas& f = venda("100", "P", cliente());
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        d->Prazo->ListaParcelas->setCurrentText(QStringLiteral("30/60/90"));
        // 100.00 in three gives 33.33 each and the last installment takes the cent left over, so
        // the rows add up to the total exactly.
        QCOMPARE(linhas("tmpvendas3_1"), (QList<Linha>{{QDate(2026, 12, 10), "33.33"},
                                                       {QDate(2027, 1, 10), "33.33"},
                                                       {QDate(2027, 2, 10), "33.34"}}));
        QCOMPARE(c().exec(QStringLiteral("select string_agg(numero_parcela::text, ',' order by pk) from "
                                         "tmpvendas3_1"))
                     .text(0, 0),
                 QStringLiteral("1,2,3"));
        QCOMPARE(coluna("descricao"), QStringLiteral("30/60/90"));
        QCOMPARE(coluna("total"), QStringLiteral("100.00"));
        QVERIFY(!d->Prazo->entrada->isVisible());
        QCOMPARE(d->Prazo->GridTmpVendas3->Linhas(), 3);

        // Interest on the plan: the total becomes the sum; building again charges it once.
        a->venda(QStringLiteral("aplicar_juros = 'S', acima_prazo = 30, tipo_juros = 'C'"));
        // The form has already read its parameters, so a change made by SQL counts only after
        // this. The plan chosen next must differ from the current one, because setting a combo box
        // to the text it already shows signals no change and nothing would be built.
        f.ParametrosVenda.reopen();
        d->Prazo->ListaParcelas->setCurrentText(QStringLiteral("30/60"));
        // Compound interest at 2 per month on halves of 50.00: 50 x 1.02 = 51.00 and 50 x 1.02 x
        // 1.02 = 52.02, together 103.02. The installment at 30 days is charged too, so acima_prazo
        // = 30 includes the thirtieth day.
        QCOMPARE(linhas("tmpvendas3_1"),
                 (QList<Linha>{{QDate(2026, 12, 10), "51.00"}, {QDate(2027, 1, 10), "52.02"}}));
        QCOMPARE(coluna("total"), QStringLiteral("103.02"));
        QCOMPARE(d->Editores.Valor(TEditoresPagamento::Total), Decimal::fromString(QStringLiteral("103.02")));
        QCOMPARE(d->total_Juros_parcelas, Decimal::fromInt(4));
        // Leaves for another plan and comes back to force two more builds. The total returns to
        // 103.02 because each build starts from the sub-total of 100.00 and not from a total that
        // already carries interest.
        d->Prazo->ListaParcelas->setCurrentText(QStringLiteral("30/60/90"));
        d->Prazo->ListaParcelas->setCurrentText(QStringLiteral("30/60"));
        QCOMPARE(coluna("total"), QStringLiteral("103.02"));

        // A discount builds them again from the sub-total.
        digita(d->Cabecalho->desconto, QStringLiteral("10"));
        // 100.00 less 10 leaves 90.00, or 45.00 per installment before interest: 45 x 1.02 = 45.90
        // and 45 x 1.0404 = 46.818, kept as 46.82. They add up to 92.72.
        QCOMPARE(linhas("tmpvendas3_1"),
                 (QList<Linha>{{QDate(2026, 12, 10), "45.90"}, {QDate(2027, 1, 10), "46.82"}}));
        QCOMPARE(coluna("total"), QStringLiteral("92.72"));

        // Rounding works in steps of ten cents: 33.33 becomes 33.30 and the first installment
        // takes the rest, 100.00 - 2 x 33.30 = 33.40. Without rounding it is the last installment
        // that takes the difference.
        a->venda(QStringLiteral("aplicar_juros = 'N', arredondar_valor = 'S'"));
        f.ParametrosVenda.reopen();
        digita(d->Cabecalho->desconto, QStringLiteral("0"));
        d->Prazo->ListaParcelas->setCurrentText(QStringLiteral("30/60/90"));
        QCOMPARE(linhas("tmpvendas3_1"), (QList<Linha>{{QDate(2026, 12, 10), "33.40"},
                                                       {QDate(2027, 1, 10), "33.30"},
                                                       {QDate(2027, 2, 10), "33.30"}}));
        QVERIFY(d->nArredonda);
        CONFERE(p);
    }

    // The plan chosen in its list as a quick clerk does: the list opened with a click, Down and
    // Return at once, again and again; each pick builds the plan's installments.
    void planoEscolhidoComSetaEEnterSeguidos() {
        ScriptedPrompts p;
        plano(QStringLiteral("30/60"), {30, 60});
        plano(QStringLiteral("30/60/90"), {30, 60, 90});
        QPointer<TFrmInclusaoVendas2> d = pagamento(venda("90", "P", cliente()));
        QComboBox* lista = d->Prazo->ListaParcelas;
        for (int i = 0; i < 30; ++i) {
            QTest::mouseClick(lista, Qt::LeftButton);
            // The keys go to whatever widget has the focus, so the popup must really be open
            // before they are sent, and really closed before the next pass clicks the list again.
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            // Even passes go down to the second plan and odd ones back up to the first, so each
            // pass changes the choice and must rebuild the rows: three for 30/60/90, two for
            // 30/60.
            QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Up : Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
            // Return must only close the popup. If it reached the dialog as well it could close
            // it, and the QPointer would be null here.
            QVERIFY(d);
            QCOMPARE(lista->currentText(), i % 2 ? QStringLiteral("30/60") : QStringLiteral("30/60/90"));
            QCOMPARE(d->Prazo->GridTmpVendas3->Linhas(), i % 2 ? 2 : 3);
        }
        CONFERE(p);
    }

    void edicaoDaParcela() {
        plano(QStringLiteral("30/60/90"), {30, 60, 90});
        TFrmInclusaoVendas& f = venda("100", "P", cliente());
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        d->Prazo->ListaParcelas->setCurrentText(QStringLiteral("30/60/90"));
        TPaginaPrazoPagamento* pz = d->Prazo;
        // Snapshot for the refused edits below: after each of them the table must still hold
        // exactly these rows.
        const auto antes = linhas("tmpvendas3_1");
        clica(pz->GridTmpVendas3, 1);
        QCOMPARE(pz->vencimento_parcela->text(), QStringLiteral("10/01/2027"));
        QCOMPARE(pz->valor_parcela->Valor(), Decimal::fromString(QStringLiteral("33.33")));
        struct Caso {
            QString vencimento, valor, mensagem, foco;
        };
        // One refusal per rule: no due date, a value of zero, and a due date equal to the fixed
        // day. The first two send the focus to the field to be corrected; for the third the focus
        // is not checked. Prompts are scripted afresh in each pass, so a message is matched to its
        // own case.
        for (const Caso& k : {Caso{"", "40", kSemVencimento, "vencimento_parcela"},
                              Caso{"10/01/2027", "0", kValorParcelaInvalido, "valor_parcela"},
                              Caso{"10/11/2026", "40", kVencimentoHoje, ""}}) {
            ScriptedPrompts p;
            p.expect(k.mensagem);
            pz->vencimento_parcela->setText(k.vencimento);
            pz->valor_parcela->setText(k.valor);
            pz->cxButton2->click();
            CONFERE(p);
            QCOMPARE(linhas("tmpvendas3_1"), antes);
            if (!k.foco.isEmpty()) {
                QVERIFY(QApplication::focusWidget());
                QCOMPARE(QApplication::focusWidget()->objectName(), k.foco);
            }
        }
        ScriptedPrompts p;
        pz->vencimento_parcela->setText(QStringLiteral("15/01/2027"));
        pz->valor_parcela->setText(QStringLiteral("40,00"));
        pz->cxButton2->click();
        // The difference goes to the installments after the edited one; the first keeps its value.
        // With 33.33 and 40.00 taken from 100.00, the third becomes 26.67. Its due date does not
        // move with the edited one.
        QCOMPARE(linhas("tmpvendas3_1"), (QList<Linha>{{QDate(2026, 12, 10), "33.33"},
                                                       {QDate(2027, 1, 15), "40.00"},
                                                       {QDate(2027, 2, 10), "26.67"}}));
        QVERIFY(pz->vencimento_parcela->hasFocus());
        // Without spreading, only the current installment changes.
        a->venda(QStringLiteral("ajustar_parcelas = 'N'"));
        f.ParametrosVenda.reopen();
        clica(pz->GridTmpVendas3, 0);
        pz->valor_parcela->setText(QStringLiteral("30,00"));
        pz->cxButton2->click();
        // Only the first row changes, to 30.00, and the third stays at 26.67. The rows now make
        // 30.00 + 40.00 + 26.67 = 96.67, no longer the sale's 100.00, which is what
        // ajustar_parcelas = 'N' accepts.
        QCOMPARE(linhas("tmpvendas3_1").value(0), (Linha{QDate(2026, 12, 10), "30.00"}));
        QCOMPARE(linhas("tmpvendas3_1").value(2), (Linha{QDate(2027, 2, 10), "26.67"}));
        CONFERE(p);
    }

    // ">>" with no installment to change says why, typed as a clerk types: with no plan registered
    // it names where plans are made, with plans but none chosen it asks for one. The due date is
    // typed into its mask, digits only.
    void editorSemParcelas_data() {
        QTest::addColumn<bool>("comPlano");
        QTest::newRow("nenhum plano cadastrado") << false;
        QTest::newRow("plano nao escolhido") << true;
    }
    void editorSemParcelas() {
        QFETCH(bool, comPlano);
        // The case without plans depends on an empty table, so it is emptied here as well and does
        // not lean on init alone.
        c().exec(QStringLiteral("delete from parcelas"));
        if (comPlano)
            plano(QStringLiteral("30/60/90"), {30, 60, 90});
        QPointer<TFrmInclusaoVendas2> d = pagamento(venda("100", "P", cliente()));
        TPaginaPrazoPagamento* pz = d->Prazo;
        // Before a plan is chosen there is no installment at all (not one of 0,00 per offset of the
        // first plan in the list).
        QCOMPARE(pz->GridTmpVendas3->Linhas(), 0);
        QTest::mouseClick(pz->vencimento_parcela, Qt::LeftButton);
        // A click in a masked field can leave the cursor in the middle of the mask. Home brings it
        // to the start, so the eight digits fill day, month and year and the mask supplies the
        // slashes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15122026"));
        QCOMPARE(pz->vencimento_parcela->text(), QStringLiteral("15/12/2026"));
        digita(pz->valor_parcela, QStringLiteral("40"));
        ScriptedPrompts p;
        p.expect(comPlano ? QStringLiteral("Escolha o Parcelamento antes de alterar uma parcela !")
                          : QString::fromUtf8("Nenhum parcelamento cadastrado: Cadastro › Parcelas › "
                                              "Fichário De Parcelas"));
        QTest::mouseClick(pz->cxButton2, Qt::LeftButton);
        CONFERE(p);
        // Both messages leave the focus on the plan list, whether or not it has plans to offer.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pz->ListaParcelas));
        QCOMPARE(linhas("tmpvendas3_1"), QList<Linha>());
    }

    void entradaEDuasParcelasHoje() {
        ScriptedPrompts p;
        plano(QStringLiteral("ENT/30"), {0, 30});
        plano(QStringLiteral("30/60"), {30, 60});
        TFrmInclusaoVendas& f = venda("100", "P", cliente());
        f.Credito_compra = Decimal::fromInt(15);
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        TPaginaPrazoPagamento* pz = d->Prazo;
        pz->ListaParcelas->setCurrentText(QStringLiteral("ENT/30"));
        QCOMPARE(linhas("tmpvendas3_1"), (QList<Linha>{{kHoje, "50.00"}, {QDate(2026, 12, 10), "50.00"}}));
        // The down payment is installment number 0, while a plan without one starts counting at 1,
        // as parcelasDoPlano checks.
        QCOMPARE(c().exec(QStringLiteral("select numero_parcela from tmpvendas3_1 order by pk"))
                     .integer(0, 0)
                     .value_or(-1),
                 qint64(0));
        QVERIFY(pz->entrada->isVisible());
        QCOMPARE(pz->EVale_Compra->Valor(), Decimal::fromInt(15));
        // Cash is set against the down payment of 50.00, not the whole sale: 30 leaves a debit of
        // 20, and 60 gives 10 in change. The purchase voucher of 15 is shown but does not count
        // until its box is ticked.
        digita(pz->EDinheiro, QStringLiteral("30"));
        QCOMPARE(pz->EDebitoTroco->text(), QStringLiteral("Débito"));
        QCOMPARE(pz->ETroco->Valor(), Decimal::fromInt(20));
        digita(pz->EDinheiro, QStringLiteral("60"));
        QCOMPARE(pz->EDebitoTroco->text(), QStringLiteral("Troco"));
        QCOMPARE(pz->ETroco->Valor(), Decimal::fromInt(10));
        // A second installment moved to today: the down payment would be booked twice.
        clica(pz->GridTmpVendas3, 1);
        // The editor takes today's date here, while edicaoDaParcela sees it refused on a plan
        // without a down payment. The stop comes at confirmation, which keeps the dialog open and
        // returns the focus to the plan list.
        pz->vencimento_parcela->setText(kHoje.toString(QStringLiteral("dd/MM/yyyy")));
        pz->cxButton2->click();
        p.expect(QString::fromUtf8(kParcelasHoje));
        d->Cabecalho->Confirmar->click();
        CONFERE(p);
        QVERIFY(d);
        QVERIFY(pz->ListaParcelas->hasFocus());
        // A plan without a down payment hides the group; its amounts stay.
        pz->ListaParcelas->setCurrentText(QStringLiteral("30/60"));
        QVERIFY(!pz->entrada->isVisible());
        QCOMPARE(pz->EDinheiro->Valor(), Decimal::fromInt(60));
    }

    void valeCompraDaEntrada() {
        ScriptedPrompts p;
        plano(QStringLiteral("ENT/30"), {0, 30});
        TFrmInclusaoVendas& f = venda("100", "P", cliente());
        f.Credito_compra = Decimal::fromInt(15);
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        TPaginaPrazoPagamento* pz = d->Prazo;
        pz->ListaParcelas->setCurrentText(QStringLiteral("ENT/30"));
        pz->eUsarValeCompra->setChecked(true);
        // With the voucher ticked, 15 + 35 covers the 50.00 down payment exactly. A difference of
        // zero is labelled as change and not as debit.
        digita(pz->EDinheiro, QStringLiteral("35"));
        QCOMPARE(pz->EDebitoTroco->text(), QStringLiteral("Troco"));
        QCOMPARE(pz->ETroco->Valor(), Decimal::fromInt(0));
        d->Cabecalho->Confirmar->click();
        QTRY_VERIFY(!d || !d->isVisible());
        // The use of the voucher reaches the sale by two ways, the flag on the form and the amount
        // in the header row, and both are set by the confirmation.
        QVERIFY(f.Usar_vale_compra);
        QCOMPARE(coluna("vale_compra"), QStringLiteral("15.00"));
        CONFERE(p);
    }

    void cartaoEChequeDaEntrada() {
        ScriptedPrompts p;
        QPointer<TFrmInclusaoVendas2> d = entradaComCartao();
        TPaginaPrazoPagamento* pz = d->Prazo;
        QVERIFY(pz->Paginas3->isVisible());
        QCOMPARE(pz->Paginas3->currentWidget(), pz->PagCartao2);
        QVERIFY(!pz->Paginas3->isTabEnabled(0));
        digita(pz->EChequePre, QStringLiteral("20"));
        // An amount typed as cheque lays out a single cheque due today at once, with no plan
        // chosen, and brings the cheque page to the front.
        QCOMPARE(linhas("tmpvendas5_1"), (QList<Linha>{{kHoje, "20.00"}}));
        QCOMPARE(pz->Paginas3->currentWidget(), pz->PagChequePre2);
        TPaginaCartaoPagamento* k = pz->PagCartao2;
        escolhe(k->tipo_cartao, 1);
        QVERIFY(k->grupoCredito->isVisibleTo(k));
        // Choosing credit preselects the kind V and the brand V, so the fee can be worked out
        // before the clerk picks anything else.
        QCOMPARE(TPaginaCartaoPagamento::Letra(k->tipo_cartao_credito, "VP"), QStringLiteral("V"));
        QCOMPARE(TPaginaCartaoPagamento::Letra(k->bandeira_cartao, "VMO"), QStringLiteral("V"));
        escolhe(k->tipo_cartao_credito, 1);
        QVERIFY(k->grupoParcelas->isVisibleTo(k));
        k->ListaParcelasCartao->setCurrentText(QStringLiteral("3"));
        // Ten each less the Visa fee of the range, no anticipation.
        QCOMPARE(linhas("tmpvendas4_1"), (QList<Linha>{{QDate(2026, 12, 10), "9.60"},
                                                       {QDate(2027, 1, 10), "9.60"},
                                                       {QDate(2027, 2, 10), "9.60"}}));
        // The brand left unchosen stops the confirmation.
        TPaginaCartaoPagamento::Escolhe(k->bandeira_cartao, "VMO", QString());
        p.expect(QString::fromUtf8(kSemBandeira));
        d->Cabecalho->Confirmar->click();
        QVERIFY(d);
        // For a down payment the card data reach the header row only on confirmation, so a refused
        // one leaves the column empty. On the at-sight page, cartaoDaVista finds them written as
        // soon as a button is clicked.
        QCOMPARE(coluna("tipo_cartao"), QString());
        escolhe(k->bandeira_cartao, 1);
        d->Cabecalho->Confirmar->click();
        QTRY_VERIFY(!d || !d->isVisible());
        QCOMPARE(coluna("tipo_cartao"), QStringLiteral("C"));
        QCOMPARE(coluna("bandeira"), QStringLiteral("M"));
        QCOMPARE(coluna("tipo_cartao_credito"), QStringLiteral("P"));
        QCOMPARE(coluna("descricao_cartao"), QStringLiteral("3"));
        CONFERE(p);
    }

    void entradaVoltaAZero() {
        ScriptedPrompts p;
        QPointer<TFrmInclusaoVendas2> d = entradaComCartao();
        TPaginaPrazoPagamento* pz = d->Prazo;
        digita(pz->EChequePre, QStringLiteral("20"));
        escolhe(pz->PagCartao2->tipo_cartao, 1);
        escolhe(pz->PagCartao2->tipo_cartao_credito, 1);
        pz->PagCartao2->ListaParcelasCartao->setCurrentText(QStringLiteral("2"));
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas4_1")), 2);
        // Taking the card amount back to zero undoes the whole card choice: its installments are
        // deleted, no card type stays checked and the cheque page comes to the front. Once the
        // cheque is zero too, no page is left to show and the tabs are hidden.
        digita(pz->ECartao, QStringLiteral("0"));
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas4_1")), 0);
        QCOMPARE(pz->PagCartao2->tipo_cartao->checkedId(), -1);
        QCOMPARE(pz->Paginas3->currentWidget(), pz->PagChequePre2);
        digita(pz->EChequePre, QStringLiteral("0"));
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas5_1")), 0);
        QVERIFY(!pz->Paginas3->isVisible());
        CONFERE(p);
    }

    void cartaoDaVista() {
        ScriptedPrompts p;
        a->venda(QStringLiteral("controlar_cartoes = 'S'"));
        TFrmInclusaoVendas& f = venda("100", "V", cliente());
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        TPaginaVistaPagamento* v = d->Vista;
        TPaginaCartaoPagamento* k = v->PagCartao;
        digita(v->cartao, QStringLiteral("100"));
        // Debit and another brand until the operator chooses: the other brands' debit fee.
        QCOMPARE(v->Total_Recebe_cartao->Valor(), Decimal::fromString(QStringLiteral("97.00")));
        escolhe(k->tipo_cartao, 1);
        QCOMPARE(coluna("tipo_cartao"), QStringLiteral("C"));
        QCOMPARE(coluna("bandeira"), QStringLiteral("V"));
        QVERIFY(k->grupoCredito->isVisible());
        // Visa credit at sight costs 3.5, so 100.00 nets 96.50. Anticipation is taken from what is
        // left and not from the gross: 96.50 x 0.98 = 94.57. In three installments the fee is 4,
        // giving 96.00 x 0.98 = 94.08.
        QCOMPARE(v->Total_Recebe_cartao->Valor(), Decimal::fromString(QStringLiteral("96.50")));
        k->antecipacao->click();
        QCOMPARE(v->Total_Recebe_cartao->Valor(), Decimal::fromString(QStringLiteral("94.57")));
        QCOMPARE(coluna("antecipacao"), QStringLiteral("S"));
        escolhe(k->tipo_cartao_credito, 1);
        QVERIFY(k->grupoParcelas->isVisible());
        k->ListaParcelasCartao->setCurrentText(QStringLiteral("3"));
        QCOMPARE(v->Total_Recebe_cartao->Valor(), Decimal::fromString(QStringLiteral("94.08")));
        // Each row is worked out from its own third of the sale, so rounding happens per row.
        // Three times 31.35 is 94.05, and the total shown above is 94.08; the two are not meant to
        // match to the cent.
        QCOMPARE(linhas("tmpvendas4_1"), (QList<Linha>{{QDate(2026, 12, 10), "31.35"},
                                                       {QDate(2027, 1, 10), "31.35"},
                                                       {QDate(2027, 2, 10), "31.35"}}));
        QCOMPARE(coluna("descricao_cartao"), QStringLiteral("3"));
        // Switching anticipation off recomputes the rows as well as the total: 100.00 less 4 is
        // 96.00, and each row goes back to 32.00.
        k->antecipacao->click();
        QCOMPARE(v->Total_Recebe_cartao->Valor(), Decimal::fromString(QStringLiteral("96.00")));
        QCOMPARE(linhas("tmpvendas4_1").value(0).valor, QStringLiteral("32.00"));
        // A new brand shows its at-sight net amount; the rows keep the fee they were laid out with.
        escolhe(k->bandeira_cartao, 2);
        QCOMPARE(v->Total_Recebe_cartao->Valor(), Decimal::fromString(QStringLiteral("99.00")));
        QCOMPARE(linhas("tmpvendas4_1").value(0).valor, QStringLiteral("32.00"));
        // Debit after credit hides the credit kind and resets the brand.
        escolhe(k->tipo_cartao, 0);
        QVERIFY(!k->grupoCredito->isVisible());
        QCOMPARE(TPaginaCartaoPagamento::Letra(k->bandeira_cartao, "VMO"), QStringLiteral("V"));
        // The brand is back at V and debit costs 1.5, so 98.50 remains. That last net amount is
        // the one handed to the sale form on confirmation.
        QCOMPARE(v->Total_Recebe_cartao->Valor(), Decimal::fromString(QStringLiteral("98.50")));
        d->Cabecalho->Confirmar->click();
        QTRY_VERIFY(!d || !d->isVisible());
        QCOMPARE(f.Total_receber_cartao_desconto_maquina, Decimal::fromString(QStringLiteral("98.50")));
        CONFERE(p);
    }

    void planoDeCheques() {
        ScriptedPrompts p;
        a->venda(QStringLiteral("controlar_cartoes = 'S'"));
        TFrmInclusaoVendas& f = venda("100.01", "V", cliente());
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        TPaginaVistaPagamento* v = d->Vista;
        digita(v->cheque_pre, QStringLiteral("100,01"));
        v->PagChequePre->ListaParcelasCheque->setCurrentText(QStringLiteral("3"));
        // Cheques split the other way round from installments: the later ones take the rounded
        // share and the first takes the difference. 100.01 / 3 rounds to 33.34, and 100.01 - 2 x
        // 33.34 = 33.33.
        QCOMPARE(linhas("tmpvendas5_1"), (QList<Linha>{{QDate(2026, 12, 10), "33.33"},
                                                       {QDate(2027, 1, 10), "33.34"},
                                                       {QDate(2027, 2, 10), "33.34"}}));
        QCOMPARE(coluna("descricao_chequepre"), QStringLiteral("3"));
        // New cheques start with dados = 'N', meaning their data have not been registered yet;
        // cadastroObrigatorio relies on this mark.
        QCOMPARE(c().exec(QStringLiteral("select count(*) from tmpvendas5_1 where dados = 'N'"))
                     .integer(0, 0)
                     .value_or(0),
                 qint64(3));
        QCOMPARE(v->PagChequePre->Cheques->Linhas(), 3);
        CONFERE(p);
    }

    void valorDoCheque() {
        a->venda(QStringLiteral("controlar_cartoes = 'S'"));
        TFrmInclusaoVendas& f = venda("100", "V", cliente());
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        TPaginaVistaPagamento* v = d->Vista;
        digita(v->cheque_pre, QStringLiteral("100"));
        v->PagChequePre->ListaParcelasCheque->setCurrentText(QStringLiteral("4"));
        // Typed into the second cheque's value cell: the later cheques take the difference.
        QTableView* g = v->PagChequePre->Cheques->Grade;
        const QModelIndex celula = g->model()->index(1, 1);
        // The grid opens its cell editor on a double click, so the signal is sent directly and the
        // editor is then picked up as the index widget of that cell. Nothing is stored until
        // Return.
        Q_EMIT g->doubleClicked(celula);
        auto* e = qobject_cast<QLineEdit*>(g->indexWidget(celula));
        QVERIFY(e);
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("40"));
        QTest::keyClick(e, Qt::Key_Return);
        // Four cheques of 25.00 become 25.00 and 40.00, and the remaining 35.00 is shared by the
        // two after them, 17.50 each. The cheque before the edited one is left alone.
        QCOMPARE(linhas("tmpvendas5_1"), (QList<Linha>{{QDate(2026, 12, 10), "25.00"},
                                                       {QDate(2027, 1, 10), "40.00"},
                                                       {QDate(2027, 2, 10), "17.50"},
                                                       {QDate(2027, 3, 10), "17.50"}}));
        // A single cheque has no other to take the difference.
        v->PagChequePre->ListaParcelasCheque->setCurrentText(QStringLiteral("1"));
        const qint64 pk = c().exec(QStringLiteral("select pk from tmpvendas5_1")).integer(0, 0).value_or(0);
        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kSemOutrasParcelas));
        // Called directly with the pk, since only the rule matters here. The change to 60 is
        // refused with a message and the cheque keeps its 100.00, so the cheques go on covering
        // the amount paid.
        d->Parcelamento->AlteraValorCheque(pk, Decimal::fromInt(60));
        CONFERE(p);
        QCOMPARE(linhas("tmpvendas5_1"), (QList<Linha>{{QDate(2026, 12, 10), "100.00"}}));
    }

    void cadastroDoCheque() {
        // The customer has both documents and is marked pessoa = 'J', so the test shows which one
        // is copied to the holder: the CNPJ and not the CPF.
        const qint64 cli = cliente({{QStringLiteral("cnpj"), QStringLiteral("11.222.333/0001-81")},
                                    {QStringLiteral("cpf"), QStringLiteral("123")},
                                    {QStringLiteral("pessoa"), QStringLiteral("J")},
                                    {QStringLiteral("telefone"), QStringLiteral("(11)3333-4444")}});
        TTabelasVenda t(QStringLiteral("1"));
        const qint64 primeiro = test::InsereChequeVenda(c(), QDate(2026, 12, 10), QStringLiteral("50"), "N");
        const qint64 segundo = test::InsereChequeVenda(c(), QDate(2027, 1, 10), QStringLiteral("50"), "N");
        {
            // The first cheque: the customer copied into the holder and the giver.
            ScriptedPrompts p;
            // Both questions are raised while the window opens, so they are scripted before it is
            // created. Yes to the first fills the holder from the customer; No to the second
            // leaves NOME_CLIENTE empty.
            p.expect(QString::fromUtf8(kCopiarTitular), PromptAnswer::Yes);
            p.expect(QString::fromUtf8(kCopiarEntregou), PromptAnswer::No);
            auto* r = new TFrmInclusaoVendas3(c(), t, primeiro, cli);
            QCOMPARE(r->windowTitle(), QStringLiteral("Inclusão Vendas / Cadastro Cheque"));
            r->show();
            r->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(r));
            CONFERE(p);
            QCOMPARE(FrmInclusaoVendas3, r);
            QCOMPARE(r->Campo(QStringLiteral("TITULAR"))->text(), QStringLiteral("ANA"));
            QCOMPARE(r->Campo(QStringLiteral("CPF_CNPJ_TITULAR"))->text(),
                     QStringLiteral("11.222.333/0001-81"));
            QCOMPARE(r->Campo(QStringLiteral("VALOR"))->isEnabled(), false);
            QVERIFY(r->Campo(QStringLiteral("COMP"))->hasFocus());
            QCOMPARE(r->Campo(QStringLiteral("NOME_CLIENTE"))->text(), QString());
            r->Campo(QStringLiteral("NUMERO_BANCO"))->setText(QStringLiteral("341"));
            r->Campo(QStringLiteral("NOME_BANCO"))->setText(QStringLiteral("ITAU"));
            // The checks in order; nothing is written until they pass.
            struct Caso {
                const char* campo;
                const char* mensagem;
            };
            for (const Caso& k :
                 {Caso{"TITULAR", kSemTitular}, Caso{"CPF_CNPJ_TITULAR", kSemDocumentoTitular},
                  Caso{"VENCIMENTO", kSemVencimentoCheque}}) {
                // Each pass empties one field, expects its message and the focus on it, and then
                // restores the text. Without the restore the next pass would stop at this same
                // check and never reach its own.
                QLineEdit* e = r->Campo(QLatin1String(k.campo));
                const QString antes = e->text();
                e->clear();
                ScriptedPrompts q;
                q.expect(QString::fromUtf8(k.mensagem));
                r->confirmar->click();
                CONFERE(q);
                QVERIFY(e->hasFocus());
                QCOMPARE(c().exec(QStringLiteral("select dados from tmpvendas5_1 where pk = :p"),
                                  {{QStringLiteral("p"), primeiro}})
                             .text(0, 0),
                         QStringLiteral("N"));
                e->setText(antes);
            }
            r->confirmar->click();
            QTRY_VERIFY(!FrmInclusaoVendas3 || !r->isVisible());
            // The window may only be hidden after confirming, so it is deleted here through the
            // global pointer. The pointer must be null afterwards, or the next registration would
            // find a dangling one.
            delete FrmInclusaoVendas3;
            QVERIFY(!FrmInclusaoVendas3);
        }
        const auto g = c().exec(QStringLiteral("select dados, titular, numero_banco, vencimento, valor::text "
                                               "from tmpvendas5_1 where pk = :p"),
                                {{QStringLiteral("p"), primeiro}});
        QCOMPARE(g.text(0, 0), QStringLiteral("S"));
        QCOMPARE(g.text(0, 1), QStringLiteral("ANA"));
        QCOMPARE(g.text(0, 2), QStringLiteral("341"));
        QCOMPARE(g.date(0, 3), QDate(2026, 12, 10));
        {
            // The second cheque takes the first one's data but keeps its date and value; the
            // holder question is not asked, the giver's is.
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kCopiarEntregou), PromptAnswer::No);
            auto* r = new TFrmInclusaoVendas3(c(), t, segundo, cli);
            r->show();
            QApplication::processEvents();
            CONFERE(p);
            QCOMPARE(r->Campo(QStringLiteral("NOME_BANCO"))->text(), QStringLiteral("ITAU"));
            QCOMPARE(r->Campo(QStringLiteral("VENCIMENTO"))->text(), QStringLiteral("10/01/2027"));
            ScriptedPrompts q;
            // Cancelling asks first, and a Yes discards what was copied into the window: the
            // second cheque stays at dados = 'N'.
            q.expect(QString::fromUtf8(kCancelarCheque), PromptAnswer::Yes);
            r->cancelar->click();
            CONFERE(q);
            delete r;
        }
        QCOMPARE(c().exec(QStringLiteral("select dados, titular from tmpvendas5_1 where pk = :p"),
                          {{QStringLiteral("p"), segundo}})
                     .text(0, 0),
                 QStringLiteral("N"));
    }

    void cadastroObrigatorio() {
        a->venda(QStringLiteral("controlar_cartoes = 'S'"));
        c().exec(QStringLiteral("update parametros_caixa set obriga_cadastro_cheque = 'S'"));
        TFrmInclusaoVendas& f = venda("100", "V", cliente());
        f.Parametros_Caixa.reopen();
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        TPaginaVistaPagamento* v = d->Vista;
        digita(v->cheque_pre, QStringLiteral("100"));
        v->PagChequePre->ListaParcelasCheque->setCurrentText(QStringLiteral("2"));
        // Marks the first cheque as registered without opening its window, so that exactly one,
        // the second, is left to stop the confirmation.
        c().exec(QStringLiteral(
            "update tmpvendas5_1 set dados = 'S' where pk = (select min(pk) from tmpvendas5_1)"));
        const qint64 segundo =
            c().exec(QStringLiteral("select max(pk) from tmpvendas5_1")).integer(0, 0).value_or(0);
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kChequesSemCadastro));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d && d->isVisible());
        QTableView* g = v->PagChequePre->Cheques->Grade;
        // The refusal also selects the offending cheque in the list, row 1 here. Cadastrar below
        // depends on that, because it registers the current row.
        QCOMPARE(g->currentIndex().row(), 1);
        // Registering it from the list lets the sale through.
        ScriptedPrompts q;
        q.expect(QString::fromUtf8(kCopiarTitular), PromptAnswer::Yes);
        q.expect(QString::fromUtf8(kCopiarEntregou), PromptAnswer::Yes);
        // Cadastrar does not return until the registration window is closed, so the answer has to
        // be queued beforehand; the timer fires inside that window's event loop. The document is
        // typed in because this customer was created without one, and confirming with an empty
        // holder document is refused.
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(FrmInclusaoVendas3 && FrmInclusaoVendas3->isVisible());
            FrmInclusaoVendas3->Campo(QStringLiteral("CPF_CNPJ_TITULAR"))->setText(QStringLiteral("123"));
            FrmInclusaoVendas3->confirmar->click();
        });
        v->PagChequePre->Cadastrar->click();
        CONFERE(q);
        QCOMPARE(c().exec(QStringLiteral("select dados from tmpvendas5_1 where pk = :p"),
                          {{QStringLiteral("p"), segundo}})
                     .text(0, 0),
                 QStringLiteral("S"));
        d->Cabecalho->Confirmar->click();
        QTRY_VERIFY(!d || !d->isVisible());
    }

    void boleto() {
        ScriptedPrompts p;
        plano(QStringLiteral("30/60"), {30, 60});
        {
            TFrmInclusaoVendas& f = venda("100", "P", cliente());
            QPointer<TFrmInclusaoVendas2> d = pagamento(f);
            // Without an installed configuration hook there is nothing to open, so the boleto
            // option is disabled. The form is closed afterwards because the hook is looked up for
            // a newly opened dialog in the second half.
            QVERIFY(!d->Prazo->boleto->isEnabled());
            a->fecha();
        }
        QString tabela;
        // Stands in for the configuration window: it notes which table it is given and leaves one
        // row there, which is how the test can tell that the hook ran against the sale's own
        // boleto table.
        InstalaConfiguracaoBoleto([&](db::Connection& cx, const QString& t) {
            tabela = t;
            cx.exec(QStringLiteral("delete from ") + db::identifier(t));
            cx.exec(QStringLiteral("insert into ") + db::identifier(t) +
                    QStringLiteral(" (dias_protesto) values (7)"));
        });
        TFrmInclusaoVendas& f = venda("100", "P", cliente());
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        QVERIFY(d->Prazo->boleto->isEnabled());
        d->Prazo->boleto->click();
        QCOMPARE(tabela, QStringLiteral("tmpboleto_1"));
        QCOMPARE(coluna("boleto"), QStringLiteral("S"));
        QVERIFY(d->Prazo->configura_boleto->isVisible());
        QCOMPARE(c().exec(QStringLiteral("select dias_protesto from tmpboleto_1")).integer(0, 0).value_or(0),
                 qint64(7));
        // A second click takes the choice back: the header goes to 'N' and the button that opens
        // the configuration is hidden again.
        d->Prazo->boleto->click();
        QCOMPARE(coluna("boleto"), QStringLiteral("N"));
        QVERIFY(!d->Prazo->configura_boleto->isVisible());
        CONFERE(p);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below it
// because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TstParcelamentoPagamento)
#include "tst_parcelamentopagamento.moc"
