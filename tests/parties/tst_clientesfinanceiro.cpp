// The customer's "Financeiro" page: each list over the fixture customer's rows, and when the
// page serves.

#include "parties/ClientesFinanceiro.h"

#include "platform/core/Clock.h"
#include "tests/parties/ApoioClientes.h"
#include "tests/support/ConstrutoresClientes.h"
#include "tests/support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>

using namespace tulvar;
using namespace tulvar::test::clientes;

namespace {
// Opens the customer register on a fresh database, finds one customer through the search and
// checks what its finance tab lists. fixture() gives two customers the same rows, so a query that
// lost its customer filter would return doubled rows in listas(). Rows that a list must leave out,
// such as a reversed payment or a received bill, sit beside those it must show. kHoje is the date
// init() fixes the clock to, so that overdue days come out the same whenever the tests run.
const QDate kHoje(2026, 6, 15);
}

class TstClientesFinanceiro : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> tdb;
    // Borrowed from tdb: valid from init() until cleanup() drops the database.
    db::Connection* c = nullptr;
    qint64 cliente = 0;

    // The customer's rows of every list, with a row of another customer (and a reversed one)
    // that no list shows.
    void fixture() {
        cliente = test::InsereCliente(*c, {{S("nome"), S("ANA")}});
        const qint64 outro = test::InsereCliente(*c, {{S("nome"), S("OUTRO")}});
        for (qint64 k : {cliente, outro}) {
            const db::Params p{{S("c"), k}};
            c->exec(
                S("insert into caimov1 (codigo_cliente, data, total, estornado) values "
                  "(:c, '2026-05-02', 10, 'N'), (:c, '2026-05-03', 20, 'N'), (:c, '2026-05-04', 30, 'S')"),
                p);
            c->exec(
                S("insert into receber (codigo_cliente, documento, emissao, vencimento, valor, historico, "
                  "recebido) values (:c, 1, '2026-04-01', '2026-05-01', 50, 'VENDA', 'N'), "
                  "(:c, 2, '2026-04-01', '2026-07-01', 60, 'VENDA', 'N'), "
                  "(:c, 3, '2026-04-01', '2026-04-10', 70, 'VENDA', 'S')"),
                p);
            // Sale numbers are built from the customer's code so that the two customers do not
            // collide: code 1 gives 11, 12 and 13, code 2 gives 21, 22 and 23. The first sale
            // fills cheque_bom, the second cheque_pre and the third neither, so each cheque list
            // must pick exactly one of them.
            c->exec(S("insert into vendas1 (numero, codigo_cliente, documento, emissao, cheque_bom, "
                      "cheque_pre) values "
                      "(:n1, :c, 11, '2026-05-10', 100, 0), (:n2, :c, 12, '2026-05-11', 0, 200), "
                      "(:n3, :c, 13, '2026-05-12', 0, 0)"),
                    {{S("c"), k}, {S("n1"), k * 10 + 1}, {S("n2"), k * 10 + 2}, {S("n3"), k * 10 + 3}});
            // These rows carry no customer code, so an item reaches its customer through the sale
            // number. The second sale gets no items.
            c->exec(S("insert into vendas2 (numero, codigo_produto, nome_produto, qtd, valor_un, "
                      "valor_total) values "
                      "(:n1, 5, 'CANETA', 2, 1.5, 3), (:n3, 2, 'LAPIS', 1, 1, 1)"),
                    {{S("n1"), k * 10 + 1}, {S("n3"), k * 10 + 3}});
            c->exec(S("insert into nota1 (codigo_cliente, emissao, natureza, valor_produtos, valor_nota, "
                      "desconto, "
                      "status) values (:c, '2026-05-20', 'VENDA', 10, 10, 0, 'AUTORIZADA')"),
                    p);
        }
    }

