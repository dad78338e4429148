// The quote screen's line grids as the salesperson works them: a line added and deleted on each
// tab, a product typed and looked up (where the cursor goes), a refused code returning to its
// cell, the status bar, the kit hint, a lower price with the manager, and the general discount
// typed in money and as a percentage with F9's label.

#include "platform/core/Clock.h"
#include "pos/PaginasVenda.h"
#include "quotes/FinalizacaoOrcamento.h"
#include "quotes/ImpressaoOrcamento.h"
#include "quotes/LinhasOrcamentoTela.h"
#include "quotes/PaginaLinhasOrcamento.h"
#include "quotes/uFrmInclusaoOrcamentos.h"
#include "shell/EditorValor.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TelasTeste.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// init() sets the clock to 9:00 on this day before each test, so nothing that reads Clock depends
// on the real date.
const QDate kHoje(2026, 5, 20);
// The status bar text expected while a product code cell is being edited. The tests expect an
// empty bar once the cursor is in the quantity, and in the service code cell.
const QString kPesquisar = QStringLiteral("Tecle [F6] Para Pesquisar");

// Sends the key to whichever widget has the focus, then runs the pending events, so that an editor
// or focus change posted by the key has its turn before the next check.
void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    TeclaNoFoco(k, m);
    QApplication::processEvents();
}
// Typed into the cell editor or field with the focus, then Enter.
void Digita(const QString& texto) {
    // Without a focused widget there is nowhere to type. A failed QVERIFY records the failure and
    // returns from this helper, not from the test that called it.
    QVERIFY(QApplication::focusWidget());
    SubstituiNoFoco(texto);
}
} // namespace

