/*
 * Changes single product columns through AlteraProdutoManutencao and reads the tables back to see
 * what was saved, logged or refused. A fresh database with two products and a default
 * ApoioManutencao precede every test; that object carries the user stamp, the settings and the
 * question callbacks into the call. In the result, gravado tells whether the change was kept and
 * aviso holds the text of a refusal. The last test checks instead that the catalogue's menu items
 * reach the screen registry.
 */
#include "catalogue/ManutencaoProdutos.h"
#include "catalogue/TelasFerramentasCatalogo.h"
#include "platform/core/Clock.h"
#include "shell/RegistroTelas.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using C = ColunaManutencao;

namespace {
Decimal d(const char* s) {
    return Decimal::fromString(QString::fromLatin1(s));
}
QVariant dv(const char* s) {
    return QVariant::fromValue(d(s));
}
} // namespace

class TstManutencaoProdutos : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb, so it is valid only between init and cleanup.
    db::Connection* c = nullptr;
    ApoioManutencao apoio;

    // The column name is joined into the SQL because an identifier cannot be bound as a parameter.
    // The cast to text makes the stored scale part of the comparison, as in 15.000.
    QString col(qint64 codigo, const QString& coluna) {
        return c
            ->exec(QStringLiteral("select ") + coluna +
                       QStringLiteral("::text from produtos where codigo = :c"),
                   {{QStringLiteral("c"), codigo}})
            .text(0, 0);
    }
    // The query has to name its column n; the fallback -1 can never be mistaken for a real count.
    qint64 conta(const QString& sql) { return c->exec(sql).integerOr(0, QStringLiteral("n"), -1); }

