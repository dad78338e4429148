// The consignment maintenance as the clerk works it: the list of consignments out, the customer
// and seller typed on the day of issue, a header typed here with its lines, booking, reversal and
// deletion behind the manager, the observations, the reprint and the lines window.

#include "platform/core/Clock.h"
#include "quotes/uFrmManutencaoCondicional.h"
#include "quotes/uFrmManutencaoCondicional2.h"
#include "sales/UFrmManutencaoVendasObs.h"
#include "shell/uFrmPesquisaAvancada.h"
#include "tests/support/ConstrutoresCondicional.h"
#include "tests/support/ImpressorasComprovante.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// The day the whole run happens on: init() fixes the clock to it and consignacao() uses it as the
// default issue date. Expected texts depend on it too, such as 10/06/2026 in janelaDeLancado.
const QDate kHoje(2026, 6, 10);

// Sends the key to whatever widget has the focus, then lets pending events run for a few
// milliseconds, so that work the key leaves queued can finish before the caller checks the result.
void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    TeclaNoFoco(k, m);
    QApplication::processEvents();
    QTest::qWait(5);
}

// Runs `passos` in the modal window that `abre` opens, closing it afterwards in any case.
bool NoDialogo(const std::function<void()>& abre, const std::function<void(QWidget&)>& passos) {
    // Also the return value: it stays false when `abre` brought up no modal window, so callers
    // wrap the call in QVERIFY.
    bool aberto = false;
    // The timer has to be set before `abre` is called, because a modal window blocks there in its
    // own event loop. The timer fires inside that loop and works the window from within.
    QTimer::singleShot(0, [&] {
        // Guarded pointer: the steps may close the window and it may be destroyed with them. The
        // pointer then turns null and the check after `passos` skips it.
        QPointer<QWidget> d = QApplication::activeModalWidget();
        if (!d)
            return;
        aberto = true;
        // the keys go where the clerk's would: into the window once it has the focus
        if (!QTest::qWaitForWindowActive(d))
            qWarning("janela não ativa");
        // Steps type through the focus, not through the reference they receive, so the focus must
        // already be inside this window. Otherwise the keys would land on the screen behind it.
        QTRY_VERIFY(d && QApplication::focusWidget() && d->isAncestorOf(QApplication::focusWidget()));
        passos(*d);
        if (d && d->isVisible())
            QMetaObject::invokeMethod(d, "reject");
    });
    // Returns when the modal loop has ended, which is after the steps above have run.
    abre();
    // If nothing modal opened, the timer may still be pending. It is run here, while the locals it
    // captures by reference still exist.
    QApplication::processEvents();
    return aberto;
}
} // namespace

