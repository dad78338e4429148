#include "platform/ui/ResultModel.h"
#include "pos/GradeLoteVendaTela.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/GradeLoteTeste.h"
#include "tests/support/Literais.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TextoDecimal.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;
using ui::PromptAnswer;

// The size/colour and batch pages of the sale screen offscreen: shown for the line that needs
// them, the lists of what has stock, inclusions and deletions through the pages' own controls, the
// line's quantity following the split, and the check that holds the payment back.
class TstGradeLoteVendaTela : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;
    qint64 lote1 = 0;

    db::Connection& c() { return a->c(); }
    TModeloGradeVenda* m(TFrmInclusaoVendas& f) { return f.Produtos->Modelo(); }
    // A line of the product flagged as the register says, current on the grid.
    void linha(TFrmInclusaoVendas& f, qint64 produto, const char* grade, const char* lote) {
        c().exec(S("insert into tmpvendas2_1 (codigo_produto, nome_produto, qtd, valor_un, valor_total, "
                   "grade, lote) "
                   "values (:p, 'CAMISA', 0, 10, 0, :g, :l)"),
                 {{S("p"), produto}, {S("g"), QLatin1String(grade)}, {S("l"), QLatin1String(lote)}});
        m(f)->Releia();
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(m(f)->rowCount() - 1, 0));
    }
    QString qtd(TFrmInclusaoVendas& f, int l = 0) { return test::DuasCasas(m(f)->valor(l, S("qtd"))); }
    void escolhe(QComboBox* lista, const QString& texto) {
        const int i = lista->findText(texto);
        QVERIFY2(i >= 0, qPrintable(texto));
        lista->setCurrentIndex(i);
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        c().execBatch(
            S("delete from tmpvendas1_1; delete from tmpgrade_1; delete from tmplote_1; "
              "delete from produto_grade; delete from produto_lote; delete from produtos; "
              "delete from cores; delete from tamanhos; "
              "update parametros_venda set permitir_produto_sem_estoque = 'S' where estacao = 1; "
              "update parametros_gerais_movimento set modo_arredondamento = 'A' where estacao = 1"));
        test::InsereProdutoVenda(c(), 50, S("CAMISA"), {{S("estoque"), 100}});
        test::InsereProdutoVenda(c(), 51, S("CALCA"), {{S("estoque"), 100}});
        test::InsereTamanho(c(), 1, S("M"));
        test::InsereTamanho(c(), 2, S("G"));
        test::InsereCor(c(), 1, S("AZUL"));
        test::InsereCor(c(), 2, S("VERDE"));
        test::InsereGradeProduto(c(), 50, 1, 1, 3);
        test::InsereGradeProduto(c(), 50, 2, 2, 0);
        lote1 = test::InsereLoteProduto(c(), 50, S("L1"), 5, QDate(2027, 1, 31));
        test::InsereLoteProduto(c(), 50, S("L2"), 9);
    }
    void cleanup() {
        QApplication::processEvents();
        a->fecha();
    }

    // A plain line hides both pages and lets its quantity be typed; a split line shows its pages
    // and takes its quantity from them.
    void paginasDaLinha() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        QTabWidget* pg = f.pgProdutoseServicos;
        QVERIFY(!pg->isTabVisible(2));
        QVERIFY(!pg->isTabVisible(3));
        linha(f, 51, "N", "N");
        QVERIFY(!pg->isTabVisible(2) && !pg->isTabVisible(3));
        QVERIFY(m(f)->flags(m(f)->index(0, m(f)->coluna(S("GridTmpVendas2_qtd")))) & Qt::ItemIsEditable);
        linha(f, 50, "S", "N");
        QVERIFY(pg->isTabVisible(3));
        QVERIFY(!pg->isTabVisible(2));
        QVERIFY(!(m(f)->flags(m(f)->index(1, m(f)->coluna(S("GridTmpVendas2_qtd")))) & Qt::ItemIsEditable));
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(0, 0));
        QVERIFY(!pg->isTabVisible(3));
        CONFERE(p);
    }

    // The size/colour page: only what has stock is offered; M in blue twice 2 out of 3 is refused
    // the second time; the line's quantity and the sale follow; a row deleted on request leaves.
    void paginaGrade() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        linha(f, 50, "S", "N");
        f.pgProdutoseServicos->setCurrentIndex(3);
        TPaginaGradeTamanhoVenda* g = f.GradeTamanho;
        QCOMPARE(g->codigo_cor->count(), 2); // blank and AZUL: VERDE has no stock
        QCOMPARE(g->codigo_tamanho->count(), 2);
        QCOMPARE(g->qtd->value(), 1);
        QCOMPARE(f.focusWidget(), g->codigo_tamanho);
        escolhe(g->codigo_tamanho, S("M"));
        escolhe(g->codigo_cor, S("AZUL"));
        g->qtd->setValue(2);
        g->incluir_grade->click();
        QCOMPARE(g->TmpTabelaGrade->rowCount(), 1);
        QCOMPARE(g->TmpTabelaGrade->data(g->TmpTabelaGrade->index(0, 2)).toString(), S("AZUL"));
        QCOMPARE(g->TmpTabelaGrade->data(g->TmpTabelaGrade->index(0, 3)).toString(), S("M"));
        QCOMPARE(qtd(f), S("2.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("20,00"));
        QCOMPARE(g->codigo_tamanho->currentText(), QString());
        QCOMPARE(g->qtd->value(), 1);

        p.expect(S("Quantidade Superior a Disponível No Estoque, Impossivel Continuar!"));
        escolhe(g->codigo_tamanho, S("M"));
        escolhe(g->codigo_cor, S("AZUL"));
        g->qtd->setValue(2);
        g->incluir_grade->click();
        CONFERE(p);
        QCOMPARE(qtd(f), S("2.00"));

        p.expect(S("Deseja realmente excluir o registro selecionado ?"), PromptAnswer::Yes);
        QTest::mouseClick(g->cxGridDBTableView2->viewport(), Qt::LeftButton, {},
                          g->cxGridDBTableView2->visualRect(g->TmpTabelaGrade->index(0, 0)).center());
        CONFERE(p);
        QCOMPARE(g->TmpTabelaGrade->rowCount(), 0);
        // Realigned at the next check.
        QVERIFY(!f.VERIFICA_LOTE_GRADE(false));
        QCOMPARE(qtd(f), S("0.00"));
    }

    // The batch page: the batches with stock, the largest first; each inclusion a row of its own;
    // no batch chosen is refused.
    void paginaLote() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        linha(f, 50, "N", "S");
        QVERIFY(f.pgProdutoseServicos->isTabVisible(2));
        f.pgProdutoseServicos->setCurrentIndex(2);
        TPaginaLoteVenda* l = f.Lote;
        QCOMPARE(l->ListaLotes->rowCount(), 2);
        QCOMPARE(l->lote->itemText(0), S("L2"));
        QCOMPARE(f.focusWidget(), l->lote);
        p.expect(S("Lote não foi selecionado!"));
        l->incluir_lote->click();
        CONFERE(p);
        l->lote->setCurrentIndex(l->lote->findText(S("L1")));
        QCOMPARE(l->LoteEscolhido(), std::optional<qint64>(lote1));
        l->qtd_lote->setText(S("2,5"));
        l->incluir_lote->click();
        l->lote->setCurrentIndex(l->lote->findText(S("L1")));
        l->qtd_lote->setText(S("2,5"));
        l->incluir_lote->click();
        QCOMPARE(l->TmpTabelaLote->rowCount(), 2);
        QCOMPARE(qtd(f), S("5.00"));
        QCOMPARE(f.Barra->sub_total->text(), S("50,00"));
        p.expect(S("Quantidade Superior a Disponível No Estoque, Impossivel Continuar!"));
        l->lote->setCurrentIndex(l->lote->findText(S("L1")));
        l->qtd_lote->setText(S("6"));
        l->incluir_lote->click();
        CONFERE(p);
        QCOMPARE(l->TmpTabelaLote->rowCount(), 2);
    }

    // A line split both ways whose sums disagree holds the payment back with the product named.
    void pagamentoRecusado() {
        ScriptedPrompts p;
        TFrmInclusaoVendas& f = a->abre();
        linha(f, 50, "S", "S");
        c().execBatch(S(
            "insert into tmpgrade_1 (codigo_produto, codigo_tamanho, codigo_cor, qtd) values (50, 1, 1, 2); "
            "insert into tmplote_1 (codigo_produto, lote, lote_pk, qtd) values (50, 'L1', 1, 3)"));
        p.expect(S("Quantidade Lote superior que Grade, Verifique! Codigo\\Nome.: 50 \\ CAMISA"));
        QVERIFY(f.VERIFICA_LOTE_GRADE(true));
        CONFERE(p);
        c().exec(S("update tmplote_1 set qtd = 2"));
        QVERIFY(!f.VERIFICA_LOTE_GRADE(true));
        QCOMPARE(qtd(f), S("2.00"));
    }
};

QTEST_MAIN(TstGradeLoteVendaTela)
#include "tst_gradelotevendatela.moc"
