/*
 * Exercises the sale screen from the outside: a test writes a line straight into the station's
 * work tables, acts through the real widgets, then compares the stored row, the grid's model and
 * the labels on screen. One ApoioVenda serves the whole class, and init() puts its settings and
 * tables back before each test. Settings have to be written before a->abre(), and an expected
 * message has to be queued in ScriptedPrompts before the action that raises it. CONFERE then
 * checks the prompts against what was queued.
 */
#include "platform/users/UserControl.h"
#include "pos/AcoesCabecalhoVenda.h"
#include "pos/AjustesVendaTela.h"
#include "pos/ItensVenda.h"
#include "pos/RegrasLinhasVenda.h"
#include "pos/uFrmInclusaoVendas2.h"
#include "shell/UFrmSenha.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TextoDecimal.h"
#include "tests/support/VendaTrabalho.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;
using ui::PromptAnswer;

// The sale screen offscreen: the "Venda A" choice repricing the lines (also from the payment
// dialog), the discount behind the manager's login, the margin and fiscal-profile cells, the
// services page, the document lookup and the abandon button.
class TstAjustesVendaTela : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

    db::Connection& c() { return a->c(); }
    TModeloGradeVenda* m(TFrmInclusaoVendas& f) { return f.Produtos->Modelo(); }
    // A line of product 10 at a price, shown on the grid and current.
    qint64 linha(TFrmInclusaoVendas& f, const char* valorUn, const char* qtd = "1") {
        // The total is worked out in the SQL as quantity times price, so price 10.00 with quantity
        // 2 stores 20.00. The cost is fixed at 7, which the margin test relies on: 7 with 35 %
        // gives 9.45.
        const qint64 pk = c().exec(S("insert into tmpvendas2_1 (codigo_produto, nome_produto, qtd, valor_un, "
                                     "valor_total, custo_un, "
                                     "desconto) values (10, 'CAMISA', :q::numeric, :v::numeric, :q::numeric "
                                     "* :v::numeric, 7, 0) "
                                     "returning pk"),
                                   {{S("q"), QLatin1String(qtd)}, {S("v"), QLatin1String(valorUn)}})
                              .integer(0, 0)
                              .value_or(0);
        // The insert went past the model, so the grid is read again first. The last row is then
        // made current, because a cell edit through digita() works on the current line.
        m(f)->Releia();
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(m(f)->rowCount() - 1, 0));
        return pk;
    }
    // The column name goes through db::identifier because SQL cannot bind a name as a parameter.
    // Two fixed decimals let amounts be compared as text whatever scale the column returns; codes
    // such as 5102 are compared unchanged.
    QString col(qint64 pk, const char* coluna) {
        return test::DuasCasas(c().exec(S("select ") + db::identifier(QLatin1String(coluna)) +
                                            S("::text from tmpvendas2_1 where pk = :p"),
                                        {{S("p"), pk}})
                                   .text(0, 0));
    }
    // Types into a cell of the current line as the operator does, and lets the handling run.
    void digita(TPaginaGradeVenda* pagina, const char* coluna, const QString& texto) {
        // A dialog closed just before leaves the screen to be made active again.
        pagina->window()->activateWindow();
        // A failed QVERIFY returns from digita() alone: the test is marked as failed but the
        // caller carries on with its next line.
        QVERIFY(QTest::qWaitForWindowActive(pagina->window()));
        pagina->EditaColuna(QLatin1String(coluna));
        // The editor gets the keyboard focus through the event loop, so pending events run before
        // it is looked up. The check below keeps the keys from going to a widget outside the grid.
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && pagina->Grid()->isAncestorOf(editor));
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        // The commit may leave work queued: posted events are delivered first, then 30 ms of event
        // loop let short timers fire, so the caller can compare right after the call.
        QCoreApplication::sendPostedEvents();
        QTest::qWait(30);
    }
    void prazo(TFrmInclusaoVendas& f) {
        // The button is found by its object name and really clicked, so the screen's own handling
        // of the sale type runs instead of a value being set behind it.
        QTest::mouseClick(f.Cabecalho->findChild<QRadioButton*>(S("tipo_P")), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        // Products and services go too, so product 10 can be inserted afresh below and a service
        // search meets just the rows of the running test.
        c().execBatch(
            S("delete from tmpvendas1_1; delete from tmpvendas6_1; delete from produtos; "
              "delete from servicos; "
              "update parametros_gerais_movimento set modo_arredondamento = 'A' where estacao = 1"));
        // Starting settings for each test; one that needs another value calls a->venda() again
        // before it opens the screen.
        a->venda(
            S("recalcula_valor_venda = false, promocao_somente_avista = 'N', total_desconto_permitido = 10, "
              "pedir_senha_alterar_valorun = 'N', mostra_imagem_produto = 'N'"));
        // The credit price of 12 differs from the 10.00 that the repricing tests put on the line,
        // so a change of price table shows at once in valor_un.
        test::InsereProdutoVenda(c(), 10, S("CAMISA"), {{S("preco_prazo"), 12}});
    }
    void cleanup() {
        // Events still waiting are handled before the screen is closed, so they do not run into
        // the next test.
        QApplication::processEvents();
        a->fecha();
    }

    // "Prazo" reprices the lines and the sale's total at once, "Vista" brings the cash price back;
    // a customer who may not buy on credit stays in cash with the warning.
    void tipoDeVenda() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        // Two units at 10.00 make 20.00; at the credit price of 12.00 the same line makes 24.00.
        // The screen shows it with a comma, while the model and the table give a point.
        const qint64 l = linha(f, "10.00", "2");
        prazo(f);
        QCOMPARE(col(l, "valor_un"), S("12.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("24,00"));
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("tipo")), S("P"));
        QCOMPARE(test::DuasCasas(m(f)->valor(0, S("valor_total"))), S("24.00"));
        QTest::mouseClick(f.Cabecalho->findChild<QRadioButton*>(S("tipo_V")), Qt::LeftButton);
        QCOMPARE(col(l, "valor_un"), S("10.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("20,00"));

        const qint64 ana = test::InsereCliente(c(), S("ANA"), {{S("permitir_venda_prazo"), S("N")}});
        // The customer is just set in the field here. The refusal comes with the click on the
        // credit button, which is why the warning is queued between the two.
        f.Cabecalho->codigo_cliente->setText(QString::number(ana));
        p.expect(S("Proibida Venda a Prazo para este Cliente!"));
        prazo(f);
        CONFERE(p);
        // The refusal has to hold in three places: the button on screen, the type stored in the
        // header and the price of the line.
        QCOMPARE(f.Cabecalho->TipoVenda(), S("V"));
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("tipo")), S("V"));
        QCOMPARE(col(l, "valor_un"), S("10.00"));
    }

    // The payment dialog's credit page reprices the sale when the station asks for it, and its
    // sub-total follows; without the setting the page change leaves the prices alone.
    void pagamento_data() {
        // The line has quantity 1, so one expected value serves for both its unit price and the
        // sale's sub-total.
        QTest::addColumn<bool>("recalcula");
        QTest::addColumn<QString>("preco");
        QTest::newRow("recalcula") << true << "12.00";
        QTest::newRow("não recalcula") << false << "10.00";
    }
    void pagamento() {
        QFETCH(bool, recalcula);
        QFETCH(QString, preco);
        a->venda(recalcula ? S("recalcula_valor_venda = true") : S("recalcula_valor_venda = false"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        const qint64 l = linha(f, "10.00");
        // The line was inserted directly in the table, so the header's sub-total is brought up to
        // date before the dialog opens. The row without repricing expects to find 10.00 there.
        f.TotalizaVenda();
        auto* d = new TFrmInclusaoVendas2(f);
        // The manager's question is answered in code with a refusal, so no login window can open
        // and hold up the test.
        d->AutorizacaoGerente = [] { return false; };
        d->AplicaRamo(1);
        // The screen is told which payment dialog is open, since the repricing has to reach the
        // dialog's sub-total as well. The pointer is cleared again before the delete, so the
        // screen is not left with a dangling one.
        f.Pag = d;
        // Opened with show(), which returns at once, so the test itself can turn the page.
        d->show();
        QApplication::processEvents();
        d->Paginas->setCurrentIndex(1);
        QCOMPARE(col(l, "valor_un"), preco);
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("sub_total")), preco);
        f.Pag = nullptr;
        delete d;
        CONFERE(p);
    }

    // A discount over the limit opens the manager's login: the manager lets it through; a
    // cancelled login leaves the line without discount.
    void descontoComGerente() {
        users::UserControl& uc = a->menu().UserControl();
        // A login counts as a manager's through its seller: ucuserid ties the seller to the user
        // and gerente 'S' gives the right. The columns are added here if the table lacks them.
        c().execBatch(S("ALTER TABLE vendedores ADD COLUMN IF NOT EXISTS ucuserid INTEGER;"
                        "ALTER TABLE vendedores ADD COLUMN IF NOT EXISTS gerente VARCHAR(1);"));
        const int id = uc.CriaUsuario(S("GERENTE"), S("gerente37"), S("g37"), QString(), false);
        test::InsereVendedor(c(), S("GERENTE"), {{S("ucuserid"), id}, {S("gerente"), S("S")}});
        a->venda(S("mostra_desconto_produto = 'S'"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        QVERIFY(f.Produtos->ColunaVisivel(S("GridTmpVendas2_desconto")));
        const qint64 l = linha(f, "100.00");
        bool autoriza = true;
        int logins = 0;
        QTimer t;
        // The login is modal, so digita() does not return while it is open. This timer keeps
        // firing inside the dialog's own event loop and answers it from there; ticks without a
        // login on screen do nothing.
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* s = qobject_cast<TFrmSenha*>(QApplication::activeModalWidget());
            if (!s)
                return;
            // Counted at each tick that finds a login, so one left open would be counted again 10
            // ms later. The exact counts below therefore also show that a single answer closed it.
            ++logins;
            if (autoriza) {
                s->USUARIO_PK()->setText(S("gerente37"));
                s->SENHA_PK()->setText(S("g37"));
                QTest::mouseClick(s->OK(), Qt::LeftButton);
            } else {
                QTest::mouseClick(s->cxButton1(), Qt::LeftButton);
            }
        });
        t.start(10);
        // 10 % of 100.00 is 10.00: a discount exactly at the limit passes without a login.
        digita(f.Produtos, "GridTmpVendas2_desconto", S("10,00"));
        QCOMPARE(logins, 0);
        QCOMPARE(col(l, "valor_total"), S("90.00"));
        // The line is put back to 100 without discount in the table, and Releia brings the grid
        // into step before the next value is typed.
        c().exec(S("update tmpvendas2_1 set desconto = 0, valor_total = 100"));
        m(f)->Releia();
        // One centavo over the limit is enough for the login; once the manager has accepted,
        // 100.00 less 10.01 leaves 89.99.
        digita(f.Produtos, "GridTmpVendas2_desconto", S("10,01"));
        QCOMPARE(logins, 1);
        QCOMPARE(col(l, "valor_total"), S("89.99"));
        QCOMPARE(f.Barra->sub_total->text(), S("89,99"));
        c().exec(S("update tmpvendas2_1 set desconto = 0, valor_total = 100"));
        m(f)->Releia();
        autoriza = false;
        digita(f.Produtos, "GridTmpVendas2_desconto", S("20"));
        QCOMPARE(logins, 2);
        QCOMPARE(col(l, "desconto"), S("0.00"));
        QCOMPARE(col(l, "valor_total"), S("100.00"));
        CONFERE(p);
    }

    // The margin cell prices the line from its cost; the profile cell looks its profile up.
    void margemEPerfil() {
        a->venda(S("exibir_ml = true, permite_alterar_preco_un = 'S', mostrar_campos_impostos = 'S'"));
        test::InserePerfilFiscal(c(), 3, S("5102"), 18);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        const qint64 l = linha(f, "10.00", "2");
        // Cost 7 times 1.35 is 9.45 a unit, and two units make 18.90.
        digita(f.Produtos, "GridTmpVendas2_ml", S("35"));
        QCOMPARE(col(l, "valor_un"), S("9.45"));
        QCOMPARE(f.Barra->sub_total->text(), S("18,90"));
        digita(f.Produtos, "GridTmpVendas2_Perfil", S("3"));
        QCOMPARE(col(l, "cfop"), S("5102"));
        QCOMPARE(m(f)->valor(0, S("codigo_cfop")), S("3"));
        p.expect(S("Perfil Não Encontrado !"));
        digita(f.Produtos, "GridTmpVendas2_Perfil", S("77"));
        // The warning may come after digita() has returned, so the check is retried until the
        // prompt has been seen.
        QTRY_VERIFY(p.verify());
        QCOMPARE(col(l, "codigo_cfop"), QString());
        // The cursor stays on the emptied profile cell, ready for another code.
        QCOMPARE(f.Produtos->ColunaAtual(), S("GridTmpVendas2_Perfil"));
        CONFERE(p);
    }

    // A service typed by code or chosen with F6 fills its line and the sale's total; a code of no
    // service is refused; the quantity typed as 0 becomes 1.
    void servicos() {
        const qint64 s = test::InsereLinha(
            c(), S("servicos"),
            {{S("nome"), S("INSTALACAO")}, {S("valor"), V("15.00")}, {S("custo"), V("5")}}, S("codigo"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        f.pgProdutoseServicos->setCurrentIndex(1);
        // With the services page in front, the include button adds a service line, not a product
        // line.
        f.Barra->Incluir->click();
        TModeloGradeVenda* sm = f.Servicos->Modelo();
        QCOMPARE(sm->rowCount(), 1);
        digita(f.Servicos, "GridTmpVendas6_codigo_servico", QString::number(s));
        QTRY_COMPARE(sm->valor(0, S("servico")), S("INSTALACAO"));
        QCOMPARE(f.Barra->sub_total->text(), S("15,00"));
        digita(f.Servicos, "GridTmpVendas6_qtd", S("0"));
        QCOMPARE(test::DuasCasas(sm->valor(0, S("qtd"))), S("1.00"));
        p.expect(S("Código Não Encontrado !"));
        digita(f.Servicos, "GridTmpVendas6_codigo_servico", S("999"));
        QTRY_VERIFY(p.verify());
        // The refused code also takes away the name filled in before, and the line no longer
        // counts in the total.
        QCOMPARE(sm->valor(0, S("servico")), QString());
        QCOMPARE(f.Barra->sub_total->text(), S("0,00"));

        // The cell is opened again because F6 is sent to the widget with the focus, which must be
        // the code's editor.
        f.Servicos->EditaColuna(S("GridTmpVendas6_codigo_servico"));
        QApplication::processEvents();
        QString titulo;
        // The first function opens the search and the second works inside it; the result tells
        // whether the search appeared at all.
        const bool aberta =
            test::naPesquisa([&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6); },
                             [&](TFrmPesquisaComum& j) {
                                 titulo = j.windowTitle();
                                 QTest::keyClicks(j.ChavePesquisa, S("INST"));
                                 j.confirmar->click();
                             });
        QVERIFY(aberta);
        QCOMPARE(titulo, S("Pesquisa De Serviços"));
        QTRY_COMPARE(sm->valor(0, S("servico")), S("INSTALACAO"));
        QCOMPARE(test::DuasCasas(sm->valor(0, S("custo"))), S("5.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("15,00"));
        CONFERE(p);
    }

    // The optical shop's document: an order already sold is refused, another becomes the sale's.
    void documento() {
        a->tipoNegocio(2);
        c().exec(S("insert into vendas1 (numero, documento, lancado) values (9101, 55, 'S')"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        QVERIFY(f.Cabecalho->documentoBotao->isVisible());
        p.expect(S("VENDA EFETUADA ANTERIORMENTE"));
        // The return value tells the caller whether the document was taken: 55 already belongs to
        // a sale with lancado 'S', while 56 is in no sale.
        QVERIFY(!f.AcoesCabecalho->DocumentoEscolhido(55));
        CONFERE(p);
        QVERIFY(f.AcoesCabecalho->DocumentoEscolhido(56));
        QCOMPARE(f.Cabecalho->documento->text(), S("56"));
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("documento")), S("56"));
    }

    // With the station's setting a click on a line shows its product's picture over the grid
    // until the timer hides it; without it nothing shows.
    void imagem() {
        QImage figura(8, 8, QImage::Format_RGB32);
        // A small picture is encoded as PNG in memory and sent as hexadecimal text, which the
        // database decodes into bytes, so no image file is needed.
        figura.fill(Qt::red);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        figura.save(&b, "PNG");
        c().exec(S("update produtos set imagem = decode(:h, 'hex') where codigo = 10"),
                 {{S("h"), QString::fromLatin1(png.toHex())}});
        // The setting is written before each opening, so the screen is opened once without and
        // once with pictures.
        for (const bool mostra : {false, true}) {
            a->venda(mostra ? S("mostra_imagem_produto = 'S'") : S("mostra_imagem_produto = 'N'"));
            ScriptedPrompts p;
            TFrmInclusaoVendas& f = a->abre();
            linha(f, "10.00");
            QTableView* g = f.Produtos->Grid();
            // Mouse events of a table view arrive at its viewport, so the click goes there, to the
            // middle of a cell in the first line.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m(f)->index(0, 1)).center());
            QCOMPARE(f.ImagemProduto->isVisible(), mostra);
            QCOMPARE(f.Time_Mostra_Image->isActive(), mostra);
            CONFERE(p);
            // Without this the next pass would find the old line in row 0 instead of its own.
            c().exec(S("delete from tmpvendas2_1"));
        }
    }

    // Abandon asks first: No keeps the sale, Yes empties the station's tables and closes.
    void abandonar() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        linha(f, "10.00");
        // The answer is queued before the click, since the question is asked while click() is
        // still running.
        p.expect(S("Deseja realmente cancelar esta venda???"), PromptAnswer::No);
        f.Cabecalho->cxButton1->click();
        QCOMPARE(test::LinhasTrabalho(c(), S("tmpvendas2_1")), 1);
        QVERIFY(f.isVisible());
        p.expect(S("Deseja realmente cancelar esta venda???"), PromptAnswer::Yes);
        f.Cabecalho->cxButton1->click();
        CONFERE(p);
        QCOMPARE(test::LinhasTrabalho(c(), S("tmpvendas2_1")), 0);
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(TstAjustesVendaTela)
#include "tst_ajustesvendatela.moc"
