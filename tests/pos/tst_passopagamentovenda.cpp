/*
 * Drives the real sale screen against a database and looks at what the payment button leaves
 * behind. A case writes a sale into the work tables with venda(), lists the boxes it expects in a
 * ScriptedPrompts, lets an OperadorPagamento act in the payment dialog, and presses the button
 * through paga(). It then compares table counts, focus and button state. One ApoioVenda lives for
 * the whole run, while init and cleanup renew the data and close the screen around each data row.
 */
#include "platform/core/Failure.h"
#include "pos/CarimboVenda.h"
#include "pos/GanchosPagamentoVenda.h"
#include "pos/LancamentoVenda.h"
#include "pos/PagamentoVenda.h"
#include "pos/PassoPagamentoVenda.h"
#include "shell/BarraFerramentas.h"
#include "shell/RegistroTelas.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/pos/PagamentoTeste.h"
#include "tests/support/EspiaoPrompts.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/VendaTrabalho.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The payment step of the sale screen: its checks in their order, the tidying, the payment dialog,
// the booking and what follows it, the button while it runs and the focus it leaves.

using namespace tulvar;
using namespace tulvar::pos;
using test::OperadorPagamento;
using test::ScriptedPrompts;
using ui::PromptAnswer;

namespace {
// The messages compared here carry accents, so the literals are read as UTF-8; Latin-1 is enough
// for the digits of an amount.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
Decimal D(const char* t) {
    return Decimal::fromString(QLatin1String(t));
}
// The cases that book a sale expect this box too: the printing fails after the booking, and the
// sale stays booked.
const char* const kNaoImpresso =
    "Não Foi Possível Efetuar A Impressão !\r\nVá em manutenção vendas e imprima novamente!";
} // namespace

class TstPassoPagamentoVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    // New ids are stored before each data row by init, so a test must read them while it runs and
    // not keep them from an earlier one.
    qint64 cliente = 0, vendedor = 0;
    // Counts how often the drawer command ran; the command registered in initTestCase does nothing
    // else.
    int gavetas = 0;

    db::Connection& c() { return a->c(); }
    int conta(const char* tabela) { return test::LinhasTrabalho(c(), QLatin1String(tabela)); }

    // The screen open on a sale of the work tables, shown as the screen shows a recovered one.
    TFrmInclusaoVendas& venda(const QList<test::LinhaTrabalho>& linhas, const QString& tipo = S("V"),
                              const QVariantMap& outras = {}) {
        // Nothing is expected while the screen is opened and filled. This object ends with the
        // helper, before a test sets up its own prompts, so the two do not overlap.
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        test::CabecalhoTrabalho cab;
        cab.tipo = tipo;
        cab.codigo_cliente = cliente;
        cab.codigo_vendedor = vendedor;
        cab.outras = outras;
        // Inserted after the caller's extra columns are copied, so the customer's name is ANA even
        // if a caller passes another.
        cab.outras.insert(S("nome_cliente"), S("ANA"));
        test::EscreveVendaTrabalho(c(), f.Tabelas(), cab, linhas);
        // The rows were written straight to the database while the screen was already open, so the
        // models have to read them again before totals and header are shown.
        f.Produtos->Modelo()->Recarrega();
        f.Servicos->Modelo()->Recarrega();
        f.TotalizaVenda();
        f.MostraCabecalho();
        return f;
    }
    QString foco(TFrmInclusaoVendas& f) {
        // An empty text stands for no focus at all, which keeps the comparison from following a
        // null pointer.
        return f.focusWidget() ? f.focusWidget()->objectName() : QString();
    }
    // Presses the button as the operator does; the button's state is read at every box shown.
    QStringList paga(TFrmInclusaoVendas& f) {
        QStringList estados;
        // The spy has to exist before the click, because boxes appear while the click is being
        // handled. It records the button once per box, so the length of the list is also the
        // number of boxes.
        test::EspiaoPrompts espiao([&](const ui::PromptRequest&) {
            estados << (f.Barra->Pagtos->isEnabled() ? S("ativo ") : S("inativo ")) + f.Barra->Pagtos->text();
        });
        // The click runs the whole step, nested dialogs included, before it returns. The events
        // still waiting are handled next, so the focus is read in its final place.
        f.Barra->Pagtos->click();
        QApplication::processEvents();
        return estados;
    }
    // Both halves matter: the step disables the button and changes its text, and either could be
    // left behind on an early exit.
    void confereBotao(TFrmInclusaoVendas& f) {
        QVERIFY(f.Barra->Pagtos->isEnabled());
        QCOMPARE(f.Barra->Pagtos->text(), S("[Alt + P] - Pagto"));
    }
    static void pagaEmDinheiro(TFrmInclusaoVendas2& d) {
        // Takes the amount from the dialog's own total, so the cash given matches whatever the
        // sale is worth and there is no change or shortage.
        OperadorPagamento::digita(d.Vista->dinheiro, d.Cabecalho->total->text());
        d.Cabecalho->Confirmar->click();
    }

