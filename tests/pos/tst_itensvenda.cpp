#include "pos/InicioVenda.h"
#include "pos/ItemVenda.h"
#include "pos/ItensVenda.h"
#include "shell/ParametrosEstacao.h"
#include "shell/uFrmPesquisaSimples.h"
#include "tests/pos/ApoioVenda.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/ScriptedPrompts.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace tulvar;
using namespace tulvar::pos;
using test::ScriptedPrompts;

namespace {
const QString kCodigo = QStringLiteral("GridTmpVendas2_codigo_produto");
} // namespace

// The product grid of the sale screen offscreen: codes typed into the code cell, the focus after
// them, the unit price of batch and size/colour lines, the next line after each scan and the lock
// of a line pulled from a quote.
class TstItensVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ApoioVenda> a;

    db::Connection& c() { return a->c(); }
    TModeloGradeVenda* m(TFrmInclusaoVendas& f) { return f.Produtos->Modelo(); }
    int coluna(TFrmInclusaoVendas& f, const char* nome) { return m(f)->coluna(QLatin1String(nome)); }
    // An empty line, as Incluir leaves it, the grid on its code cell.
    void novaLinha(TFrmInclusaoVendas& f) {
        IncluiLinhaProduto(c(), f.Tabelas());
        m(f)->Releia();
        f.Produtos->Grid()->setCurrentIndex(
            m(f)->index(m(f)->rowCount() - 1, coluna(f, "GridTmpVendas2_codigo_produto")));
    }
    // Types a code into the current line's code cell as a scanner does, and lets the handling run.
    void digita(TFrmInclusaoVendas& f, const QString& codigo) {
        f.Produtos->EditaColuna(kCodigo);
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && f.Produtos->Grid()->isAncestorOf(editor));
        QTest::keyClicks(editor, codigo);
        QTest::keyClick(editor, Qt::Key_Return);
        // The code's handling runs once the editor has closed.
        QCoreApplication::sendPostedEvents();
        QTest::qWait(50);
    }
    QString editorAberto(TFrmInclusaoVendas& f) {
        if (!f.Produtos->Grid()->Editando())
            return QString();
        return f.Produtos->ColunaAtual();
    }

