// The items of a stored quote as the maintenance edits them: an empty line gone on close, the
// line total rule by rounding mode, the discount, the margin with its manager and the product's
// interest, and the price lists.

#include "quotes/ItensManutencaoOrcamento.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
// Decodes as UTF-8, so accented messages such as "Código Não Encontrado !" compare equal to the
// ones the dialogs receive.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Built from text, so an amount such as 0.99 never passes through a double on its way to the
// tests.
Decimal D(const char* t) {
    return Decimal::fromString(QLatin1String(t));
}
} // namespace

// Each test stores a line, calls one of the maintenance functions on its pk and reads the row back
// through linha(). The dialogs are played by the members below: alertas collects messages, while
// gerente and escolha hold the answers to give. init() resets them before each test and each data
// row, so a test sets only what differs from the defaults.
class TstItensManutencaoOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    qint64 numero = 0;
    QStringList alertas;
    bool gerente = false;
    TTabelaPrecoEscolhida escolha;
    db::Connection& c() { return tdb->conn(); }

    // The lambdas capture this and read gerente and escolha when the dialog is asked, so an answer
    // may be changed between two calls.
    TDialogosItemManutencao d() {
        return {[this](const QString& s) { alertas << s; }, [this] { return gerente; },
                [this](qint64) { return escolha; }};
    }
    // The line's columns as text joined by "|".
    QString linha(qint64 pk, const char* colunas) {
        QStringList l;
        for (const QString& col : S(colunas).split(u',')) {
            // One query per column, its name pasted into the SQL because a column cannot be a
            // bound parameter. The cast to text keeps the stored scale, hence "1.00" and not "1".
            // A row that is gone gives an empty text, which is how a deleted line is recognised.
            const auto r = c().exec(
                S("select ") + col.trimmed() + S("::text from orcamentos2 where pk = :pk"), {{S("pk"), pk}});
            l << (r.isEmpty() ? QString() : r.text(0, 0));
        }
        return l.join(u'|');
    }
    // Writes the row directly, without the functions under test. Both totals start at 99, a value
    // that matches no quantity times price used here, so an untouched total can be told from a
    // recalculated one.
    qint64 item(const char* qtd, const char* vista, const char* prazo, const char* custo = "0",
                const char* ml = "0", const char* desconto = "0") {
        return InsereLinha(c(), S("orcamentos2"),
                           {{S("numero"), numero},
                            {S("codigo_produto"), 1},
                            {S("qtd"), QVariant::fromValue(D(qtd))},
                            {S("valor_un_vista"), QVariant::fromValue(D(vista))},
                            {S("valor_un_prazo"), QVariant::fromValue(D(prazo))},
                            {S("valor_total_vista"), 99},
                            {S("valor_total_prazo"), 99},
                            {S("custo_un"), QVariant::fromValue(D(custo))},
                            {S("ml"), QVariant::fromValue(D(ml))},
                            {S("desconto"), QVariant::fromValue(D(desconto))}},
                           S("pk"));
    }

