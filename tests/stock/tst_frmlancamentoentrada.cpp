// Posting and reversing from the purchase entry screen as a clerk does it: Ctrl+L and Ctrl+E on
// the list and the "Lançar" and "Estornar" buttons, the question of the bank lines, the refusals,
// the success boxes and the buttons after them.

#include "platform/core/Clock.h"
#include "stock/EstornoEntrada.h"
#include "stock/LancamentoEntrada.h"
#include "stock/LancamentoEntradaTela.h"
#include "stock/ServicosEntrada.h"
#include "stock/uFrmEntradaProdutos.h"
#include "tests/support/CaixaTeste.h"
#include "tests/support/ConstrutoresEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using namespace tulvar::estoque;
using ui::PromptAnswer;

class TstFrmLancamentoEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QPointer<TFrmEntradaProdutos> w;

    TFrmEntradaProdutos& abre() {
        w = new TFrmEntradaProdutos(nullptr, &c(), 1, S("MARIA"));
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        w->GridEntrad1->setFocus();
        return *w;
    }
    void ctrlL() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    QString lancado(qint64 n) {
        return LinhasConsulta(c(), S("select lancado from entrad1 where numero = :n"), {{S("n"), n}})
            .join(u';');
    }
    qint64 conta(const char* tabela) {
        return c().exec(S("select count(*) from ") + S(tabela)).integer(0, 0).value_or(-1);
    }
    qint64 entradaVista(const char* total) {
        const qint64 n = InsereEntrada(
            c(), {{S("total"), V(total)}, {S("sub_total"), V(total)}, {S("dinheiro"), V(total)}});
        InsereItemEntrada(c(), n, 1, {{S("qtd"), V("3")}, {S("custo_un"), V("2")}});
        return n;
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        InstalaLancamentoEntrada();
    }
    void init() {
        for (const char* t : {"caimov2", "caimov1", "lancamentos_banco", "pagamentos3", "pagamentos2",
                              "pagamentos1", "pagar", "entrad4", "entrad3", "entrad2", "entrad1", "contas",
                              "produtos_estoque", "produtos", "caixa", "parametros_produtos", "fornecedores"})
            c().exec(S("delete from ") + S(t));
        c().exec(
            S("insert into parametros_produtos (estacao, calcular_custo_ratear, efetuar_sangria) values (1, "
              "'N', true)"));
        insereCaixa(c(), 1, dataServidor(c()), 1, false);
        InsereFornecedorEntrada(c());
        InsereProdutoVenda(c(), 1, S("ARROZ"));
    }
    void cleanup() { delete w; }

    // Ctrl+L posts the current entry: the success box, the entry posted, "Lançar" off and
    // "Estornar" on; Ctrl+L again does nothing.
    void lancaComCtrlL() {
        const qint64 n = entradaVista("6");
        abre();
        QVERIFY(w->lancar->isEnabled());
        {
            ScriptedPrompts s;
            s.expect(kLancadaComSucesso);
            ctrlL();
            CONFERE(s);
        }
        QCOMPARE(lancado(n), S("S"));
        QCOMPARE(conta("pagar"), 1);
        QCOMPARE(conta("caimov1"), 1);
        QVERIFY(!w->lancar->isEnabled());
        QVERIFY(w->estornar->isEnabled());
        {
            ScriptedPrompts s;
            ctrlL();
            CONFERE(s);
        }
        QCOMPARE(conta("pagar"), 1);
    }

    // Ctrl+E reverses a posted entry: its box, the entry pending again with its stock back,
    // "Lançar" on; Ctrl+E again does nothing. A credit entry with a paid installment is refused
    // through the button and stays posted.
    void estornaComCtrlE() {
        const qint64 n = entradaVista("6");
        abre();
        {
            ScriptedPrompts s;
            s.expect(kLancadaComSucesso);
            ctrlL();
            s.expect(kEstornadaComSucesso);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
            CONFERE(s);
        }
        QCOMPARE(lancado(n), S("N"));
        QCOMPARE(conta("pagar"), 0);
        QCOMPARE(LinhasConsulta(c(), S("select estoque from produtos")), QStringList{S("10.000")});
        QVERIFY(w->lancar->isEnabled());
        QVERIFY(!w->estornar->isEnabled());
        {
            ScriptedPrompts s;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
            CONFERE(s);
        }
        QCOMPARE(conta("produtos_estoque"), 2);

        const qint64 p =
            InsereEntrada(c(), {{S("tipo"), S("P")}, {S("total"), V("6")}, {S("sub_total"), V("6")}});
        InsereItemEntrada(c(), p, 1);
        InsereParcelaEntrada(c(), p, QDate::currentDate().addDays(30), V("6"));
        QVERIFY(LancaEntrada(c(), p, {1, {}, {}}, [](const QString&) { return true; }).lancado);
        c().exec(S("update pagar set pago = 'S'"));
        w->Carrega(p);
        {
            ScriptedPrompts s;
            s.expect(kContaPaga);
            QTest::mouseClick(w->estornar, Qt::LeftButton);
            CONFERE(s);
        }
        QCOMPARE(lancado(p), S("S"));
        QVERIFY(w->estornar->isEnabled());
    }

    // The button with a refusal: its warning, the entry still pending.
    void recusaPeloBotao() {
        const qint64 n = InsereEntrada(c(), {{S("total"), V("10")}, {S("dinheiro"), V("10")}});
        abre();
        {
            ScriptedPrompts s;
            s.expect(S("Entrada Sem Produtos !"));
            QTest::mouseClick(w->lancar, Qt::LeftButton);
            CONFERE(s);
        }
        QCOMPARE(lancado(n), S("N"));
        QVERIFY(w->lancar->isEnabled());
    }

    // The bank lines short of the total ask first: No leaves everything; Yes posts.
    void perguntaDoBanco() {
        const qint64 n = entradaVista("100");
        InsereLinhaBancoEntrada(c(), n, InsereConta(c(), S("BANCO"), V("500")), V("60"));
        abre();
        const QString pergunta =
            S("O valor total dos lancamentos bancários é menor que o valor total da entrada, "
              "deseja continuar assim mesmo ?");
        {
            ScriptedPrompts s;
            s.expect(pergunta, PromptAnswer::No);
            ctrlL();
            CONFERE(s);
        }
        QCOMPARE(lancado(n), S("N"));
        QCOMPARE(conta("pagamentos1"), 0);
        {
            ScriptedPrompts s;
            s.expect(pergunta, PromptAnswer::Yes).expect(kLancadaComSucesso);
            ctrlL();
            CONFERE(s);
        }
        QCOMPARE(lancado(n), S("S"));
        QCOMPARE(LinhasConsulta(c(), S("select saldo_atual from contas")), QStringList{S("440.00")});
    }

    // An unexpected failure inside the transaction: the error box with its text, the window still
    // usable, nothing posted.
    void erroInesperado() {
        const qint64 n = entradaVista("6");
        // an item whose product is no longer in the register
        c().exec(S("update entrad2 set codigo_produto = 99 where numero = :n"), {{S("n"), n}});
        abre();
        {
            ScriptedPrompts s;
            s.expectContaining(kErroInesperado);
            ctrlL();
            CONFERE(s);
        }
        QCOMPARE(lancado(n), S("N"));
        QCOMPARE(conta("pagar"), 0);
        QVERIFY(w->isVisible());
        QVERIFY(w->lancar->isEnabled());
    }
};

QTEST_MAIN(TstFrmLancamentoEntrada)
#include "tst_frmlancamentoentrada.moc"
