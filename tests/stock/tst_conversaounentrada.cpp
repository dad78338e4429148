// The unit conversion of an entry item as the rules compute and keep it: "*" and "/" with the
// exactness of a bundle, the conversions that cannot be divided by, and the kept conversions.

#include "stock/ConversaoUnEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// An empty text means a field left blank, while "0" is a real zero; the rows "S vazio" and "S
// zero" depend on that difference. The pointer is dereferenced at once, so it must not be null.
std::optional<Decimal> opcional(const char* s) {
    return *s ? std::optional<Decimal>(D(s)) : std::nullopt;
}

// Arguments go entry side first: ("CX", "12", "UN", "1", "*") says that one CX holds 12 UN.
TConversaoUn conversao(const char* unE, const char* e, const char* un, const char* s, const char* op) {
    TConversaoUn c;
    c.un_entrada = S(unE);
    c.qtd_entrada = opcional(e);
    c.un = S(un);
    c.qtd = opcional(s);
    c.operacao = S(op);
    return c;
}

// Compared in full, with its line break, so a change to the wording in the rules must be repeated
// here.
const QString kExata =
    S("A Conversão deve ser Exata> por EX: Não é possivel converter 5 unidades em um fardo "
      "que contenham 6 unidades\r\nFavor Verificar");

} // namespace