private Q_SLOTS:
    void initTestCase() { Clock::setFixed(QDateTime(QDate(2026, 12, 16), QTime(8, 0))); }
    void cleanupTestCase() { Clock::release(); }
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Product 1 has a cost and no prices, so prices can be built up from it; product 2 has
        // cost 0 and a cash price, which is the case the price rule refuses.
        c->execBatch(QStringLiteral(
            "insert into produtos (codigo, nome, un, custo, ml, preco_vista, juros, preco_prazo, estoque, "
            "aliquota) values "
            "(1, 'CANETA', 'UN', 10, 0, 0, 0, 0, 5, null), (2, 'BRINDE', 'UN', 0, 0, 4, 0, 4, 1, null)"));
        // Assigned anew because gerenteEJustificativa changes settings and installs callbacks, one
        // of them bound to a local counter that is gone once the test ends.
        apoio = ApoioManutencao{};
        apoio.usuario = QStringLiteral(" ANA Caixa: 1 Turno: 1");
    }
    void cleanup() {
        c = nullptr;
        tdb.reset();
    }

    // Cost 10 and margin 50 give 15.00; interest 10 gives 16.50; a credit price of 18.00 gives 20.00.
    void recalculoDosPrecos() {
        QVERIFY(AlteraProdutoManutencao(*c, 1, C::Ml, dv("50"), apoio).gravado);
        QCOMPARE(col(1, QStringLiteral("preco_vista")), QStringLiteral("15.000"));
        QVERIFY(AlteraProdutoManutencao(*c, 1, C::Juros, dv("10"), apoio).gravado);
        QCOMPARE(col(1, QStringLiteral("preco_prazo")), QStringLiteral("16.500"));
        QCOMPARE(col(1, QStringLiteral("ml")), QStringLiteral("50.00"));
        // The typed credit price works backwards: 18 / 15 is 1.20, so the interest becomes 20 and
        // replaces the 10 set before.
        QVERIFY(AlteraProdutoManutencao(*c, 1, C::PrecoPrazo, dv("18"), apoio).gravado);
        QCOMPARE(col(1, QStringLiteral("juros")), QStringLiteral("20.00"));
        // One price-log row: the cash price changed once, from 0 to 15.
        QCOMPARE(conta(QStringLiteral("select count(*) as n from alteracao_preco where codigo_produto = 1")),
                 1);
        // The register refuses a product without cost, here as there.
        const ResultadoManutencao r = AlteraProdutoManutencao(*c, 2, C::PrecoVista, dv("5"), apoio);
        QVERIFY(!r.gravado);
        QCOMPARE(r.aviso, QStringLiteral("Custo do produto NÃO pode ser 0 (Zero) !"));
        QCOMPARE(col(2, QStringLiteral("preco_vista")), QStringLiteral("4.000"));
    }

    void estoque() {
        // The stock is already 5, so the same value is no change: nothing is saved and no log row
        // appears.
        QVERIFY(!AlteraProdutoManutencao(*c, 1, C::Estoque, dv("5"), apoio).gravado);
        QCOMPARE(conta(QStringLiteral("select count(*) as n from produtos_estoque")), 0);
        QVERIFY(AlteraProdutoManutencao(*c, 1, C::Estoque, dv("7"), apoio).gravado);
        const db::Result r = c->exec(QStringLiteral("select * from produtos_estoque"));
        QCOMPARE(r.rows(), 1);
        // The motive shows plain 5 and 7, without the three decimals the stock column is stored
        // with.
        QCOMPARE(r.text(0, QStringLiteral("motivo")), QStringLiteral("Alterado - Tinha 5 alterou para 7"));
        QCOMPARE(r.text(0, QStringLiteral("nome_usuario")), apoio.usuario);
    }

    // The manager's consent and the justification the settings ask for, as in the register.
    void gerenteEJustificativa() {
        apoio.parametros.pedir_gerente_alterar_estoque = true;
        int pedidos = 0;
        // Counts the questions as well as refusing, so the test can tell a refusal by the manager
        // from a change that never got as far as asking.
        apoio.pedeGerente = [&] {
            ++pedidos;
            return false;
        };
        QVERIFY(!AlteraProdutoManutencao(*c, 1, C::Estoque, dv("9"), apoio).gravado);
        QCOMPARE(pedidos, 1);
        QCOMPARE(col(1, QStringLiteral("estoque")), QStringLiteral("5.000"));
        // With only the stock setting on, a change of name goes through without the manager: the
        // counter stays at 1. The name is stored in capitals.
        QVERIFY(AlteraProdutoManutencao(*c, 1, C::Nome, QStringLiteral("caneta azul"), apoio).gravado);
        QCOMPARE(pedidos, 1);
        QCOMPARE(col(1, QStringLiteral("nome")), QStringLiteral("CANETA AZUL"));
        apoio.pedeGerente = [] { return true; };
        apoio.parametros.informar_justificativa_produto = true;
        apoio.pedeJustificativa = [](const QString&) {
            return std::optional<QString>(QStringLiteral("contagem do inventario"));
        };
        // The refused attempt left the stock at 5, so 9 is still a real change here.
        QVERIFY(AlteraProdutoManutencao(*c, 1, C::Estoque, dv("9"), apoio).gravado);
        QCOMPARE(c->exec(QStringLiteral("select justificativa from produtos_estoque")).text(0, 0),
                 QStringLiteral("contagem do inventario"));
    }

    void aliquotaEFornecedor() {
        const ResultadoManutencao a =
            AlteraProdutoManutencao(*c, 1, C::Aliquota, QStringLiteral("T9"), apoio);
        QCOMPARE(a.aviso, QStringLiteral("Aliquota Não Encontrada !"));
        const ResultadoManutencao f =
            AlteraProdutoManutencao(*c, 1, C::Fornecedor, QStringLiteral("777"), apoio);
        QCOMPARE(f.aviso, QStringLiteral("Código Não Encontrado !"));
        // The refusal must leave the supplier column unset, not just return the notice.
        QVERIFY(col(1, QStringLiteral("codigo_fornecedor")).isEmpty());
    }

    void registro() {
        RegistraTelasFerramentasCatalogo();
        // QVERIFY2 prints the item's name and leaves the test at the first one not registered.
        for (const char* item :
             {"AtualizarValordosProdutos1", "AlterarProdutosporGrupo1", "MnuConsultaPrecoProdutos",
              "Impresso1", "ImpressodeEtiquetasJatodeTinta1", "ImpressodeEtiquetasdeGongulasArgox1",
              "ExportarProdutosparaBalanasFilizolaSmartEditor1", "ExportarProdutosParaBalanasToledo1",
              "RelatorioAlteracaoPreco", "ParmetrosProdutos1"})
            QVERIFY2(ItemRegistrado(QLatin1String(item)), item);
    }
};

QTEST_MAIN(TstManutencaoProdutos)
#include "tst_manutencaoprodutos.moc"
