// "Manutenção Extra De Estoque" worked as a clerk does: F2 and the code typed, the quantity, type
// and reason in the grid, Ctrl+L and Ctrl+E, F3 with its question, the two lookups, the refusals
// and an error in the standard box; the grid opened over a long history shows the newest at once.

#include "platform/core/Clock.h"
#include "platform/ui/ResultModel.h"
#include "shell/RegistroTelas.h"
#include "shell/uFrmPesquisaAvancada.h"
#include "stock/MovimentoExtraEstoque.h"
#include "stock/TelasEstoque.h"
#include "stock/uFrmManutencaoExtraEstoque.h"
#include "tests/support/Literais.h"
#include "tests/support/PesquisaTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TeclasFoco.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::test;
using ui::PromptAnswer;

namespace {

const QDate kHoje(2026, 5, 20);

} // namespace

class TstFrmManutencaoExtraEstoque : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }
    QPointer<TFrmManutencaoExtraEstoque> w;

    TFrmManutencaoExtraEstoque& abre() {
        w = new TFrmManutencaoExtraEstoque(nullptr, &c(), S("maria"));
        w->show();
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            qWarning("janela não ativa");
        return *w;
    }
    int coluna(const char* legenda) {
        for (int i = 0; i < w->GridProdutosExtra->model()->columnCount(); ++i)
            if (w->GridProdutosExtra->model()->headerData(i, Qt::Horizontal).toString() == S(legenda))
                return i;
        return -1;
    }
    QString celula(const char* legenda) {
        const QModelIndex i = w->GridProdutosExtra->currentIndex();
        return w->GridProdutosExtra->model()->index(i.row(), coluna(legenda)).data().toString();
    }
    // A click on the current row's cell, as the clerk points at it.
    void clica(const char* legenda) {
        const QModelIndex i =
            w->GridProdutosExtra->model()->index(w->GridProdutosExtra->currentIndex().row(), coluna(legenda));
        w->GridProdutosExtra->scrollTo(i);
        QTest::mouseClick(w->GridProdutosExtra->viewport(), Qt::LeftButton, {},
                          w->GridProdutosExtra->visualRect(i).center());
    }
    void espera() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Typed into the cell and confirmed with Return.
    void digita(const char* legenda, const QString& texto) {
        clica(legenda);
        DigitaNoFoco(texto);
        TeclaNoFoco(Qt::Key_Return);
        espera();
    }
    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        TeclaNoFoco(k, m);
        espera();
    }
    QString linha(const char* colunas) {
        return LinhasConsulta(c(), S("select ") + S(colunas) + S(" from produtos_extra order by lancamento"))
            .join(u';');
    }
    QString estoque() {
        return LinhasConsulta(c(), S("select estoque from produtos where codigo = 1")).join(u';');
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
        for (const char* t : {"produtos_extra", "produtos_estoque", "produtos"})
            c().exec(S("delete from ") + S(t));
        InsereProdutoVenda(c(), 1, S("ARROZ 5KG"), {{S("estoque"), 3}, {S("custo"), V("2.50")}});
    }
    void cleanup() {
        delete w;
        Clock::release();
    }

    // F2, the code, the quantity, the type and the reason typed; Ctrl+L posts and locks the row;
    // Ctrl+E undoes; F3 asks and deletes, undoing a posted one first.
    void gravaLancaEstornaExclui() {
        abre();
        w->GridProdutosExtra->setFocus();
        QVERIFY(!w->lancar->isEnabled() && !w->estornar->isEnabled());
        tecla(Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget()->objectName(), S("codigo_produto"));
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        DigitaNoFoco(S("1x"));
        tecla(Qt::Key_Return);
        QCOMPARE(linha("codigo_produto, nome_produto, un, data, valor_un, qtd, valor_total, saida_entrada, "
                       "lancado, nome_usuario"),
                 S("1|ARROZ 5KG|UN|2026-05-20|2.50|1.000||S|N|maria"));
        QCOMPARE(celula("Valor Total"), QString());
        QCOMPARE(celula("Tipo"), S("Saída"));
        QCOMPARE(w->StatusBar1->currentMessage(), QString());
        digita("QTD", S("2"));
        QCOMPARE(linha("qtd, valor_total"), S("2.000|5.00"));
        QCOMPARE(celula("Valor Total"), S("5,00"));
        digita("Tipo", S("E")); // the list opens on the key and takes "Entrada"
        digita("Motivo", S("achado no estoque"));
        QCOMPARE(linha("saida_entrada, motivo"), S("E|ACHADO NO ESTOQUE"));
        QVERIFY(w->lancar->isEnabled());

        tecla(Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(estoque(), S("5.000"));
        QCOMPARE(linha("lancado"), S("S"));
        QCOMPARE(celula("Lançado"), S("Sim"));
        QVERIFY(!w->lancar->isEnabled() && w->estornar->isEnabled());
        // a posted row opens no cell
        clica("Motivo");
        DigitaNoFoco(S("X"));
        espera();
        QCOMPARE(QApplication::focusWidget(), w->GridProdutosExtra);
        QCOMPARE(linha("motivo"), S("ACHADO NO ESTOQUE"));

        tecla(Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(estoque(), S("3.000"));
        QVERIFY(w->lancar->isEnabled() && !w->estornar->isEnabled());
        QCOMPARE(LinhasConsulta(c(), S("select motivo from produtos_estoque order by lancamento")).size(), 2);

        tecla(Qt::Key_L, Qt::ControlModifier);
        {
            ScriptedPrompts s;
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::No);
            tecla(Qt::Key_F3);
            s.expect(S("Deseja Realmente Excluir Este Registro ?"), PromptAnswer::Yes);
            tecla(Qt::Key_F3);
            CONFERE(s);
        }
        QCOMPARE(LinhasConsulta(c(), S("select count(*) from produtos_extra")), QStringList{S("0")});
        QCOMPARE(estoque(), S("3.000"));
        QCOMPARE(w->ProdutosExtrA->rowCount(), 0);
        tecla(Qt::Key_Escape);
        QVERIFY(!w);
    }

    // An unknown code: the warning, the product cleared, the cursor back in the code; posting a
    // movement without a product says so and opens the code.
    void recusas() {
        abre();
        w->GridProdutosExtra->setFocus();
        tecla(Qt::Key_F2);
        DigitaNoFoco(S("1"));
        tecla(Qt::Key_Return);
        clica("Código");
        DigitaNoFoco(S("999"));
        {
            ScriptedPrompts s;
            s.expect(S("Código Não Encontrado !"));
            tecla(Qt::Key_Return);
            CONFERE(s);
        }
        espera();
        QCOMPARE(linha("codigo_produto, nome_produto, un"), S("||"));
        QCOMPARE(QApplication::focusWidget()->objectName(), S("codigo_produto"));
        QCOMPARE(w->StatusBar1->currentMessage(), S("Tecle [F6] Para Pesquisar"));
        tecla(Qt::Key_Escape);
        QVERIFY(w->isVisible());
        w->GridProdutosExtra->setFocus();
        {
            ScriptedPrompts s;
            s.expect(S("Código Do Produto Não Infomado !"));
            QTest::mouseClick(w->lancar, Qt::LeftButton);
            CONFERE(s);
        }
        espera();
        QCOMPARE(QApplication::focusWidget()->objectName(), S("codigo_produto"));
        QCOMPARE(linha("lancado"), S("N"));
    }

    // A movement whose product left the register: the error in the standard box, nothing posted,
    // the window still usable.
    void erroNoLancamento() {
        const qint64 n = estoque::IncluiMovimentoExtra(c(), kHoje, S("maria"));
        estoque::EscolheProdutoExtra(c(), n, estoque::LeProdutoExtra(c(), 1));
        c().exec(S("delete from produtos"));
        abre();
        w->GridProdutosExtra->setFocus();
        {
            ScriptedPrompts s;
            s.expectContaining(S("não encontrado no cadastro"));
            tecla(Qt::Key_L, Qt::ControlModifier);
            CONFERE(s);
        }
        QCOMPARE(linha("lancado"), S("N"));
        QVERIFY(w->isVisible() && w->lancar->isEnabled());
    }

    // F6 in the code opens the product search, whose choice fills the row and opens the quantity;
    // F6 on the grid finds a movement by its number.
    void pesquisas() {
        QList<qint64> n;
        for (int i = 0; i < 3; ++i)
            n << estoque::IncluiMovimentoExtra(c(), kHoje, S("maria"));
        abre();
        QCOMPARE(w->LancamentoAtual(), std::optional<qint64>(n.last()));
        clica("Código");
        DigitaNoFoco(S("5"));
        QString titulo;
        QVERIFY(naPesquisa([&] { tecla(Qt::Key_F6); },
                           [&](TFrmPesquisaComum& j) {
                               titulo = j.windowTitle();
                               QTest::keyClicks(j.ChavePesquisa, S("ARR"));
                               j.confirmar->click();
                           }));
        QApplication::setActiveWindow(w);
        espera();
        QCOMPARE(titulo.trimmed(), S("Pesquisa De Produtos"));
        QCOMPARE(LinhasConsulta(c(),
                                S("select codigo_produto, valor_un, qtd, valor_total from produtos_extra "
                                  "where lancamento = :n"),
                                {{S("n"), n.last()}}),
                 QStringList{S("1|2.50|1.000|")});
        QCOMPARE(QApplication::focusWidget()->objectName(), S("qtd"));
        tecla(Qt::Key_Escape);

        w->GridProdutosExtra->setFocus();
        QVERIFY(NaPesquisa(
            false, [&] { tecla(Qt::Key_F6); },
            [&](TFrmPesquisaComum& j) {
                titulo = j.windowTitle();
                FrmPesquisaAvancada->CampoPesquisa->setCurrentIndex(0); // "Lançamento"
                QTest::keyClicks(j.ChavePesquisa, QString::number(n.first()));
                FrmPesquisaAvancada->ChavePesquisaPropertiesButtonClick();
                j.confirmar->click();
            }));
        QCOMPARE(titulo.trimmed(), S("Pesquisa Extra De Estoque"));
        QCOMPARE(w->LancamentoAtual(), std::optional<qint64>(n.first()));
        QVERIFY(w->lancar->isEnabled());
    }

    // Over 200,000 movements the grid opens on the newest with a couple of pages read, and older
    // rows come as it scrolls up; the columns have the screen's captions and widths.
    void historicoLongo() {
        c().exec(S(
            "insert into produtos_extra (codigo_produto, nome_produto, un, data, qtd, saida_entrada, motivo, "
            "lancado, nome_usuario) select 1, 'ARROZ 5KG', 'UN', date '2020-01-01' + (g / 100), 1, 'S', "
            "'CONTAGEM ' || g, case when g % 2 = 0 then 'S' else 'N' end, 'maria' from "
            "generate_series(1, 200000) g"));
        const qint64 ultimo =
            c().exec(S("select max(lancamento) from produtos_extra")).integer(0, 0).value_or(0);
        abre();
        QAbstractItemModelTester tester(w->GridProdutosExtra->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(w->ProdutosExtrA->rowCount(), 200000);
        QCOMPARE(w->LancamentoAtual(), std::optional<qint64>(ultimo));
        QVERIFY2(w->ProdutosExtrA->pagesRead() <= 3,
                 qPrintable(QString::number(w->ProdutosExtrA->pagesRead())));
        QCOMPARE(celula("Motivo"), S("CONTAGEM 200000"));
        QCOMPARE(celula("Lançado"), S("Sim"));
        QVERIFY(!w->lancar->isEnabled() && w->estornar->isEnabled());
        tecla(Qt::Key_PageUp);
        tecla(Qt::Key_PageUp);
        QVERIFY(*w->LancamentoAtual() < ultimo);
        QCOMPARE(celula("Motivo"), S("CONTAGEM %1").arg(*w->LancamentoAtual() - (ultimo - 200000)));
        const QStringList legendas{S("Lançamento"), S("Código"),    S("Produto"), S("UN"),
                                   S("Data"),       S("Valor Un."), S("QTD"),     S("Valor Total"),
                                   S("Tipo"),       S("Motivo"),    S("Lançado"), S("Usuário")};
        const QList<int> larguras{89, 93, 360, 30, 85, 71, 80, 90, 150, 360, 90, 240};
        for (int i = 0; i < legendas.size(); ++i) {
            QCOMPARE(w->GridProdutosExtra->model()->headerData(i, Qt::Horizontal).toString(), legendas[i]);
            QCOMPARE(w->GridProdutosExtra->columnWidth(i), larguras[i]);
        }
    }

    // The menu item opens the screen once it is registered.
    void registro() {
        RegistraTelasEstoque();
        QVERIFY(ItemRegistrado(QStringLiteral("ManutenoExtraDeEstoque1")));
        RemoveRegistro(QStringLiteral("ManutenoExtraDeEstoque1"));
    }
};

QTEST_MAIN(TstFrmManutencaoExtraEstoque)
#include "tst_frmmanutencaoextraestoque.moc"