// Only guardada works on the database; converte and completa call the rules with plain values and
// no connection.
class TstConversaoUnEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    db::Connection& c() { return tdb->conn(); }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // Product 1 receives the kept conversion in guardada; product 2 stays without any, to show
        // that conversions are not shared between products.
        InsereProduto(c(), 1, S("PARAFUSO"));
        InsereProduto(c(), 2, S("PORCA"));
    }

    void converte_data() {
        QTest::addColumn<QString>("q");
        QTest::addColumn<QString>("custo"); // empty: "Custo Atual" left empty
        QTest::addColumn<QString>("e");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("esperado"); // "qtd|custo_un|custo_total", or the message, or ""
        // The cost given is that of the whole item. Quantity 2 × (12 ÷ 1) = 24, unit cost 120 ÷ 24
        // = 5, total 24 × 5 = 120.
        QTest::newRow("caixa em unidades por *")
            << S("2") << S("120.00") << S("12") << S("1") << S("*") << S("24.0000|5.0000|120.0000");
        // 12 units ÷ 6 per bundle = 2 whole bundles, each costing 30 ÷ 2 = 15. Five units, in the
        // next row, would leave a part bundle and are refused.
        QTest::newRow("unidades em fardo por / exato")
            << S("12") << S("30.00") << S("1") << S("6") << S("/") << S("2.0000|15.0000|30.0000");
        QTest::newRow("fardo não exato") << S("5") << S("30.00") << S("1") << S("6") << S("/") << kExata;
        // The operation is "/" unless it is "*": a blank one asks exactness too.
        QTest::newRow("operação vazia como /") << S("7") << S("10") << S("1") << S("2") << S("") << kExata;
        // Without a cost the item is neither converted nor refused, so the expected text is empty.
        QTest::newRow("custo vazio nada faz") << S("2") << S("") << S("12") << S("1") << S("*") << S("");
        // Each value held to 4 decimals, halves to even: 100 ÷ 3 = 33.3333, × 3 = 99.9999.
        QTest::newRow("quatro casas")
            << S("1") << S("100") << S("3") << S("1") << S("*") << S("3.0000|33.3333|99.9999");
        // The rounded quantity is what the cost is divided by: 1 ÷ 3 = 0.3333, 10 ÷ 0.3333 =
        // 30.0030, and 0.3333 × 30.0030 rounds back to 10.0000.
        QTest::newRow("E ÷ S fracionado")
            << S("1") << S("10") << S("1") << S("3") << S("*") << S("0.3333|30.0030|10.0000");
        // 1 ÷ 32 = 0.03125: the half goes to 0.0312.
        QTest::newRow("meio para o par")
            << S("1") << S("1") << S("1") << S("32") << S("*") << S("0.0312|32.0513|1.0000");
        QTest::newRow("S zero") << S("2") << S("10") << S("12") << S("0") << S("*")
                                << S("Informe uma Conversão Valida!");
        QTest::newRow("S vazio") << S("2") << S("10") << S("12") << S("") << S("/")
                                 << S("Informe uma Conversão Valida!");
        // A blank E makes the quantity 0, and the cost could not be divided by it. The next row
        // reaches 0 through an item quantity of 0 instead; it passes the exactness rule but gets
        // the same message.
        QTest::newRow("E vazio dá zero")
            << S("2") << S("10") << S("") << S("1") << S("*") << S("Informe uma Conversão Valida!");
        QTest::newRow("resultado zero")
            << S("0") << S("10") << S("1") << S("6") << S("/") << S("Informe uma Conversão Valida!");
    }
    void converte() {
        QFETCH(QString, q);
        QFETCH(QString, custo);
        QFETCH(QString, e);
        QFETCH(QString, s);
        QFETCH(QString, op);
        QFETCH(QString, esperado);
        // Named arrays keep the bytes alive while conversao() reads through the raw pointers.
        const QByteArray be = e.toLatin1(), bs = s.toLatin1(), bop = op.toLatin1();
        const auto r = ConverteItemEntrada(
            Decimal::fromString(q),
            custo.isEmpty() ? std::nullopt : std::optional<Decimal>(Decimal::fromString(custo)),
            conversao("CX", be.constData(), "UN", bs.constData(), bop.constData()));
        // Folds the three outcomes into one text: the values joined by "|", the refusal message,
        // or nothing for any other state.
        QString obtido;
        if (r.estado == TResultadoConversao::Estado::Convertido)
            obtido = r.valores.qtd.toString() + u'|' + r.valores.custo_un.toString() + u'|' +
                     r.valores.custo_total.toString();
        else if (r.estado == TResultadoConversao::Estado::Recusado)
            obtido = r.mensagem;
        QCOMPARE(obtido, esperado);
    }

    void completa_data() {
        QTest::addColumn<QString>("unE");
        QTest::addColumn<QString>("e");
        QTest::addColumn<QString>("un");
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("op");
        QTest::addColumn<bool>("completa");
        // A complete conversion has both units, both quantities above zero, and "*" or "/". Each
        // false row breaks at least one of these. A blank operation, which converte takes as "/",
        // does not count as complete here.
        QTest::newRow("completa *") << S("CX") << S("12") << S("UN") << S("1") << S("*") << true;
        QTest::newRow("completa /") << S("UN") << S("1") << S("FD") << S("6") << S("/") << true;
        QTest::newRow("só UN Compra") << S("CX") << S("") << S("") << S("") << S("") << false;
        QTest::newRow("sem UN Venda") << S("CX") << S("12") << S("") << S("1") << S("*") << false;
        QTest::newRow("E zero") << S("CX") << S("0") << S("UN") << S("1") << S("*") << false;
        QTest::newRow("S negativo") << S("CX") << S("12") << S("UN") << S("-1") << S("*") << false;
        QTest::newRow("operação outra") << S("CX") << S("12") << S("UN") << S("1") << S("x") << false;
    }
    void completa() {
        QFETCH(QString, unE);
        QFETCH(QString, e);
        QFETCH(QString, un);
        QFETCH(QString, s);
        QFETCH(QString, op);
        QFETCH(bool, completa);
        const QByteArray a = unE.toLatin1(), b = e.toLatin1(), cc = un.toLatin1(), d = s.toLatin1(),
                         o = op.toLatin1();
        QCOMPARE(ConversaoCompleta(
                     conversao(a.constData(), b.constData(), cc.constData(), d.constData(), o.constData())),
                 completa);
    }

    // A kept conversion is found only when all six columns match, for its own product.
    void guardada() {
        // Kept as "12" and looked up below as "12.00": the quantities are compared as numbers, not
        // as text.
        InsereConversaoUn(c(), 1, S("CX"), S("12"), S("UN"), S("1"), S("*"));
        QVERIFY(ConversaoGuardada(c(), 1, conversao("CX", "12.00", "UN", "1", "*")));
        QVERIFY(!ConversaoGuardada(c(), 2, conversao("CX", "12", "UN", "1", "*")));
        // From here each lookup differs from the kept row in a single field: the operation, then
        // the entry quantity, then the entry unit.
        QVERIFY(!ConversaoGuardada(c(), 1, conversao("CX", "12", "UN", "1", "/")));
        QVERIFY(!ConversaoGuardada(c(), 1, conversao("CX", "6", "UN", "1", "*")));
        QVERIFY(!ConversaoGuardada(c(), 1, conversao("FD", "12", "UN", "1", "*")));
        const QList<TConversaoUn> l = ConversoesProduto(c(), 1);
        // Must come before the indexing below: a failed QCOMPARE leaves the test at once, so l[0]
        // is never read from an empty list.
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].un_entrada, S("CX"));
        QCOMPARE(*l[0].qtd_entrada, D("12"));
        QCOMPARE(l[0].operacao, S("*"));
        QVERIFY(ConversoesProduto(c(), 2).isEmpty());
    }
};

// A core application without a window system is enough, since nothing here draws or prints.
QTEST_GUILESS_MAIN(TstConversaoUnEntrada)
#include "tst_conversaounentrada.moc"
