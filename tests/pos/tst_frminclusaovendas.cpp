/*
 * Runs the sale entry screen against a PostgreSQL database and checks what it shows, enables,
 * focuses and writes. A test sets parameters, the business type or leftover item lines through the
 * shared `ApoioVenda`, and only then calls `abre()`, so the screen opens on that state. Results
 * are read from the widgets and, by SQL, from station 1's work tables: `tmpvendas1_1` holds the
 * sale's header and `tmpvendas2_1` its items. Questions and messages go through a
 * `ScriptedPrompts`, whose expectations are registered before the step that raises them. A slot
 * ending in `_data` supplies the rows for the slot named without that ending.
 */
#include "platform/core/Clock.h"
#include "pos/ConfiguracaoVenda.h"
#include "shell/ConfigSistema.h"
#include "shell/RegistroTelas.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAbstractItemModelTester>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;

namespace {

// Keeps the order of the list, so a comparison with the result checks both which buttons are
// present and how they are arranged. `layoutRamo` depends on this when it passes in the bar's
// visible order.
QStringList Captions(const QList<QPushButton*>& botoes) {
    QStringList r;
    for (QPushButton* b : botoes)
        r << b->text();
    return r;
}

} // namespace

// One `ApoioVenda` serves the whole class, while `init` and `cleanup` run around each test and
// each data row. QtTest calls `cleanup` after a failed check too, so a test may return with the
// screen still open.
class TstFrmInclusaoVendas : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

    // A product line of the station's table (station 1).
    void linha(qint64 codigo, const QString& qtd, const QString& valorUn) {
        // The total is computed by the database from the same two texts, hence the casts to
        // numeric: "2" and "1.00" give 2.00. Both texts need a dot as decimal separator. A line
        // inserted before `abre()` counts as an unfinished sale, so the opening asks whether to
        // recover it, unless the table map is registered.
        a->c().exec(
            QStringLiteral("insert into tmpvendas2_1 (codigo_produto, qtd, valor_un, valor_total) "
                           "values (:c, :q, :v, :q::numeric * :v::numeric)"),
            {{QStringLiteral("c"), codigo}, {QStringLiteral("q"), qtd}, {QStringLiteral("v"), valorUn}});
    }