private Q_SLOTS:
    void init() {
        tdb = std::make_unique<test::TestDatabase>();
        c = &tdb->conn();
        // Set before a test opens the page, because the overdue days are counted from the current
        // date.
        Clock::setFixed(QDateTime(kHoje, QTime(10, 0)));
    }
    void cleanup() {
        Clock::release();
        tdb.reset();
    }

    // pagina is the list's index in the inner page control, campo the column that is read and
    // valores its texts from top to bottom, so the row order is checked too.
    void listas_data() {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("valores");
        QTest::newRow("Contas Pagas") << 0 << "Contas Pagas"
                                      << "total" << QStringList{S("10.00"), S("20.00")};
        // Bills 1 and 2 are still open; bill 3 has recebido 'S' and stays out.
        QTest::newRow("Contas a Pagar") << 1 << "Contas a Pagar"
                                        << "documento" << QStringList{S("1"), S("2")};
        // Bill 1 fell due on 2026-05-01, 45 days before the fixed 2026-06-15, hence -45. Bill 2
        // falls due on 2026-07-01 and is not late; bill 3 is older but already received.
        QTest::newRow("Contas em Atraso") << 2 << "Contas em Atraso"
                                          << "dia" << QStringList{S("-45")};
        QTest::newRow("Cheque Bom") << 3 << "Cheque Bom"
                                    << "cheque" << QStringList{S("100.00")};
        QTest::newRow("Cheque Pré") << 4 << S("Cheque Pré") << "cheque" << QStringList{S("200.00")};
        QTest::newRow("NFE") << 5 << "NFE"
                             << "status" << QStringList{S("AUTORIZADA")};
        // LAPIS comes before CANETA although it was inserted second and sorts after it by name.
        QTest::newRow("Produtos Comprados") << 6 << "Produtos Comprados"
                                            << "nome_produto" << QStringList{S("LAPIS"), S("CANETA")};
    }
    void listas() {
        QFETCH(int, pagina);
        QFETCH(QString, titulo);
        QFETCH(QString, campo);
        QFETCH(QStringList, valores);
        fixture();
        auto w = AbreClientes(*c, [] { return false; });
        const int aba = w->Paginas->indexOf(w->Financeiro);
        QCOMPARE(w->Paginas->tabText(aba), S("Financeiro"));
        // No customer is loaded yet, so the tab stays off until the search below finds one.
        QVERIFY(!w->Paginas->isTabEnabled(aba));
        QVERIFY(test::cadastro::pesquisa(*w, S("Nome"), S("ANA")));
        QVERIFY(w->Paginas->isTabEnabled(aba));
        w->Paginas->setCurrentWidget(w->Financeiro);
        QCOMPARE(w->Financeiro->cxPageControl1->currentIndex(), 0);
        QCOMPARE(w->Financeiro->cxPageControl1->tabText(pagina), titulo);
        w->Financeiro->cxPageControl1->setCurrentIndex(pagina);
        ui::ResultModel* m = w->Financeiro->modelo(pagina);
        // While attached, the tester checks the model's consistency and reports a breach as a test
        // failure.
        QAbstractItemModelTester tester(m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList lidos;
        const int f = m->fieldIndex(campo);
        for (int r = 0; r < m->rowCount(); ++r)
            lidos << m->text(r, f);
        QCOMPARE(lidos, valores);
        QVERIFY(w->Financeiro->grade(pagina)->editTriggers() == QAbstractItemView::NoEditTriggers);
        // Money shows as currency in the first three lists.
        QTableView* g = w->Financeiro->grade(pagina);
        // Index of the money column: 1 on page 0, 3 on pages 1 and 2. On the later pages -1
        // matches no column, so the loop then demands that no column has a delegate of its own.
        const int moeda = pagina == 0 ? 1 : pagina <= 2 ? 3 : -1;
        for (int col = 0; col < m->columnCount(); ++col)
            QCOMPARE(qobject_cast<QStyledItemDelegate*>(g->itemDelegateForColumn(col)) != nullptr,
                     col == moeda);
    }

    void moeda() {
        // The input is a number as the database writes it, with a point for the decimals; the
        // result has a comma there, a point between thousands and the minus sign before the
        // currency symbol.
        QCOMPARE(MoedaFinanceiroCliente(S("1234.5")), S("R$ 1.234,50"));
        QCOMPARE(MoedaFinanceiroCliente(S("-1")), S("-R$ 1,00"));
        QCOMPARE(MoedaFinanceiroCliente(S("0")), S("R$ 0,00"));
    }

    // A double click on a list shows the record page, except on the products bought.
    void duploClique() {
        fixture();
        auto w = AbreClientes(*c, [] { return false; });
        QVERIFY(test::cadastro::pesquisa(*w, S("Nome"), S("ANA")));
        w->Paginas->setCurrentWidget(w->Financeiro);
        QTableView* g = w->Financeiro->grade(TPaginaFinanceiroCliente::ProdutosComprados);
        w->Financeiro->cxPageControl1->setCurrentIndex(TPaginaFinanceiroCliente::ProdutosComprados);
        // Emitting the signal runs the handler without a real mouse event; the index exists
        // because fixture() gave the list rows.
        Q_EMIT g->doubleClicked(g->model()->index(0, 0));
        QCOMPARE(w->Paginas->currentWidget(), w->Financeiro);
        // Tried after the products bought, because this double click leaves the Financeiro page
        // and the check above needs it still in front.
        g = w->Financeiro->grade(TPaginaFinanceiroCliente::ContasPagas);
        w->Financeiro->cxPageControl1->setCurrentIndex(TPaginaFinanceiroCliente::ContasPagas);
        Q_EMIT g->doubleClicked(g->model()->index(0, 0));
        QCOMPARE(w->Paginas->currentWidget(), w->PaginaCadastro);
        // A new row has no code: the page is off while it is added.
        w->incluirClick();
        QVERIFY(!w->Paginas->isTabEnabled(w->Paginas->indexOf(w->Financeiro)));
        // Drops the unsaved row, so the window is not destroyed in the middle of an insertion.
        w->abandonarClick();
    }
};

QTEST_MAIN(TstClientesFinanceiro)
#include "tst_clientesfinanceiro.moc"