// Drives the real quote window by keyboard against one database shared by all the tests. init()
// rebuilds the rows they start from and each test opens its own window, so lines and totals start
// empty every time.
class TstGradesOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    // A QPointer goes null by itself when the window is destroyed, so cleanup() can tell whether
    // there is still something to close.
    QPointer<TFrmInclusaoOrcamentos> w;

    // Settings a test wants in force from the start are written before this call. The window must
    // be active when it returns, because the helpers send keys to the focused widget and not to a
    // named one.
    TFrmInclusaoOrcamentos& abre() {
        w = new TFrmInclusaoOrcamentos(c(), QStringLiteral("1"), QStringLiteral("ANA"));
        MostraAtiva(*w);
        QApplication::processEvents();
        return *w;
    }
    // Reads a cell as the grid displays it, with the decimal comma, finding the column by field
    // name so that a change in column order does not break the tests. Text still in an open editor
    // is not in the model yet; an empty value comes back as an empty string.
    QString celula(quotes::TPaginaLinhasOrcamento* p, int linha, const char* campo) {
        return p->Modelo()->data(p->Modelo()->index(linha, p->IndiceColuna(QLatin1String(campo)))).toString();
    }
    // The field name of the column under the cursor. The grid must have a current cell: an invalid
    // index has column -1, which is no position in the column list.
    QString colunaAtual(quotes::TPaginaLinhasOrcamento* p) {
        return p->Modelo()->colunas()[p->Grade()->currentIndex().column()].campo;
    }
    // True when the page is editing, in that column, with the keyboard focus inside the grid. The
    // focus counts because the next typed text goes there. Editando() comes first, so the column
    // is not looked up when nothing is being edited.
    bool editando(quotes::TPaginaLinhasOrcamento* p, const char* campo) {
        return p->Editando() && colunaAtual(p) == QLatin1String(campo) &&
               p->Grade()->isAncestorOf(QApplication::focusWidget());
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        // Kit components go before the products they refer to. Customers and salespeople are not
        // cleared, so the tests work with the codes returned on insertion; parametros_venda is
        // replaced by kit() itself.
        for (const char* t : {"orcamentos1", "parametros_orcamento", "parametros_gerais_movimento",
                              "produtos_kit", "produtos", "servicos"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(t));
        // The settings row of station 1. finalizaELanca changes it with an update, which needs the
        // row to exist already.
        c().exec(QStringLiteral(
            "insert into parametros_orcamento (estacao, bloquear_cliente, exibir_status_debito, "
            "trabalho_servico, permite_alterar_preco_un, pedir_senha_alterar_valorun, "
            "exibir_ml) values (1, 'N', 'N', 'S', 'S', 'S', true)"));
        c().exec(
            QStringLiteral("insert into parametros_gerais_movimento (estacao, modo_arredondamento) values "
                           "(1, 'A')"));
        // Just the credit price is given. The cash price comes from the helper's default, which
        // the tests count on being 10,00, so a line of one unit totals 10,00 in cash and 12,00 on
        // credit.
        InsereProdutoVenda(c(), 1, QStringLiteral("CANETA"),
                           {{QStringLiteral("preco_prazo"), 12}, {QStringLiteral("ativo"), true}});
        InsereProdutoVenda(c(), 2, QStringLiteral("LAPIS"), {{QStringLiteral("ativo"), true}});
        // A kit with a single component: product 2, two units at 4 in cash. Broken up, it must
        // total 2 x 4 = 8,00.
        InsereKit(c(), 9, QStringLiteral("ESTOJO"), {{2, QStringLiteral("LAPIS"), 2, 4, 5, 3}},
                  {{QStringLiteral("ativo"), true}});
        // A service has one price, used for both totals: 25,00 for one unit, 50,00 for two.
        InsereLinha(c(), QStringLiteral("servicos"),
                    {{QStringLiteral("codigo"), 3},
                     {QStringLiteral("nome"), QStringLiteral("INSTALACAO")},
                     {QStringLiteral("valor"), 25}});
    }
    // Also runs after a failed test, so a window left open by one does not take the focus from the
    // next. If closing already destroyed it, the pointer is null and the delete does nothing.
    void cleanup() {
        if (w)
            w->close();
        delete w;
        Clock::release();
    }

    // F2 opens the new line's code cell; a product found moves towards the quantity; F3 deletes.
    void produtoDigitadoEExcluido() {
        TFrmInclusaoOrcamentos& f = abre();
        quotes::TPaginaLinhasOrcamento* p = f.Produtos;
        Tecla(Qt::Key_F2);
        // Polls instead of checking once, since the editor may open only after further turns of
        // the event loop. Typing before it is open would send the text to another widget.
        QTRY_VERIFY(editando(p, "codigo_produto"));
        QCOMPARE(f.StatusBar->currentMessage(), kPesquisar);
        Digita(QStringLiteral("1"));
        QTRY_COMPARE(colunaAtual(p), QStringLiteral("qtd"));
        QCOMPARE(f.StatusBar->currentMessage(), QString());
        QCOMPARE(celula(p, 0, "nome_produto"), QStringLiteral("CANETA"));
        QCOMPARE(celula(p, 0, "valor_total_vista"), QStringLiteral("10,00"));
        QCOMPARE(f.total_vista->text(), QStringLiteral("10,00"));
        QCOMPARE(f.total_prazo->text(), QStringLiteral("12,00"));
        // The quantity typed into its cell: the first key opens it.
        DigitaNoFoco(QStringLiteral("3"));
        QVERIFY(editando(p, "qtd"));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(f.total_vista->text(), QStringLiteral("30,00"));
        QCOMPARE(celula(p, 0, "qtd"), QStringLiteral("3,000"));
        ScriptedPrompts s;
        // The answer is queued before the key is pressed, because the question comes up while F3
        // is still being handled.
        s.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        Tecla(Qt::Key_F3);
        CONFERE(s);
        QCOMPARE(p->Linhas(), 0);
        QCOMPARE(f.total_vista->text(), QStringLiteral("0,00"));
    }

    // Alt+F on a typed quote with an empty line left: the line is dropped, the quote confirmed and
    // booked without printing, its stock taken by the station's setting, and a new quote begins.
    void finalizaELanca() {
        c().exec(QStringLiteral("update parametros_orcamento set retirar_estoque = true, impressora = "
                                "'04 - Generico' where estacao = 1"));
        // Five in stock and two sold must leave 3.000, checked at the end.
        c().exec(QStringLiteral("update produtos set estoque = 5 where codigo = 1"));
        const qint64 cli = InsereCliente(c(), QStringLiteral("MARIA"),
                                         {{QStringLiteral("pessoa"), QStringLiteral("F")},
                                          {QStringLiteral("credito"), QStringLiteral("S")},
                                          {QStringLiteral("spc"), QStringLiteral("N")}});
        const qint64 ven = InsereVendedor(c(), QStringLiteral("ROBERTA"));
        // The hook is static, shared by every window of the class, so it is set before Alt+F is
        // pressed and put back to null at the end of the test.
        TFrmInclusaoOrcamentos::Finalizacao() = [](TFrmInclusaoOrcamentos& f) {
            quotes::FinalizaOrcamento(f, quotes::ImpressaoDaEstacao);
        };
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts s;
        Digita(QString::number(cli));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.codigo_vendedor));
        Digita(QString::number(ven));
        // Leaving the salesperson opens the first product line by itself; no F2 is needed here.
        QTRY_VERIFY(editando(f.Produtos, "codigo_produto"));
        Digita(QStringLiteral("1"));
        QTRY_COMPARE(colunaAtual(f.Produtos), QStringLiteral("qtd"));
        DigitaNoFoco(QStringLiteral("2"));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(f.total_vista->text(), QStringLiteral("20,00"));
        // Adds a second line and leaves it empty. The grid then holds two lines while the booked
        // quote must hold one.
        Tecla(Qt::Key_F2);
        QCOMPARE(f.Produtos->Linhas(), 2);
        // The prompts are expected in this order. The last is a plain notice, so it has no answer
        // to give.
        s.expect(QStringLiteral("Confima O Orçamento ?"), PromptAnswer::Yes)
            .expect(QStringLiteral("Imprimir O Orçamento ?"), PromptAnswer::No)
            .expect(QStringLiteral("Orçamento Lançado Com Sucesso !"));
        Tecla(Qt::Key_F, Qt::AltModifier);
        CONFERE(s);
        // No filter is needed: init() emptied orcamentos1, so a single row also shows that the
        // quote was booked once. The subquery counts the lines stored under its number.
        const auto o =
            c().exec(QStringLiteral("select codigo_cliente, codigo_vendedor, total_vista, lancado, "
                                    "estoque_reservado, (select count(*) from orcamentos2 o2 where "
                                    "o2.numero = o1.numero) as linhas from orcamentos1 o1"));
        QCOMPARE(o.rows(), 1);
        QCOMPARE(o.integer(0, "codigo_cliente"), cli);
        QCOMPARE(o.integer(0, "codigo_vendedor"), ven);
        // Normalized, so that the comparison does not depend on how many decimals the column
        // returns.
        QCOMPARE(o.decimal(0, "total_vista")->normalized().toString(), QStringLiteral("20"));
        QCOMPARE(o.text(0, "lancado"), QStringLiteral("S"));
        QCOMPARE(o.flag(0, "estoque_reservado"), std::optional<bool>(true));
        QCOMPARE(o.integer(0, "linhas"), std::optional<qint64>(1));
        QCOMPARE(ColunaProduto(c(), 1, QStringLiteral("estoque")), QStringLiteral("3.000"));
        // A new empty quote.
        QCOMPARE(f.Produtos->Linhas(), 0);
        QVERIFY(f.codigo_cliente->text().isEmpty());
        TFrmInclusaoOrcamentos::Finalizacao() = nullptr;
    }

    // No to the confirmation discards the typed quote; a missing salesperson is told first.
    void finalizacaoRecusada() {
        TFrmInclusaoOrcamentos::Finalizacao() = [](TFrmInclusaoOrcamentos& f) {
            quotes::FinalizaOrcamento(f, quotes::ImpressaoDaEstacao);
        };
        const qint64 cli = InsereCliente(c(), QStringLiteral("ANA"),
                                         {{QStringLiteral("pessoa"), QStringLiteral("F")},
                                          {QStringLiteral("credito"), QStringLiteral("S")},
                                          {QStringLiteral("spc"), QStringLiteral("N")}});
        TFrmInclusaoOrcamentos& f = abre();
        ScriptedPrompts s;
        Digita(QString::number(cli));
        // The first attempt stops at the missing salesperson and puts the cursor in that field,
        // which is where the next Digita types.
        s.expect(QStringLiteral("Código Do Vendedor Não Informado !"));
        Tecla(Qt::Key_F, Qt::AltModifier);
        CONFERE(s);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.codigo_vendedor));
        // Inserted with the window already open: the code is looked up when it is typed, not from
        // a list loaded at opening.
        const qint64 ven = InsereVendedor(c(), QStringLiteral("BETO"));
        Digita(QString::number(ven));
        QTRY_VERIFY(editando(f.Produtos, "codigo_produto"));
        Digita(QStringLiteral("1"));
        QTRY_COMPARE(f.total_vista->text(), QStringLiteral("10,00"));
        ScriptedPrompts n;
        n.expect(QStringLiteral("Confima O Orçamento ?"), PromptAnswer::No);
        Tecla(Qt::Key_F, Qt::AltModifier);
        CONFERE(n);
        // Refusing must leave no trace on either side: no row in the table and no line in the
        // grid.
        QCOMPARE(c().exec(QStringLiteral("select count(*) from orcamentos1")).integer(0, 0),
                 std::optional<qint64>(0));
        QCOMPARE(f.Produtos->Linhas(), 0);
        TFrmInclusaoOrcamentos::Finalizacao() = nullptr;
    }

    // An unknown code is refused and the cursor returns into the code cell.
    void codigoRecusado() {
        TFrmInclusaoOrcamentos& f = abre();
        quotes::TPaginaLinhasOrcamento* p = f.Produtos;
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(editando(p, "codigo_produto"));
        ScriptedPrompts s;
        s.expect(QString::fromUtf8("Código Não Encontrado !"));
        Digita(QStringLiteral("77"));
        // Waits for the cursor to come back before checking the prompt and the rest. By then the
        // refusal flag must be down again and the 77 must not have stayed in the line.
        QTRY_VERIFY(editando(p, "codigo_produto"));
        CONFERE(s);
        QVERIFY(!f.CodigoNaoEncontrado);
        QCOMPARE(f.StatusBar->currentMessage(), kPesquisar);
        QCOMPARE(celula(p, 0, "codigo_produto"), QString());
    }

    // F6 in the code cell: the product lookup, then the quantity cell open.
    void pesquisaProduto() {
        TFrmInclusaoOrcamentos& f = abre();
        quotes::TPaginaLinhasOrcamento* p = f.Produtos;
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(editando(p, "codigo_produto"));
        QString titulo;
        QStringList colunas;
        // The lambda works inside the lookup window and just collects the title and headings. They
        // are compared afterwards, because a failed QCOMPARE in the lambda would leave the lambda
        // and not the test.
        QVERIFY(naPesquisa([] { Tecla(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               for (int i = 0; i < 6; ++i)
                                   colunas << j.Grid->model()->headerData(i, Qt::Horizontal).toString();
                               QTest::keyClicks(j.ChavePesquisa, QStringLiteral("LAPIS"));
                               j.confirmar->click();
                           }));
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Produtos"));
        QCOMPARE(colunas,
                 (QStringList{QString::fromUtf8("Código"), QStringLiteral("Produto"),
                              QString::fromUtf8("Preço de Promoção"), QStringLiteral("Preço a Vista"),
                              QStringLiteral("Preço a Prazo"), QStringLiteral("Estoque")}));
        // The lookup took the activation, and editando() needs the focus back inside this window's
        // grid.
        w->activateWindow();
        QTRY_VERIFY(editando(p, "qtd"));
        QCOMPARE(celula(p, 0, "nome_produto"), QStringLiteral("LAPIS"));
    }

    // A kit kept whole shows its components in the name cell's hint; broken up, its parts.
    void kit() {
        c().exec(QStringLiteral("delete from parametros_venda"));
        c().exec(QStringLiteral("insert into parametros_venda (estacao, CONTROLAR_KITS) values (1, true)"));
        TFrmInclusaoOrcamentos& f = abre();
        quotes::TPaginaLinhasOrcamento* p = f.Produtos;
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(editando(p, "codigo_produto"));
        Digita(QStringLiteral("9"));
        QTRY_COMPARE(celula(p, 0, "nome_produto"), QStringLiteral("ESTOJO"));
        const QModelIndex nome = p->Modelo()->index(0, p->IndiceColuna(QStringLiteral("nome_produto")));
        // Each component reads as code, name and quantity: product 2, LAPIS, 2,00.
        QCOMPARE(p->Modelo()->data(nome, Qt::ToolTipRole).toString(), QStringLiteral("2 - LAPIS - 2,00"));
        QVERIFY(!p->Modelo()->data(nome, Qt::DecorationRole).isNull());
        c().exec(QStringLiteral("update parametros_venda set CONTROLAR_KITS = false"));
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(editando(p, "codigo_produto"));
        Digita(QStringLiteral("9"));
        QTRY_COMPARE(celula(p, 1, "nome_produto"), QStringLiteral("LAPIS"));
        // The one component fills the line the kit was typed into.
        QCOMPARE(p->Linhas(), 2);
        QCOMPARE(celula(p, 1, "qtd"), QStringLiteral("2,000"));
        // Uses the component's price within the kit, 2 x 4 = 8,00. At the product's own cash price
        // of 10 it would be 20,00.
        QCOMPARE(celula(p, 1, "valor_total_vista"), QStringLiteral("8,00"));
    }

    // A lower cash price asks for the manager; refused, the price stays.
    void precoComGerente() {
        TFrmInclusaoOrcamentos& f = abre();
        quotes::TPaginaLinhasOrcamento* p = f.Produtos;
        int pedidos = 0;
        bool aceita = false;
        // Stands in for the manager's authorization, counting the requests and giving the answer
        // of the current pass. It belongs to this window's Linhas, so unlike Finalizacao it needs
        // no reset.
        f.Linhas->AutorizacaoGerente = [&] {
            ++pedidos;
            return aceita;
        };
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(editando(p, "codigo_produto"));
        Digita(QStringLiteral("1"));
        QTRY_COMPARE(colunaAtual(p), QStringLiteral("qtd"));
        // Refused first, then accepted. The count runs on across both passes, so it must be 1 and
        // then 2: each attempt asks again, and the earlier refusal is not remembered.
        for (const bool resposta : {false, true}) {
            aceita = resposta;
            p->Grade()->setCurrentIndex(
                p->Modelo()->index(0, p->IndiceColuna(QStringLiteral("valor_un_vista"))));
            DigitaNoFoco(QStringLiteral("8"));
            QVERIFY(editando(p, "valor_un_vista"));
            Tecla(Qt::Key_Return);
            QTRY_COMPARE(pedidos, resposta ? 2 : 1);
            QCOMPARE(celula(p, 0, "valor_un_vista"),
                     resposta ? QStringLiteral("8,00") : QStringLiteral("10,00"));
        }
        QCOMPARE(f.total_vista->text(), QStringLiteral("8,00"));
        QCOMPARE(celula(p, 0, "ml"), QStringLiteral("60,00"));
    }

    // The services tab: add, code, quantity, delete; a service takes no discount.
    void servicos() {
        TFrmInclusaoOrcamentos& f = abre();
        f.pgOrcamento->setCurrentIndex(1);
        quotes::TPaginaLinhasOrcamento* s = f.Servicos;
        // The same F2 and F3 act on the tab in front, here the services grid.
        Tecla(Qt::Key_F2);
        QTRY_VERIFY(editando(s, "codigo_servico"));
        Digita(QStringLiteral("3"));
        QTRY_COMPARE(celula(s, 0, "nome_servico"), QStringLiteral("INSTALACAO"));
        // Back into the code cell; the lookup hint is the product code cell's only.
        QTRY_VERIFY(editando(s, "codigo_servico"));
        QCOMPARE(f.StatusBar->currentMessage(), QString());
        QCOMPARE(f.total_vista->text(), QStringLiteral("25,00"));
        // Closes the code editor, so that the cursor can be moved to the quantity and the first
        // digit opens that cell instead.
        Tecla(Qt::Key_Escape);
        s->Grade()->setCurrentIndex(s->Modelo()->index(0, s->IndiceColuna(QStringLiteral("qtd"))));
        DigitaNoFoco(QStringLiteral("2"));
        QVERIFY(editando(s, "qtd"));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(f.total_prazo->text(), QStringLiteral("50,00"));
        ScriptedPrompts q;
        q.expect(QStringLiteral("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        Tecla(Qt::Key_F3);
        CONFERE(q);
        QCOMPARE(s->Linhas(), 0);
        QCOMPARE(f.total_prazo->text(), QStringLiteral("0,00"));
    }

    // F9 between the money and the percentage field; a money discount and a percentage typed.
    void descontoGeral() {
        TFrmInclusaoOrcamentos& f = abre();
        quotes::TPaginaLinhasOrcamento* p = f.Produtos;
        // Two lines of 10,00 each, so 20,00 is the base for both discounts below.
        for (const char* codigo : {"1", "2"}) {
            Tecla(Qt::Key_F2);
            QTRY_VERIFY(editando(p, "codigo_produto"));
            Digita(QLatin1String(codigo));
            QTRY_COMPARE(colunaAtual(p), QStringLiteral("qtd"));
        }
        Tecla(Qt::Key_F9);
        QCOMPARE(f.lblDesconto->text(), QStringLiteral("[F9] Alterar - Desconto Geral (%) :"));
        QCOMPARE(QApplication::focusWidget(), f.Desconto_Porc);
        Tecla(Qt::Key_F9);
        QCOMPARE(f.lblDesconto->text(), QStringLiteral("[F9] Alterar - Desconto Geral (R$) :"));
        QCOMPARE(QApplication::focusWidget(), f.desconto);
        // Applied while typing, without Enter: 20 - 3 = 17,00. The amount is shared between the
        // lines, and as they are worth the same each takes 1,50.
        DigitaNoFoco(QStringLiteral("3"));
        QApplication::processEvents();
        QCOMPARE(f.total_vista->text(), QStringLiteral("17,00"));
        QCOMPARE(celula(p, 0, "desconto"), QStringLiteral("1,50"));
        // Leaving the field shows the discount as the lines hold it; the percentage too.
        Tecla(Qt::Key_F9);
        QCOMPARE(f.desconto->text(), QStringLiteral("3,00"));
        // The percentage follows from the money discount: 3 of 20 is 15.
        QCOMPARE(f.Desconto_Porc->Valor(), Decimal::fromInt(15));
        // F9 left the cursor in the percentage field. The 10 percent replaces the earlier discount
        // and is taken on the full 20,00, giving 2,00 off and 18,00; on the discounted 17,00 it
        // would give 15,30. The header keeps the amount in money, not the percentage.
        Digita(QStringLiteral("10"));
        QTRY_COMPARE(f.total_vista->text(), QStringLiteral("18,00"));
        QCOMPARE(f.TmpOrcamentos1.desconto, Decimal::fromInt(2));
        QCOMPARE(celula(p, 1, "desconto"), QStringLiteral("1,00"));
    }
};

// Creates the application object and runs the private slots. The moc file is included after it
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TstGradesOrcamento)
#include "tst_gradesorcamento.moc"