private Q_SLOTS:
    void initTestCase() {
        a = std::make_unique<test::ApoioVenda>();
        // The lambda holds this object, which is why cleanupTestCase takes the command out of the
        // registry again before the fixture goes.
        RegistraComando(S("MnuAbrirGaveta"), [this](TFrmMenu&, QAction&) { ++gavetas; });
        AplicaMenusAposLogin(a->menu());
    }
    void cleanupTestCase() {
        RemoveRegistro(S("MnuAbrirGaveta"));
        a.reset();
    }
    // QtTest calls this before each data row and not just once per function, so rows do not
    // inherit each other's drawer count or SAT setting.
    void init() {
        test::PreparaPagamento(*a);
        test::InsereProdutoVenda(c(), 10, S("CAFE"));
        cliente = test::InsereCliente(c(), S("ANA"));
        vendedor = test::InsereVendedor(c(), S("BIA"));
        gavetas = 0;
        bSAT = false;
    }
    void cleanup() {
        // The hook set in farmaciaPopular refers to local variables of that test, which are gone
        // by now, so it is removed before pending events run and the screen closes. Clearing it
        // also brings back the default that ganchosPadrao relies on.
        InstalaSolicitacaoFarmaciaPopular(nullptr);
        QApplication::processEvents();
        a->fecha();
        bSAT = false;
    }

    // Each check stops the step with its message, before the payment dialog, with the focus on the
    // field to mend; the button shows the step running while the message is on screen.
    void verificacoes_data() {
        // The first column chooses how the sale is spoiled in the test body. An empty focus means
        // that the focus is not compared for that row.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("sem cliente") << "cliente" << S("CLiente não informado! Favor informe o cliente")
                                     << "codigo_cliente";
        QTest::newRow("sem vendedor")
            << "vendedor" << S("Vendedor não informado! Favor informe o Vendedor") << "codigo_vendedor";
        QTest::newRow("sem mecânico")
            << "mecanico" << S("Mecânico não informado! Favor informe o Mecânico") << "codigo_mecanico";
        // The same text serves a blank authorisation and a refused one. It holds a bare carriage
        // return, and the comparison needs it exactly as written.
        const QString fp = S("Existe um Produto Que não foi autorizado no programa Farmacia popular\r"
                             "Favor Verificar e Tentar Novamente");
        QTest::newRow("programa sem autorização") << "fp vazio" << fp << "";
        QTest::newRow("programa não autorizado") << "fp recusado" << fp << "";
        QTest::newRow("grade e lote divergentes")
            << "grade" << S("Quantidade Lote superior que Grade, Verifique! Codigo\\Nome.: 10 \\ PRODUTO 10")
            << "";
        QTest::newRow("sem linhas") << "linhas" << S("Venda Sem Produtos ou Serviços!") << "codigo_vendedor";
        QTest::newRow("sem valor") << "valor" << S("Venda Sem Valor !") << "codigo_vendedor";
    }
    void verificacoes() {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        // Settings and business type are put in place before venda() opens the screen.
        if (caso == u"mecanico")
            a->venda(S("incluir_mecanico = 'S'"));
        if (caso.startsWith(u"fp"))
            a->tipoNegocio(kTipoFarmacia);
        QList<test::LinhaTrabalho> linhas{{10, D("1"), D("10.00")}};
        if (caso == u"linhas")
            linhas.clear();
        // The quantity stays at 1 and only the line's value is zero, so the sale has a line and
        // passes the check for missing ones.
        if (caso == u"valor")
            linhas = {{10, D("1"), D("0")}};
        if (caso.startsWith(u"fp")) {
            // A second line is added to a normal one, so a single line without authorisation is
            // enough to stop the whole sale.
            linhas.append({10, D("1"), D("5.00")});
            linhas.last().outras = {{S("fp"), S("S")},
                                    {S("autorizacao"), caso == u"fp vazio" ? S(" ") : S("Não Autorizado")}};
        }
        if (caso == u"grade") {
            linhas.last().grade = S("S");
            linhas.last().lote = S("S");
        }
        TFrmInclusaoVendas& f = venda(linhas);
        // For product 10 the first table holds 1 and the second 2, so the lot quantity exceeds the
        // grade quantity, which is what the message reports.
        if (caso == u"grade")
            c().execBatch(
                S("insert into tmpgrade_1 (codigo_produto, codigo_tamanho, codigo_cor, qtd) "
                  "values (10, 1, 1, 1); "
                  "insert into tmplote_1 (codigo_produto, lote, lote_pk, qtd) values (10, 'L1', 1, 2)"));
        // A blank, not an empty text: the check has to treat spaces as no customer, even in this
        // cash sale.
        if (caso == u"cliente")
            f.Cabecalho->codigo_cliente->setText(S(" "));
        if (caso == u"vendedor")
            f.Cabecalho->codigo_vendedor->clear();
        // Counted after the sale is spoiled, since the number of lines differs by case: none for
        // the empty sale, two for the programme rows, one for the others. A stopped step must
        // leave that number as it was.
        const int antes = conta("tmpvendas2_1");
        // The operator would pay if the dialog opened, so a check that fails to stop the step
        // shows up both as an opening and as a booked sale.
        OperadorPagamento op(pagaEmDinheiro);
        ScriptedPrompts p;
        p.expect(mensagem);
        // A list of one entry proves two things: exactly one box was shown, and the button was
        // disabled and read "pagando..." at that moment.
        QCOMPARE(paga(f), QStringList{S("inativo pagando...")});
        CONFERE(p);
        QCOMPARE(op.aberturas, 0);
        confereBotao(f);
        if (!foco.isEmpty())
            QCOMPARE(this->foco(f), foco);
        QCOMPARE(conta("vendas1"), 0);
        QCOMPARE(conta("tmpvendas2_1"), antes);
        if (caso == u"grade")
            c().execBatch(S("delete from tmpgrade_1; delete from tmplote_1"));
    }

    // A credit sale past the customer's limit asks first; No ends the step with the sale intact.
    // Without a limit, or within it, nothing is asked and the payment dialog opens.
    void limiteDeCompra_data() {
        QTest::addColumn<int>("limite");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("sim");
        // The customer owes 800 and buys for 300, which makes 1100: above a limit of 1000 and
        // within 2000. A limit of 0 means that there is none.
        QTest::newRow("acima, não") << 1000 << true << false;
        QTest::newRow("acima, sim") << 1000 << true << true;
        QTest::newRow("sem limite") << 0 << false << false;
        QTest::newRow("dentro") << 2000 << false << false;
    }
    void limiteDeCompra() {
        QFETCH(int, limite);
        QFETCH(bool, pergunta);
        QFETCH(bool, sim);
        c().exec(S("update clientes set limite = :l where codigo = :c"),
                 {{S("l"), limite}, {S("c"), cliente}});
        // Two debts, one open and one already received; the open 800 is what counts beside the new
        // sale.
        c().exec(
            S("insert into receber (codigo_cliente, valor, recebido) values (:c, 800, 'N'), (:c, 500, 'S')"),
            {{S("c"), cliente}});
        TFrmInclusaoVendas& f = venda({{10, D("3"), D("300.00")}}, S("P"));
        // The operator leaves the dialog through its return button, so even the rows that reach it
        // book nothing and can share the same final checks.
        OperadorPagamento op([](TFrmInclusaoVendas2& d) { d.Cabecalho->cxButton1->click(); });
        ScriptedPrompts p;
        if (pergunta)
            p.expect(QString::fromUtf8(kLimiteCompra), sim ? PromptAnswer::Yes : PromptAnswer::No);
        paga(f);
        CONFERE(p);
        // The dialog opens when there was no question or the answer was Yes, which is three of the
        // four rows.
        QCOMPARE(op.aberturas, !pergunta || sim ? 1 : 0);
        QCOMPARE(op.problema, QString());
        QCOMPARE(conta("vendas1"), 0);
        QCOMPARE(conta("tmpvendas2_1"), 1);
        confereBotao(f);
    }

    // "Retornar a Venda" books nothing: the lines without a code are gone, the totals computed again
    // and the rest of the sale stays for the operator.
    void retornarAVenda() {
        TFrmInclusaoVendas& f = venda({{10, D("2"), D("20.00")}});
        // A line with a quantity and no product code, added behind the screen's back. It has to be
        // gone afterwards, leaving the one real line.
        c().exec(S("insert into tmpvendas2_1 (qtd) values (1)"));
        c().exec(S("insert into tmpvendas6_1 (valor) values (5)"));
        OperadorPagamento op([](TFrmInclusaoVendas2& d) { d.Cabecalho->cxButton1->click(); });
        ScriptedPrompts p;
        paga(f);
        CONFERE(p);
        QCOMPARE(op.aberturas, 1);
        QVERIFY(f.continuarVenda);
        QCOMPARE(conta("vendas1"), 0);
        QCOMPARE(conta("tmpvendas2_1"), 1);
        QCOMPARE(conta("tmpvendas6_1"), 0);
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("descricao_outros")), S("Outros"));
        // The header column keeps a decimal point, while the toolbar shows the same amount with a
        // comma.
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("sub_total")), S("20.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("20,00"));
        QCOMPARE(gavetas, 0);
        confereBotao(f);
    }

    // A booked sale starts the next one on an empty screen; only a cash sale opens the drawer.
    void lancada_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("gaveta");
        QTest::newRow("à vista") << "V" << 1;
        QTest::newRow("a prazo") << "P" << 0;
    }
    void lancada() {
        QFETCH(QString, tipo);
        QFETCH(int, gaveta);
        TFrmInclusaoVendas& f = venda({{10, D("2"), D("20.00")}}, tipo, {{S("descricao_outros"), S("PIX")}});
        // A credit sale needs its instalments in place before the booking: one of 20, equal to the
        // total, due in 30 days.
        if (tipo == u"P")
            test::InsereParcelaVenda(c(), Clock::today().addDays(30), S("20"), 1);
        // Cash is typed for the cash sale only; the credit sale is covered by its instalment and
        // is just confirmed.
        OperadorPagamento op([&tipo](TFrmInclusaoVendas2& d) {
            if (tipo == u"V")
                pagaEmDinheiro(d);
            else
                d.Cabecalho->Confirmar->click();
        });
        ScriptedPrompts p;
        p.expect(S(kNaoImpresso));
        paga(f);
        CONFERE(p);
        QCOMPARE(op.problema, QString());
        QCOMPARE(gavetas, gaveta);
        QCOMPARE(c().exec(S("select tipo, total::text, descricao_outros from vendas1")).text(0, 0), tipo);
        QCOMPARE(c().exec(S("select total::text from vendas1")).text(0, 0), S("20.00"));
        // The text PIX was put in the work header by venda(), so finding it here shows that the
        // header's own columns reach the booked sale.
        QCOMPARE(c().exec(S("select descricao_outros from vendas1")).text(0, 0), S("PIX"));
        // The next sale: empty work tables but for its new header, and an empty screen.
        QCOMPARE(conta("tmpvendas2_1"), 0);
        QCOMPARE(conta("tmpvendas3_1"), 0);
        // The one row left is the header of the next sale, not a leftover: its subtotal is back to
        // 0.00.
        QCOMPARE(conta("tmpvendas1_1"), 1);
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("sub_total")), S("0.00"));
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 0);
        QCOMPARE(f.Barra->sub_total->text(), S("0,00"));
        QVERIFY(f.Cabecalho->codigo_vendedor->isEnabled());
        QCOMPARE(foco(f), S("codigo_vendedor"));
        confereBotao(f);
    }

    // A booking that refuses keeps the sale on the screen for another try.
    void recusadaMantemVenda() {
        TFrmInclusaoVendas& f = venda({{10, D("1"), D("10.00")}});
        // Offers both documents and then picks S. Since init sets bSAT to false, the booking is
        // bound to refuse.
        f.Cabecalho->OfereceDocumentos({S("P"), S("S")});
        f.Cabecalho->DefineDocumento(S("S"));
        OperadorPagamento op(pagaEmDinheiro);
        ScriptedPrompts p;
        p.expect(S("O SAT não está ativo neste computador, verifique e tente novamente !"));
        paga(f);
        CONFERE(p);
        // The refusal comes from the booking and not from the earlier checks: the dialog had
        // opened once and the payment was confirmed.
        QCOMPARE(op.aberturas, 1);
        QCOMPARE(conta("vendas1"), 0);
        QCOMPARE(conta("tmpvendas2_1"), 1);
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 1);
        QCOMPARE(gavetas, 0);
        QCOMPARE(foco(f), S("codigo_vendedor"));
        confereBotao(f);
    }

    // A failure inside the booking is told once, by the booking; a failure in the checks reaches the
    // general error box. The button comes back after both and the sale stays.
    void falhas_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("no lançamento") << "lancamento";
        QTest::newRow("nas verificações") << "verificacao";
    }
    void falhas() {
        QFETCH(QString, caso);
        const bool lancamento = caso == u"lancamento";
        // The two failures need different sales: a cash sale gets through to the booking, while
        // the customer code that breaks the check is set on a credit sale, the type whose limit is
        // looked up by customer.
        TFrmInclusaoVendas& f = venda({{10, D("1"), D("10.00")}}, lancamento ? S("V") : S("P"));
        // A trigger makes the database refuse the sale's lines. vendas1 must still be empty
        // afterwards, so the header is not kept when its lines fail.
        if (lancamento)
            c().execBatch(S("create function falha_linha() returns trigger language plpgsql as "
                            "$$ begin raise exception 'disco cheio'; end $$; "
                            "create trigger falha_linha before insert on vendas2 for each row "
                            "execute function falha_linha()"));
        else
            f.Cabecalho->codigo_cliente->setText(S("abc"));
        OperadorPagamento op(pagaEmDinheiro);
        ScriptedPrompts p;
        // The booking's message carries more than the fixed text, so only a part is matched; the
        // check's message is known in full.
        if (lancamento)
            p.expectContaining(QString::fromUtf8(kErroInesperado));
        else
            p.expect(S("Código de cliente inválido: abc"));
        paga(f);
        // Dropped right after the step and before the comparisons, because a failing comparison
        // leaves the test at once and the trigger would then spoil the later ones.
        if (lancamento)
            c().execBatch(S("drop trigger falha_linha on vendas2; drop function falha_linha()"));
        CONFERE(p);
        QCOMPARE(op.aberturas, lancamento ? 1 : 0);
        QCOMPARE(conta("vendas1"), 0);
        QCOMPARE(conta("tmpvendas2_1"), 1);
        QCOMPARE(gavetas, 0);
        confereBotao(f);
    }

    // Where the next sale begins: the document field wins over the other two settings.
    void focoFinal_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("vendedor");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("foco");
        // Here all three settings are on and the document field still wins. In the other rows a
        // seller or customer already given is skipped, and with both given the product grid is
        // next.
        QTest::newRow("documento") << "S"
                                   << "S"
                                   << "S"
                                   << "documento";
        QTest::newRow("vendedor já dado") << "N"
                                          << "S"
                                          << "N"
                                          << "codigo_cliente";
        QTest::newRow("cliente já dado") << "N"
                                         << "N"
                                         << "S"
                                         << "codigo_vendedor";
        QTest::newRow("ambos dados") << "N"
                                     << "S"
                                     << "S"
                                     << "grade";
        QTest::newRow("nenhum") << "N"
                                << "N"
                                << "N"
                                << "codigo_vendedor";
    }
    void focoFinal() {
        QFETCH(QString, documento);
        QFETCH(QString, vendedor);
        QFETCH(QString, cliente);
        QFETCH(QString, foco);
        a->venda(S("foco_documento = '%1', iniciar_codigo_vendedor = '%2', iniciar_codigo_cliente = '%3'")
                     .arg(documento, vendedor, cliente));
        // With no lines the step stops at the check for an empty sale, so the focus rule is tested
        // without paying or booking anything.
        TFrmInclusaoVendas& f = venda({});
        // Reads the settings again, so that the values of this row are the ones in force on the
        // screen.
        f.ParametrosVenda.reopen();
        // The field starts disabled to show that the step enables it again, whichever field ends
        // up with the focus.
        f.Cabecalho->codigo_vendedor->setEnabled(false);
        // The prefix is needed because the setting fetched above hides the member of the same
        // name. The id gets the step past the check for a missing seller.
        f.Cabecalho->codigo_vendedor->setText(QString::number(this->vendedor));
        ScriptedPrompts p;
        p.expect(S("Venda Sem Produtos ou Serviços!"));
        paga(f);
        CONFERE(p);
        QVERIFY(f.Cabecalho->codigo_vendedor->isEnabled());
        // "grade" is a marker of this table and not an object name, so the grid is compared by
        // pointer.
        if (foco == u"grade") {
            // No line yet: the grid holds the focus, ready for the first code.
            QCOMPARE(f.focusWidget(), f.Produtos->Grid());
        } else {
            QCOMPARE(this->foco(f), foco);
        }
    }

    // In a pharmacy the programme's confirmation runs after the payment dialog has closed; when it
    // fails the operator is told and the sale is booked all the same.
    void farmaciaPopular_data() {
        QTest::addColumn<bool>("falha");
        QTest::newRow("confirmada") << false;
        QTest::newRow("falhou") << true;
    }
    void farmaciaPopular() {
        QFETCH(bool, falha);
        a->tipoNegocio(kTipoFarmacia);
        QList<test::LinhaTrabalho> linhas{{10, D("1"), D("10.00")}};
        // The line belongs to the programme and carries an authorisation, so it passes the check
        // that stops the two programme rows in verificacoes.
        linhas.last().outras = {{S("fp"), S("S")}, {S("autorizacao"), S("AUTORIZADO 55")}};
        TFrmInclusaoVendas& f = venda(linhas);
        QStringList chamadas;
        // Records the phase and, if the payment dialog is still visible, a note after it. The
        // pointer is tested first because there may be no dialog at all.
        InstalaSolicitacaoFarmaciaPopular([&](TFrmInclusaoVendas&, int fase) {
            chamadas << QString::number(fase) + (FrmInclusaoVendas2 && FrmInclusaoVendas2->isVisible()
                                                     ? S(" com o pagamento aberto")
                                                     : S(""));
            // Thrown after the call is recorded, so both rows can expect the same single entry.
            if (falha)
                throw Failure("serviço fora do ar");
        });
        OperadorPagamento op(pagaEmDinheiro);
        ScriptedPrompts p;
        if (falha)
            p.expect(S("Não foi possivel concluir a Venda problemas no Farmacia Popular"));
        // The order of the expected boxes follows the step: the programme's failure is told first,
        // then the booking goes on to the failed printing.
        p.expect(S(kNaoImpresso));
        paga(f);
        CONFERE(p);
        // One call, for phase 2, with no note added, so the dialog had closed by then.
        QCOMPARE(chamadas, QStringList{S("2")});
        QCOMPARE(conta("vendas1"), 1);
        QCOMPARE(conta("tmpvendas2_1"), 0);
    }

    // Nothing installed yet: the programme's request fails.
    void ganchosPadrao() {
        TFrmInclusaoVendas& f = venda({});
        QVERIFY_THROWS_EXCEPTION(Failure, SolicitacaoFarmaciaPopular(f, 2));
    }

    // Work tables stamped by a booking that committed (the station died after it, or its
    // connection dropped before the answer came): the button pays nothing again and starts the
    // next sale; a screen opened over them discards them with a word.
    void vendaJaLancada() {
        TFrmInclusaoVendas& f = venda({{10, D("2"), D("20.00")}});
        // The stamp is written directly and no sale 4242 exists in vendas1, which lets the end of
        // the test show that nothing was booked.
        CarimbaVendaLancada(c(), f.Tabelas(), 4242);
        {
            // No action is given, because the dialog must not open; the object is there to count
            // openings. The inner block ends it and its prompts before the second half sets up its
            // own.
            OperadorPagamento operador(nullptr);
            ScriptedPrompts p;
            p.expect(S("A venda 4242 já foi lançada."));
            paga(f);
            QCOMPARE(operador.aberturas, 0);
            QCOMPARE(conta("tmpvendas2_1"), 0);
            QCOMPARE(conta("tmpvendas1_1"), 1); // the next sale's header
            // The stamp has to go along with the old lines, or the next sale would be taken for
            // one already booked.
            QCOMPARE(VendaLancadaNoTrabalho(c(), f.Tabelas()), std::nullopt);
            QCOMPARE(gavetas, 0);
            confereBotao(f);
            CONFERE(p);
        }
        // Only the work tables matter here, so the returned screen is ignored and the new stamp is
        // set through the fixture's current one.
        venda({{10, D("1"), D("10.00")}});
        CarimbaVendaLancada(c(), a->tela()->Tabelas(), 4243);
        ScriptedPrompts p;
        p.expect(S("A venda 4243 já foi lançada; os itens não foram recuperados."));
        // Opening again over stamped tables must discard them: the recovery flag stays off and
        // neither the table nor the grid keeps a line.
        TFrmInclusaoVendas& g = a->abre();
        QVERIFY(!g.VENDA_RECUPERADA);
        QCOMPARE(conta("tmpvendas2_1"), 0);
        QCOMPARE(g.Produtos->Modelo()->rowCount(), 0);
        // The -1 stands in for an unreadable count, so a failed read cannot pass for zero booked
        // sales.
        QCOMPARE(c().exec(S("SELECT count(*) FROM vendas1")).integerOr(0, S("count"), -1), Q_INT64_C(0));
        CONFERE(p);
    }
};

// Needs the full application with widgets, unlike the calculation tests, since real windows are
// opened and clicked.
QTEST_MAIN(TstPassoPagamentoVenda)
#include "tst_passopagamentovenda.moc"