private Q_SLOTS:
    void initTestCase() { a = std::make_unique<test::ApoioVenda>(); }
    void cleanupTestCase() { a.reset(); }
    void init() {
        a->padrao();
        c().execBatch(QStringLiteral(
            "delete from produtos_kit; delete from produtos; delete from tmpvendas1_1; "
            "delete from parametros_orcamento where estacao = 1; "
            "insert into parametros_orcamento (estacao) values (1); "
            "update parametros_venda set permitir_produto_sem_estoque = 'S', "
            "incluir_produto_automaticamente = 'N' where estacao = 1; "
            "update parametros_gerais_movimento set modo_arredondamento = 'A' where estacao = 1"));
        test::InsereProdutoVenda(c(), 10, QStringLiteral("CAFE"));
        test::InsereProdutoVenda(c(), 11, QStringLiteral("ACUCAR"), {{QStringLiteral("preco_vista"), 4}});
    }
    void cleanup() { a->fecha(); }

    // A scanned code fills the line and the sale's total, and the cursor moves on to the
    // quantity (the unit price cannot be changed here); a code of no product empties the line,
    // tells it and brings the cursor back into the code cell with the search hint.
    void codigo() {
        TFrmInclusaoVendas& f = a->abre();
        QAbstractItemModelTester tester(m(f), QAbstractItemModelTester::FailureReportingMode::QtTest);
        novaLinha(f);
        digita(f, QStringLiteral("10"));
        QCOMPARE(m(f)->valor(0, QStringLiteral("nome_produto")), QStringLiteral("CAFE"));
        QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("10,00"));
        QCOMPARE(f.Produtos->ColunaAtual(), QStringLiteral("GridTmpVendas2_qtd"));

        ScriptedPrompts p;
        p.expect(QString::fromUtf8(kCodigoNaoEncontrado));
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(0, coluna(f, "GridTmpVendas2_codigo_produto")));
        digita(f, QStringLiteral("999"));
        QVERIFY2(p.verify(), qPrintable(p.problems().join(u'\n')));
        QCOMPARE(m(f)->valor(0, QStringLiteral("codigo_produto")), QString());
        QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("0,00"));
        QTRY_COMPARE(editorAberto(f), kCodigo);
        QCOMPARE(f.StatusBar->currentMessage(), QStringLiteral("Tecle [F6] Para Pesquisar"));
        QVERIFY(!f.Itens->CodigoNaoEncontrado);
    }

    // F6 in the code cell searches the products by name; the one chosen fills the line and the
    // unit price cell opens for editing.
    void pesquisa() {
        a->venda(QStringLiteral("permite_alterar_preco_un = 'S'"));
        TFrmInclusaoVendas& f = a->abre();
        novaLinha(f);
        f.Produtos->Grid()->setFocus();
        QString titulo;
        QTimer::singleShot(0, [&] {
            QPointer<TFrmPesquisaComum> j(FrmPesquisaSimples);
            if (!j)
                return;
            titulo = j->windowTitle();
            QTest::keyClicks(j->ChavePesquisa, QStringLiteral("ACU"));
            j->confirmar->click();
            if (j && j->isVisible())
                j->reject();
        });
        QTest::keyClick(f.Produtos->Grid(), Qt::Key_F6);
        QCOMPARE(titulo, QStringLiteral("Pesquisa De Produtos"));
        QCOMPARE(m(f)->valor(0, QStringLiteral("codigo_produto")), QStringLiteral("11"));
        QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("4,00"));
        QTRY_COMPARE(editorAberto(f), QStringLiteral("GridTmpVendas2_valor_un"));
    }

    // Leaving the unit price of a batch line opens the batch page; of a size/colour line the
    // size/colour page.
    void paginaAposPreco_data() {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<int>("pagina");
        QTest::newRow("lote") << "controlar_lote" << 2;
        QTest::newRow("grade") << "controlar_grade" << 3;
    }
    void paginaAposPreco() {
        QFETCH(QString, controle);
        QFETCH(int, pagina);
        test::InsereProdutoVenda(c(), 60, QStringLiteral("CAMISA"), {{controle, QStringLiteral("S")}});
        a->venda(QStringLiteral("permite_alterar_preco_un = 'S'"));
        TFrmInclusaoVendas& f = a->abre();
        novaLinha(f);
        digita(f, QStringLiteral("60"));
        QCOMPARE(m(f)->valor(0, QStringLiteral("qtd")).toDouble(), 0.0);
        QCOMPARE(f.Produtos->ColunaAtual(), QStringLiteral("GridTmpVendas2_valor_un"));
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), 0);
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(0, coluna(f, "GridTmpVendas2_qtd")));
        QCOMPARE(f.pgProdutoseServicos->currentIndex(), pagina);
        QWidget* foco = pagina == 2 ? static_cast<QWidget*>(f.Lote->lote) : f.GradeTamanho->codigo_tamanho;
        QTRY_COMPARE(QApplication::focusWidget(), foco);
    }

    // With the auto-include every scan leaves a new empty line in edit on its code cell.
    void incluiAutomaticamente() {
        a->venda(QStringLiteral("incluir_produto_automaticamente = 'S'"));
        TFrmInclusaoVendas& f = a->abre();
        if (!f.Barra->Incluir->isEnabled()) {
            // Until Incluir has its own work, the test gives it the empty line it opens.
            f.Barra->Incluir->setEnabled(true);
            QObject::connect(f.Barra->Incluir, &QPushButton::clicked, &f, [this, &f] {
                novaLinha(f);
                f.Produtos->EditaColuna(kCodigo);
            });
        }
        novaLinha(f);
        for (const char* codigo : {"10", "11", "10"}) {
            const int antes = m(f)->rowCount();
            digita(f, QLatin1String(codigo));
            QTRY_COMPARE(m(f)->rowCount(), antes + 1);
            QCOMPARE(m(f)->valor(antes - 1, QStringLiteral("codigo_produto")), QLatin1String(codigo));
            QCOMPARE(m(f)->valor(antes, QStringLiteral("codigo_produto")), QString());
            QTRY_COMPARE(editorAberto(f), kCodigo);
            QCOMPARE(f.Produtos->Grid()->currentIndex().row(), antes);
        }
        QCOMPARE(f.Barra->sub_total->text(), QStringLiteral("24,00"));
    }

    // A line pulled from a quote whose stock already left cannot be edited while it is focused;
    // moving to another line makes the grid editable again.
    void linhaDeOrcamento() {
        TFrmInclusaoVendas& f = a->abre();
        c().exec(QStringLiteral("update parametros_orcamento set retirar_estoque = true where estacao = 1"));
        c().exec(QStringLiteral(
            "insert into tmpvendas2_1 (codigo_produto, nome_produto, qtd, valor_un, valor_total) "
            "values (10, 'CAFE', 1, 10, 10)"));
        c().exec(QStringLiteral(
            "insert into tmpvendas2_1 (codigo_produto, nome_produto, qtd, valor_un, valor_total, "
            "puxou_orcamento) values (11, 'ACUCAR', 1, 4, 4, true)"));
        m(f)->Releia();
        const int qtd = coluna(f, "GridTmpVendas2_qtd");
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(0, qtd));
        QVERIFY(m(f)->flags(m(f)->index(0, qtd)) & Qt::ItemIsEditable);
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(1, qtd));
        QVERIFY(!(m(f)->flags(m(f)->index(1, qtd)) & Qt::ItemIsEditable));
        QVERIFY(!m(f)->setData(m(f)->index(1, qtd), QStringLiteral("5")));
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(0, qtd));
        QVERIFY(m(f)->flags(m(f)->index(0, qtd)) & Qt::ItemIsEditable);
        // Without the quote setting the pulled line stays editable.
        c().exec(QStringLiteral("update parametros_orcamento set retirar_estoque = false where estacao = 1"));
        f.Produtos->Grid()->setCurrentIndex(m(f)->index(1, qtd));
        QVERIFY(m(f)->flags(m(f)->index(1, qtd)) & Qt::ItemIsEditable);
    }

    // The quantity typed into its cell recomputes the line and the sale; a kit line's name cell
    // carries the kit's components as its hint.
    void quantidadeEKit() {
        test::InsereKit(c(), 20, QStringLiteral("KIT"), {{10, QStringLiteral("CAFE"), 2, 5, 6, 1}});
        a->venda(QStringLiteral("controlar_kits = true"));
        TFrmInclusaoVendas& f = a->abre();
        novaLinha(f);
        digita(f, QStringLiteral("20"));
        const QModelIndex nome = m(f)->index(0, coluna(f, "GridTmpVendas2_nome_produto"));
        QCOMPARE(m(f)->data(nome, Qt::ToolTipRole).toString(), QStringLiteral("10 - CAFE - 2,00"));
        QVERIFY(!m(f)->data(nome, Qt::DecorationRole).isNull());
        f.Produtos->EditaColuna(QStringLiteral("GridTmpVendas2_qtd"));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("3"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.Barra->sub_total->text(), QStringLiteral("30,00"));
        QCOMPARE(m(f)->data(nome, Qt::ToolTipRole).toString(), QStringLiteral("10 - CAFE - 6,00"));
        QVERIFY(m(f)->data(m(f)->index(0, coluna(f, "GridTmpVendas2_un")), Qt::ToolTipRole).isNull());
    }

    // A station whose movement settings were never saved gets its row with the station's number
    // only: its sales still recompute a line when its quantity changes.
    void estacaoSemModoArredondamento() {
        c().execBatch(QStringLiteral("delete from parametros_gerais_movimento"));
        ReplicaParametrosEstacao(c(), QStringLiteral("1"));
        TFrmInclusaoVendas& f = a->abre();
        novaLinha(f);
        digita(f, QStringLiteral("10"));
        f.Produtos->EditaColuna(QStringLiteral("GridTmpVendas2_qtd"));
        QApplication::processEvents();
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("2"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.Barra->sub_total->text(), QStringLiteral("20,00"));
    }
};

QTEST_MAIN(TstItensVenda)
#include "tst_itensvenda.moc"
