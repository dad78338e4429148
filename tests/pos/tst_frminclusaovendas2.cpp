/*
 * Exercises the payment dialog that opens over the sale entry screen: totals, discounts, switching
 * between cash and credit, the order of the checks on confirming, and the focus moves. `venda()`
 * opens the sale screen and writes a header straight into the work tables, then `pagamento()` puts
 * the dialog on top, so rows the dialog should find at opening are inserted between the two.
 * Amounts are typed key by key, because the dialog updates the tables while typing but applies
 * some rules only when a field is left. Expected values appear twice in form: SQL columns with a
 * dot, widgets with a comma.
 */
#include "pos/PagamentoVenda.h"
#include "pos/PaginasPagamento.h"
#include "pos/uFrmInclusaoVendas2.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/pos/PagamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;
using ui::PromptAnswer;

// `a` lives for the whole class; the two manager fields are shared by the dialog's callback and
// the tests, and `init` resets them before each test and data row.
class TstFrmInclusaoVendas2 : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    // Counts how often the dialog asked for a manager, which lets a test check the moment of the
    // question as well as its answer.
    int pedidosGerente = 0;
    bool gerenteAutoriza = false;

    // Fetched from the support object at each call and not stored, so the helpers below use
    // whatever connection it holds at that time.
    db::Connection& c() { return a->c(); }
    // Returns the header column as the database's text, for example "50.00". Comparing with an
    // empty `QString()` passes for a null and for an empty text alike, since Qt treats the two as
    // equal.
    QString coluna(const char* nome) { return test::ColunaCabecalhoVenda(c(), QLatin1String(nome)); }

    // The sale screen opened on a sale of `subTotal` in the work tables, of kind `tipo`, for the
    // customer and salesperson given (none when 0).
    TFrmInclusaoVendas& venda(const char* subTotal, const char* tipo = "V", qint64 cliente = 0,
                              qint64 vendedor = 0) {
        // The screen opens first because opening starts a sale with a header of its own; the
        // values below then replace it. Arguments such as `cliente()` are evaluated before this
        // body, so the customer already exists when the screen opens.
        TFrmInclusaoVendas& f = a->abre();
        test::DefineCabecalhoVenda(c(), {{QStringLiteral("sub_total"), QLatin1String(subTotal)},
                                         {QStringLiteral("total"), QLatin1String(subTotal)},
                                         {QStringLiteral("tipo"), QLatin1String(tipo)},
                                         {QStringLiteral("np"), QStringLiteral("P")}});
        // The customer and salesperson are put into the widgets, as the SQL above does not refresh
        // the screen. The name is ANA even when no customer code is given, so a missing code is
        // not the same as a missing name.
        f.Cabecalho->codigo_cliente->setText(cliente ? QString::number(cliente) : QString());
        f.Cabecalho->codigo_vendedor->setText(vendedor ? QString::number(vendedor) : QString());
        f.Cabecalho->nome_cliente->setText(QStringLiteral("ANA"));
        return f;
    }
    // The payment dialog over the sale screen, shown and active.
    TFrmInclusaoVendas2* pagamento(TFrmInclusaoVendas& f) {
        // The callback reads `gerenteAutoriza` when it is called, not when the dialog opens, so a
        // test can decide the answer after this returns. It captures `this`, and the test object
        // outlives the dialogs.
        return test::AbrePagamento(f, [this] {
            ++pedidosGerente;
            return gerenteAutoriza;
        });
    }
    // Selecting the old content first makes the typed text replace it. The focus stays in the
    // field afterwards, so rules that run on leaving it are still pending until the test moves the
    // focus or presses Tab.
    static void digita(QLineEdit* e, const QString& texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    // Inserts a new customer at each call and returns its code. `outras` adds or sets further
    // columns, such as the credit limit or the group.
    qint64 cliente(const QVariantMap& outras = {}) {
        return test::InsereCliente(c(), QStringLiteral("ANA"), outras);
    }
    qint64 vendedor() { return test::InsereVendedor(c(), QStringLiteral("BIA")); }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    // Sets the parameters the tests build on; a test that needs another value overrides it before
    // `venda()`. The 10 in `total_desconto_permitido` is a percentage: on a sale of 200 it allows
    // 20.00.
    void init() {
        a->padrao();
        a->venda(QStringLiteral(
            "controlar_cartoes = 'N', botao_com_sem_nota = 'S', total_desconto_permitido = 10, "
            "recalcula_valor_venda = false, parcelamento_padrao = null, "
            "iniciar_desconto_porc = false, foco_pagamento_desconto = false"));
        // The update below would touch nothing if station 1 had no row, so the row is created
        // first when it is missing.
        c().exec(QStringLiteral("insert into parametros_caixa (estacao) values (1) on conflict do nothing"));
        c().exec(QStringLiteral("update parametros_caixa set obriga_cadastro_cheque = 'N'"));
        // Installments, card and cheque rows of an earlier test would change sums and focus in the
        // next one, so the three tables are emptied.
        for (const char* t : {"tmpvendas3_1", "tmpvendas4_1", "tmpvendas5_1"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
        pedidosGerente = 0;
        gerenteAutoriza = false;
        bSAT = false;
    }
    void cleanup() {
        // Pending events run before the sale screen is closed, so that work the dialog left to the
        // event loop is done while the screen still exists. `bSAT` is a global and is cleared here
        // because a failed check skips the rest of its test.
        QApplication::processEvents();
        a->fecha();
        bSAT = false;
    }

    void restauranteEReprecificacao() {
        ScriptedPrompts p;
        // Overrides the default from `init`; without it the dialog would not be expected to call
        // `tipoClick` for a new price.
        a->venda(QStringLiteral("recalcula_valor_venda = true"));
        TFrmInclusaoVendas& f = venda("100");
        // Four different amounts, so the total shows which of them count. Commission is a
        // percentage here: 100 + 10% - 5 = 105, with neither the 3 of surcharge nor the 7 of
        // freight in it.
        test::DefineCabecalhoVenda(c(), {{QStringLiteral("comissao"), 10},
                                         {QStringLiteral("desconto"), 5},
                                         {QStringLiteral("juros"), 3},
                                         {QStringLiteral("frete"), 7}});
        int repreca = 0;
        // Repricing for credit raises the items; the dialog takes the new sub-total.
        f.tipoClick = [&] {
            ++repreca;
            if (f.Cabecalho->TipoVenda() == u"P")
                test::DefineCabecalhoVenda(c(), {{QStringLiteral("sub_total"), 120}});
        };
        // Built by hand and not through `pagamento()`, because the business type has to be applied
        // before the dialog is shown. The manager callback is set as well, refusing each request.
        auto* d = new TFrmInclusaoVendas2(f);
        d->AutorizacaoGerente = [] { return false; };
        d->AplicaRamo(3);
        d->show();
        QApplication::processEvents();
        QCOMPARE(d->Cabecalho->cxLabel6->text(), QStringLiteral("% Comissão"));
        QVERIFY(d->Cabecalho->comissao->isVisible());
        QVERIFY(!d->Cabecalho->frete->isVisible());
        // The show's run of the surcharge rule clears the surcharge; the service charge stays and
        // freight is no part of a restaurant's total.
        QCOMPARE(coluna("juros"), QStringLiteral("0.00"));
        QCOMPARE(coluna("total"), QStringLiteral("105.00"));
        // Showing the dialog already prices once, for the cash page. Moving to the credit page
        // prices a second time.
        QCOMPARE(repreca, 1);
        d->Paginas->setCurrentIndex(1);
        QCOMPARE(repreca, 2);
        QCOMPARE(coluna("sub_total"), QStringLiteral("120.00"));
        // The commission follows the new sub-total: 120 + 12 - 5 = 127. Had it stayed at the
        // earlier 10.00, the total would be 125.
        QCOMPARE(coluna("total"), QStringLiteral("127.00"));
        CONFERE(p);
    }

    void janela() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = venda("100");
        // Held in a `QPointer` so that a dialog destroyed by `close()` below would show up as null
        // and not as a dangling pointer.
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        QCOMPARE(d->windowTitle(), QStringLiteral("Inclusão Vendas - Pagamentos"));
        QCOMPARE(d->size(), QSize(930, 549));
        QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(d->Paginas->tabText(0), QStringLiteral("A Vista"));
        QCOMPARE(d->Paginas->tabText(1), QStringLiteral("A Prazo"));
        QCOMPARE(d->Paginas->currentIndex(), 0);
        QCOMPARE(f.Cabecalho->TipoVenda(), QStringLiteral("V"));
        QVERIFY(d->Cabecalho->possui_nota->isVisible());
        QVERIFY(d->Cabecalho->frete->isVisible());
        QVERIFY(!d->Cabecalho->comissao->isVisible());
        QCOMPARE(d->Cabecalho->lblDeconto->text(), QStringLiteral("R$ Desconto "));
        QCOMPARE(d->Cabecalho->total->text(), QStringLiteral("100,00"));
        QCOMPARE(d->Vista->DebitoTroco->text(), QStringLiteral("Débito"));
        // Nothing has been paid yet, so the whole 100,00 is still owed and the caption reads
        // "Débito"; the same field shows the change once the payments exceed the total.
        QCOMPARE(d->Vista->troco_x->text(), QStringLiteral("100,00"));
        QVERIFY(d->Vista->dinheiro->hasFocus());
        QVERIFY(!d->Vista->Paginas2->isVisible());
        // The title bar's close (or Alt+F4) is no way out.
        d->close();
        QVERIFY(d->isVisible());
        CONFERE(p);
    }

    void possuiNota_data() {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<bool>("visivel");
        QTest::newRow("N esconde") << "N" << false;
        QTest::newRow("S mostra") << "S" << true;
    }
    void possuiNota() {
        // The setting only governs the button: `possui_nota` keeps its S in the header in both
        // rows. When the button is shown, one click turns the stored value to N.
        QFETCH(QString, botao);
        QFETCH(bool, visivel);
        a->venda(QStringLiteral("botao_com_sem_nota = '") + botao + QStringLiteral("'"));
        TFrmInclusaoVendas& f = venda("100");
        test::DefineCabecalhoVenda(c(), {{QStringLiteral("possui_nota"), QStringLiteral("S")}});
        TFrmInclusaoVendas2* d = pagamento(f);
        QCOMPARE(d->Cabecalho->possui_nota->isVisible(), visivel);
        QCOMPARE(coluna("possui_nota"), QStringLiteral("S"));
        if (visivel) {
            d->Cabecalho->possui_nota->click();
            QCOMPARE(coluna("possui_nota"), QStringLiteral("N"));
        }
    }

    void paginaPorTipo() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = venda("100", "P", cliente());
        // The dialog must open on the credit page because the header says P, and must keep this
        // row: choosing the page at opening is not the same as switching to it, which clears data.
        test::InsereParcelaVenda(c(), QDate(2026, 4, 5), QStringLiteral("100"), 1);
        TFrmInclusaoVendas2* d = pagamento(f);
        QCOMPARE(d->Paginas->currentIndex(), 1);
        QCOMPARE(f.Cabecalho->TipoVenda(), QStringLiteral("P"));
        QVERIFY(d->Cabecalho->Confirmar->hasFocus());
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas3_1")), 1);
        CONFERE(p);
    }

    void trocaDePagina() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = venda("100", "P", cliente());
        // Gives the credit page something to lose: a plan description and two installments of 50.
        test::DefineCabecalhoVenda(c(), {{QStringLiteral("descricao"), QStringLiteral("30/60")}});
        test::InsereParcelaVenda(c(), QDate(2026, 4, 5), QStringLiteral("50"), 1);
        test::InsereParcelaVenda(c(), QDate(2026, 5, 5), QStringLiteral("50"), 2);
        TFrmInclusaoVendas2* d = pagamento(f);
        // Moving to cash deletes the installments, empties the description and stores V, on the
        // sale screen too.
        d->Paginas->setCurrentIndex(0);
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas3_1")), 0);
        QCOMPARE(coluna("descricao"), QString());
        QCOMPARE(coluna("tipo"), QStringLiteral("V"));
        QCOMPARE(f.Cabecalho->TipoVenda(), QStringLiteral("V"));
        // 50 + 70 = 120 against a sale of 100 leaves 20.00 of change, written while typing.
        digita(d->Vista->dinheiro, QStringLiteral("50"));
        digita(d->Vista->ticket, QStringLiteral("70"));
        QCOMPARE(coluna("dinheiro"), QStringLiteral("50.00"));
        QCOMPARE(coluna("troco"), QStringLiteral("20.00"));
        d->Paginas->setCurrentIndex(1);
        // The way back is as thorough: the payment amounts and the change return to zero in the
        // header, and the cash page shows it as well. The column name is passed as the message, so
        // a failure says which one kept its value.
        for (const char* col :
             {"dinheiro", "cheque_bom", "cheque_pre", "cartao", "ticket", "outros", "troco"})
            QVERIFY2(coluna(col) == u"0.00", col);
        QCOMPARE(coluna("tipo"), QStringLiteral("P"));
        QCOMPARE(d->Vista->dinheiro->text(), QStringLiteral("0,00"));
        CONFERE(p);
    }

    // Credit is refused only by an explicit N. The third row passes a null string, which stands
    // for a customer whose permission was never filled in and counts as allowed.
    void prazoProibido_data() {
        QTest::addColumn<QVariant>("permitir");
        QTest::addColumn<bool>("proibido");
        QTest::newRow("N") << QVariant(QStringLiteral("N")) << true;
        QTest::newRow("S") << QVariant(QStringLiteral("S")) << false;
        QTest::newRow("vazio") << QVariant(QMetaType::fromType<QString>()) << false;
    }
    void prazoProibido() {
        QFETCH(QVariant, permitir);
        QFETCH(bool, proibido);
        ScriptedPrompts p;
        if (proibido)
            p.expect(QString::fromUtf8(kPrazoProibido));
        TFrmInclusaoVendas& f =
            venda("100", "V", cliente({{QStringLiteral("permitir_venda_prazo"), permitir}}));
        TFrmInclusaoVendas2* d = pagamento(f);
        // For a forbidden customer the change of page is undone: index 0 is current again and the
        // header stays at V.
        d->Paginas->setCurrentIndex(1);
        QCOMPARE(d->Paginas->currentIndex(), proibido ? 0 : 1);
        QCOMPARE(coluna("tipo"), proibido ? QStringLiteral("V") : QStringLiteral("P"));
        CONFERE(p);
    }

    void confirmacaoEmOrdem() {
        // The customer is created now but not given to the sale, so the first confirmation fails
        // on it. The test then mends one condition at a time, and each further click reaches the
        // next check: customer, salesperson, SAT limit, SAT offer.
        const qint64 cli = cliente();
        TFrmInclusaoVendas& f = venda("10000.01", "V");
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kSemCliente));
            // Esc runs the whole confirmation.
            QTest::keyClick(d->Vista->dinheiro, Qt::Key_Escape);
            CONFERE(p);
        }
        QVERIFY(d);
        QCOMPARE(d->Cabecalho->Confirmar->text(), QStringLiteral("&Confirmar Venda"));
        QVERIFY(d->Cabecalho->Confirmar->isEnabled());
        QVERIFY(d->Cabecalho->cxButton1->isEnabled());
        f.Cabecalho->codigo_cliente->setText(QString::number(cli));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kSemVendedor));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        f.Cabecalho->codigo_vendedor->setText(QString::number(vendedor()));
        // Set after opening, so the dialog has to read the mode when confirming. The sale of
        // 10000.01 is one cent over the limit and is refused, while 10000.00 below passes.
        bSAT = true;
        digita(d->Vista->cartao, QStringLiteral("10000,01"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kLimiteSat));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        // At the limit the SAT offer comes for a card on a plain order; Yes makes it a SAT sale.
        test::DefineCabecalhoVenda(c(), {{QStringLiteral("sub_total"), QStringLiteral("10000")}});
        // The SQL above goes past the dialog, which keeps a sub-total of its own. It has to be
        // given the new one, `Decimal(1000000, 2)` being 10000.00, and recalculated, or it would
        // still work with 10000.01.
        d->Editores.Define(TEditoresPagamento::SubTotal, Decimal(1000000, 2));
        d->CalculaDesconto();
        digita(d->Vista->cartao, QStringLiteral("10000"));
        {
            ScriptedPrompts p;
            p.expectContaining(QStringLiteral("como não Fiscal,"), PromptAnswer::Yes);
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
            // The expectation matched only a part of the message; this compares the whole text.
            QCOMPARE(p.shown().value(0).text, QString::fromUtf8(kOfertaSat));
        }
        QCOMPARE(coluna("np"), QStringLiteral("S"));
        QCOMPARE(f.Cabecalho->Documento(), QStringLiteral("S"));
        // The dialog may leave its destruction to the event loop, so events are processed before
        // the pointer is checked. `continuarVenda` is false after a confirmed sale and true after
        // a return, as `retornarSemConferir` shows.
        QApplication::processEvents();
        QVERIFY(!d);
        QVERIFY(!f.continuarVenda);
        QCOMPARE(coluna("total"), QStringLiteral("10000.00"));
        QCOMPARE(coluna("cartao"), QStringLiteral("10000.00"));
    }

    void vistaFechamento() {
        TFrmInclusaoVendas& f = venda("100", "V", cliente(), vendedor());
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        // 50 + 30 = 80 leaves 20 of the 100 unpaid, so confirming is refused and the focus goes
        // back to the cash.
        digita(d->Vista->dinheiro, QStringLiteral("50"));
        digita(d->Vista->cartao, QStringLiteral("30"));
        QCOMPARE(d->Vista->DebitoTroco->text(), QStringLiteral("Débito"));
        QCOMPARE(d->Vista->troco_x->text(), QStringLiteral("20,00"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kVistaDebito));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d && d->isVisible());
        QVERIFY(d->Vista->dinheiro->hasFocus());
        // 80 + 40 = 120 covers the sale, but leaves change while a card is used. That is refused
        // with the focus on the card; the same 20 of change from cash alone is accepted at the
        // end.
        digita(d->Vista->dinheiro, QStringLiteral("80"));
        digita(d->Vista->cartao, QStringLiteral("40"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kCartaoTroco));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d->Vista->cartao->hasFocus());
        digita(d->Vista->cartao, QStringLiteral("0"));
        // No amount is negative: the sign is refused once the entry is settled (the field left),
        // and the field keeps the value it held.
        {
            ScriptedPrompts p;
            p.expectContaining(QStringLiteral("não aceita valor negativo"));
            digita(d->Vista->dinheiro, QStringLiteral("-120"));
            QCOMPARE(d->Vista->dinheiro->text(), QStringLiteral("-120"));
            // Leaving the field is what settles the entry: "-120" stays visible until here, and
            // then the last valid 80,00 returns on screen and in the table.
            d->Vista->cartao->setFocus();
            QCOMPARE(d->Vista->dinheiro->text(), QStringLiteral("80,00"));
            QCOMPARE(coluna("dinheiro"), QStringLiteral("80.00"));
            CONFERE(p);
        }
        digita(d->Vista->dinheiro, QStringLiteral("120"));
        QCOMPARE(d->Vista->dinheiro->text(), QStringLiteral("120"));
        QCOMPARE(d->Vista->DebitoTroco->text(), QStringLiteral("Troco"));
        ScriptedPrompts p;
        d->Cabecalho->Confirmar->click();
        QApplication::processEvents();
        QVERIFY(!d);
        QCOMPARE(coluna("troco"), QStringLiteral("20.00"));
        QCOMPARE(coluna("dinheiro"), QStringLiteral("120.00"));
        QCOMPARE(coluna("total"), QStringLiteral("100.00"));
        QVERIFY(!f.continuarVenda);
        CONFERE(p);
    }

    void prazoFechamento() {
        TFrmInclusaoVendas& f = venda("100", "P", cliente(), vendedor());
        // The two installments add up to 90 for a sale of 100, so confirming stops at the sum.
        test::InsereParcelaVenda(c(), QDate(2026, 4, 5), QStringLiteral("40"), 1);
        test::InsereParcelaVenda(c(), QDate(2026, 5, 5), QStringLiteral("50"), 2);
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kSomaParcelas));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d->Prazo->ListaParcelas->hasFocus());
        // With no rows at all the refusal is a different one: the sale has no payment plan, rather
        // than a plan with a wrong sum.
        c().exec(QStringLiteral("delete from tmpvendas3_1"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kSemParcelamento));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        // A down payment due today left short.
        test::InsereParcelaVenda(c(), QDate(2026, 3, 5), QStringLiteral("50"), 0);
        test::InsereParcelaVenda(c(), QDate(2026, 4, 5), QStringLiteral("50"), 1);
        // The rows were inserted behind the open dialog, so the down payment panel is shown by
        // hand before typing into it. The 50 due today is found all the same: 30 in cash leaves
        // "Débito" of 20,00.
        d->Prazo->entrada->show();
        digita(d->Prazo->EDinheiro, QStringLiteral("30"));
        QCOMPARE(d->Prazo->EDebitoTroco->text(), QStringLiteral("Débito"));
        QCOMPARE(d->Prazo->ETroco->text(), QStringLiteral("20,00"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kEntradaDebito));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d->Prazo->EDinheiro->hasFocus());
        // Paying exactly the 50 clears the debt; the second installment, due later, does not have
        // to be covered now.
        digita(d->Prazo->EDinheiro, QStringLiteral("50"));
        ScriptedPrompts p;
        d->Cabecalho->Confirmar->click();
        QApplication::processEvents();
        QVERIFY(!d);
        QCOMPARE(coluna("troco"), QStringLiteral("0.00"));
        QCOMPARE(coluna("tipo"), QStringLiteral("P"));
        QVERIFY(!f.Usar_vale_compra);
        CONFERE(p);
    }

    void prazoConfirmacao() {
        // With a limit of 1000, the 800 still open plus this sale of 300 make 1100, so the limit
        // question has to come. The other row is marked as received.
        const qint64 cli = cliente({{QStringLiteral("limite"), 1000}});
        c().exec(
            QStringLiteral("insert into receber (codigo_cliente, valor, recebido) values (:c, 800, 'N'), "
                           "(:c, 500, 'S')"),
            {{QStringLiteral("c"), cli}});
        TFrmInclusaoVendas& f = venda("300", "P", cli, vendedor());
        test::InsereParcelaVenda(c(), QDate(2026, 4, 5), QStringLiteral("300"), 1);
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        // Changed while the dialog is open, which shows that the name is read at confirmation. The
        // generic consumer is refused credit outright, before the limit is looked at.
        f.Cabecalho->nome_cliente->setText(QStringLiteral("CONSUMIDOR"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kPrazoConsumidor));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        f.Cabecalho->nome_cliente->setText(QStringLiteral("ANA"));
        {
            ScriptedPrompts p;
            // The limit is a question and not a ban: No leaves the dialog open and unchanged, and
            // Yes completes the sale.
            p.expect(QString::fromUtf8(kLimiteCompra), PromptAnswer::No);
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d && d->isVisible());
        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kLimiteCompra), PromptAnswer::Yes);
        d->Cabecalho->Confirmar->click();
        QApplication::processEvents();
        QVERIFY(!d);
        CONFERE(p);
    }

    void retornarSemConferir() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = venda("100");
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        // Only 30 of 100 is paid, an amount that confirming would refuse. Returning runs none of
        // those checks and asks nothing.
        digita(d->Vista->dinheiro, QStringLiteral("30"));
        d->Cabecalho->cxButton1->click();
        QApplication::processEvents();
        QVERIFY(!d);
        QVERIFY(f.continuarVenda);
        // What was typed stays in the header.
        QCOMPARE(coluna("dinheiro"), QStringLiteral("30.00"));
        CONFERE(p);
    }

    void valeCompra() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = venda("100");
        // Set on the sale screen before the dialog opens, since the dialog copies it to the header
        // at that point. 150.00 of credit against a sale of 100 gives 50,00 of change once the
        // voucher is ticked, and unticking brings the debt back.
        f.Credito_compra = Decimal(15000, 2);
        TFrmInclusaoVendas2* d = pagamento(f);
        QCOMPARE(coluna("vale_compra"), QStringLiteral("150.00"));
        QCOMPARE(d->Vista->usar_vale_compra->toolTip(),
                 QStringLiteral("Marque para utilizar o Vale Compra!"));
        d->Vista->usar_vale_compra->click();
        QVERIFY(f.Usar_vale_compra);
        QCOMPARE(d->Vista->DebitoTroco->text(), QStringLiteral("Troco"));
        QCOMPARE(d->Vista->troco_x->text(), QStringLiteral("50,00"));
        QCOMPARE(d->Vista->usar_vale_compra->toolTip(),
                 QStringLiteral("Desmarque para não utilizar o Vale Compra!"));
        d->Vista->usar_vale_compra->click();
        QVERIFY(!f.Usar_vale_compra);
        QCOMPARE(d->Vista->DebitoTroco->text(), QStringLiteral("Débito"));
        CONFERE(p);
    }

    void descontoComGerente_data() {
        QTest::addColumn<bool>("autoriza");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("total");
        QTest::newRow("recusado") << false << "0.00"
                                  << "200.00";
        // 20.01 is one cent above the 10% allowed on 200. With approval the total is 200.00 -
        // 20.01 = 179.99; a refusal drops the whole discount to 0.00 and does not cut it back to
        // the permitted 20.00.
        QTest::newRow("autorizado") << true << "20.01"
                                    << "179.99";
    }
    void descontoComGerente() {
        QFETCH(bool, autoriza);
        QFETCH(QString, desconto);
        QFETCH(QString, total);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = venda("200");
        TFrmInclusaoVendas2* d = pagamento(f);
        // Set after the dialog is open, which works because the callback reads the field at the
        // time of the question.
        gerenteAutoriza = autoriza;
        digita(d->Cabecalho->desconto, QStringLiteral("20"));
        // Exactly 20.00 is within the limit and needs nobody. The cursor is still at the end of
        // the field, so the keys below extend the entry to "20,01".
        QCOMPARE(pedidosGerente, 0);
        QCOMPARE(coluna("total"), QStringLiteral("180.00"));
        QTest::keyClicks(d->Cabecalho->desconto, QStringLiteral(",01"));
        // Asked once the amount is complete: the field left.
        QCOMPARE(pedidosGerente, 0);
        QTest::keyClick(d->Cabecalho->desconto, Qt::Key_Tab);
        QCOMPARE(pedidosGerente, 1);
        QCOMPARE(coluna("desconto"), desconto);
        QCOMPARE(coluna("total"), total);
        QCOMPARE(d->Cabecalho->total->text(), QString(total).replace(u'.', u','));
        CONFERE(p);
    }

    void descontoPercentualAoSair() {
        ScriptedPrompts p;
        // The two products differ in `rateio_desconto`, and each accounts for half of the 200, so
        // the discount is calculated over a mixed sale.
        test::InsereProduto(c(), 1, QStringLiteral("ARROZ"), {{QStringLiteral("rateio_desconto"), true}});
        test::InsereProduto(c(), 2, QStringLiteral("FEIJAO"), {{QStringLiteral("rateio_desconto"), false}});
        a->venda(QStringLiteral("iniciar_desconto_porc = true"));
        TFrmInclusaoVendas& f = venda("200");
        test::InsereItemVenda(c(), 1, QStringLiteral("100"));
        test::InsereItemVenda(c(), 2, QStringLiteral("100"));
        TFrmInclusaoVendas2* d = pagamento(f);
        QVERIFY(!d->Cabecalho->desconto->isVisible());
        QVERIFY(d->Cabecalho->desconto_porc->isVisible());
        QCOMPARE(d->Cabecalho->lblDeconto->text(), QStringLiteral("% Desconto"));
        digita(d->Cabecalho->desconto_porc, QStringLiteral("10"));
        // While the field is being typed in, the discount column holds 10.00 although the total is
        // already 180.00. Leaving the field brings the column to 20.00, which is 10% of the full
        // 200.
        QCOMPARE(coluna("desconto"), QStringLiteral("10.00"));
        QCOMPARE(coluna("total"), QStringLiteral("180.00"));
        QCOMPARE(coluna("desconto_porc"), QStringLiteral("10.00"));
        d->Vista->dinheiro->setFocus();
        QCOMPARE(coluna("desconto"), QStringLiteral("20.00"));
        // The products are removed because their codes 1 and 2 are fixed, and the items because
        // the deletes in `init` cover only the other three work tables.
        c().exec(QStringLiteral("delete from produtos where codigo in (1, 2)"));
        c().exec(QStringLiteral("delete from tmpvendas2_1"));
        CONFERE(p);
    }

    void descontoGrupo_data() {
        QTest::addColumn<bool>("porcentagem");
        QTest::newRow("valor") << false;
        QTest::newRow("percentual") << true;
    }
    void descontoGrupo() {
        QFETCH(bool, porcentagem);
        ScriptedPrompts p;
        // The group row may remain from an earlier run, so a conflict sets its discount to 5 again
        // instead of being ignored.
        c().exec(QStringLiteral("insert into grupos_clientes (codigo, nome, desconto) values (77, 'VIP', 5) "
                                "on conflict (codigo) do update set desconto = 5"));
        a->venda(porcentagem ? QStringLiteral("iniciar_desconto_porc = true")
                             : QStringLiteral("iniciar_desconto_porc = false"));
        TFrmInclusaoVendas& f = venda("200", "V", cliente({{QStringLiteral("codigo_grupo"), 77}}));
        TFrmInclusaoVendas2* d = pagamento(f);
        // The group's 5% of 200 gives a total of 190.00 as soon as the dialog opens, whether the
        // discount field works in money or in percent.
        QCOMPARE(coluna("desconto_porc"), QStringLiteral("5.00"));
        QCOMPARE(coluna("total"), QStringLiteral("190.00"));
        QCOMPARE(d->Cabecalho->total->text(), QStringLiteral("190,00"));
        CONFERE(p);
    }

    void teclasAlternam() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = venda("200");
        TFrmInclusaoVendas2* d = pagamento(f);
        digita(d->Cabecalho->desconto, QStringLiteral("10"));
        QCOMPARE(coluna("total"), QStringLiteral("190.00"));
        // F9 switches the discount between money and percent, and F8 does the same for the
        // surcharge. Switching discards what was entered, so the 10 in money is not converted and
        // the total returns to 200.00.
        QTest::keyClick(d->Cabecalho->desconto, Qt::Key_F9);
        QVERIFY(d->Cabecalho->desconto_porc->isVisible());
        QVERIFY(d->Cabecalho->desconto_porc->hasFocus());
        QCOMPARE(d->Cabecalho->lblDeconto->text(), QStringLiteral("% Desconto"));
        QCOMPARE(coluna("desconto"), QStringLiteral("0.00"));
        QCOMPARE(coluna("total"), QStringLiteral("200.00"));
        QTest::keyClick(d->Cabecalho->desconto_porc, Qt::Key_F9);
        QCOMPARE(d->Cabecalho->lblDeconto->text(), QStringLiteral("R$ Desconto"));
        // Pressed from the cash field: the key works anywhere in the dialog and not just in the
        // field it switches.
        QTest::keyClick(d->Vista->dinheiro, Qt::Key_F8);
        QVERIFY(d->Cabecalho->juros_porc->isVisible());
        QCOMPARE(d->Cabecalho->lbljuros->text(), QStringLiteral("% Acréscimo"));
        // 5% of 200 is 10.00 of surcharge, so the total rises to 210.00 until the next F8 clears
        // it.
        digita(d->Cabecalho->juros_porc, QStringLiteral("5"));
        QCOMPARE(coluna("juros"), QStringLiteral("10.00"));
        QCOMPARE(coluna("total"), QStringLiteral("210.00"));
        QTest::keyClick(d->Cabecalho->juros_porc, Qt::Key_F8);
        QCOMPARE(d->Cabecalho->lbljuros->text(), QStringLiteral("R$ Acréscimo"));
        QCOMPARE(coluna("total"), QStringLiteral("200.00"));
        // Enter moves on.
        d->Vista->dinheiro->setFocus();
        QTest::keyClick(d->Vista->dinheiro, Qt::Key_Return);
        QVERIFY(d->Vista->cheque_bom->hasFocus());
        // Leaving freight goes to the cash; the description of "others" to its amount, and that
        // amount to the confirmation.
        d->Cabecalho->frete->setFocus();
        QTest::keyClick(d->Cabecalho->frete, Qt::Key_Tab);
        // These waits allow for a focus change that takes effect only after the key event, through
        // the event loop; an immediate check could still see the old field.
        QTRY_VERIFY(d->Vista->dinheiro->hasFocus());
        d->Vista->DescricaoOutros->setFocus();
        QTest::keyClicks(d->Vista->DescricaoOutros, QStringLiteral("PIX"));
        QTest::keyClick(d->Vista->DescricaoOutros, Qt::Key_Tab);
        QTRY_VERIFY(d->Vista->outros->hasFocus());
        QCOMPARE(coluna("descricao_outros"), QStringLiteral("PIX"));
        QTest::keyClick(d->Vista->outros, Qt::Key_Tab);
        QTRY_VERIFY(d->Cabecalho->Confirmar->hasFocus());
        CONFERE(p);
    }

    void focoNoDesconto() {
        ScriptedPrompts p;
        a->venda(QStringLiteral("foco_pagamento_desconto = true"));
        // With this parameter the dialog starts on the discount and not on the cash, where
        // `janela` finds the focus by default.
        TFrmInclusaoVendas2* d = pagamento(venda("100"));
        QVERIFY(d->Cabecalho->desconto->hasFocus());
        CONFERE(p);
    }

    void chequesSemCadastro() {
        c().exec(QStringLiteral("update parametros_caixa set obriga_cadastro_cheque = 'S'"));
        TFrmInclusaoVendas& f = venda("100", "V", cliente(), vendedor());
        // Makes the sale screen read the cash-desk parameters again, so that the rule switched on
        // above is the one in force.
        f.Parametros_Caixa.reopen();
        // One cheque has its data registered (S) and the other does not (N). The cash of 100 typed
        // below covers the sale, so the unregistered cheque is the only thing left to refuse.
        test::InsereChequeVenda(c(), QDate(2026, 4, 5), QStringLiteral("50"), QStringLiteral("S"));
        const qint64 pendente =
            test::InsereChequeVenda(c(), QDate(2026, 5, 5), QStringLiteral("50"), QStringLiteral("N"));
        QPointer<TFrmInclusaoVendas2> d = pagamento(f);
        digita(d->Vista->dinheiro, QStringLiteral("100"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kChequesSemCadastro));
            d->Cabecalho->Confirmar->click();
            CONFERE(p);
        }
        QVERIFY(d && d->isVisible());
        // Row 1 is the second cheque, counting from 0: the refusal also takes the grid to the one
        // that needs its data.
        QCOMPARE(d->Vista->PagChequePre->Cheques->Grade->currentIndex().row(), 1);
        c().exec(QStringLiteral("update tmpvendas5_1 set dados = 'S' where pk = :p"),
                 {{QStringLiteral("p"), pendente}});
        ScriptedPrompts p;
        d->Cabecalho->Confirmar->click();
        QApplication::processEvents();
        QVERIFY(!d);
        CONFERE(p);
    }

    void paineisCartao() {
        ScriptedPrompts p;
        // Turns card control on; the panels still stay hidden until a card or a post-dated cheque
        // amount is typed.
        a->venda(QStringLiteral("controlar_cartoes = 'S'"));
        TFrmInclusaoVendas& f = venda("100");
        TFrmInclusaoVendas2* d = pagamento(f);
        QVERIFY(!d->Vista->Paginas2->isVisible());
        digita(d->Vista->cartao, QStringLiteral("100"));
        c().exec(QStringLiteral("insert into tmpvendas4_1 (vencimento, valor) values ('2026-04-05', 50)"));
        QVERIFY(d->Vista->Paginas2->isVisible());
        QCOMPARE(d->Vista->Paginas2->currentWidget(), d->Vista->PagCartao);
        // Tab 0 belongs to the cheques and is enabled only while there is a cheque amount. A card
        // amount alone opens the card panel and fills in D and O as its starting type and brand.
        QVERIFY(!d->Vista->Paginas2->isTabEnabled(0));
        QVERIFY(d->Vista->maquina_cartao->isVisible());
        QCOMPARE(coluna("tipo_cartao"), QStringLiteral("D"));
        QCOMPARE(coluna("bandeira"), QStringLiteral("O"));
        // With both amounts present the panel typed into last comes to the front, so the cheques
        // replace the card.
        digita(d->Vista->cheque_pre, QStringLiteral("10"));
        QCOMPARE(coluna("cheque_pre"), QStringLiteral("10.00"));
        QVERIFY(d->Vista->Paginas2->isTabEnabled(0));
        QCOMPARE(d->Vista->Paginas2->currentWidget(), d->Vista->PagChequePre);
        // Leaving the amount takes the cursor to the number of cheques.
        QTest::keyClick(d->Vista->cheque_pre, Qt::Key_Tab);
        QTRY_VERIFY(d->Vista->PagChequePre->ListaParcelasCheque->hasFocus());
        digita(d->Vista->cheque_pre, QStringLiteral("0"));
        // Zeroing the card deletes its rows and clears its type, and with the cheques at zero too
        // the panel closes. The row inserted by SQL above is there to prove the delete.
        digita(d->Vista->cartao, QStringLiteral("0"));
        QVERIFY(!d->Vista->Paginas2->isVisible());
        QCOMPARE(coluna("tipo_cartao"), QString());
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas4_1")), 0);
        // A credit sale keeps nothing of the cash page's card and cheques.
        digita(d->Vista->cartao, QStringLiteral("60"));
        digita(d->Vista->cheque_pre, QStringLiteral("40"));
        c().exec(QStringLiteral("insert into tmpvendas4_1 (vencimento, valor) values ('2026-04-05', 60)"));
        test::InsereChequeVenda(c(), QDate(2026, 4, 5), QStringLiteral("40"), QStringLiteral("N"));
        // Unlike the zeroing above, the amounts are still filled in here: changing the page must
        // by itself remove the card and cheque rows.
        d->Paginas->setCurrentIndex(1);
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas4_1")), 0);
        QCOMPARE(test::LinhasTrabalho(c(), QStringLiteral("tmpvendas5_1")), 0);
        QCOMPARE(coluna("tipo_cartao"), QString());
        CONFERE(p);
    }

    void descontoPorItem() {
        ScriptedPrompts p;
        a->venda(QStringLiteral("mostra_desconto_produto = 'S'"));
        TFrmInclusaoVendas& f = venda("190");
        // The item is worth 190 after a discount of 10 of its own. The dialog rebuilds the
        // sub-total as 190 + 10 = 200.00, counts the 10 as the sale's discount and arrives at the
        // same 190.00.
        test::InsereItemVenda(c(), 5, QStringLiteral("190"), QStringLiteral("10"));
        TFrmInclusaoVendas2* d = pagamento(f);
        QCOMPARE(coluna("sub_total"), QStringLiteral("200.00"));
        QCOMPARE(coluna("total"), QStringLiteral("190.00"));
        QVERIFY(!d->Cabecalho->desconto->isEnabled());
        // The discount comes from the items, so the field is locked and F9 must not switch it to
        // the percentage.
        QTest::keyClick(d->Vista->dinheiro, Qt::Key_F9);
        QVERIFY(d->Cabecalho->desconto->isVisible());
        c().exec(QStringLiteral("delete from tmpvendas2_1"));
        CONFERE(p);
    }
};

// `QTEST_MAIN` builds a program of its own around this class, so it shares no process, and no
// globals such as `bSAT`, with the tests of the entry screen.
QTEST_MAIN(TstFrmInclusaoVendas2)
#include "tst_frminclusaovendas2.moc"
