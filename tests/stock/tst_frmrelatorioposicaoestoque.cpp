// The stock reports screen offscreen, worked by clicks and keys: what each report enables, the
// code boxes and their lookups, the group and "TODOS?" rules, the run's button, the messages of
// bad input, and a report of each output (page report, dot-matrix, spreadsheet).

#include "parties/CampoCodigoNome.h"
#include "parties/ListagemMatricial.h"
#include "platform/core/Clock.h"
#include "platform/report/Page.h"
#include "platform/sheet/Reader.h"
#include "platform/sheet/Show.h"
#include "shell/RegistroTelas.h"
#include "stock/PlanilhaMovimentoExtra.h"
#include "stock/TelasEstoque.h"
#include "stock/uFrmRelatorioPosicaoEstoque.h"
#include "tests/support/ConstrutoresRelatorios.h"
#include "tests/support/EstoqueRelatorioTeste.h"
#include "tests/support/PaperFile.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {
// The test rows are inserted relative to this day and init fixes the clock on it, so the period a
// new screen proposes, 10/03/2026 on both ends, matches the data.
const QDate kHoje(2026, 3, 10);
// confirma compares each expected text with this one to know which prompt takes the Yes or No
// answer, so it must match the screen's question exactly.
const QString kMatricial = QStringLiteral("Deseja Imprimir Na Impressora Matricial ?");
} // namespace