private Q_SLOTS:
    // Created here and not in a constructor, so the support object exists only while tests run;
    // `cleanupTestCase` destroys it before the application object goes away at the end of main.
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() { a->padrao(); }
    void cleanup() { a->fecha(); }

    // The state of the screen under the default parameters, with no leftover sale. No prompt is
    // expected, so opening on empty work tables has to be silent.
    void janela() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        QCOMPARE(f.windowTitle(), QStringLiteral("Inclusão de Vendas"));
        QCOMPARE(f.Cabecalho->lblCaixa->text(), QStringLiteral("CAIXA 1"));
        // The suffix of the work tables is the station number. The SQL in the other tests names
        // the `_1` tables directly and depends on this.
        QCOMPARE(f.TabelaTmpVendas1, QStringLiteral("tmpvendas1_1"));
        QCOMPARE(f.TabelaTmpBoleto, QStringLiteral("tmpboleto_1"));
        QCOMPARE(f.pgProdutoseServicos->count(), 4);
        QStringList paginas;
        for (int i = 0; i < 4; ++i)
            paginas << f.pgProdutoseServicos->tabText(i);
        QCOMPARE(paginas,
                 (QStringList{"[F8] - Produtos", "[F9] - Serviços", "[F10] - Lote", "[F11] - Grade"}));
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 0);
        // Every product column of the item entry, in display order.
        QStringList colunas;
        // Read from the model and not from the view, so columns that are hidden for this kind of
        // business are listed too, such as the pharmacy ones. The empty caption in the expected
        // list is a column without a title.
        for (const TColunaGrade& c : f.Produtos->Modelo()->colunas())
            colunas << c.caption;
        QCOMPARE(colunas,
                 (QStringList{"Código",         "Produto",       "UN",       "",          "Custo",
                              "Valor UN",       "QTD",           "QTD CPR.", "POSOLOGIA", "Valor FP.",
                              "VALOR PACIENTE", "VALOR DATASUS", "% ML",     "Desc.UN",   "Valor Total",
                              "Perfil",         "CFOP",          "NCM",      "Histórico", "AUTORIZAÇÃO"}));
        // Looked up by object name because other code, `focoInicial` among it, identifies the
        // grids by these names; renaming a grid breaks those lookups without a compile error.
        QVERIFY(f.findChild<QTableView*>(QStringLiteral("GridTmpVendas2")));
        QVERIFY(f.findChild<QTableView*>(QStringLiteral("GridTmpVendas6")));
        // The line actions, the pulls and the payment work; the buttons of later work are laid out
        // and stay disabled.
        QVERIFY(f.Barra->Incluir->isEnabled());
        QVERIFY(f.Barra->Excluir->isEnabled());
        QVERIFY(f.Barra->Pagtos->isEnabled());
        QVERIFY(f.Cabecalho->limite->isEnabled());
        QVERIFY(f.Cabecalho->cxButton1->isEnabled());
        for (QPushButton* b : {f.Barra->PuxarCondicional, f.Barra->PuxarOrcamento, f.Barra->puxaros})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        // The bureau query needs its window, which no test here installs.
        QVERIFY(!f.Cabecalho->BtnConsultaSPC->isEnabled());
        QCOMPARE(f.Barra->Pagtos->toolTip(), QStringLiteral("Efetuar o pagamento"));
        QCOMPARE(f.Cabecalho->cxButton1->toolTip(), QStringLiteral("Abandonar a Inclusão"));
        QVERIFY(f.Barra->caixaSubTotal->isVisible());
        QCOMPARE(f.Barra->caixaSubTotal->title(), QStringLiteral("Sub Total"));
        // The issue date is locked at today's date here; `colunasPorParametros` shows it unlocked
        // with `permite_alterar_data`. The expected date comes from the program's `Clock`, not
        // from the system date, so that both sides read the same source.
        QVERIFY(!f.Cabecalho->emissao->isEnabled());
        QCOMPARE(f.Cabecalho->emissao->date(), Clock::today());
        QVERIFY(p.verify());
    }

    // Each row gives the fiscal mode and business type, then the document codes offered, whether
    // the selector is seen and the code a new sale starts with. Offering and showing are separate:
    // a fuel station (type 5) in SAT mode still offers P and S, but the selector is hidden and the
    // sale starts as S.
    void seletorDocumento_data() {
        QTest::addColumn<int>("modo"); // 0 none, 1 ECF, 2 SAT, 3 NFC-e
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<bool>("visivel");
        QTest::addColumn<QString>("np"); // the new sale's type, shown checked
        QTest::newRow("impressora fiscal") << 1 << 1 << QStringList{"C", "P"} << true << "C";
        QTest::newRow("SAT") << 2 << 1 << QStringList{"P", "S"} << true << "S";
        QTest::newRow("SAT em posto") << 2 << 5 << QStringList{"P", "S"} << false << "S";
        QTest::newRow("NFC-e") << 3 << 1 << QStringList{"P", "N"} << true << "P";
        // Without a fiscal mode the four codes are offered behind a hidden selector, and the sale
        // falls back to P.
        QTest::newRow("nenhum modo") << 0 << 1 << QStringList{"C", "P", "S", "N"} << false << "P";
    }
    void seletorDocumento() {
        QFETCH(int, modo);
        QFETCH(int, tipo);
        QFETCH(QStringList, itens);
        QFETCH(bool, visivel);
        QFETCH(QString, np);
        // The modes are globals, so they have to be set before the screen opens. Deriving the
        // three from one number keeps at most one of them true, and 0 turns them all off, which
        // also clears what the row before left.
        bECF = modo == 1;
        bSAT = modo == 2;
        bNFCe = modo == 3;
        a->tipoNegocio(tipo);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        QCOMPARE(f.Cabecalho->DocumentosOferecidos(), itens);
        QCOMPARE(f.Cabecalho->npGrupo->isVisible(), visivel);
        QCOMPARE(f.Cabecalho->Documento(), np);
        // The starting code has to be in the header row as well as on the screen, since opening
        // the sale already stores it.
        QCOMPARE(a->c().exec(QStringLiteral("select np from tmpvendas1_1")).text(0, 0), np);
        QVERIFY(p.verify());
    }

    // Opens the screen twice, with the optional columns switched on and then off. The second half
    // shows that the columns follow the parameters and are not simply visible by default.
    void colunasPorParametros() {
        a->venda(QStringLiteral(
            "mostrar_campos_impostos = 'S', campo_custo = 'S', exibir_ml = true, "
            "utilizar_historico_produto = true, mostra_desconto_produto = 'S', calcula_qtd = true, "
            "permite_alterar_preco_un = 'S', permitir_alterar_nome_produto = 'S', "
            "permite_alterar_data = true"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        TPaginaProdutosVenda& g = *f.Produtos;
        for (const char* c : {"Perfil", "CFOP", "NCM", "Custo", "ml", "Historico", "desconto"})
            QVERIFY2(g.ColunaVisivel(QStringLiteral("GridTmpVendas2_") + QLatin1String(c)), c);
        // Looks a column up by its full object name and returns the model's own editable flag.
        // `coluna()` gives the index into `colunas()`, so the name has to exist in the model.
        auto editavel = [&](const char* c) {
            return g.Modelo()
                ->colunas()[g.Modelo()->coluna(QStringLiteral("GridTmpVendas2_") + QLatin1String(c))]
                .editavel;
        };
        QVERIFY(editavel("valor_total"));
        QVERIFY(editavel("valor_un"));
        QVERIFY(editavel("ml"));
        QVERIFY(editavel("nome_produto"));
        QVERIFY(f.Cabecalho->emissao->isEnabled());
        // These two stay hidden although the optional columns are on: none of the parameters set
        // above governs them. `layoutRamo` shows `valor_datasus` appearing for a pharmacy.
        QVERIFY(!g.ColunaVisivel(QStringLiteral("GridTmpVendas2_valor_datasus")));
        QVERIFY(!g.ColunaVisivel(QStringLiteral("GridTmpVendas2_Tipo")));
        // The first screen is closed before the parameters change, and the second opening gets its
        // own reference. `f`, `g` and the lambda that captures `g` are not used after this line.
        a->fecha();

        a->venda(QStringLiteral(
            "mostrar_campos_impostos = 'N', campo_custo = 'N', exibir_ml = false, "
            "utilizar_historico_produto = false, mostra_desconto_produto = 'N', calcula_qtd = false, "
            "permite_alterar_preco_un = 'N'"));
        TFrmInclusaoVendas& h = a->abre();
        for (const char* c : {"Perfil", "CFOP", "NCM", "Custo", "ml", "Historico", "desconto"})
            QVERIFY2(!h.Produtos->ColunaVisivel(QStringLiteral("GridTmpVendas2_") + QLatin1String(c)), c);
        // A control for the loop above: a column that no parameter touches must still be visible,
        // otherwise a grid with everything hidden would pass.
        QVERIFY(h.Produtos->ColunaVisivel(QStringLiteral("GridTmpVendas2_codigo_produto")));
        QVERIFY(p.verify());
    }

    // The item is always 1.25 at 2.345, shown with the decimals of each row. With 3 and 3 it reads
    // "1,250" and "2,345"; with 2 and 2 the price reads "2,34", so the last 5 does not round it up
    // to 2,35.
    void casasDecimais_data() {
        QTest::addColumn<int>("qtd");
        QTest::addColumn<int>("preco");
        QTest::addColumn<QString>("formatoQtd");
        QTest::addColumn<QString>("formatoPreco");
        QTest::addColumn<QString>("mostraQtd");
        QTest::addColumn<QString>("mostraPreco");
        QTest::newRow("2 e 2") << 2 << 2 << "#,##0.00"
                               << "#,##0.00"
                               << "1,25"
                               << "2,34";
        QTest::newRow("3 e 3") << 3 << 3 << "#,###0.000"
                               << "#,###0.000"
                               << "1,250"
                               << "2,345";
        QTest::newRow("4 e 4") << 4 << 4 << "#,####0.0000"
                               << "#,####0.0000"
                               << "1,2500"
                               << "2,3450";
        // Settings of 5 and 7 decimals are outside the supported range, and both formats fall back
        // to two decimals instead of failing.
        QTest::newRow("valores fora do previsto") << 5 << 7 << "#,##0.00"
                                                  << "#,##0.00"
                                                  << "1,25"
                                                  << "2,34";
    }
    // The quantity and unit-price decimals and their formats; the DANFE follows the price's.
    void casasDecimais() {
        QFETCH(int, qtd);
        QFETCH(int, preco);
        QFETCH(QString, formatoQtd);
        QFETCH(QString, formatoPreco);
        QFETCH(QString, mostraQtd);
        QFETCH(QString, mostraPreco);
        a->nota(QStringLiteral("casas_decimais_qtd = %1, casas_decimais = %2").arg(qtd).arg(preco));
        // Gives the DANFE setting a known start. Price settings of 3 and 4 must change it, while 7
        // must end with 2, which is what the conditional in the last comparison expects.
        a->menu().Componentes.ACBrNFeDANFeRL1.CasasDecimais.vUnCom = 2;
        linha(1, QStringLiteral("1.25"), QStringLiteral("2.345"));
        ScriptedPrompts p;
        // The line inserted above makes the opening ask about recovery. Answering Yes is what
        // keeps the line in the grid for the format checks.
        p.expect(QString::fromUtf8(kPerguntaRecuperar), ui::PromptAnswer::Yes);
        TFrmInclusaoVendas& f = a->abre();
        TModeloGradeVenda* m = f.Produtos->Modelo();
        const int cq = m->coluna(QStringLiteral("GridTmpVendas2_qtd"));
        const int cp = m->coluna(QStringLiteral("GridTmpVendas2_valor_un"));
        // The format string and the displayed text are checked separately: the first shows that
        // the setting was chosen, the second that the model applies it when it renders the stored
        // value.
        QCOMPARE(m->colunas()[cq].formato, formatoQtd);
        QCOMPARE(m->colunas()[cp].formato, formatoPreco);
        QCOMPARE(m->rowCount(), 1);
        QCOMPARE(m->data(m->index(0, cq)).toString(), mostraQtd);
        QCOMPARE(m->data(m->index(0, cp)).toString(), mostraPreco);
        QCOMPARE(a->menu().Componentes.ACBrNFeDANFeRL1.CasasDecimais.vUnCom, preco <= 4 ? preco : 2);
        QVERIFY(p.verify());
    }

    // One row per kind of business, with a setting applied on top of the defaults. The setting
    // does not always win: `incluir_mecanico = 'S'` shows the mechanic line in retail (type 1),
    // but has no effect in a pharmacy (4) or a fuel station (5).
    void layoutRamo_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QStringList>("botoes");
        QTest::addColumn<bool>("mecanico");
        QTest::addColumn<bool>("placa");
        QTest::addColumn<bool>("farmacia");
        QTest::addColumn<bool>("limite");
        const QStringList comum{"[F2] - Incluir", "[F3] - Excluir", "[F4] - P. CO",
                                "[F5] - P. OR",   "[F7] - P. OS",   "[Alt + P] - Pagto"};
        // The bar without its three pull buttons. Retail gets it by turning `exibir_botoes_or_os`
        // off, which removes F4 too, and the fuel station gets it without that setting.
        const QStringList semPuxadas{"[F2] - Incluir", "[F3] - Excluir", "[Alt + P] - Pagto"};
        QTest::newRow("varejo") << 1 << "incluir_mecanico = 'N'" << comum << false << false << false << true;
        QTest::newRow("varejo com mecânico")
            << 1 << "incluir_mecanico = 'S'" << comum << true << false << false << true;
        QTest::newRow("varejo sem OR e OS")
            << 1 << "exibir_botoes_or_os = false" << semPuxadas << false << false << false << true;
        // In a pharmacy F4 keeps its place in the bar but carries another caption, and F5 and F7
        // are gone.
        QTest::newRow("farmácia") << 4 << "incluir_mecanico = 'S'"
                                  << QStringList{"[F2] - Incluir", "[F3] - Excluir",
                                                 "[F4] - Solicitação Farmácia Popular", "[Alt + P] - Pagto"}
                                  << false << false << true << true;
        QTest::newRow("posto") << 5 << "incluir_mecanico = 'S'" << semPuxadas << false << true << false
                               << false;
    }
    // `isVisible()` is true only when the widget and its parents are shown, so these checks need
    // the window that `abre()` shows. A hidden parent panel is enough to make a child count as not
    // visible.
    void layoutRamo() {
        QFETCH(int, tipo);
        QFETCH(QString, ajuste);
        QFETCH(QStringList, botoes);
        QFETCH(bool, mecanico);
        QFETCH(bool, placa);
        QFETCH(bool, farmacia);
        QFETCH(bool, limite);
        a->tipoNegocio(tipo);
        a->venda(ajuste);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        TPainelCabecalhoVenda& c = *f.Cabecalho;
        QCOMPARE(Captions(f.Barra->OrdemVisivel()), botoes);
        QCOMPARE(c.linhaMecanico->isVisible(), mecanico);
        // The casts give the list a single element type; the fields are of different widget
        // classes, and a braced list in a range loop cannot deduce a common base.
        for (QWidget* w : {static_cast<QWidget*>(c.PLACA), static_cast<QWidget*>(c.KM),
                           static_cast<QWidget*>(c.complemento), static_cast<QWidget*>(c.lblPlaca)})
            QCOMPARE(w->isVisible(), placa);
        QCOMPARE(c.Panel5->isVisible(), farmacia);
        QCOMPARE(c.painelStatus->isVisible(), farmacia);
        QCOMPARE(f.Barra->caixaSubTotalDataSus->isVisible(), farmacia);
        // The pharmacy case is the reverse of the others here: its extra panels and columns appear
        // while the page tabs disappear.
        QCOMPARE(f.pgProdutoseServicos->tabBar()->isVisible(), !farmacia);
        for (const char* col :
             {"qtd_cpr", "qtd_prescrita", "valor_fp", "valor_paciente", "valor_datasus", "Autorizacao"})
            QCOMPARE(f.Produtos->ColunaVisivel(QStringLiteral("GridTmpVendas2_") + QLatin1String(col)),
                     farmacia);
        QCOMPARE(c.limite->isVisible(), limite);
        QVERIFY(!c.BtnConsultaSPC->isVisible());
        // The header grows and shrinks with what it shows.
        QVERIFY(c.sizeHint().height() > 0);
        QVERIFY(p.verify());
    }

    void paginaServicos_data() {
        QTest::addColumn<QString>("trabalhar");
        QTest::addColumn<bool>("visivel");
        QTest::newRow("com serviços") << "S" << true;
        QTest::newRow("sem serviços") << "N" << false;
    }
    void paginaServicos() {
        QFETCH(QString, trabalhar);
        QFETCH(bool, visivel);
        a->venda(QStringLiteral("trabalhar_com_servicos = '%1'").arg(trabalhar));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        // The page is hidden and not removed, so the indexes of the later pages do not move;
        // `janela` counts four pages and index 1 remains services.
        QCOMPARE(f.pgProdutoseServicos->isTabVisible(1), visivel);
        // F9 opens the page only when it is shown.
        QTest::keyClick(f.Cabecalho->codigo_vendedor, Qt::Key_F9);
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), visivel ? 1 : 0);
        QVERIFY(p.verify());
    }

    // The rows give the order of precedence. A salesperson without a default takes the focus
    // before the mechanic does; with that default set, the mechanic line, when present, comes
    // before document, customer and grid. Without a mechanic line it is the document, then
    // whichever of salesperson or customer has no default, and the grid when both have one.
    void focoInicial_data() {
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("vendedor");
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("mecanico");
        QTest::addColumn<QString>("foco");
        QTest::newRow("documento") << "S"
                                   << "S"
                                   << "S"
                                   << "N"
                                   << "documento";
        QTest::newRow("vendedor padrão: cliente") << "N"
                                                  << "S"
                                                  << "N"
                                                  << "N"
                                                  << "codigo_cliente";
        QTest::newRow("cliente padrão: vendedor") << "N"
                                                  << "N"
                                                  << "S"
                                                  << "N"
                                                  << "codigo_vendedor";
        QTest::newRow("ambos: grade") << "N"
                                      << "S"
                                      << "S"
                                      << "N"
                                      << "GridTmpVendas2";
        QTest::newRow("nenhum: vendedor") << "N"
                                          << "N"
                                          << "N"
                                          << "N"
                                          << "codigo_vendedor";
        QTest::newRow("ambos com mecânico") << "N"
                                            << "S"
                                            << "S"
                                            << "S"
                                            << "codigo_mecanico";
        QTest::newRow("mecânico sem padrão: vendedor") << "N"
                                                       << "N"
                                                       << "N"
                                                       << "S"
                                                       << "codigo_vendedor";
        // The mechanic wins here although document focus is on and the customer has no default.
        QTest::newRow("documento com mecânico") << "S"
                                                << "S"
                                                << "N"
                                                << "S"
                                                << "codigo_mecanico";
    }
    void focoInicial() {
        QFETCH(QString, documento);
        QFETCH(QString, vendedor);
        QFETCH(QString, cliente);
        QFETCH(QString, mecanico);
        QFETCH(QString, foco);
        // Codes 7 and 9 are the defaults named in the parameters below. `on conflict do nothing`
        // lets the inserts run again for each data row.
        a->c().exec(QStringLiteral(
            "insert into vendedores (codigo, nome) values (7, 'BETO') on conflict do nothing"));
        a->c().exec(QStringLiteral(
            "insert into clientes (codigo, nome) values (9, 'CONSUMIDOR') on conflict do nothing"));
        // Both codes are filled in for each row; the S or N flags alone decide whether the screen
        // starts with them.
        a->venda(QStringLiteral(
                     "foco_documento = '%1', iniciar_codigo_vendedor = '%2', iniciar_codigo_cliente = '%3', "
                     "incluir_mecanico = '%4', codigo_vendedor = 7, codigo_cliente = 9")
                     .arg(documento, vendedor, cliente, mecanico));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        // `focusWidget()` gives the child that holds or would get the focus within this window, so
        // the result does not depend on the window being the active one.
        QWidget* w = f.focusWidget();
        QVERIFY(w);
        // The grid's cell editor stands inside the grid.
        while (w && w->objectName().isEmpty())
            w = w->parentWidget();
        // The climb above stops at the first named widget, and for a cell editor that is the
        // grid's viewport, which Qt names itself. One more step up reaches the grid.
        if (w && w->parentWidget() && w->parentWidget()->objectName() == u"GridTmpVendas2")
            w = w->parentWidget();
        QCOMPARE(w ? w->objectName() : QString(), foco);
        if (foco == u"GridTmpVendas2") {
            QCOMPARE(f.Produtos->ColunaAtual(), QStringLiteral("GridTmpVendas2_codigo_produto"));
            QVERIFY(f.Produtos->Editando());
            // The default customer and salesperson, and the line they open.
            QCOMPARE(f.Cabecalho->codigo_cliente->text(), QStringLiteral("9"));
            QCOMPARE(f.Cabecalho->codigo_vendedor->text(), QStringLiteral("7"));
            QCOMPARE(f.Produtos->Modelo()->rowCount(), 1);
        }
        QVERIFY(p.verify());
    }

    // An unfinished sale on the screen: asked for, shown as it was left.
    void recuperaNaTela() {
        // The three lines add up to 10.00 + 5.50 + 2 x 1.00 = 17.50, the sub-total expected after
        // recovery. The header is set to kind P because a new sale starts as V, so P can only come
        // from the recovered row.
        linha(1, QStringLiteral("1"), QStringLiteral("10.00"));
        linha(2, QStringLiteral("1"), QStringLiteral("5.50"));
        linha(3, QStringLiteral("2"), QStringLiteral("1.00"));
        a->c().exec(QStringLiteral("update tmpvendas1_1 set tipo = 'P'"));
        {
            ScriptedPrompts p;
            p.expect(QString::fromUtf8(kPerguntaRecuperar), ui::PromptAnswer::Yes);
            TFrmInclusaoVendas& f = a->abre();
            QVERIFY(f.VENDA_RECUPERADA);
            QCOMPARE(f.Produtos->Modelo()->rowCount(), 3);
            QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("17,50"));
            QCOMPARE(f.Cabecalho->TipoVenda(), QStringLiteral("P"));
            QVERIFY(p.verify());
        }
        // Recovering did not use up the lines, so the second opening asks again. No empties the
        // grid, zeroes the sub-total and puts the kind back to V. The block above ends the first
        // `ScriptedPrompts` before this one is created.
        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kPerguntaRecuperar), ui::PromptAnswer::No);
        TFrmInclusaoVendas& f = a->abre();
        QVERIFY(!f.VENDA_RECUPERADA);
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 0);
        QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("0,00"));
        QCOMPARE(f.Cabecalho->TipoVenda(), QStringLiteral("V"));
        QVERIFY(p.verify());
    }

    // While the table map is open an unfinished sale is discarded without a question.
    void mapaDeMesasAberto() {
        // The table map is stood in for by a plain widget, since its registration under "Mesas1"
        // is all that is needed.
        QWidget mapa;
        QWidget* FrmMesas = &mapa;
        RegistraTela(QStringLiteral("Mesas1"), FrmMesas);
        linha(1, QStringLiteral("1"), QStringLiteral("10.00"));
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        // Unregistered before the first check, because a failing check returns at once and would
        // leave the registry pointing at a local widget that no longer exists.
        RemoveRegistro(QStringLiteral("Mesas1"));
        QVERIFY(!f.AtivarAviso);
        QVERIFY(!f.VENDA_RECUPERADA);
        QCOMPARE(f.Produtos->Modelo()->rowCount(), 0);
        QVERIFY(p.verify());
    }

    // The grid is a view of the table: a cell edit is written at once; a value that does not fit
    // is refused with a message and changes nothing.
    void gradeGravaCadaCelula() {
        linha(1, QStringLiteral("1"), QStringLiteral("10.00"));
        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kPerguntaRecuperar), ui::PromptAnswer::Yes);
        TFrmInclusaoVendas& f = a->abre();
        TModeloGradeVenda* m = f.Produtos->Modelo();
        // Stays attached for the rest of the test and reports a failure if the edits below break
        // the rules of Qt's item models.
        QAbstractItemModelTester testador(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex qtd = m->index(0, m->coluna(QStringLiteral("GridTmpVendas2_qtd")));
        QVERIFY(m->flags(qtd) & Qt::ItemIsEditable);
        // Input uses the decimal comma. "3,5" is stored as 3.5000, the column's four decimals, and
        // shown as "3,50", the two decimals of the format.
        QVERIFY(m->setData(qtd, QStringLiteral("3,5")));
        QCOMPARE(a->c().exec(QStringLiteral("select qtd from tmpvendas2_1")).text(0, 0),
                 QStringLiteral("3.5000"));
        QCOMPARE(m->data(qtd).toString(), QStringLiteral("3,50"));
        p.expectContaining(QStringLiteral("não é um valor válido"));
        QVERIFY(!m->setData(qtd, QStringLiteral("três")));
        // Lets the refusal message come up if it was posted to the event loop, so that it is
        // counted before the prompts are verified.
        QCoreApplication::processEvents();
        QCOMPARE(a->c().exec(QStringLiteral("select qtd from tmpvendas2_1")).text(0, 0),
                 QStringLiteral("3.5000"));
        // A read-only column takes nothing.
        const QModelIndex un = m->index(0, m->coluna(QStringLiteral("GridTmpVendas2_un")));
        QVERIFY(!(m->flags(un) & Qt::ItemIsEditable));
        QVERIFY(!m->setData(un, QStringLiteral("KG")));
        QVERIFY(p.verify());
    }

    // The button is for the optician type (2) only. It stays enabled in retail too, where it is
    // merely hidden.
    void botaoDocumento_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<bool>("visivel");
        QTest::newRow("varejo") << 1 << false;
        QTest::newRow("ótica") << 2 << true;
    }
    void botaoDocumento() {
        QFETCH(int, tipo);
        QFETCH(bool, visivel);
        a->tipoNegocio(tipo);
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        QCOMPARE(f.Cabecalho->documentoBotao->isVisible(), visivel);
        QVERIFY(f.Cabecalho->documentoBotao->isEnabled());
        QVERIFY(p.verify());
    }

    // A lost connection loses the station's lock with its session: the next sale takes it again,
    // and is refused when another program took the station in between.
    void travaAposConexaoPerdida() {
        // The lock belongs to the database session. Ending the backend frees it without the screen
        // taking part, which opens the gap in which `outro` can take the station.
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        test::terminateBackend(test::backendPid(a->c()));
        auto outroPrograma = std::make_unique<db::Connection>();
        outroPrograma->open(a->c().settings());
        TTravaEstacao outro(*outroPrograma, QStringLiteral("1"));
        outro.Adquire();
        try {
            f.IniciarVenda();
            // `QFAIL` returns from the test, so it is reached only if `IniciarVenda` did not
            // throw.
            QFAIL("a venda começou com a estação tomada por outro programa");
        } catch (const Failure& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("A tela de vendas da estação 1 já está aberta em outro computador."));
        }
        outro.Libera();
        f.IniciarVenda();
        // Shows that the retry really took the lock again: the other session, which could lock a
        // moment ago, is now refused.
        QVERIFY_THROWS_EXCEPTION(Failure, outro.Adquire());
        QVERIFY(p.verify());
    }

    // Header edits reach the table at once.
    void cabecalhoGravaAoEditar() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        // `setText` does not emit `editingFinished`, so the test emits it to stand for the user
        // leaving the field. The date below needs no such step, as `setDate` is enough for the
        // value to be written.
        f.Cabecalho->PLACA->setText(QStringLiteral("ABC1D23"));
        Q_EMIT f.Cabecalho->PLACA->editingFinished();
        f.Cabecalho->tipo->button(1)->click();
        QVERIFY(f.Cabecalho->data_prescricao->text().trimmed().isEmpty());
        f.Cabecalho->data_prescricao->setDate(QDate(2026, 3, 1));
        f.Cabecalho->crm_medico->setText(QStringLiteral("4521"));
        Q_EMIT f.Cabecalho->crm_medico->editingFinished();
        const auto h =
            a->c().exec(QStringLiteral("select placa, tipo, data_prescricao, crm_medico from tmpvendas1_1"));
        QCOMPARE(h.text(0, 0), QStringLiteral("ABC1D23"));
        QCOMPARE(h.text(0, 1), QStringLiteral("P"));
        QCOMPARE(h.date(0, 2), QDate(2026, 3, 1));
        QCOMPARE(h.integer(0, 3), 4521);
        // A code that is not a number is refused and not written.
        p.expect(QStringLiteral("Código inválido: 12a"));
        f.Cabecalho->crm_medico->setText(QStringLiteral("12a"));
        Q_EMIT f.Cabecalho->crm_medico->editingFinished();
        // The column still holds 4521 from the valid entry, so the refusal comes before the write.
        QCOMPARE(a->c().exec(QStringLiteral("select crm_medico from tmpvendas1_1")).integer(0, 0), 4521);
        QVERIFY(p.verify());
    }

    // A second program started with the same station number does not open the screen, and the
    // first one's sale is left alone.
    void segundoProgramaRecusado() {
        // The leftover line serves as the witness. The refused opening must neither discard it nor
        // ask about it, which is why no prompt is registered until the lock is free.
        linha(1, QStringLiteral("1"), QStringLiteral("10.00"));
        auto outroPrograma = std::make_unique<db::Connection>();
        outroPrograma->open(a->c().settings());
        auto primeiro = std::make_unique<TTravaEstacao>(*outroPrograma, QStringLiteral("1"));
        primeiro->Adquire();
        ScriptedPrompts p;
        try {
            a->abre();
            QFAIL("a tela abriu com a estação ocupada");
        } catch (const Failure& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("A tela de vendas da estação 1 já está aberta em outro computador."));
        }
        QCOMPARE(a->c().exec(QStringLiteral("select count(*) from tmpvendas2_1")).text(0, 0),
                 QStringLiteral("1"));
        // Destroying the lock object frees the station while its connection stays open, so the
        // opening below does not depend on the other session ending.
        primeiro.reset();
        p.expect(QString::fromUtf8(kPerguntaRecuperar), ui::PromptAnswer::Yes);
        a->abre();
        QVERIFY(p.verify());
    }
};

// The class with `Q_OBJECT` is defined in a .cpp, so the moc output has to be included after it;
// without that include the slots and the meta-object would not link.
QTEST_MAIN(TstFrmInclusaoVendas)
#include "tst_frminclusaovendas.moc"