// Drives the real screen with keys and clicks and checks the outcome mostly by SQL. The database,
// the customer and the seller last for the whole run; settings, product, consignments, printers
// and the window are made anew for each test.
class TstFrmManutencaoCondicional : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Renewed by init() for each test, so the bytes reimprimeComLinhasFechadas counts come from
    // its own reprint.
    std::unique_ptr<ImpressorasComprovante> imp;
    // The window has no parent, so abre() and cleanup() delete it. QPointer goes null on deletion,
    // which makes a second delete harmless.
    QPointer<TFrmManutencaoCondicional> w;
    qint64 cliente = 0, vendedor = 0;
    // How many times the screen has asked for the manager; a count that stays put proves that a
    // key did not get as far as asking.
    int gerentes = 0;
    // The answer the manager gives next; a test flips it to be refused or granted.
    bool gerente = true;
    db::Connection& c() { return tdb->conn(); }
    // First row of the query as text, or an empty string when there is no row. Queries that need
    // several columns join them in SQL with '|'.
    QString um(const QString& sql, const db::Params& p = {}) { return LinhasConsulta(c(), sql, p).value(0); }

    // Opens the screen on the rows already in the database, so tests insert first and call this
    // after. A second call destroys the earlier window, and references returned before it are then
    // dead.
    TFrmManutencaoCondicional& abre() {
        delete w;
        w = new TFrmManutencaoCondicional(c(), S("1"), S("ANA"));
        // Takes the place of the manager's prompt: counts the request and answers with `gerente`
        // at that moment, so a test can change the answer while the screen is open.
        w->Gerente = [this] {
            ++gerentes;
            return gerente;
        };
        w->CarimboEstoque = S(" ANA Caixa: 1 Turno: 1");
        w->resize(1200, 600);
        w->show();
        w->activateWindow();
        // Typing goes to the focused widget, so the window should be active before the first key.
        // A timeout is only reported here, not made a failure.
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        QApplication::processEvents();
        return *w;
    }
    // The text is pasted into the SQL as it stands, so it must be a complete assignment with its
    // own quotes, such as "permite_alterar_preco_un = 'N'". It changes the row init() inserted.
    void condicional(const QString& atribuicoes) {
        c().exec(S("update parametros_condicional set ") + atribuicoes + S(" where estacao = 1"));
    }
    // A consignment of today by the customer and seller, with a line of product 30.
    qint64 consignacao(const char* lancado, const QDate& emissao = kHoje, const char* qtd = "2") {
        const qint64 n = InsereCondicional(c(), cliente, S(lancado));
        // The header total matches the single line below: 10 times the quantity, so 20 for the
        // default "2". No stock is moved, even with `lancado` "S": product 30 stays at 8, and
        // excluirLancado counts on that.
        c().exec(S("update condicional1 set emissao = :e, codigo_vendedor = :v, nome_vendedor = 'CARLA', "
                   "nome_cliente = 'BEATRIZ', total = 10 * :q::numeric where numero = :n"),
                 {{S("e"), emissao}, {S("v"), vendedor}, {S("q"), S(qtd)}, {S("n"), n}});
        InsereItemCondicional(c(), n, 30, S(qtd),
                              {{S("valor_un"), 10},
                               {S("valor_total"), QVariant::fromValue(D("10") * D(qtd))},
                               {S("nome_produto"), S("CAMISA")}});
        return n;
    }
    // The screen active again once a dialog over it closed, as the desktop makes it.
    void reativa() {
        // Closing a dialog may leave no widget with the focus for the next key, so the window is
        // activated again and the focus awaited.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        QTRY_VERIFY(QApplication::focusWidget());
    }
    // The cast fixes two decimals, so the comparisons can use plain text such as "8.00".
    QString estoque() { return um(S("select estoque::numeric(10,2) from produtos where codigo = 30")); }
    // The grid's row of the consignment made current.
    void vaiPara(qint64 numero, const char* campo) {
        // The row is found by column 0, which shows the consignment's number, and so does not
        // depend on the sort order.
        auto* m = w->GridCondicional1->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data().toString() == QString::number(numero)) {
                int col = 0;
                // The column is looked up by field name, so moving columns does not break the
                // tests. `campo` must be the field of one of the grid's columns.
                while (w->Condicional1->columns().value(col).field != QLatin1String(campo))
                    ++col;
                // The focus goes to the grid as well as the current cell, because what the test
                // types next goes to the focused widget.
                w->GridCondicional1->setFocus();
                w->GridCondicional1->setCurrentIndex(m->index(i, col));
                return;
            }
        QFAIL("consignação fora da lista");
    }
    // Numbers in the order shown; the comparisons check the order as well as the contents.
    QStringList numerosNaLista() {
        QStringList l;
        for (int i = 0; i < w->GridCondicional1->model()->rowCount(); ++i)
            l << w->GridCondicional1->model()->index(i, 0).data().toString();
        return l;
    }
    // An open cell editor is a child widget inside the grid and holds the focus. Focus on the grid
    // itself therefore means no cell is being edited.
    bool editandoNaGrade(QTableView* g) {
        QWidget* f = QApplication::focusWidget();
        return f && f != g && g->isAncestorOf(f);
    }

