/*
 * Calls the editing rules of a sale line directly, with no window, and reads the results back from
 * the work tables of station 6. Each test inserts a line with linha(), sets the options it needs
 * in p and calls AlteraQuantidade(), AlteraValorUnitario() or AlteraValorTotal(). The dialogs are
 * replaced by functions that record messages and manager requests in members of the class. The
 * optional informou passes from one call to the next and links a typed total to the quantity
 * derived from it. init() resets tables, options and records before each run.
 */
#include "pos/EdicaoItemVenda.h"
#include "pos/ItemVenda.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

namespace {
Decimal D(const char* s) {
    return Decimal::fromString(QLatin1String(s));
}
} // namespace

// The quantity, unit price and line total typed into a product line, as the rules see them.
class TstEdicaoItemVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // The suffix 6 given in initTestCase() must match the table names tmpvendas1_6 and
    // tmpvendas2_6 spelled out in the SQL below.
    std::unique_ptr<TTabelasVenda> t;
    TParametrosEdicao p;
    QStringList mensagens;
    // Counts how often the manager was asked; gerenteAutoriza is the answer given each time.
    int gerentes = 0;
    bool gerenteAutoriza = false;
    // The quantity worked out from a typed total, held until a quantity edit consumes it.
    std::optional<Decimal> informou;

    db::Connection& c() { return tdb->conn(); }
    // Alerts and plain information go to the same list, so the tests check the text of a message
    // and not its kind. The functions capture this and use the members as they stand when called,
    // which lets a test change gerenteAutoriza between two edits.
    TDialogosEdicao dialogos() {
        TDialogosEdicao d;
        d.alerta = [this](const QString& s) { mensagens << s; };
        d.informacao = [this](const QString& s) { mensagens << s; };
        d.gerente = [this] {
            ++gerentes;
            return gerenteAutoriza;
        };
        // The stock dialogs reuse the two functions above, which therefore have to be assigned
        // first. Stock questions are answered yes.
        d.estoque.informacao = d.informacao;
        d.estoque.aviso = d.alerta;
        d.estoque.pergunta = [](const QString&) { return true; };
        return d;
    }
    // A filled line: product 10 (cost 5, stock 10) at the given unit price.
    qint64 linha(const char* valorUn, const char* desconto = "0", const char* custo = "5") {
        // The quantity is 1, so the same value serves as unit price and as line total. Returns the
        // pk that the editing functions take.
        return c()
            .exec(QStringLiteral("insert into tmpvendas2_6 (codigo_produto, nome_produto, qtd, valor_un, "
                                 "valor_total, desconto, custo_un) values (10, 'CAFE', 1, :v, :v, :d, :c) "
                                 "returning pk"),
                  {{QStringLiteral("v"), QLatin1String(valorUn)},
                   {QStringLiteral("d"), QLatin1String(desconto)},
                   {QStringLiteral("c"), QLatin1String(custo)}})
            .integerOr(0, QStringLiteral("pk"), 0);
    }
    // Reads the column as text, so the decimals stored are part of the comparison.
    QString col(qint64 pk, const char* coluna) {
        return c()
            .exec(QStringLiteral("select ") + db::identifier(QLatin1String(coluna)) +
                      QStringLiteral("::text from tmpvendas2_6 where pk = :p"),
                  {{QStringLiteral("p"), pk}})
            .text(0, 0);
    }
    // For columns whose number of decimals does not matter to the test: 10.00 reads as 10.
    QString num(qint64 pk, const char* coluna) {
        return Decimal::fromString(col(pk, coluna)).normalized().toString();
    }
    QString subTotal() {
        return c().exec(QStringLiteral("select sub_total::text from tmpvendas1_6")).text(0, 0);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        t = std::make_unique<TTabelasVenda>(QStringLiteral("6"));
        CriaTabelasVenda(c(), *t);
        c().exec(
            QStringLiteral("insert into parametros_orcamento (estacao) values (6) on conflict do nothing"));
    }
    void init() {
        // The header row has to exist before any edit, because the sale's sub_total is kept there
        // and subTotal() reads its first row.
        c().execBatch(
            QStringLiteral("delete from produtos; delete from tmpvendas2_6; delete from tmpvendas1_6; "
                           "insert into tmpvendas1_6 (numero) values (0)"));
        test::InsereProdutoVenda(c(), 10, QStringLiteral("CAFE"));
        p = TParametrosEdicao();
        p.ModoArredondar = QStringLiteral("A");
        // Permits sales without stock, so that a stock refusal does not get in the way of the
        // quantities under test.
        p.estoque.PERMITIR_PRODUTO_SEM_ESTOQUE = QStringLiteral("S");
        mensagens.clear();
        gerentes = 0;
        gerenteAutoriza = false;
        informou.reset();
    }

    // Quantity 2 at 1.239 by the mode, with and without the discount column.
    void quantidade_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("desconto");
        QTest::addColumn<QString>("total");
        // 2 x 1.239 = 2.478, which A rounds to 2.48 and T cuts to 2.47. With the discount of 0.40
        // it is 2.078, giving 2.08 and 2.07.
        QTest::newRow("A") << "A" << false << "2.48";
        QTest::newRow("T") << "T" << false << "2.47";
        QTest::newRow("A com desconto") << "A" << true << "2.08";
        QTest::newRow("T com desconto") << "T" << true << "2.07";
        // A mode other than A or T leaves the line total at the 1.24 written before the edit.
        QTest::newRow("outro modo: fica") << "X" << false << "1.24";
    }
    void quantidade() {
        QFETCH(QString, modo);
        QFETCH(bool, desconto);
        QFETCH(QString, total);
        p.ModoArredondar = modo;
        p.descontoVisivel = desconto;
        // The discount of 0.40 is stored in every case; it counts only where descontoVisivel is
        // set.
        const qint64 l = linha("1.239", "0.40");
        // linha() stored 1.239 as the total as well; this gives the line a two-decimal total that
        // the unknown mode can be seen to keep.
        c().exec(QStringLiteral("update tmpvendas2_6 set valor_total = 1.24"));
        const TResultadoEdicao r = AlteraQuantidade(c(), *t, l, D("2"), informou, false, p, dialogos());
        QVERIFY(!r.recusada);
        QCOMPARE(num(l, "qtd"), QStringLiteral("2"));
        QCOMPARE(col(l, "valor_total"), total);
        QCOMPARE(subTotal(), total);
        // An empty cell is a quantity of 1.
        AlteraQuantidade(c(), *t, l, std::nullopt, informou, false, p, dialogos());
        QCOMPARE(num(l, "qtd"), QStringLiteral("1"));
    }

    // A lower price asks a manager when the station says so: refused keeps the old one; a higher
    // price asks nothing.
    void precoMenor() {
        p.pedirSenhaValorUn = true;
        const qint64 l = linha("10.00");
        TResultadoEdicao r = AlteraValorUnitario(c(), *t, l, D("9.00"), false, p, dialogos());
        // The manager was asked and said no, so both price and total must remain as they were.
        QVERIFY(r.recusada);
        QCOMPARE(gerentes, 1);
        QCOMPARE(num(l, "valor_un"), QStringLiteral("10"));
        QCOMPARE(col(l, "valor_total"), QStringLiteral("10.00"));
        r = AlteraValorUnitario(c(), *t, l, D("11.00"), false, p, dialogos());
        // 11.00 is above the current 10.00, so the count stays at 1.
        QCOMPARE(gerentes, 1);
        QCOMPARE(col(l, "valor_total"), QStringLiteral("11.00"));
        gerenteAutoriza = true;
        // Lower again, now measured against the 11.00 just stored, so the manager is asked a
        // second time and agrees.
        AlteraValorUnitario(c(), *t, l, D("9.00"), false, p, dialogos());
        QCOMPARE(gerentes, 2);
        QCOMPARE(col(l, "valor_total"), QStringLiteral("9.00"));
        QCOMPARE(subTotal(), QStringLiteral("9.00"));
        // Without the setting nobody is asked.
        p.pedirSenhaValorUn = false;
        AlteraValorUnitario(c(), *t, l, D("8.00"), false, p, dialogos());
        QCOMPARE(gerentes, 2);
        // Neither the refused price nor the accepted ones produce a message of their own.
        QVERIFY(mensagens.isEmpty());
    }

    // 15.00 over a cost of 10.00 is a margin of 50.00, when the margin column is shown.
    void margem() {
        const qint64 l = linha("12.00", "0", "10.00");
        // A known margin to start from: the first edit, with the column hidden, must leave it at
        // 20.00.
        c().exec(QStringLiteral("update tmpvendas2_6 set ml = 20"));
        AlteraValorUnitario(c(), *t, l, D("15.00"), false, p, dialogos());
        QCOMPARE(col(l, "ml"), QStringLiteral("20.00"));
        p.margemVisivel = true;
        AlteraValorUnitario(c(), *t, l, D("15.00"), false, p, dialogos());
        // (15.00 - 10.00) / 10.00 = 50%: the margin is taken over the cost, not over the selling
        // price.
        QCOMPARE(col(l, "ml"), QStringLiteral("50.00"));
    }

    // A negative quantity: refused without the permission, a negative total with it.
    void quantidadeNegativa() {
        const qint64 l = linha("10.00");
        p.permiteQtdNegativa = false;
        const TResultadoEdicao r = AlteraQuantidade(c(), *t, l, D("-1"), informou, false, p, dialogos());
        QVERIFY(r.recusada);
        QCOMPARE(mensagens, QStringList{QString::fromUtf8(kQtdNegativa)});
        // The refused edit leaves the quantity that linha() inserted.
        QCOMPARE(num(l, "qtd"), QStringLiteral("1"));
        p.permiteQtdNegativa = true;
        AlteraQuantidade(c(), *t, l, D("-1"), informou, false, p, dialogos());
        QCOMPARE(col(l, "valor_total"), QStringLiteral("-10.00"));
        QCOMPARE(subTotal(), QStringLiteral("-10.00"));
    }

    // 8 of 10 in stock with a reorder point of 5 tells the reorder point, once.
    void pontoPedido() {
        c().exec(QStringLiteral("update produtos set ponto_pedido = 5 where codigo = 10"));
        p.estoque.AVISAR_PONTO_PEDIDO = QStringLiteral("S");
        const qint64 l = linha("10.00");
        const TResultadoEdicao r = AlteraQuantidade(c(), *t, l, D("8"), informou, false, p, dialogos());
        // Selling 8 of 10 leaves 2, below the reorder point of 5: the edit goes on with the
        // message and sets focoGrade.
        QVERIFY(r.focoGrade);
        QCOMPARE(mensagens, QStringList{QString::fromUtf8(kPontoPedido)});
        mensagens.clear();
        // 4 of 10 leaves 6, which is above 5, so nothing is said.
        AlteraQuantidade(c(), *t, l, D("4"), informou, false, p, dialogos());
        QVERIFY(mensagens.isEmpty());
    }

    // A typed total gives the quantity that yields it and is posted at once; the quantity it gave
    // coming back is consumed, another quantity typed afterwards counts.
    void totalDigitado() {
        const qint64 l = linha("3.00");
        QVERIFY(!AlteraValorTotal(c(), *t, l, D("10.00"), informou, p, dialogos()).recusada);
        // 10.00 / 3.00 rounds to 3.333, which yields only 9.999, so a thousandth is added. The
        // line keeps the typed 10.00, although 3.334 x 3.00 is 10.002.
        QCOMPARE(num(l, "qtd"), QStringLiteral("3.334"));
        QCOMPARE(col(l, "valor_total"), QStringLiteral("10.00"));
        QCOMPARE(subTotal(), QStringLiteral("10.00"));
        QCOMPARE(informou.value_or(Decimal()).toString(), QStringLiteral("3.334"));
        // Plays the part of the grid handing the derived quantity back: it matches informou, which
        // is emptied, and the total stays at 10.00.
        AlteraQuantidade(c(), *t, l, D("3.334"), informou, false, p, dialogos());
        QVERIFY(!informou);
        QCOMPARE(col(l, "valor_total"), QStringLiteral("10.00"));
        AlteraValorTotal(c(), *t, l, D("10.00"), informou, p, dialogos());
        // The derived 3.334 is waiting again, but 2 differs from it: the edit is treated as typed,
        // the total becomes 2 x 3.00 = 6.00 and informou is emptied all the same.
        AlteraQuantidade(c(), *t, l, D("2"), informou, false, p, dialogos());
        QVERIFY(!informou);
        QCOMPARE(col(l, "valor_total"), QStringLiteral("6.00"));
    }

    // A total typed on a line without a price cannot give a quantity: the line is left as it was.
    void totalSemPreco() {
        const qint64 l = linha("0");
        const TResultadoEdicao r = AlteraValorTotal(c(), *t, l, D("10.00"), informou, p, dialogos());
        QVERIFY(r.recusada);
        QCOMPARE(mensagens, QStringList{QString::fromUtf8(kSemPrecoVenda)});
        QCOMPARE(num(l, "qtd"), QStringLiteral("1"));
        // No quantity was derived, so none may be left waiting for the next edit.
        QVERIFY(!informou);
    }

    // The quantity for a typed total, exact: the thousandth added only when the rounded one falls
    // short.
    void quantidadePeloTotal_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("qtd");
        QTest::newRow("10 a 3") << "10.00"
                                << "3.00"
                                << "3.334";
        QTest::newRow("exata") << "12.50"
                               << "25.00"
                               << "0.500";
        // 2.00 / 3.00 rounds up to 0.667 and 0.667 x 3.00 = 2.001 already reaches the total, so
        // nothing is added.
        QTest::newRow("arredonda para cima") << "2.00"
                                             << "3.00"
                                             << "0.667";
        // 0.0025 is a tie that goes to the even 0.002; that falls short of the total, and the
        // added thousandth makes it 0.003.
        QTest::newRow("meio para o par") << "0.0025"
                                         << "1"
                                         << "0.003";
    }
    void quantidadePeloTotal() {
        QFETCH(QString, total);
        QFETCH(QString, preco);
        QFETCH(QString, qtd);
        // Compared as text with three decimals, hence 0.500 for the exact case.
        QCOMPARE(QuantidadePeloTotal(Decimal::fromString(total), Decimal::fromString(preco))->toString(),
                 qtd);
        // A price of zero gives an empty result; AlteraValorTotal() refuses such a line in
        // totalSemPreco().
        QVERIFY(!QuantidadePeloTotal(D("1"), D("0")));
    }

    // A scale line keeps the label's quantity and price: only the sale is totalled.
    void linhaBalanca() {
        const qint64 l = linha("25.00");
        // The true passed here and in the next call marks the scale line; the other tests pass
        // false. Both typed values are ignored.
        AlteraQuantidade(c(), *t, l, D("3"), informou, true, p, dialogos());
        AlteraValorUnitario(c(), *t, l, D("1"), true, p, dialogos());
        QCOMPARE(num(l, "qtd"), QStringLiteral("1"));
        QCOMPARE(num(l, "valor_un"), QStringLiteral("25"));
        // init() inserted the header with nothing but its number, so the 25.00 must have been
        // written by these two calls.
        QCOMPARE(subTotal(), QStringLiteral("25.00"));
    }
};

QTEST_MAIN(TstEdicaoItemVenda)
#include "tst_edicaoitemvenda.moc"
