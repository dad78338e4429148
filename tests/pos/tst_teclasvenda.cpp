/*
 * Drives the sale screen through simulated keys and menu actions and checks which button, page,
 * field or question answers. A test fixes the database state first, then opens the screen through
 * abre(), because what the screen shows at opening depends on the rows and the business type it
 * finds. Keys are sent to a field inside the screen, not to the button they stand for, so a pass
 * shows that the screen itself picks them up. Clicks are counted with signal spies, and a
 * ScriptedPrompts object in the test holds the questions that are expected. The last test goes
 * through the main menu instead and follows the screen from refusal to opening, reuse and release.
 */
#include "pos/PassoPagamentoVenda.h"
#include "pos/PuxadasVendaTela.h"
#include "pos/TabelasVenda.h"
#include "pos/TelasVenda.h"
#include "shell/RegistroTelas.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/ScriptedPrompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;

// One ApoioVenda serves the whole run, while Qt Test calls init() and cleanup() around each test
// and each data row. The screen therefore never outlives the row that opened it, and a check that
// fails and returns early still has it closed by cleanup().
class TstTeclasVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

    // Opens the screen with its buttons enabled but the payment and pull handlers cut off. The
    // clicked signals still fire and can be counted, yet no payment dialog or pull starts. Tests
    // that need work rows or a business type at opening must set them before calling this.
    TFrmInclusaoVendas& abre() {
        TFrmInclusaoVendas& f = a->abre();
        // The later work's buttons, wired here so that the keys have something to press.
        for (QPushButton* b :
             {f.Barra->Incluir, f.Barra->Excluir, f.Barra->PuxarCondicional, f.Barra->PuxarOrcamento,
              f.Barra->puxaros, f.Barra->Pagtos, f.Barra->solicitafp})
            b->setEnabled(true);
        // The payment step and the pulls have tests of their own: here the keys only press their
        // buttons.
        QObject::disconnect(f.Barra->Pagtos, nullptr, f.Pagamento, nullptr);
        // The disconnect names f.Puxadas as receiver, so other listeners of these buttons stay
        // connected. A spy would count either way, since it is attached later by the test.
        for (QPushButton* b : {f.Barra->PuxarCondicional, f.Barra->PuxarOrcamento, f.Barra->puxaros})
            QObject::disconnect(b, nullptr, f.Puxadas, nullptr);
        return f;
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    // Runs before the test body, so a business type chosen there with tipoNegocio() is applied
    // after these settings and is still ahead of abre().
    void init() { a->padrao(); }
    void cleanup() { a->fecha(); }

    // The botao column holds object names, which the test resolves with findChild(), so an entry
    // must match the button's objectName exactly. Key and modifier travel as int and are cast back
    // when the key is sent.
    void teclasFuncao_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificador");
        QTest::addColumn<QString>("botao");
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << "Incluir";
        QTest::newRow("F3") << int(Qt::Key_F3) << 0 << "Excluir";
        QTest::newRow("F4") << int(Qt::Key_F4) << 0 << "PuxarCondicional";
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "PuxarOrcamento";
        QTest::newRow("F7") << int(Qt::Key_F7) << 0 << "puxaros";
        // The one row with a modifier: P alone is an ordinary letter, so the shortcut has to be
        // told apart by Alt.
        QTest::newRow("Alt+P") << int(Qt::Key_P) << int(Qt::AltModifier) << "Pagtos";
    }
    // Each key presses its button, only while the button is enabled.
    void teclasFuncao() {
        QFETCH(int, tecla);
        QFETCH(int, modificador);
        QFETCH(QString, botao);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abre();
        auto* b = f.findChild<QPushButton*>(botao);
        QVERIFY(b);
        // The same spy covers both presses. The first takes the count from 0 to 1; with the button
        // disabled the second must leave it at 1, so an F2 pressed while Incluir is disabled does
        // nothing.
        QSignalSpy cliques(b, &QPushButton::clicked);
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key(tecla), Qt::KeyboardModifiers(modificador));
        QCOMPARE(cliques.size(), 1);
        b->setEnabled(false);
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key(tecla), Qt::KeyboardModifiers(modificador));
        QCOMPARE(cliques.size(), 1);
        QVERIFY(p.verify());
    }

    // In a pharmacy F4 asks the government programme; elsewhere it pulls a consignment.
    void f4Farmacia() {
        // Has to come before abre(), so that the screen opens already as a pharmacy. Both spies
        // are needed: one click on solicitafp and none on PuxarCondicional shows that F4 changed
        // target instead of pressing both.
        a->tipoNegocio(4);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abre();
        QSignalSpy fp(f.Barra->solicitafp, &QPushButton::clicked);
        QSignalSpy co(f.Barra->PuxarCondicional, &QPushButton::clicked);
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_F4);
        QCOMPARE(fp.size(), 1);
        QCOMPARE(co.size(), 0);
        QVERIFY(p.verify());
    }

    // F8 to F11 select their page and focus its first field (the lot and size/colour pages are
    // there for a line of a product sold by both).
    void teclasPaginas() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abre();
        // The row goes in after the screen is open, so the recovery question is not asked; esc()
        // inserts before opening and has to answer it. Lote and grade are both 'S' so that the one
        // line gives F10 and F11 a page to go to.
        a->c().exec(QStringLiteral(
            "insert into tmpvendas2_1 (codigo_produto, qtd, grade, lote) values (1, 0, 'S', 'S')"));
        // The insert went around the model, which must read the table again before row 0 exists.
        // Making that row current then gives the screen the line whose lot and size pages are
        // wanted.
        f.Produtos->Modelo()->Releia();
        f.Produtos->Grid()->setCurrentIndex(f.Produtos->Modelo()->index(0, 0));
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_F10);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 2);
        QCOMPARE(f.focusWidget(), f.Lote->lote);
        // From here each key goes to the widget the previous one left focused, so the shortcuts
        // are also tried from inside the pages. The page indexes run 2, 3, 1, 0 for F10, F11, F9,
        // F8, which makes each press a real change of page.
        QTest::keyClick(f.Lote->lote, Qt::Key_F11);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 3);
        QCOMPARE(f.focusWidget(), f.GradeTamanho->codigo_tamanho);
        QTest::keyClick(f.GradeTamanho->codigo_tamanho, Qt::Key_F9);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 1);
        // Focus may rest on the grid or on a child such as a cell editor, and both count as being
        // in the page.
        QVERIFY(f.Servicos->Grid()->isAncestorOf(f.focusWidget()) || f.focusWidget() == f.Servicos->Grid());
        QTest::keyClick(f.focusWidget(), Qt::Key_F8);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 0);
        QVERIFY(f.Produtos->Grid()->isAncestorOf(f.focusWidget()) || f.focusWidget() == f.Produtos->Grid());
        QVERIFY(p.verify());
    }

    // Escape depends on what the sale holds. Empty, it closes the screen; with a seller, a
    // customer or a line it presses the payment button and the screen stays. An open cell editor
    // comes first: that sale has a line too, yet the key neither pays nor closes.
    void esc_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("fecha");
        QTest::addColumn<bool>("pagamento");
        QTest::newRow("venda vazia fecha") << "vazia" << true << false;
        QTest::newRow("com vendedor paga") << "vendedor" << false << true;
        QTest::newRow("com cliente paga") << "cliente" << false << true;
        QTest::newRow("com linha paga") << "linha" << false << true;
        QTest::newRow("editando a célula só sai dela") << "editando" << false << false;
    }
    void esc() {
        QFETCH(QString, caso);
        QFETCH(bool, fecha);
        QFETCH(bool, pagamento);
        if (caso == u"linha" || caso == u"editando")
            a->c().exec(QStringLiteral("insert into tmpvendas2_1 (codigo_produto) values (1)"));
        ScriptedPrompts p;
        // These two cases find a line in the work table at opening, so the screen asks whether to
        // recover it. Answering Yes keeps the line, which the case depends on.
        if (caso == u"linha" || caso == u"editando")
            p.expect(QString::fromUtf8(kPerguntaRecuperar), ui::PromptAnswer::Yes);
        TFrmInclusaoVendas& f = abre();
        QSignalSpy pagto(f.Barra->Pagtos, &QPushButton::clicked);
        QWidget* alvo = f.Cabecalho->codigo_vendedor;
        if (caso == u"vendedor")
            f.Cabecalho->codigo_vendedor->setText(QStringLiteral("7"));
        if (caso == u"cliente")
            f.Cabecalho->codigo_cliente->setText(QStringLiteral("9"));
        if (caso == u"editando") {
            f.Produtos->EditaColuna(QStringLiteral("GridTmpVendas2_codigo_produto"));
            QVERIFY(f.Produtos->Editando());
            // While a cell is edited the focus is in the editor, so Escape must go there and not
            // to the seller's field, as in the other cases.
            alvo = QApplication::focusWidget() ? QApplication::focusWidget() : f.Produtos->Grid();
        }
        QTest::keyClick(alvo, Qt::Key_Escape);
        QCOMPARE(f.isHidden(), fecha);
        // Possible because abre() cut the payment handler: for "vendedor" the click is counted
        // once and the screen is still visible, with no dialog opened over it.
        QCOMPARE(pagto.size(), pagamento ? 1 : 0);
        if (caso == u"editando")
            QVERIFY(!f.Produtos->Editando());
        QVERIFY(p.verify());
    }

    // Enter moves to the next control and is not typed.
    void enter() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abre();
        f.Cabecalho->codigo_vendedor->setFocus();
        // QLineEdit emits returnPressed when it handles Return itself. A count of 0 therefore
        // shows that the screen took the key before the field saw it.
        QSignalSpy fim(f.Cabecalho->codigo_vendedor, &QLineEdit::returnPressed);
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_Return);
        QCOMPARE(fim.size(), 0);
        QVERIFY(f.focusWidget() != f.Cabecalho->codigo_vendedor);
        QVERIFY(p.verify());
    }

    // Each row gives the field, the keys typed and the text that must remain. "a1b2" in
    // codigo_cliente loses its letters and leaves "12", while "ap 2" in complemento keeps letters
    // and space and only turns to capitals.
    void soDigitos_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fica");
        QTest::newRow("código do cliente: letra não") << "codigo_cliente"
                                                      << "a1b2"
                                                      << "12";
        QTest::newRow("código do vendedor: letra não") << "codigo_vendedor"
                                                       << "x7"
                                                       << "7";
        // (in capitals, as the plate and the mileage)
        QTest::newRow("complemento aceita") << "complemento"
                                            << "ap 2"
                                            << "AP 2";
        QTest::newRow("placa aceita") << "PLACA"
                                      << "ABC1"
                                      << "ABC1";
        QTest::newRow("nome do cliente aceita") << "nome_cliente"
                                                << "Ana"
                                                << "Ana";
    }
    // While the product grid stands on the code column only digits are typed, but in three fields.
    void soDigitos() {
        QFETCH(QString, campo);
        QFETCH(QString, typed);
        QFETCH(QString, fica);
        a->tipoNegocio(5); // plate and complement shown
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abre();
        auto* e = f.findChild<QLineEdit*>(campo);
        QVERIFY(e);
        // A field that is disabled would ignore the typed keys, so it is forced open first, then
        // emptied so that the comparison sees the typed text alone.
        e->setEnabled(true);
        e->setVisible(true);
        e->clear();
        // States the condition the digit filter rests on: a new sale opens with the grid on the
        // code column. Without it the rows that drop letters would prove nothing.
        QCOMPARE(f.Produtos->ColunaAtual(), QStringLiteral("GridTmpVendas2_codigo_produto"));
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), fica);
        QVERIFY(p.verify());
    }

    // Off the code column letters pass everywhere.
    void letrasForaDoCodigo() {
        a->c().exec(QStringLiteral("insert into tmpvendas2_1 (codigo_produto) values (1)"));
        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kPerguntaRecuperar), ui::PromptAnswer::Yes);
        TFrmInclusaoVendas& f = abre();
        TModeloGradeVenda* m = f.Produtos->Modelo();
        // The recovered line provides a row 0 on which the current cell can be moved to the
        // quantity column. The same seller's field that reduces "x7" to "7" in soDigitos() now
        // keeps "a1" whole.
        f.Produtos->Grid()->setCurrentIndex(m->index(0, m->coluna(QStringLiteral("GridTmpVendas2_qtd"))));
        // (The customer's code takes digits only, wherever the grid stands.)
        f.Cabecalho->codigo_vendedor->clear();
        QTest::keyClicks(f.Cabecalho->codigo_vendedor, QStringLiteral("a1"));
        QCOMPARE(f.Cabecalho->codigo_vendedor->text(), QStringLiteral("a1"));
        QVERIFY(p.verify());
    }

    // sim picks the method, and with it the default button. Escape on perguntaSim returns true,
    // the same result as its default Yes.
    void perguntas_data() {
        QTest::addColumn<bool>("sim");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("resultado");
        QTest::newRow("perguntaSim, sim") << true << int(ui::PromptAnswer::Yes) << true;
        QTest::newRow("perguntaSim, não") << true << int(ui::PromptAnswer::No) << false;
        QTest::newRow("perguntaSim, Esc") << true << int(ui::PromptAnswer::Escape) << true;
        QTest::newRow("perguntaNao, sim") << false << int(ui::PromptAnswer::Yes) << true;
        QTest::newRow("perguntaNao, não") << false << int(ui::PromptAnswer::No) << false;
    }
    // Yes/No boxes captioned "Pergunta": Enter at once answers the default, Yes or No.
    void perguntas() {
        QFETCH(bool, sim);
        QFETCH(int, resposta);
        QFETCH(bool, resultado);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = abre();
        // Scripted after abre(), so the answer is waiting for the question asked just below and
        // not for one raised while opening.
        p.expect(QStringLiteral("Confirma?"), ui::PromptAnswer(resposta));
        const bool r =
            sim ? f.perguntaSim(QStringLiteral("Confirma?")) : f.perguntaNao(QStringLiteral("Confirma?"));
        QCOMPARE(r, resultado);
        const ui::PromptRequest& q = p.shown().constLast();
        QCOMPARE(q.caption, QStringLiteral("Pergunta"));
        QCOMPARE(q.icon, ui::PromptIcon::Question);
        QCOMPARE(q.buttons, int(ui::PromptButton::Yes) | int(ui::PromptButton::No));
        QCOMPARE(q.defaultButton, sim ? ui::PromptButton::Yes : ui::PromptButton::No);
        QVERIFY(p.verify());
    }

    // The menu item opens the screen once the cash gate passes; a second click brings it forward.
    void itemDoMenu() {
        a->fecha();
        RegistraTelasVenda();
        TFrmMenu& m = a->menu();
        QAction* item = a->j().acao(QStringLiteral("InclusoDeVendas1"));
        QVERIFY(item);
        // With no row in caixa the gate refuses: the message appears and the global pointer stays
        // null. The inner block ends this prompt script before the one for the successful opening
        // starts.
        a->c().exec(QStringLiteral("delete from caixa"));
        {
            ScriptedPrompts p;
            p.expect(QStringLiteral("Caixa Não Esta Aberto!"));
            item->trigger();
            QVERIFY(!FrmInclusaoVendas);
            QVERIFY(p.verify());
        }
        a->j().abreCaixa(m.turno);
        ScriptedPrompts p;
        item->trigger();
        QVERIFY(FrmInclusaoVendas);
        TFrmInclusaoVendas* primeira = FrmInclusaoVendas;
        QCOMPARE(m.AreaMDI()->subWindowList().size(), 1);
        // The screen sits directly inside its MDI subwindow, so the parent is what must be active
        // after the second click and what is closed at the end.
        auto* sub = qobject_cast<QMdiSubWindow*>(primeira->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
        item->trigger();
        // Comparing the pointer as well as the window count shows that the existing screen was
        // reused, not replaced by a new one.
        QCOMPARE(FrmInclusaoVendas, primeira);
        QCOMPARE(m.AreaMDI()->subWindowList().size(), 1);
        QCOMPARE(m.AreaMDI()->activeSubWindow(), sub);
        // The toolbar button and the wallpaper's popup entry stand for the same item.
        auto* botao = m.findChild<QToolButton*>(QStringLiteral("cxButton5"));
        QVERIFY(botao);
        botao->setEnabled(true);
        botao->click();
        QAction* popup = m.PopupMenu1()->findChild<QAction*>(QStringLiteral("IniciarVenda1"));
        QVERIFY(popup);
        popup->trigger();
        QCOMPARE(FrmInclusaoVendas, primeira);
        QCOMPARE(m.AreaMDI()->subWindowList().size(), 1);
        // One log line, for the creation.
        QCOMPARE(a->j().log().count(QStringLiteral("Inclusão De Vendas")), 1);
        // Closing frees it and clears the global; the station is free again.
        sub->close();
        // Deferred deletions wait for the event loop, which the test never returns to here, so
        // they are delivered by hand. Repeating it covers objects whose deletion is posted while
        // others are being destroyed.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!FrmInclusaoVendas);
        // The station lock is tried from a separate connection, so that success means the closed
        // screen really let it go and not that its own session may take it again.
        auto outro = std::make_unique<db::Connection>();
        outro->open(a->c().settings());
        TTravaEstacao t(*outro, QStringLiteral("1"));
        t.Adquire();
        QVERIFY(t.Adquirida());
        // Undoes the registration made at the start of this test, which would otherwise stay
        // behind after it ends.
        RemoveRegistro(QStringLiteral("InclusoDeVendas1"));
        QVERIFY(p.verify());
    }
};

// Uses the macro that creates a QApplication, which the widgets need. The moc include follows
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstTeclasVenda)
#include "tst_teclasvenda.moc"