private Q_SLOTS:
    // Runs once before all tests. init() does not clear customers or sellers, so these two codes
    // stay valid throughout.
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        cliente = InsereCliente(c(), S("BEATRIZ"), {{S("credito"), S("S")}, {S("spc"), S("N")}});
        vendedor = InsereVendedor(c(), S("CARLA"));
    }
    void init() {
        // Fixed before any window exists, so whatever the screen treats as today is kHoje and not
        // the machine's date.
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        // Lines are deleted before their headers and the stock rows before the products, so no row
        // is left pointing at a deleted one on the way.
        for (const char* t : {"produtos_estoque", "condicional2", "condicional1", "produtos",
                              "parametros_condicional", "parametros_gerais_movimento"})
            c().exec(S("delete from ") + QLatin1String(t));
        // The defaults the tests start from: no manager asked, unit price open to typing, printer
        // "04 - Generico". Tests that need something else change this row before opening the
        // screen.
        c().exec(S("insert into parametros_condicional (estacao, bloquear_cliente, permite_alterar_preco_un, "
                   "MOSTRAR_PRECO_PRAZO, senha_manutencao_condicional, impressora, outra_impressora, "
                   "numero_linhas_pular) values (1, 'N', 'S', false, false, '04 - Generico', 'Caixa', 0)"));
        c().exec(S("insert into parametros_gerais_movimento (estacao, modo_arredondamento) values (1, 'A')"));
        // Stock 8 and price 10 are behind the figures checked below: booking 2 pieces gives 6, and
        // 3 pieces are worth 30.
        InsereProduto(c(), 30, S("CAMISA"), {{S("estoque"), 8}, {S("preco_vista"), 10}, {S("custo"), 4}});
        gerentes = 0;
        gerente = true;
        imp = std::make_unique<ImpressorasComprovante>();
    }
    // Qt Test calls this after a failed test too. The window goes first, while the printers and
    // the fixed clock it may use are still in place.
    void cleanup() {
        delete w;
        imp.reset();
        Clock::release();
    }

    // Customer and seller typed on today's header not booked; yesterday's takes no typing.
    void clienteSoNoDia() {
        const qint64 ontem = consignacao("N", kHoje.addDays(-1));
        const qint64 hoje = consignacao("N");
        // The customer is blanked so that the code and name checked later can only have come from
        // the typing.
        c().exec(S("update condicional1 set codigo_cliente = null, nome_cliente = null where numero = :n"),
                 {{S("n"), hoje}});
        ScriptedPrompts p;
        TFrmManutencaoCondicional& f = abre();
        QCOMPARE(numerosNaLista(), (QStringList{QString::number(ontem), QString::number(hoje)}));
        vaiPara(hoje, "codigo_cliente");
        DigitaNoFoco(QString::number(cliente));
        // The first character typed on the cell is what opens the editor, so an open editor shows
        // that today's row accepts typing.
        QVERIFY(editandoNaGrade(f.GridCondicional1));
        QCOMPARE(f.StatusBar->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        Tecla(Qt::Key_Return);
        // Only the code was typed; the name BEATRIZ must have been looked up from it. The query is
        // repeated until it matches or times out.
        QTRY_COMPARE(um(S("select codigo_cliente || '|' || nome_cliente from condicional1 where numero = :n"),
                        {{S("n"), hoje}}),
                     QString::number(cliente) + S("|BEATRIZ"));
        // an unknown seller: warned, cleared, and the cell open again
        p.expect(S("Código Não Encontrado !"));
        vaiPara(hoje, "codigo_vendedor");
        DigitaNoFoco(S("999"));
        Tecla(Qt::Key_Return);
        QTRY_VERIFY(editandoNaGrade(f.GridCondicional1));
        // The header started with CARLA's code, so '-' (null) shows that the wrong entry also
        // cleared the earlier seller instead of leaving it.
        QCOMPARE(um(S("select coalesce(codigo_vendedor::text, '-') from condicional1 where numero = :n"),
                    {{S("n"), hoje}}),
                 S("-"));
        // Closes the reopened editor before moving to another row, so the next characters do not
        // go into it.
        Tecla(Qt::Key_Escape);
        vaiPara(ontem, "codigo_cliente");
        DigitaNoFoco(S("7"));
        // On yesterday's row the 7 opens no editor and the stored customer stays as it was.
        QVERIFY(!editandoNaGrade(f.GridCondicional1));
        QCOMPARE(um(S("select codigo_cliente from condicional1 where numero = :n"), {{S("n"), ontem}}),
                 QString::number(cliente));
        CONFERE(p);
    }

    // Behind the manager: refused, nothing; granted, booked, then Ctrl+L does nothing and Ctrl+E
    // reverses. A row booked meanwhile by another station is refused by Lançar itself.
    void lancarEstornarComGerente() {
        condicional(S("senha_manutencao_condicional = true"));
        const qint64 n = consignacao("N");
        ScriptedPrompts p;
        TFrmManutencaoCondicional& f = abre();
        QVERIFY(f.Lancar->isEnabled() && !f.Estornar->isEnabled());
        gerente = false;
        Tecla(Qt::Key_L, Qt::ControlModifier);
        // The manager was asked once and refused, so the stock is still 8.
        QCOMPARE(gerentes, 1);
        QCOMPARE(estoque(), S("8.00"));
        gerente = true;
        p.expect(S("Condicional Lançado Com Sucesso !"));
        Tecla(Qt::Key_L, Qt::ControlModifier);
        // Granted this time: 8 less the 2 pieces of the line.
        QCOMPARE(estoque(), S("6.00"));
        QVERIFY(!f.Lancar->isEnabled() && f.Estornar->isEnabled());
        Tecla(Qt::Key_L, Qt::ControlModifier); // disabled: nothing, no manager asked
        // Still 2, one refusal and one grant: the disabled action stops before the manager is
        // asked.
        QCOMPARE(gerentes, 2);
        p.expect(S("Condicional Estornado Com Sucesso !"));
        Tecla(Qt::Key_E, Qt::ControlModifier);
        // The reversal puts the 2 pieces back, 6 to 8, and the header returns to "N", so it could
        // be booked again.
        QCOMPARE(estoque(), S("8.00"));
        QCOMPARE(um(S("select lancado from condicional1 where numero = :n"), {{S("n"), n}}), S("N"));
        // another station books it while this list still shows it open
        c().exec(S("update condicional1 set lancado = 'S' where numero = :n"), {{S("n"), n}});
        // The list still holds "N", so the button is enabled. Booking has to read the row afresh,
        // or the same 2 pieces would leave the stock twice.
        p.expect(S("Condicional Já Lançado !"));
        QTest::mouseClick(f.Lancar, Qt::LeftButton);
        // After the refusal the row is shown as booked, which is why reversal becomes available;
        // the stock stays at 8.
        QTRY_VERIFY(f.Estornar->isEnabled());
        QCOMPARE(estoque(), S("8.00"));
        CONFERE(p);
    }

    // F3 on a booked consignment: the stock comes back and the header goes with its lines.
    void excluirLancado() {
        const qint64 n = consignacao("S");
        ScriptedPrompts p;
        abre();
        p.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
        Tecla(Qt::Key_F3);
        CONFERE(p);
        // consignacao() did not take the 2 pieces out of the initial 8, so giving them back on
        // deletion shows as 10.
        QCOMPARE(estoque(), S("10.00"));
        QCOMPARE(um(S("select count(*) from condicional1 where numero = :n"), {{S("n"), n}}), S("0"));
        QCOMPARE(um(S("select count(*) from condicional2 where numero = :n"), {{S("n"), n}}), S("0"));
        QCOMPARE(numerosNaLista(), QStringList());
    }

    // A consignment whose lines all came back is not listed; F6 finds it with the customer's others.
    void devolvidoPelaPesquisa() {
        const qint64 fechado = consignacao("S");
        // Every line is marked as returned in full, which is what keeps the consignment off the
        // list.
        c().exec(S("update condicional2 set devolvido = 'S', qtd_devolvida = qtd where numero = :n"),
                 {{S("n"), fechado}});
        const qint64 aberto = consignacao("S");
        ScriptedPrompts p;
        TFrmManutencaoCondicional& f = abre();
        QCOMPARE(numerosNaLista(), QStringList{QString::number(aberto)});
        QString titulo;
        // The search window is modal, so its steps are handed over as a function, and the title is
        // kept for checking after it has closed.
        QVERIFY(NaPesquisa(
            false, [&] { Tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                // The search field is chosen by its visible text, and the search then runs on the
                // number typed as the key.
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(
                    FrmPesquisaAvancada->CampoPesquisa->findText(S("Lançamento")));
                QTest::keyClicks(j.ChavePesquisa, QString::number(fechado));
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        QCOMPARE(titulo, S("Pesquisa De Contas A Condicionais"));
        // Picking one number brings in that customer's other consignment too, and the closed one
        // is now listed. The current row must be the one picked.
        QCOMPARE(numerosNaLista(), (QStringList{QString::number(fechado), QString::number(aberto)}));
        QCOMPARE(f.NumeroAtual(), std::optional<qint64>(fechado));
        CONFERE(p);
    }

    // Ctrl+I: two copies listing the closed lines too, with the header's total.
    void reimprimeComLinhasFechadas() {
        const qint64 n = consignacao("S", kHoje, "3");
        InsereItemCondicional(c(), n, 30, S("2"),
                              {{S("nome_produto"), S("CAMISA DEVOLVIDA")},
                               {S("devolvido"), S("S")},
                               {S("qtd_devolvida"), 2},
                               {S("valor_un"), 10},
                               {S("valor_total"), 20}});
        // consignacao() left the total at 30 for 3 pieces; the returned line adds 2 x 10, so the
        // header is brought to 50.
        c().exec(S("update condicional1 set total = 50 where numero = :n"), {{S("n"), n}});
        // init() does not clear this table, so the station's row is removed first to avoid a
        // second one.
        c().exec(S("delete from parametros_venda where estacao = 1"));
        c().exec(S("insert into parametros_venda (estacao, seta_impressora_padrao) values (1, true)"));
        ScriptedPrompts p;
        abre();
        Tecla(Qt::Key_I, Qt::ControlModifier);
        CONFERE(p);
        // "04" is the code at the start of the printer name set in init().
        const QByteArray b = imp->deCodigo(S("04"));
        // The text is on one line of the receipt, so two occurrences mean two copies.
        QCOMPARE(b.count("CAMISA DEVOLVIDA"), 2);
        QCOMPARE(b.count(QByteArray(QByteArray("Total........: ") + QByteArray(9, ' ') + "50,00")), 2);
        // \xE7 is the single byte for ç in Latin-1. The literal is split after it because the
        // following "a" is a hex digit and would be read as part of the escape. The count is 3 + 2
        // = 5 pieces, returned ones included.
        const QByteArray pecas = QByteArray("Qtd Total De Pe\xE7"
                                            "as:") +
                                 QByteArray(24, ' ') + "5\r\n";
        QCOMPARE(b.count(pecas), 2);
    }

    // A header typed here, its line typed in the lines window; with a rounding mode other than "A"
    // or "T" the total stays 0 and Lançar refuses it, keeping the line.
    void novoSemValor() {
        c().exec(S("update parametros_gerais_movimento set modo_arredondamento = 'X'"));
        ScriptedPrompts p;
        TFrmManutencaoCondicional& f = abre();
        Tecla(Qt::Key_F2);
        // F2 creates the header and opens a cell for typing by itself, so the customer's code can
        // be typed without moving there first.
        QTRY_VERIFY(editandoNaGrade(f.GridCondicional1));
        const qint64 n = *f.NumeroAtual();
        DigitaNoFoco(QString::number(cliente));
        Tecla(Qt::Key_Return);
        // Waits until the customer is stored before moving to the seller's cell.
        QTRY_COMPARE(um(S("select codigo_cliente from condicional1 where numero = :n"), {{S("n"), n}}),
                     QString::number(cliente));
        vaiPara(n, "codigo_vendedor");
        DigitaNoFoco(QString::number(vendedor));
        Tecla(Qt::Key_Return);
        QTRY_COMPARE(um(S("select nome_vendedor from condicional1 where numero = :n"), {{S("n"), n}}),
                     S("CARLA"));
        QString titulo;
        QVERIFY(NoDialogo([&] { Tecla(Qt::Key_F9); },
                          [&](QWidget& d) {
                              titulo = d.windowTitle();
                              Tecla(Qt::Key_F2);
                              DigitaNoFoco(S("30"));
                              Tecla(Qt::Key_Return);
                              QTest::qWait(20);
                              Tecla(Qt::Key_Escape);
                          }));
        QCOMPARE(titulo, S("Manutenção De Condicional - Produtos - Cliente: BEATRIZ"));
        // The code alone brought quantity 1 and price 10. coalesce is needed because joining a
        // null with || would make the whole text null; the '-' shows that no line total was worked
        // out.
        QCOMPARE(
            um(S("select codigo_produto || '|' || qtd::numeric(10,2) || '|' || valor_un::numeric(10,2) || "
                 "'|' || coalesce(valor_total::text, '-') from condicional2 where numero = :n"),
               {{S("n"), n}}),
            S("30|1.00|10.00|-"));
        QCOMPARE(numerosNaLista(), QStringList{QString::number(n)});
        // The lines window has just closed, and Ctrl+L needs a focused widget on this screen to
        // reach it.
        reativa();
        p.expect(S("Condicional Sem Valor !"));
        Tecla(Qt::Key_L, Qt::ControlModifier);
        CONFERE(p);
        QCOMPARE(estoque(), S("8.00"));
        QCOMPARE(um(S("select count(*) from condicional2 where numero = :n"), {{S("n"), n}}), S("1"));
    }

    // The lines window: an unknown code, a line left empty gone on close, the unit price locked by
    // the setting, the line total by the mode, and the header's total after it.
    void janelaDeLinhas() {
        condicional(S("permite_alterar_preco_un = 'N'"));
        const qint64 n = consignacao("N");
        ScriptedPrompts p;
        TFrmManutencaoCondicional& f = abre();
        // Queued before the window opens, because the warning comes up while the steps inside are
        // running.
        p.expect(S("Código Não Encontrado !"));
        QVERIFY(NoDialogo([&] { Tecla(Qt::Key_F9); },
                          [&](QWidget& d) {
                              auto* j = static_cast<TFrmManutencaoCondicional2*>(&d);
                              QVERIFY(j->incluir->isEnabled());
                              Tecla(Qt::Key_F2);
                              DigitaNoFoco(S("999"));
                              Tecla(Qt::Key_Return);
                              QTRY_VERIFY(editandoNaGrade(j->GridCondicional2));
                              // The editor is open again on the code cell, so the clerk can
                              // correct the code at once.
                              QCOMPARE(j->GridCondicional2->currentIndex().column(), 0);
                              Tecla(Qt::Key_Escape);
                              // the price cell takes no typing; the quantity does
                              j->GridCondicional2->setCurrentIndex(j->GridCondicional2->model()->index(0, 3));
                              DigitaNoFoco(S("7"));
                              QVERIFY(!editandoNaGrade(j->GridCondicional2));
                              // Column 5 is the quantity and column 3, tried above, the unit
                              // price. Replacing 2 with 3 must bring the line total to 3 x 10 =
                              // 30.
                              j->GridCondicional2->setCurrentIndex(j->GridCondicional2->model()->index(0, 5));
                              SubstituiNoFoco(S("3"));
                              QTest::qWait(20);
                              Tecla(Qt::Key_Escape);
                          }));
        CONFERE(p);
        // A list with a single entry also proves that the line begun with 999 was not kept.
        QCOMPARE(LinhasConsulta(c(),
                                S("select qtd::numeric(10,2) || '|' || valor_total::numeric(10,2) from "
                                  "condicional2 where numero = :n order by pk"),
                                {{S("n"), n}}),
                 QStringList{S("3.00|30.00")});
        // The header started at 20 and follows the line to 30 once the window has closed.
        QCOMPARE(um(S("select total from condicional1 where numero = :n"), {{S("n"), n}}), S("30.00"));
        QVERIFY(f.isVisible());
    }

    // A booked consignment's lines are only shown, with what came back of each.
    void janelaDeLancado() {
        // Two lines: 3 pieces still out and 2 returned today. With one line open, the consignment
        // stays on the list and F9 has a row to work on.
        const qint64 n = consignacao("S", kHoje, "3");
        InsereItemCondicional(
            c(), n, 30, S("2"),
            {{S("devolvido"), S("S")}, {S("qtd_devolvida"), 2}, {S("data_devolucao"), kHoje}});
        ScriptedPrompts p;
        abre();
        QStringList vistos;
        QVERIFY(NoDialogo([&] { Tecla(Qt::Key_F9); },
                          [&](QWidget& d) {
                              auto* j = static_cast<TFrmManutencaoCondicional2*>(&d);
                              QVERIFY(!j->incluir->isEnabled() && !j->excluir->isEnabled());
                              auto* m = j->GridCondicional2->model();
                              // Columns 8 to 10 show whether the line came back, the date and the
                              // quantity returned. A line still out has an empty date and 0,00.
                              for (int i = 0; i < m->rowCount(); ++i)
                                  vistos << m->index(i, 8).data().toString() + u'|' +
                                                m->index(i, 9).data().toString() + u'|' +
                                                m->index(i, 10).data().toString();
                              j->GridCondicional2->setCurrentIndex(m->index(0, 5));
                              DigitaNoFoco(S("9"));
                              QVERIFY(!editandoNaGrade(j->GridCondicional2));
                              Tecla(Qt::Key_F2);
                              // F2 must add nothing here, so the two original lines remain.
                              QCOMPARE(m->rowCount(), 2);
                          }));
        QCOMPARE(vistos, (QStringList{S("Não||0,00"), S("Sim|10/06/2026|2,00")}));
        CONFERE(p);
    }

    // Observação: stored when confirmed, dropped when cancelled, only shown on a booked row.
    void observacao() {
        const qint64 n = consignacao("N");
        ScriptedPrompts p;
        TFrmManutencaoCondicional& f = abre();
        // The cancelled round comes first, so the text found at the end must be that of the
        // confirmed round alone.
        for (bool confirma : {false, true})
            QVERIFY(NoDialogo([&] { QTest::mouseClick(f.observacao, Qt::LeftButton); },
                              [&](QWidget& d) {
                                  auto* o = static_cast<TFrmManutencaoVendasObs*>(&d);
                                  o->obs1->setFocus();
                                  DigitaNoFoco(confirma ? S("levou para provar") : S("rascunho"));
                                  QTest::mouseClick(confirma ? o->Confirmar : o->Cancelar, Qt::LeftButton);
                              }));
        QCOMPARE(um(S("select obs1 from condicional1 where numero = :n"), {{S("n"), n}}),
                 S("levou para provar"));
        c().exec(S("update condicional1 set lancado = 'S' where numero = :n"), {{S("n"), n}});
        // Reopened so that the list reads the row as booked. This destroys the window `f` refers
        // to, so the rest of the test goes through `w`.
        abre();
        // Set inside the dialog and checked after it, because a failing QVERIFY in the lambda
        // would return from the lambda alone and let the test go on.
        bool bloqueado = false;
        QVERIFY(NoDialogo([&] { QTest::mouseClick(w->observacao, Qt::LeftButton); },
                          [&](QWidget& d) {
                              auto* o = static_cast<TFrmManutencaoVendasObs*>(&d);
                              bloqueado = !o->obs1->isEnabled() && !o->Confirmar->isEnabled() &&
                                          o->obs1->text() == S("levou para provar");
                          }));
        QVERIFY(bloqueado);
        CONFERE(p);
    }
};

QTEST_MAIN(TstFrmManutencaoCondicional)
#include "tst_frmmanutencaocondicional.moc"