private Q_SLOTS:
    void initTestCase() { tdb = std::make_unique<TestDatabase>(); }
    void init() {
        for (const char* t : {"orcamentos1", "tabela_preco_produtos", "produtos"})
            c().exec(S("delete from ") + QLatin1String(t));
        // Interest 10 feeds the credit price in the margin tests; cost 4 is what a typed code must
        // copy to the line.
        InsereProdutoVenda(c(), 1, S("CANECA"), {{S("juros"), 10}, {S("custo"), 4}});
        numero =
            InsereLinha(c(), S("orcamentos1"), {{S("lancado"), S("N")}, {S("venda"), S("N")}}, S("numero"));
        alertas.clear();
        gerente = false;
        escolha = {};
    }

    void linhaVaziaSomeAoFechar() {
        const qint64 vazia = IncluiItemOrcamento(c(), numero);
        const qint64 cheia = item("1", "5", "6");
        // A new line starts with quantity 1 and no product; the missing product, not the quantity,
        // is what gets it deleted.
        QCOMPARE(linha(vazia, "qtd"), S("1.00"));
        ApagaItensSemProduto(c(), numero);
        QCOMPARE(linha(vazia, "pk"), QString());
        QCOMPARE(linha(cheia, "pk"), QString::number(cheia));
    }

    // 1,25 × 0,99 = 1,2375: rounded 1,24, cut 1,23; any other mode keeps the totals.
    void totalPeloModo_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("arredonda") << "A"
                                   << "1.24|1.24";
        QTest::newRow("trunca") << "T"
                                << "1.23|1.23";
        // 99.00 is the starting total from item(), so it shows that nothing was recalculated.
        QTest::newRow("outro modo") << "X"
                                    << "99.00|99.00";
    }
    void totalPeloModo() {
        QFETCH(QString, modo);
        QFETCH(QString, esperado);
        // The discount of 2 is there to be ignored: taken off, 1.24 would become negative.
        const qint64 pk = item("1", "0.99", "0.99", "0", "0", "2");
        AlteraQtdItemManutencao(c(), pk, D("1.25"), modo);
        QCOMPARE(linha(pk, "valor_total_vista, valor_total_prazo"), esperado);
    }

    // The discount never enters the quantity's or the prices' totals; the margin's credit total
    // takes it off.
    void descontoEMargem() {
        const qint64 pk = item("2", "10", "11", "10", "30", "3");
        AlteraVistaItemManutencao(c(), pk, D("12"), S("A"));
        AlteraPrazoItemManutencao(c(), pk, D("13"), S("A"));
        QCOMPARE(linha(pk, "valor_total_vista, valor_total_prazo, desconto"), S("24.00|26.00|3.00"));
        // Cost 10 plus 50% is 15.00, and 10% interest makes the credit price 16.50. The cash total
        // stays 2 × 15.00 = 30.00, while the credit one is 33.00 - 3.00 = 30.00; the two are equal
        // only by these numbers.
        AlteraMargemItemManutencao(c(), pk, D("50"), S("A"), true, d());
        QCOMPARE(linha(pk, "ml, valor_un_vista, valor_total_vista, valor_un_prazo, valor_total_prazo"),
                 S("50.00|15.00|30.00|16.50|30.00"));
    }

    // 30 → 50 with cost 10, quantity 2 and interest 10: 15,00 · 30,00 · 16,50 · 33,00.
    void margemDoExemplo() {
        const qint64 pk = item("2", "13", "14.3", "10", "30");
        // gerente is still false, so a raised margin goes through without the manager's consent.
        AlteraMargemItemManutencao(c(), pk, D("50"), S("A"), true, d());
        QCOMPARE(linha(pk, "valor_un_vista, valor_total_vista, valor_un_prazo, valor_total_prazo"),
                 S("15.00|30.00|16.50|33.00"));
        QVERIFY(alertas.isEmpty());
    }

    // A lowered margin with the manager refusing keeps the old margin and the prices.
    void margemBaixadaRecusada() {
        const qint64 pk = item("2", "13", "14.3", "10", "30");
        AlteraMargemItemManutencao(c(), pk, D("20"), S("A"), true, d());
        QCOMPARE(linha(pk, "ml, valor_un_vista, valor_un_prazo"), S("30.00|13.00|14.30"));
        gerente = true;
        // The refused call left the margin at 30, so this is again a lowering, now accepted: 10
        // plus 20% gives 12.00.
        AlteraMargemItemManutencao(c(), pk, D("20"), S("A"), true, d());
        QCOMPARE(linha(pk, "ml, valor_un_vista"), S("20.00|12.00"));
    }

    void codigoDigitado() {
        const qint64 pk = IncluiItemOrcamento(c(), numero);
        QVERIFY(EntraCodigoItemManutencao(c(), pk, S("1"), S("A"), d()));
        // With quantity 1 the total must equal the unit price, which is read back from the row
        // instead of being fixed here.
        QCOMPARE(linha(pk, "codigo_produto, nome_produto, custo_un, valor_total_vista"),
                 S("1|CANECA|4.00|") + linha(pk, "valor_un_vista"));
        // The line already holds product 1. An unknown code returns false, warns once and also
        // clears that product and its price.
        QVERIFY(!EntraCodigoItemManutencao(c(), pk, S("999"), S("A"), d()));
        QCOMPARE(alertas, QStringList{S("Código Não Encontrado !")});
        QCOMPARE(linha(pk, "codigo_produto, valor_un_vista"), S("|0.00"));
    }

    // A product sold by price list: none offered leaves the line empty with the message; one chosen
    // gives its quantity and one price for cash and credit.
    void tabelaDePreco_data() {
        QTest::addColumn<bool>("comTabela");
        QTest::addColumn<QString>("esperado");
        // Product empty, quantity and prices as in a newly included line.
        QTest::newRow("sem tabela") << false << "|1.00|0.00|0.00";
        QTest::newRow("tabela escolhida") << true << "1|6.00|7.50|7.50";
    }
    void tabelaDePreco() {
        QFETCH(bool, comTabela);
        QFETCH(QString, esperado);
        c().exec(S("update produtos set usa_tabela_preco = 'S' where codigo = 1"));
        // Without this block escolha keeps the default from init(), which stands for no list
        // chosen.
        if (comTabela) {
            escolha.resultado = TResultadoTabelaPreco::Escolhida;
            escolha.preco = D("7.5");
            escolha.qtd = D("6");
        }
        const qint64 pk = IncluiItemOrcamento(c(), numero);
        EntraCodigoItemManutencao(c(), pk, S("1"), S("A"), d());
        QCOMPARE(linha(pk, "codigo_produto, qtd, valor_un_vista, valor_un_prazo"), esperado);
        QCOMPARE(alertas.isEmpty(), comTabela);
        // The list's quantity replaces the initial 1, so the total is 6 × 7.50 = 45.00.
        if (comTabela)
            QCOMPARE(linha(pk, "valor_total_vista"), S("45.00"));
        else
            QCOMPARE(alertas,
                     QStringList{S("Nenhuma Tabela de Preço Cadastrada Para esse produto, Favor Verificar")});
    }
};

// No widgets are needed, since the dialogs are plain lambdas; a core application is enough.
QTEST_GUILESS_MAIN(TstItensManutencaoOrcamento)
#include "tst_itensmanutencaoorcamento.moc"
