/*
 * Checks the product search from the SQL builder up to the screens that use it: the price lookup
 * window, the selection dialog and the per-station product settings. Before each test init()
 * builds a new database with the same three products, and the tests type into the real widgets and
 * then read the grid, the dialog result or the stored row. The lookup window reports the chosen
 * product through a static hook, which the test fills and must empty again.
 */
#include "catalogue/uFrmConsultaPrecoProdutos.h"
#include "catalogue/uFrmParametrosProdutos.h"
#include "catalogue/uFrmPesquisaProdutos.h"
#include "platform/ui/ResultModel.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace tulvar;

class TstConsultaProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    db::Connection* c = nullptr;

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // The three rows cover the cases the searches tell apart: 1 is active and uses price
        // lists, 2 is inactive, 3 is active without price lists. Products 1 and 2 both begin with
        // ARROZ, so a name search shows whether the inactive one is left out.
        c->execBatch(
            QStringLiteral("insert into produtos (codigo, nome, preco_vista, ativo, usa_tabela_preco) values "
                           "(1, 'ARROZ', 20, true, 'S'), (2, 'ARROZ INTEGRAL', 25, false, 'N'), (3, "
                           "'FEIJAO', 8, true, 'N')"));
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
    }

    void sqlDaBusca() {
        // An empty search text yields no query at all, so the result must be tested before its sql
        // is used.
        QVERIFY(!SqlBuscaProdutos(UsoBuscaProduto::ConsultaPreco, ModoBuscaProduto::Nome, QString()));
        QCOMPARE(TamanhoBuscaProduto(ModoBuscaProduto::Codigo), 13);
        QCOMPARE(TamanhoBuscaProduto(ModoBuscaProduto::Nome), 45);
        QVERIFY(SqlBuscaProdutos(UsoBuscaProduto::ConsultaPreco, ModoBuscaProduto::Nome, QStringLiteral("A"))
                    ->sql.contains(QStringLiteral("ativo = true")));
        // The selection search has no filter on ativo, which is why seletor() can pick the
        // inactive product 2.
        QVERIFY(!SqlBuscaProdutos(UsoBuscaProduto::Selecao, ModoBuscaProduto::Nome, QStringLiteral("A"))
                     ->sql.contains(QStringLiteral("ativo")));
    }

    // By code an inactive product is found; by name it is not. A double click opens the price
    // lists only of a product that uses them.
    void consultaPreco() {
        TFrmConsultaPrecoProdutos w(nullptr, c);
        QList<qint64> abertos;
        // The hook is static and its lambda holds references to locals of this test, so it is
        // cleared at the end, before they go out of scope.
        TFrmConsultaPrecoProdutos::AbreTabelaPreco() = [&](QWidget*, qint64 codigo) { abertos << codigo; };
        w.show();
        w.Busca->pesquisar_por->setFocus();
        QTest::keyClicks(w.Busca->pesquisar_por, QStringLiteral("2"));
        QTest::keyClick(w.Busca->pesquisar_por, Qt::Key_Return);
        QCOMPARE(w.Busca->Produtos->rowCount(), 1);
        w.Busca->pesquisar_pelo->setCurrentIndex(1);
        // No Return is needed in name mode: the grid follows the typing. The exact comparison with
        // ARR also shows that the earlier 2 is gone from the field.
        QTest::keyClicks(w.Busca->pesquisar_por, QStringLiteral("arr"));
        QCOMPARE(w.Busca->pesquisar_por->text(), QStringLiteral("ARR"));
        QCOMPARE(w.Busca->Produtos->rowCount(), 1);
        w.gradeDblClick();
        QCOMPARE(abertos, QList<qint64>{1});
        w.Busca->pesquisar_por->clear();
        QTest::keyClicks(w.Busca->pesquisar_por, QStringLiteral("FEI"));
        w.gradeDblClick();
        // FEIJAO has usa_tabela_preco 'N', so the double click adds nothing and the list still
        // holds just product 1.
        QCOMPARE(abertos, QList<qint64>{1});
        w.Busca->pesquisar_pelo->setCurrentIndex(0);
        {
            test::ScriptedPrompts prompts;
            prompts.expect(QStringLiteral("Código Não Encontrado !"));
            QTest::keyClicks(w.Busca->pesquisar_por, QStringLiteral("99"));
            QTest::keyClick(w.Busca->pesquisar_por, Qt::Key_Return);
            CONFERE(prompts);
        }
        TFrmConsultaPrecoProdutos::AbreTabelaPreco() = {};
    }

    void seletor() {
        {
            TFrmPesquisaProdutos p(nullptr, c);
            // exec() blocks in its own event loop, so the key press is queued first and is
            // delivered once the dialog runs.
            QTimer::singleShot(0, &p, [&] { QTest::keyClick(&p, Qt::Key_Escape); });
            p.exec();
            QVERIFY(!p.Confirma);
        }
        TFrmPesquisaProdutos p(nullptr, c);
        p.Busca->pesquisar_pelo->setCurrentIndex(1);
        QTest::keyClicks(p.Busca->pesquisar_por, QStringLiteral("ARROZ I"));
        // With a product found, Escape confirms the choice instead of cancelling it as it did
        // above with nothing typed.
        QTimer::singleShot(0, &p, [&] { QTest::keyClick(&p, Qt::Key_Escape); });
        p.exec();
        QVERIFY(p.Confirma);
        QCOMPARE(p.CodigoEscolhido().value_or(0), 2);
    }

    void parametros() {
        {
            // Station 4 has no row yet, so the window opens with its defaults, among them
            // manter_margem.
            TFrmParametrosProdutos w(nullptr, c, 4);
            QVERIFY(w.manter_margem->isChecked());
            w.opcoes.value(QStringLiteral("avisar_ponto_pedido"))->setChecked(true);
            w.opcoes.value(QStringLiteral("calcular_ml"))->setChecked(true);
            // The stored value is not the list index: index 1 is saved as 3 decimal places.
            w.casas_decimais->setCurrentIndex(1);
            w.confirmarClick();
        }
        const db::Result r = c->exec(QStringLiteral("select * from parametros_produtos where estacao = 4"));
        QCOMPARE(r.rows(), 1);
        // The two margin choices share one column: manter_margem is stored as '2' and
        // ajustar_margem, chosen further down, as '1'.
        QCOMPARE(r.text(0, QStringLiteral("ajustar_margem_valor")), QStringLiteral("2"));
        QCOMPARE(r.text(0, QStringLiteral("avisar_ponto_pedido")), QStringLiteral("S"));
        QCOMPARE(r.text(0, QStringLiteral("avisar_produto_sem_estoque")), QStringLiteral("N"));
        QCOMPARE(r.flag(0, QStringLiteral("calcular_ml")).value_or(false), true);
        QCOMPARE(r.integerOr(0, QStringLiteral("casas_decimais"), 0), 3);
        // A second window must read back what the first one stored before it changes the margin
        // choice.
        TFrmParametrosProdutos w(nullptr, c, 4);
        QVERIFY(w.opcoes.value(QStringLiteral("avisar_ponto_pedido"))->isChecked());
        w.ajustar_margem->setChecked(true);
        w.confirmarClick();
        QCOMPARE(
            c->exec(QStringLiteral("select ajustar_margem_valor from parametros_produtos where estacao = 4"))
                .text(0, 0),
            QStringLiteral("1"));
    }
};

QTEST_MAIN(TstConsultaProdutos)
#include "tst_consultaprodutos.moc"