// Runs the nine stock reports of one screen, rebuilt for each test over a database that
// initTestCase fills once. A test picks a report with escolhe, fills the fields with digita or
// grupo, and calls confirma, which scripts the prompts and clicks the button. A page report ends
// in the Executa hook, which stores its lines, its parameters and the button's state in three
// lists that init empties; a run to the dot-matrix printer or the spreadsheet leaves them empty.
// Index 0 is the first run of a test and index 1 the second.
class TstFrmRelatorioPosicaoEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // A QPointer turns null when the screen is deleted, so cleanup can delete f again after
    // posicaoComFalha has already done so.
    QPointer<TFrmRelatorioPosicaoEstoque> f;
    QList<report::PageDump> relatorios;
    QList<QHash<QString, QString>> parametros;
    // One entry per run: the button's text during the report, followed by + if it was enabled or -
    // if not, so "Aguarde...-" means waiting and disabled.
    QStringList botaoDurante;
    db::Connection& c() { return tdb->conn(); }

    // The ids of the button group are the report numbers, 0 to 8. Changing the report enables,
    // hides and clears other fields, so tests call this before they fill anything in.
    void escolhe(int relatorio) {
        clica(f->EscolheRelatorio->button(relatorio));
        QCOMPARE(f->EscolheRelatorio->checkedId(), relatorio);
    }
    // A check box or radio button takes the click on its box or label, not on the room the layout
    // gave it beyond them: clicked where its box is.
    void clica(QWidget* w) {
        // Choosing a report shows and hides controls; pending events have to run first, or the
        // click could be aimed with an old position or height.
        QApplication::processEvents();
        if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        else
            QTest::mouseClick(w, Qt::LeftButton);
    }
    // The box clicked, its text replaced by what is typed, then Tab.
    void digita(QLineEdit* e, const QString& texto) {
        clica(e);
        // A disabled box does not take the focus from a click, and the text would then go to
        // another widget.
        QCOMPARE(QApplication::focusWidget(), e);
        SubstituiNoFoco(texto, false);
        TeclaNoFoco(Qt::Key_Tab);
    }
    void grupo(QComboBox* l, const QString& nome) {
        const int i = l->findText(nome);
        // Leaving here when the name is missing also protects the loop below: with i at -1 and an
        // item chosen, it would press Up for ever, since the keys never return to "nothing
        // chosen".
        QVERIFY(i >= 0);
        l->setFocus();
        // The index starts at -1 when nothing is chosen, so the first step is Down; from a later
        // item the loop walks back with Up.
        while (l->currentIndex() != i)
            QTest::keyClick(l, l->currentIndex() < i ? Qt::Key_Down : Qt::Key_Up);
        // the keys choose like the mouse does: activated
        Q_EMIT l->activated(i);
    }
    // The default answer No sends the report to the Executa hook, and Yes sends it to the
    // dot-matrix printer. Other texts are plain messages answered with Ok. Afterwards the button
    // must have its caption back and be enabled, whether the run printed or was refused.
    void confirma(const QStringList& textos, PromptAnswer matricial = PromptAnswer::No) {
        ScriptedPrompts prompts;
        for (const QString& t : textos)
            prompts.expect(t, t == kMatricial ? matricial : PromptAnswer::Ok);
        clica(f->Confirmar);
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(f->Confirmar->text(), QStringLiteral("&Confirmar"));
        QVERIFY(f->Confirmar->isEnabled());
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // The rows are inserted once and shared, so a test that has to damage the tables needs a
        // database of its own, as posicaoComFalha has.
        InsereEstoqueRelatorio(c(), kHoje);
    }
    void cleanupTestCase() { tdb.reset(); }
    void init() {
        // The clock is fixed before the screen is built because the constructor's opening dates
        // come from it.
        Clock::setFixed(QDateTime(kHoje, QTime(14, 7, 9)));
        relatorios.clear();
        parametros.clear();
        botaoDurante.clear();
        f = new TFrmRelatorioPosicaoEstoque(nullptr, &c());
        f->NomeEmpresa = QStringLiteral("LOJA DO BAIRRO");
        // The report is valid for the length of this call, so its dump and parameters are copied
        // out here. The button is read at the same moment because confirma sees it only after the
        // run.
        f->Executa = [this](report::Report& r) {
            botaoDurante << f->Confirmar->text() + (f->Confirmar->isEnabled() ? u"+" : u"-");
            parametros << r.params();
            relatorios << r.dump();
        };
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
    }
    // The screen has no parent, so nothing else would delete it. The clock is released after each
    // test and fixed again by init.
    void cleanup() {
        delete f;
        Clock::release();
    }

    void abertura() {
        QCOMPARE(f->windowTitle(), QStringLiteral("Relatório Posição Estoque"));
        QCOMPARE(f->EscolheRelatorio->buttons().size(), 9);
        QCOMPARE(f->EscolheRelatorio->checkedId(), 0);
        QCOMPARE(f->EscolheRelatorio->button(8)->text(),
                 QStringLiteral("Histórico de Mov. com Justificativa"));
        QCOMPARE(f->de->text(), QStringLiteral("10/03/2026"));
        QCOMPARE(f->ate->text(), QStringLiteral("10/03/2026"));
        for (TCampoCodigoNome* c : {f->produto, f->fornecedor, f->marca})
            QCOMPARE(c->nome->text(), QStringLiteral("TODOS"));
        QCOMPARE(f->lista_grupo->count(), 2);
        QCOMPARE(f->lista_grupo->itemText(0), QStringLiteral("BEBIDAS"));
        QCOMPARE(f->lista_subgrupo->count(), 3); // every subgroup, by name
        QCOMPARE(f->lista_subgrupo->itemText(0), QStringLiteral("DETERGENTES"));
        QVERIFY(f->produtos_ativos->isVisible() && f->produtos_ativos->isEnabled());
        QCOMPARE(f->Ordem->checkedId(), 0);
        QCOMPARE(f->Tipo->checkedId(), 0);
        // The screen opens at the smallest size it allows, so its layout cannot need more room
        // than the window has.
        QCOMPARE(f->size(), f->minimumSize());
    }

    // What each report enables or shows, after another report had everything set.
    void habilitacao_data() {
        QTest::addColumn<int>("relatorio");
        // produto fornecedor marca grupo subgrupo grade de ate tipo ordem | QTD excel todos custo
        QTest::addColumn<QString>("esperado");
        // Reading the first group by the legend above: positions 1, 7 and 8 are set, so report 0
        // opens the product and both dates. The zeros after the bar mean that none of the four
        // optional controls is shown.
        QTest::newRow("0") << 0 << "1000001100|0000";
        QTest::newRow("1") << 1 << "1101110001|0001";
        QTest::newRow("2") << 2 << "0000000011|1000";
        QTest::newRow("3") << 3 << "0000001100|0100";
        QTest::newRow("4") << 4 << "1111100001|0000";
        QTest::newRow("5") << 5 << "0001100011|0010";
        QTest::newRow("6") << 6 << "0100000000|0000";
        QTest::newRow("7") << 7 << "0010000000|0000";
        QTest::newRow("8") << 8 << "0000001100|0000";
    }
    void habilitacao() {
        QFETCH(int, relatorio);
        QFETCH(QString, esperado);
        // Report 5 with "TODOS?" and "Retirar o Custo?" checked, a group and a sort order first.
        escolhe(5);
        // This tick has to come first: it makes "Retirar o Custo?" visible, and a hidden box could
        // not be clicked on the next line.
        clica(f->ChekTodosGrupos);
        clica(f->CheckCusto);
        QVERIFY(f->CheckCusto->isChecked());
        clica(f->Ordem->button(1));
        escolhe(4);
        digita(f->marca->codigo, QStringLiteral("2"));
        QCOMPARE(f->marca->nome->text(), QStringLiteral("YPE"));
        // Clicking a radio button that is already checked changes nothing, so the report under
        // test must be reached from a different one: report 4 by way of 3, the others straight
        // from 4.
        escolhe(relatorio == 4 ? 3 : 4);
        escolhe(relatorio);
        // The order must follow the legend in habilitacao_data. The first ten values tell whether
        // a control is enabled and the last four whether it is visible, which is why the loop
        // below puts the bar before index 10.
        const bool estado[] = {f->produto->codigo->isEnabled(),
                               f->fornecedor->codigo->isEnabled(),
                               f->marca->codigo->isEnabled(),
                               f->lista_grupo->isEnabled(),
                               f->lista_subgrupo->isEnabled(),
                               f->grade->isEnabled(),
                               f->de->isEnabled(),
                               f->ate->isEnabled(),
                               f->tipo->isEnabled(),
                               f->ORDENAR->isEnabled(),
                               f->OrdemQtd->isVisible(),
                               f->CheckExcel->isVisible(),
                               f->ChekTodosGrupos->isVisible(),
                               f->CheckCusto->isVisible()};
        QString obtido;
        for (int i = 0; i < int(std::size(estado)); ++i) {
            if (i == 10)
                obtido += u'|';
            obtido += estado[i] ? u'1' : u'0';
        }
        QCOMPARE(obtido, esperado);
        QCOMPARE(f->Ordem->checkedId(), 0);
        // Leftovers of the earlier report must be gone, or a hidden tick or a closed code box
        // could still filter the next run.
        QVERIFY(!f->CheckCusto->isChecked() && !f->ChekTodosGrupos->isChecked() &&
                !f->CheckExcel->isChecked());
        QCOMPARE(f->marca->codigo->text(), QString());
        QCOMPARE(f->marca->nome->text(), QStringLiteral("TODOS"));
        QCOMPARE(f->lista_grupo->currentIndex(), -1);
    }

    // Digits only; a code found shows its name and closes group and subgroup; an unknown one is
    // refused and the focus comes back; the status bar hint while the box has the focus.
    void codigoDoProduto() {
        // Report 1 opens product, supplier, group and subgroup but not the brand, so Tab from the
        // product lands on the supplier.
        escolhe(1);
        clica(f->produto->codigo);
        QCOMPARE(f->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        DigitaNoFoco(QStringLiteral("a1b"));
        QCOMPARE(f->produto->codigo->text(), QStringLiteral("1"));
        TeclaNoFoco(Qt::Key_Tab);
        QCOMPARE(f->produto->nome->text(), QStringLiteral("CAMISETA"));
        // on to the supplier's box, which shows the hint again; the grade box clears it
        QCOMPARE(QApplication::focusWidget(), f->fornecedor->codigo);
        QCOMPARE(f->StatusBar1->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        clica(f->Cor);
        QCOMPARE(f->StatusBar1->currentMessage(), QString());
        // Report 1 normally leaves both lists open; here the product found has closed them.
        QVERIFY(!f->lista_grupo->isEnabled() && !f->lista_subgrupo->isEnabled());
        ScriptedPrompts prompts;
        // The refusal is raised while digita presses Tab, so it is scripted before the typing.
        prompts.expect(QStringLiteral("Código Não Encontrado !"));
        digita(f->produto->codigo, QStringLiteral("77"));
        QVERIFY2(prompts.verify(), qPrintable(prompts.problems().join(u'\n')));
        QCOMPARE(f->produto->codigo->text(), QString());
        QCOMPARE(f->produto->nome->text(), QStringLiteral("TODOS"));
        QCOMPARE(QApplication::focusWidget(), f->produto->codigo);
        // Tab from the emptied box raises no new refusal and opens group and subgroup again, since
        // no product limits the report any more.
        TeclaNoFoco(Qt::Key_Tab);
        QVERIFY(f->lista_grupo->isEnabled() && f->lista_subgrupo->isEnabled());
    }

    // F6 in each box opens its lookup; the row chosen fills code and name, the focus goes to
    // "&Confirmar".
    void pesquisas_data() {
        QTest::addColumn<int>("relatorio");
        // An index into the array of boxes in pesquisas: 0 product, 1 supplier, 2 brand. The
        // report in each row must be one that enables that box, or F6 would have nowhere to go.
        QTest::addColumn<int>("caixa");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("busca");
        QTest::addColumn<QString>("nome");
        // The blank at the end of the title belongs to it; pesquisas compares without trimming.
        QTest::newRow("produto") << 4 << 0 << "Pesquisa De Produtos "
                                 << "SABAO"
                                 << "SABAO EM PO";
        QTest::newRow("fornecedor") << 4 << 1 << "Pesquisa De Fornecedores"
                                    << "ATACADO"
                                    << "ATACADO SUL";
        QTest::newRow("marca") << 7 << 2 << "Pesquisa De Marca"
                               << "YPE"
                               << "YPE";
    }
    void pesquisas() {
        QFETCH(int, relatorio);
        QFETCH(int, caixa);
        QFETCH(QString, titulo);
        QFETCH(QString, busca);
        QFETCH(QString, nome);
        escolhe(relatorio);
        TCampoCodigoNome* campo = std::array{f->produto, f->fornecedor, f->marca}[size_t(caixa)];
        clica(campo->codigo);
        QString visto;
        QVERIFY(naPesquisa([] { TeclaNoFoco(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               // The title is kept and compared after the search has closed, so
                               // that a mismatch does not stop this function before it confirms
                               // the choice.
                               visto = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, busca);
                               j.confirmar->click();
                           }));
        QCOMPARE(visto, titulo);
        QCOMPARE(campo->nome->text(), nome);
        QVERIFY(!campo->codigo->text().isEmpty());
        // This asks the window for its own focus widget, which it remembers even if it is not the
        // active window just after the search closes. QApplication::focusWidget could be null at
        // that point.
        QCOMPARE(f->focusWidget(), f->Confirmar);
    }

    // Choosing a group reloads its subgroups; "TODOS?" empties and closes both drop-downs and
    // shows "Retirar o Custo?", which unchecking hides and clears again.
    void grupoETodos() {
        escolhe(5);
        grupo(f->lista_grupo, QStringLiteral("BEBIDAS"));
        // The list drops from the three subgroups of the opening state to the two of BEBIDAS, and
        // none of them is chosen for the user.
        QCOMPARE(f->lista_subgrupo->count(), 2);
        QCOMPARE(f->lista_subgrupo->currentIndex(), -1);
        clica(f->ChekTodosGrupos);
        QVERIFY(!f->lista_grupo->isEnabled() && !f->lista_subgrupo->isEnabled());
        QCOMPARE(f->lista_grupo->currentIndex(), -1);
        QVERIFY(f->CheckCusto->isVisible());
        clica(f->CheckCusto);
        clica(f->ChekTodosGrupos);
        QVERIFY(f->lista_grupo->isEnabled() && f->lista_subgrupo->isEnabled());
        QVERIFY(!f->CheckCusto->isVisible() && !f->CheckCusto->isChecked());
    }

    void mensagens_data() {
        QTest::addColumn<int>("relatorio");
        // Fields to type, as key=value pairs split by semicolons. "produto=1;de=" types product 1
        // and then empties the start date; an empty string leaves the screen as it opened.
        QTest::addColumn<QString>("preparo"); // produto=, de=, ate=
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("0 sem codigo") << 0 << "" << QStringList{"Codigo Não Informado !"};
        QTest::newRow("0 sem de") << 0 << "produto=1;de=" << QStringList{"Período Incorreto !"};
        QTest::newRow("0 sem ate") << 0 << "produto=1;ate=" << QStringList{"Período Incorreto !"};
        QTest::newRow("0 nada") << 0 << "produto=5" << QStringList{"Nenhum Registro Encontrado!"};
        QTest::newRow("3 sem ate") << 3 << "ate=" << QStringList{"Período Incorreto !"};
        QTest::newRow("3 nada") << 3 << "de=01/01/2020;ate=31/01/2020"
                                << QStringList{"Nenhum Registro Encontrado!"};
        QTest::newRow("5 sem filtro") << 5 << "" << QStringList{"Favor Informar Filtro"};
        QTest::newRow("8 sem de") << 8 << "de=" << QStringList{"Período Incorreto !"};
        QTest::newRow("8 nada") << 8 << "de=01/01/2020;ate=31/01/2020"
                                << QStringList{"Nenhum Registro Encontrado!"};
    }
    void mensagens() {
        QFETCH(int, relatorio);
        QFETCH(QString, preparo);
        QFETCH(QStringList, textos);
        // The report comes before the fields because changing it clears the code boxes and decides
        // which fields can be typed in.
        escolhe(relatorio);
        for (const QString& p : preparo.split(u';', Qt::SkipEmptyParts)) {
            // For "de=" the key is "de" and the value an empty string, which digita types as an
            // emptied field.
            const QString k = p.section(u'=', 0, 0), v = p.section(u'=', 1);
            if (k == u"produto")
                digita(f->produto->codigo, v);
            else
                digita(k == u"de" ? f->de : f->ate, v);
        }
        confirma(textos);
        QVERIFY(relatorios.isEmpty());
    }

    // Report 1 by colour: "Aguarde..." and disabled while it runs; the summary after the name.
    void posicaoPorCor() {
        escolhe(1);
        clica(f->Cor);
        confirma({kMatricial});
        // A single entry also shows that one click ran the report once.
        QCOMPARE(botaoDurante, QStringList{QStringLiteral("Aguarde...-")});
        QCOMPARE(parametros[0].value(QStringLiteral("Pcabecalho")),
                 QStringLiteral("Relatório Posição Estoque"));
        QCOMPARE(relatorios[0].pages[0].layout, QStringLiteral("Pagina"));
        // The quantities by colour follow the name as colour-quantity pairs: 2 and 1,5 add up to
        // the 3,5 that report 5 prints for the same product.
        QVERIFY(
            relatorios[0].lines().join(u'\n').contains(QStringLiteral("1 CAMISETA |AZUL-2 |VERMELHO-1,5")));
    }

    // Report 1's page report that fails gives its own message and prints nothing.
    void posicaoComFalha() {
        // The renamed table makes the report's query fail. A separate database keeps that damage
        // away from the tests that follow.
        TestDatabase outro;
        InsereEstoqueRelatorio(outro.conn(), kHoje);
        outro.conn().exec(QStringLiteral("alter table produto_grade rename to produto_grade_x"));
        delete f;
        f = new TFrmRelatorioPosicaoEstoque(nullptr, &outro.conn());
        f->Executa = [this](report::Report& r) { relatorios << r.dump(); };
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f));
        escolhe(1);
        // The printer question still comes first; the error appears after it, once the page report
        // is under way.
        confirma({kMatricial, QStringLiteral("Tente novamente, se persistir o erro contate o programador!")});
        QVERIFY(relatorios.isEmpty());
        // Deleted here and not left to cleanup, because the screen uses the connection of outro,
        // which is destroyed when this function returns.
        delete f;
    }

    // Report 4 with a group and no subgroup: the group layout with "SubGrup: TODOS".
    void pontoPedidoPorGrupo() {
        escolhe(4);
        grupo(f->lista_grupo, QStringLiteral("BEBIDAS"));
        confirma({kMatricial});
        QCOMPARE(parametros[0].value(QStringLiteral("Grupo")), QStringLiteral("Grupo: BEBIDAS"));
        QCOMPARE(parametros[0].value(QStringLiteral("SubGrupo")), QStringLiteral("SubGrup: TODOS"));
        QVERIFY(relatorios[0].lines().contains(QStringLiteral("SubGrup: TODOS")));
        // A second run on the same screen with the group still chosen, hence index 1. The label
        // itself changes: "SubGrup:" for all of them, "SubGrupo:" with a name.
        grupo(f->lista_subgrupo, QStringLiteral("SUCOS"));
        confirma({kMatricial});
        QCOMPARE(parametros[1].value(QStringLiteral("SubGrupo")), QStringLiteral("SubGrupo: SUCOS"));
    }

    // Report 4 by supplier: the supplier line over its products.
    void pontoPedidoPorFornecedor() {
        escolhe(4);
        digita(f->fornecedor->codigo, QStringLiteral("1"));
        confirma({kMatricial});
        const QStringList l = relatorios[0].lines();
        QVERIFY2(l.contains(QStringLiteral("1 DISTRIBUIDORA NORTE")), qPrintable(l.join(u'\n')));
        // A quantity below zero is printed with its sign, not raised to 0.
        QVERIFY(l.contains(QStringLiteral("3 DETERGENTE NEUTRO UN -0,5 0")));
    }

    // Report 5 with a subgroup and no group lists every product in stock, under "-SUCOS".
    void estoqueGrupoSoSubgrupo() {
        escolhe(5);
        grupo(f->lista_subgrupo, QStringLiteral("SUCOS"));
        confirma({kMatricial});
        QCOMPARE(parametros[0].value(QStringLiteral("pObs")), QStringLiteral("-SUCOS"));
        const QStringList l = relatorios[0].lines();
        QVERIFY(l.contains(QStringLiteral("1 CAMISETA UN 10,00 3,5 35,00 20,00 20,00")));
        QVERIFY(l.contains(QStringLiteral("4 SABAO EM PO UN 8,00 2,5 20,00 12,00 12,00")));
    }

    // Report 2 "Sem Estoque" on the dot-matrix printer.
    void semEstoqueNaMatricial() {
        PaperFile paper(QStringLiteral("Matricial"));
        // The name must be the one given to PaperFile, which collects the bytes sent to that
        // printer.
        f->Impressora.setPrinterName(QStringLiteral("Matricial"));
        escolhe(2);
        clica(f->Tipo->button(1));
        confirma({kMatricial}, PromptAnswer::Yes);
        QVERIFY(relatorios.isEmpty());
        const QList<QStringList> p = paginasListagem(paper.bytes());
        QCOMPARE(p[0][1],
                 parties::LinhaMoldura(QStringLiteral("LOJA DO BAIRRO - Relatorio Posicao Estoque")));
        // The whole line is compared, blanks included, so a change in a column's width fails here.
        // Product 2 qualifies with a stock of 0.
        QCOMPARE(p[0][7],
                 QStringLiteral("2             REFRIGERANTE COLA 2L                          UN          0"));
    }

    // Report 3 to the spreadsheet: the progress bar over the rows, the file opened, or where it
    // lies when no program opens it.
    void movimentoExtraNaPlanilha() {
        QStringList abertos;
        // setOpener replaces a setting shared by the whole program and returns the former one.
        // Answering false stands for a computer without a spreadsheet program and makes the screen
        // say where the file is.
        const auto anterior = sheet::setOpener([&](const QString& p) {
            abertos << p;
            return false;
        });
        escolhe(3);
        digita(f->de, QStringLiteral("01/03/2026"));
        clica(f->CheckExcel);
        QVERIFY(f->ProgressBar1->isVisible());
        confirma(
            {QStringLiteral("Nenhum programa de planilhas abriu o arquivo. A planilha foi gravada em:\r\n") +
             QDir::toNativeSeparators(estoque::ArquivoMovimentoExtra())});
        // Restored before the checks below: one that failed would leave the function, and the
        // opener would go on pointing at the local list.
        sheet::setOpener(anterior);
        QCOMPARE(abertos, QStringList{estoque::ArquivoMovimentoExtra()});
        // Three movements fall between 01/03/2026 and today, so the bar ends full, at 3 of 3.
        QCOMPARE(f->ProgressBar1->value(), 3);
        QCOMPARE(f->ProgressBar1->maximum(), 3);
        QVERIFY(f->Cancelar->isEnabled());
        QCOMPARE(sheet::readSheet(abertos[0]).text(QStringLiteral("I2")), QStringLiteral("ENTRADA"));
        // The file lies at the path given by ArquivoMovimentoExtra, outside any temporary folder
        // of this test, so it is removed by hand.
        QFile::remove(abertos[0]);
        QVERIFY(relatorios.isEmpty());
    }

    // Reports 6 and 7 through the screen.
    void listas() {
        escolhe(6);
        // The empty list shows that reports 6 and 7 do not ask about the dot-matrix printer.
        confirma({});
        QVERIFY(relatorios[0].lines().contains(QStringLiteral("2 ATACADO SUL")));
        escolhe(7);
        digita(f->marca->codigo, QStringLiteral("1"));
        confirma({});
        QVERIFY(relatorios[1].lines().contains(QStringLiteral("1 COCA")));
        // Brand 1 was typed, so the other brand must be left out; without this line an ignored
        // filter would pass unnoticed.
        QVERIFY(!relatorios[1].lines().contains(QStringLiteral("2 YPE")));
    }

    // The menu item opens the screen once it is registered.
    void registro() {
        RegistraTelasEstoque();
        QVERIFY(ItemRegistrado(QStringLiteral("RelatrioPosioEstoque1")));
        // The registration outlives the test function, so it is taken back to leave the register
        // without this item.
        RemoveRegistro(QStringLiteral("RelatrioPosioEstoque1"));
    }
};

QTEST_MAIN(TstFrmRelatorioPosicaoEstoque)
#include "tst_frmrelatorioposicaoestoque.moc"
