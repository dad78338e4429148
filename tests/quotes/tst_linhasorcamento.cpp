// The quote's line rules and totals on the station's work tables: a product code typed (the
// promotion, the rounding modes, a kit, a price list, the stock check), the quantity, both prices
// and the margin with the manager's consent, the service lines, and the general discount spread
// over the lines in money and as a percentage.

#include "quotes/ItemOrcamento.h"
#include "quotes/LinhaOrcamento.h"
#include "quotes/ServicoOrcamentoRegras.h"
#include "quotes/TabelasOrcamento.h"
#include "quotes/TotaisOrcamento.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
// Handed to the rules through the parameters, so these tests need no fixed clock, and promotion
// dates are counted from it.
const QDate kHoje(2026, 5, 20);
Decimal D(const char* t) {
    return Decimal::fromString(QLatin1String(t));
}
// Trailing zeros are dropped, and an absent value reads null. Several tests depend on that
// difference, for instance a refused line whose price is 0 while its total was never set.
QString T(const std::optional<Decimal>& d) {
    return d ? d->normalized().toString() : QStringLiteral("null");
}
} // namespace

// Each test inserts what it needs in the registers, puts lines into the work table, calls one of
// the typing handlers and checks two results: the line, read back with le, and the header totals,
// which the handlers leave in h.
class TstLinhasOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<TTabelasOrcamento> t;
    // One header is passed to all the handlers and updated in memory. It isn't read from the
    // database here, so its totals are only as recent as the last handler or totalling call.
    TCabecalhoOrcamento h;
    QStringList alertas;
    // Counts how often the manager was asked; gerenteAceita is the answer given. Counting lets a
    // test show that a change went through without a question.
    int gerentes = 0;
    bool gerenteAceita = false;
    // Left empty, it says that no price list should be asked for; a test that expects the question
    // puts its answer here.
    std::function<TTabelaPrecoEscolhida(qint64)> tabela;
    db::Connection& c() { return tdb->conn(); }

    // The common settings: mode A and the fixed day. Tests change a copy, so a flag set in one
    // doesn't reach the next.
    TParametrosLinhaOrcamento p(const QString& modo = QStringLiteral("A")) {
        TParametrosLinhaOrcamento r;
        r.ModoArredondar = modo;
        r.hoje = kHoje;
        return r;
    }
    TDialogosLinhaOrcamento d() {
        TDialogosLinhaOrcamento r;
        r.alerta = [this](const QString& s) { alertas << s; };
        r.gerente = [this] {
            ++gerentes;
            return gerenteAceita;
        };
        r.tabelaPreco = [this](qint64 codigo) {
            // qFail marks the test as failed but doesn't leave the function, so a default choice
            // still has to be returned after it.
            if (!tabela)
                QTest::qFail("lista de preços inesperada", __FILE__, __LINE__);
            return tabela ? tabela(codigo) : TTabelaPrecoEscolhida{};
        };
        return r;
    }
    // A line as it is before a code is typed: quantity 1, no product, no prices. Saving it fills
    // in the pk that the handlers need.
    qint64 linha() {
        TLinhaOrcamento l;
        l.qtd = Decimal::fromInt(1);
        GravaLinhaOrcamento(c(), *t, l);
        return l.pk;
    }
    // Takes for granted that the line exists; use it only with the pk of a line still in the work
    // table.
    TLinhaOrcamento le(qint64 pk) { return *LeLinhaOrcamento(c(), *t, pk); }
    QList<TLinhaOrcamento> linhas() {
        QList<TLinhaOrcamento> r;
        const auto pks = c().exec(QStringLiteral("select pk from ") + t->sql(TabelaOrcamento::Orcamentos2) +
                                  QStringLiteral(" order by pk"));
        for (int i = 0; i < pks.rows(); ++i)
            r << le(*pks.integer(i, 0));
        return r;
    }
    // What the caller gives wins over the default, so a test can pass ativo as false. Where cash
    // price and cost are not given, the helper's values of 10 and 5 are what the expected results
    // count on.
    void produto(qint64 codigo, const QVariantMap& outras) {
        InsereProdutoVenda(c(), codigo, QStringLiteral("PRODUTO %1").arg(codigo),
                           Junta({{QStringLiteral("ativo"), true}}, outras));
    }
    // A priced line typed straight into the table, as the handlers leave one.
    qint64 linhaPronta(qint64 produto, const char* vista, const char* prazo, const char* qtd) {
        TLinhaOrcamento l;
        l.codigo_produto = produto;
        l.nome_produto = QStringLiteral("P");
        l.qtd = D(qtd);
        l.valor_un_vista = D(vista);
        l.valor_un_prazo = D(prazo);
        // Totals are the plain product with neither rounding nor discount, and h is not updated. A
        // test that needs the header's totals has to call a handler or espalha afterwards.
        l.valor_total_vista = D(vista) * D(qtd);
        l.valor_total_prazo = D(prazo) * D(qtd);
        GravaLinhaOrcamento(c(), *t, l);
        return l.pk;
    }
    // Does what typing a discount in money does: the value goes into the header first, then the
    // totalling spreads it and may change it.
    void espalha(const char* desconto) {
        h.desconto = D(desconto);
        TotalizaOrcamentoGeral(c(), *t, h, ModoTotaliza::EspalhaDesconto);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        t = std::make_unique<TTabelasOrcamento>(QStringLiteral("1"));
        CriaTabelasOrcamento(c(), *t);
    }
    void init() {
        EsvaziaTabelasOrcamento(c(), *t);
        // Kit and price list rows go before the products they refer to.
        for (const char* s :
             {"produtos_kit", "tabela_preco_produtos", "produtos", "servicos", "parametros_venda"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(s));
        h = TCabecalhoOrcamento();
        alertas.clear();
        gerentes = 0;
        gerenteAceita = false;
        // Besides expecting no question again, this drops a lambda that may refer to local
        // variables of the test that has ended.
        tabela = nullptr;
    }

    void promocao_data() {
        QTest::addColumn<QVariant>("inicio");
        QTest::addColumn<QVariant>("fim");
        QTest::addColumn<QString>("vista");
        // The last day still counts: a promotion ending today gives its price of 7.
        QTest::newRow("ontem a hoje") << QVariant(kHoje.addDays(-1)) << QVariant(kHoje) << "7";
        // A promotion with no last day is not in force, so the price stays at the register's 10.
        QTest::newRow("sem fim") << QVariant(kHoje.addDays(-1)) << QVariant() << "10";
        QTest::newRow("acabou ontem") << QVariant(kHoje.addDays(-5)) << QVariant(kHoje.addDays(-1)) << "10";
    }
    // The promotion is in force from its first to its last day; the credit price is the list's.
    void promocao() {
        QFETCH(QVariant, inicio);
        QFETCH(QVariant, fim);
        QFETCH(QString, vista);
        produto(1, {{QStringLiteral("preco_promocao"), 7},
                    {QStringLiteral("preco_prazo"), 12},
                    {QStringLiteral("data_inicio_promocao"), inicio},
                    {QStringLiteral("data_fim_promocao"), fim},
                    {QStringLiteral("aliquota"), QStringLiteral("FF")},
                    {QStringLiteral("ml"), 30}});
        const qint64 pk = linha();
        // The code arrives as text, as typed. The one call fills in the line and also brings the
        // header's totals up to date, which is why h is checked with no totalling in between.
        const auto r = EntraCodigoOrcamento(c(), *t, h, pk, QStringLiteral("1"), p(), d());
        QVERIFY(r.encontrado);
        const TLinhaOrcamento l = le(pk);
        QCOMPARE(T(l.valor_un_vista), vista);
        QCOMPARE(T(l.valor_un_prazo), QStringLiteral("12"));
        QCOMPARE(T(l.valor_total_vista), vista);
        QCOMPARE(T(l.valor_total_prazo), QStringLiteral("12"));
        QCOMPARE(T(l.custo_un), QStringLiteral("5"));
        QCOMPARE(l.aliquota, QStringLiteral("FF"));
        QCOMPARE(T(l.ml), QStringLiteral("30"));
        QCOMPARE(l.nome_produto, QStringLiteral("PRODUTO 1"));
        QCOMPARE(T(h.total_vista), vista);
        QCOMPARE(T(h.total_prazo), QStringLiteral("12"));
    }

    void arredondamento_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("total");
        // 3 × 0,335 is exactly 1,005: half to the even cent, where the binary value gave 1,01.
        QTest::newRow("A 3 × 0,335") << "A"
                                     << "3"
                                     << "0.335"
                                     << "1";
        QTest::newRow("T 3 × 0,335") << "T"
                                     << "3"
                                     << "0.335"
                                     << "1";
        // 3 × 0.375 = 1.125, halfway again. Mode A goes to the even cent, 1.12, and mode T cuts to
        // the same 1.12, so this value doesn't tell the modes apart; 0.175 in the next test does.
        QTest::newRow("A 3 × 0,375") << "A"
                                     << "3"
                                     << "0.375"
                                     << "1.12";
        QTest::newRow("T 3 × 0,375") << "T"
                                     << "3"
                                     << "0.375"
                                     << "1.12";
        // Cutting goes towards zero: -2.349 becomes -2.34, where rounding down would give -2.35.
        QTest::newRow("T -2,349") << "T"
                                  << "1"
                                  << "-2.349"
                                  << "-2.34";
        // An unknown mode rounds nothing and returns the fallback, the last argument of
        // TotalLinha, which is empty here.
        QTest::newRow("outro modo") << "X"
                                    << "3"
                                    << "0.375"
                                    << "null";
    }
    // The line total rule on the exact product of quantity and price.
    void arredondamento() {
        QFETCH(QString, modo);
        QFETCH(QString, qtd);
        QFETCH(QString, preco);
        QFETCH(QString, total);
        QCOMPARE(T(TotalLinha(modo, Decimal::fromString(qtd) * Decimal::fromString(preco), std::nullopt)),
                 total);
    }

    void arredondamentoNaLinha_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("preco");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("antes");
        // 0,5 × 0,25 is exactly 0,125; 0,5 × 0,35 is 0,175.
        QTest::newRow("A 0,125") << "A"
                                 << "0.25"
                                 << "0.12"
                                 << "0.25";
        QTest::newRow("T 0,125") << "T"
                                 << "0.25"
                                 << "0.12"
                                 << "0.25";
        // Half of a cent goes to the even neighbour in mode A, so 0.175 becomes 0.18, while mode T
        // cuts it to 0.17. With 0.125 both give 0.12.
        QTest::newRow("A 0,175") << "A"
                                 << "0.35"
                                 << "0.18"
                                 << "0.35";
        QTest::newRow("T 0,175") << "T"
                                 << "0.35"
                                 << "0.17"
                                 << "0.35";
        // With an unknown mode the total is not recalculated: it stays at 0.35, the value for
        // quantity 1, although the quantity is now 0.5.
        QTest::newRow("outro modo") << "X"
                                    << "0.35"
                                    << "0.35"
                                    << "0.35";
    }
    // The quantity typed: the line keeps the total by the station's mode (or the one it had).
    void arredondamentoNaLinha() {
        QFETCH(QString, modo);
        QFETCH(QString, preco);
        QFETCH(QString, total);
        produto(1, {});
        // Quantity 1 makes the old total equal to the price, which is what the unknown mode must
        // keep. Cash and credit prices are the same, so one expected value serves both totals.
        const qint64 pk = linhaPronta(1, preco.toLatin1().constData(), preco.toLatin1().constData(), "1");
        AlteraQtdOrcamento(c(), *t, h, pk, D("0.5"), p(modo), d());
        QCOMPARE(T(le(pk).valor_total_vista), total);
        QCOMPARE(T(le(pk).valor_total_prazo), total);
    }

    void kit_data() {
        QTest::addColumn<bool>("controlar");
        QTest::newRow("CONTROLAR_KITS off") << false;
        QTest::newRow("CONTROLAR_KITS on") << true;
    }
    // Off: one line per component with the kit register's prices, cost and quantity; on: one
    // line "K" with the kit's own prices.
    void kit() {
        QFETCH(bool, controlar);
        // The setting is stored per station and read back through ControlarKits, so the test
        // covers the reading as well as the rule that uses it.
        c().exec(QStringLiteral("insert into parametros_venda (estacao, CONTROLAR_KITS) values (1, :k)"),
                 {{QStringLiteral("k"), controlar}});
        QCOMPARE(ControlarKits(c(), 1), controlar);
        produto(2, {{QStringLiteral("aliquota"), QStringLiteral("II")}});
        produto(3, {});
        // A component is code, name, quantity, cash price, credit price and cost. Two of product 2
        // at 4 and 5 give 8 and 10; one of product 3 at 6 and 7 gives 6 and 7. The sums, 14 and
        // 17, differ from the kit's own 15 and 18, so the totals show which prices were used.
        InsereKit(
            c(), 9, QStringLiteral("KIT"),
            {{2, QStringLiteral("PRODUTO 2"), 2, 4, 5, 3}, {3, QStringLiteral("PRODUTO 3"), 1, 6, 7, 4}},
            {{QStringLiteral("preco_vista"), 15}, {QStringLiteral("preco_prazo"), 18}});
        const qint64 pk = linha();
        auto prm = p();
        prm.controlarKits = ControlarKits(c(), 1);
        QVERIFY(EntraCodigoOrcamento(c(), *t, h, pk, QStringLiteral("9"), prm, d()).encontrado);
        const QList<TLinhaOrcamento> ls = linhas();
        // The kit stays whole on the typed line, with its own prices of 15 and 18.
        if (controlar) {
            QCOMPARE(ls.size(), 1);
            QCOMPARE(ls[0].tipo, QStringLiteral("K"));
            QCOMPARE(T(ls[0].valor_total_vista), QStringLiteral("15"));
            QCOMPARE(T(h.total_prazo), QStringLiteral("18"));
            return;
        }
        QCOMPARE(ls.size(), 2);
        // The first component takes over the line where the code was typed, so no empty line is
        // left behind; the second gets a new one.
        QCOMPARE(ls[0].pk, pk);
        QCOMPARE(ls[0].codigo_produto, 2);
        QCOMPARE(T(ls[0].qtd), QStringLiteral("2"));
        // The cost of 3 comes from the kit register, not the 5 of the product, while the tax code
        // checked below is the product's own.
        QCOMPARE(T(ls[0].custo_un), QStringLiteral("3"));
        QCOMPARE(ls[0].aliquota, QStringLiteral("II"));
        QCOMPARE(T(ls[0].valor_total_vista), QStringLiteral("8"));
        QCOMPARE(T(ls[0].valor_total_prazo), QStringLiteral("10"));
        QCOMPARE(ls[1].codigo_produto, 3);
        QCOMPARE(T(ls[1].valor_total_vista), QStringLiteral("6"));
        QCOMPARE(T(h.total_vista), QStringLiteral("14"));
        QCOMPARE(T(h.total_prazo), QStringLiteral("17"));
    }

    void codigoRecusado_data() {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("desconhecido") << "77";
        // An inactive product is answered just like an unknown code, with the same message.
        QTest::newRow("inativo") << "4";
        // Text that is no number has to end in the same refusal, not in an error.
        QTest::newRow("letras") << "abc";
    }
    void codigoRecusado() {
        produto(4, {{QStringLiteral("ativo"), false}});
        // The line already holds product 4 with prices, so the test shows that a refused code
        // clears what was there instead of leaving the old product in place.
        const qint64 pk = linhaPronta(4, "10", "10", "1");
        QFETCH(QString, codigo);
        const auto r = EntraCodigoOrcamento(c(), *t, h, pk, codigo, p(), d());
        QVERIFY(r.CodigoNaoEncontrado);
        QVERIFY(!r.encontrado);
        QCOMPARE(alertas, QStringList{QString::fromUtf8("Código Não Encontrado !")});
        const TLinhaOrcamento l = le(pk);
        QVERIFY(!l.codigo_produto);
        // The prices become 0, not null, and the header is totalled again without the line.
        QCOMPARE(T(l.valor_un_vista), QStringLiteral("0"));
        QCOMPARE(T(h.total_vista), QStringLiteral("0"));
    }

    void tabelaPreco_data() {
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("qtd");
        // The choice also brings a quantity: 2 at 8.5 makes the total 17, in place of the line's
        // former quantity of 1.
        QTest::newRow("escolhida") << int(TResultadoTabelaPreco::Escolhida) << "8.5"
                                   << "2";
        // Cancelled: the prices stay as they were (none on a new line).
        QTest::newRow("recusada") << int(TResultadoTabelaPreco::Recusada) << "null"
                                  << "1";
    }
    void tabelaPreco() {
        QFETCH(int, resultado);
        QFETCH(QString, vista);
        QFETCH(QString, qtd);
        produto(5, {{QStringLiteral("usa_tabela_preco"), QStringLiteral("S")}});
        qint64 pedido = 0;
        // Keeps the code it was asked about and returns a full choice in both cases. When refused,
        // its price and quantity must be ignored although they are filled in.
        tabela = [&](qint64 codigo) {
            pedido = codigo;
            TTabelaPrecoEscolhida e;
            e.resultado = TResultadoTabelaPreco(resultado);
            e.tabela = QStringLiteral("ATACADO");
            e.preco = D("8.5");
            e.qtd = D("2");
            e.comissao = D("3");
            return e;
        };
        const qint64 pk = linha();
        // Refusing the list still counts as a product found; only the prices are missing.
        QVERIFY(EntraCodigoOrcamento(c(), *t, h, pk, QStringLiteral("5"), p(), d()).encontrado);
        QCOMPARE(pedido, 5);
        const TLinhaOrcamento l = le(pk);
        QCOMPARE(T(l.valor_un_vista), vista);
        // The list has one price, used for cash and credit alike.
        QCOMPARE(T(l.valor_un_prazo), vista);
        QCOMPARE(T(l.qtd), qtd);
        if (resultado == int(TResultadoTabelaPreco::Escolhida)) {
            QCOMPARE(l.nome_tabela_preco, QStringLiteral("ATACADO"));
            QCOMPARE(T(l.comissao_tabela_preco), QStringLiteral("3"));
            QCOMPARE(T(h.total_vista), QStringLiteral("17"));
        }
    }

    // A product on price lists without a row of its own: refused, the line emptied, no totals.
    void tabelaPrecoSemLinhas() {
        produto(5, {{QStringLiteral("usa_tabela_preco"), QStringLiteral("S")}});
        // A default choice, neither chosen nor refused, is how the dialog answers when the product
        // has no row on a price list.
        tabela = [](qint64) { return TTabelaPrecoEscolhida{}; };
        const qint64 pk = linha();
        const auto r = EntraCodigoOrcamento(c(), *t, h, pk, QStringLiteral("5"), p(), d());
        QVERIFY(!r.encontrado);
        QCOMPARE(alertas, QStringList{QString::fromUtf8(
                              "Nenhuma Tabela de Preço Cadastrada Para esse produto, Favor Verificar")});
        const TLinhaOrcamento l = le(pk);
        // Here the line is emptied, unlike the refused list above, where the product stays.
        QVERIFY(!l.codigo_produto);
        QVERIFY(l.nome_produto.isEmpty());
        QCOMPARE(T(l.valor_un_vista), QStringLiteral("0"));
        QVERIFY(!l.custo_un);
    }

    void estoque_data() {
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("qtdFinal");
        QTest::addColumn<bool>("produto");
        // More than the stock of 3 is refused: the quantity drops to 0, but the product stays so
        // that another quantity can be typed.
        QTest::newRow("acima")
            << "3"
            << "5"
            << QString::fromUtf8("Quantidade Superior a Disponível No Estoque - Quantidade em Estoque = 3")
            << "0" << true;
        // The amount in the message uses a decimal comma, 2,5, although it is given here with a
        // point.
        QTest::newRow("fração")
            << "2.5"
            << "3"
            << QString::fromUtf8("Quantidade Superior a Disponível No Estoque - Quantidade em Estoque = 2,5")
            << "0" << true;
        // With nothing in stock no quantity could be accepted, so the product leaves the line as
        // well.
        QTest::newRow("sem estoque") << "0"
                                     << "1"
                                     << "Produto Sem Estoque!"
                                     << "0" << false;
        // Asking for exactly the stock is allowed; only more than that is refused.
        QTest::newRow("basta") << "3"
                               << "3" << QString() << "3" << true;
    }
    // The quantity typed with products out of stock refused: the stock message, the quantity 0,
    // and a line without stock left without product or prices.
    void estoque() {
        QFETCH(QString, estoque);
        QFETCH(QString, qtd);
        QFETCH(QString, mensagem);
        QFETCH(QString, qtdFinal);
        QFETCH(bool, produto);
        // this-> is needed because the bool fetched above has the same name and hides the method.
        this->produto(6, {{QStringLiteral("estoque"), estoque}, {QStringLiteral("preco_prazo"), 11}});
        const qint64 pk = linhaPronta(6, "10", "11", "1");
        auto prm = p();
        prm.permitirSemEstoque = false;
        const auto r = AlteraQtdOrcamento(c(), *t, h, pk, D(qtd.toLatin1().constData()), prm, d());
        QCOMPARE(alertas, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        const TLinhaOrcamento l = le(pk);
        QCOMPARE(T(l.qtd), qtdFinal);
        QCOMPARE(l.codigo_produto.has_value(), produto);
        // The focus returns to the quantity only when there is a message and still a product to
        // give a quantity for.
        QCOMPARE(r.focoQtd, produto && !mensagem.isEmpty());
        if (!produto)
            QCOMPARE(T(l.valor_un_vista), QStringLiteral("0"));
        // 3 at 10 gives 30; a refused quantity of 0 brings the header to 0 too.
        QCOMPARE(T(h.total_vista), qtdFinal == u"3" ? QStringLiteral("30") : QStringLiteral("0"));
    }

    // The code typed with no stock: the message, and the line carries no prices.
    void codigoSemEstoque() {
        produto(6, {{QStringLiteral("estoque"), 0}});
        const qint64 pk = linha();
        auto prm = p();
        prm.permitirSemEstoque = false;
        EntraCodigoOrcamento(c(), *t, h, pk, QStringLiteral("6"), prm, d());
        QCOMPARE(alertas, QStringList{QStringLiteral("Produto Sem Estoque!")});
        const TLinhaOrcamento l = le(pk);
        QVERIFY(!l.codigo_produto);
        QCOMPARE(T(l.valor_un_vista), QStringLiteral("0"));
        // The price is set to 0 while the total, never calculated for this new line, is still
        // null.
        QCOMPARE(T(l.valor_total_vista), QStringLiteral("null"));
    }

    void qtdNegativa_data() {
        QTest::addColumn<bool>("permite");
        QTest::addColumn<QString>("qtd");
        QTest::addColumn<QString>("total");
        // A refused negative puts the quantity at 1 and the total at 10; it doesn't go back to
        // what the line had.
        QTest::newRow("não permite") << false << "1"
                                     << "10";
        QTest::newRow("permite") << true << "-2"
                                 << "-20";
    }
    void qtdNegativa() {
        QFETCH(bool, permite);
        QFETCH(QString, qtd);
        QFETCH(QString, total);
        produto(1, {});
        // Starting at 4 tells a reset to 1 from a return to the old quantity.
        const qint64 pk = linhaPronta(1, "10", "10", "4");
        auto prm = p();
        prm.permiteQtdNegativa = permite;
        AlteraQtdOrcamento(c(), *t, h, pk, D("-2"), prm, d());
        QCOMPARE(alertas, permite ? QStringList()
                                  : QStringList{QString::fromUtf8("Quantidade não pode ser menor que 0!")});
        QCOMPARE(T(le(pk).qtd), qtd);
        QCOMPARE(T(le(pk).valor_total_vista), total);
        QCOMPARE(T(h.total_vista), total);
    }

    void precoVista_data() {
        QTest::addColumn<QString>("novo");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QString>("ml");
        // A higher price asks nothing. Credit is 20 × 1.05 = 21 and the margin (20 - 10) / 10 =
        // 100 %.
        QTest::newRow("subiu") << "20" << false << 0 << "20"
                               << "21"
                               << "100";
        // When the manager refuses, nothing is recalculated: credit stays at the typed 12, where
        // 10 with 5 % interest would be 10.5, and the margin stays at 30.
        QTest::newRow("baixou, gerente recusa") << "8" << false << 1 << "10"
                                                << "12"
                                                << "30";
        // 8 × 1.05 = 8.4, and (8 - 10) / 10 is -20 %: with consent a price below cost is accepted.
        QTest::newRow("baixou, gerente aceita") << "8" << true << 1 << "8"
                                                << "8.4"
                                                << "-20";
    }
    // With pedir_senha_alterar_valorun "S" only a lower cash price asks for the manager; the credit
    // price follows by the product's interest, the margin by the cost.
    void precoVista() {
        QFETCH(QString, novo);
        QFETCH(bool, aceita);
        QFETCH(int, perguntas);
        QFETCH(QString, vista);
        QFETCH(QString, prazo);
        QFETCH(QString, ml);
        produto(1, {{QStringLiteral("juros"), 5}});
        const qint64 pk = linhaPronta(1, "10", "12", "2");
        // No condition is needed because the table holds one line. Cost 10 replaces the empty one
        // so that the margin can be worked out.
        c().exec(QStringLiteral("update ") + t->sql(TabelaOrcamento::Orcamentos2) +
                 QStringLiteral(" set custo_un = 10, ml = 30"));
        gerenteAceita = aceita;
        auto prm = p();
        prm.pedirSenhaValorUn = true;
        prm.margemVisivel = true;
        AlteraValorVistaOrcamento(c(), *t, h, pk, D(novo.toLatin1().constData()), prm, d());
        QCOMPARE(gerentes, perguntas);
        const TLinhaOrcamento l = le(pk);
        QCOMPARE(T(l.valor_un_vista), vista);
        QCOMPARE(T(l.valor_un_prazo), prazo);
        QCOMPARE(T(l.ml), ml);
        // The quantity is 2, so the totals must be twice the unit prices, whichever way the
        // question went.
        QCOMPARE(T(l.valor_total_vista), T(D(vista.toLatin1().constData()) * Decimal::fromInt(2)));
        QCOMPARE(T(h.total_prazo), T(D(prazo.toLatin1().constData()) * Decimal::fromInt(2)));
    }

    // The credit price typed asks nothing and gives its total.
    void precoPrazo() {
        produto(1, {});
        const qint64 pk = linhaPronta(1, "10", "12", "2");
        auto prm = p();
        prm.pedirSenhaValorUn = true;
        // 9 is below the 12 on the line and the password setting is on, yet the handler isn't even
        // given the dialogs to ask with. Two at 9 make 18.
        AlteraValorPrazoOrcamento(c(), *t, h, pk, D("9"), prm);
        QCOMPARE(gerentes, 0);
        QCOMPARE(T(le(pk).valor_total_prazo), QStringLiteral("18"));
        QCOMPARE(T(h.total_prazo), QStringLiteral("18"));
    }

    void margem_data() {
        QTest::addColumn<QString>("novo");
        QTest::addColumn<bool>("aceita");
        QTest::addColumn<int>("perguntas");
        QTest::addColumn<QString>("ml");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("prazo");
        // The margin is added on the cost: 10 × 1.5 = 15 in cash, and 15 × 1.05 = 15.75 on credit.
        QTest::newRow("30 para 50") << "50" << false << 0 << "50"
                                    << "15"
                                    << "15.75";
        // Refused, the old margin of 30 stays, with its prices 10 × 1.3 = 13 and 13 × 1.05 =
        // 13.65.
        QTest::newRow("baixou, recusado") << "10" << false << 1 << "30"
                                          << "13"
                                          << "13.65";
        // Lowering the margin asks the manager, as lowering the price does. With consent it gives
        // 10 × 1.1 = 11 and 11 × 1.05 = 11.55.
        QTest::newRow("baixou, aceito") << "10" << true << 1 << "10"
                                        << "11"
                                        << "11.55";
    }
    // Cost 10,00 and interest 5: the margin gives the cash price, the interest the credit price.
    void margem() {
        QFETCH(QString, novo);
        QFETCH(bool, aceita);
        QFETCH(int, perguntas);
        QFETCH(QString, ml);
        QFETCH(QString, vista);
        QFETCH(QString, prazo);
        produto(1, {{QStringLiteral("juros"), 5}});
        // The starting prices already agree with cost 10, margin 30 and interest 5, so the refused
        // case comes out the same whether the prices are kept or worked out again.
        const qint64 pk = linhaPronta(1, "13", "13.65", "2");
        c().exec(QStringLiteral("update ") + t->sql(TabelaOrcamento::Orcamentos2) +
                 QStringLiteral(" set custo_un = 10, ml = 30"));
        gerenteAceita = aceita;
        auto prm = p();
        prm.pedirSenhaValorUn = true;
        AlteraMargemOrcamento(c(), *t, h, pk, D(novo.toLatin1().constData()), prm, d());
        QCOMPARE(gerentes, perguntas);
        const TLinhaOrcamento l = le(pk);
        QCOMPARE(T(l.ml), ml);
        QCOMPARE(T(l.valor_un_vista), vista);
        QCOMPARE(T(l.valor_un_prazo), prazo);
        QCOMPARE(T(l.valor_total_vista), T(D(vista.toLatin1().constData()) * Decimal::fromInt(2)));
        QCOMPARE(T(l.valor_total_prazo), T(D(prazo.toLatin1().constData()) * Decimal::fromInt(2)));
    }

    // Service code, unknown code and quantity: the service adds to both totals, with no discount.
    void servico() {
        // The tax code is stored with blanks around it; the line must receive it trimmed, as S.
        InsereLinha(c(), QStringLiteral("servicos"),
                    {{QStringLiteral("codigo"), 3},
                     {QStringLiteral("nome"), QStringLiteral("INSTALACAO")},
                     {QStringLiteral("valor"), 25},
                     {QStringLiteral("aliquota"), QStringLiteral(" S ")}});
        produto(1, {});
        linhaPronta(1, "10", "12", "1");
        TServicoOrcamento s;
        s.qtd = Decimal::fromInt(1);
        GravaServicoOrcamento(c(), *t, s);
        // The new line has the highest pk in the table, which is how the test finds the key for
        // the calls that follow.
        s.pk = c().exec(QStringLiteral("select max(pk) from ") + t->sql(TabelaOrcamento::Orcamentos3))
                   .integerOr(0, QStringLiteral("max"), 0);
        auto alerta = [this](const QString& m) { alertas << m; };
        QVERIFY(EntraCodigoServico(c(), *t, h, s.pk, QStringLiteral("3"), QStringLiteral("A"), alerta));
        AlteraQtdServico(c(), *t, h, s.pk, D("2"), QStringLiteral("A"));
        TServicoOrcamento lido = *LeServicoOrcamento(c(), *t, s.pk);
        QCOMPARE(lido.nome_servico, QStringLiteral("INSTALACAO"));
        QCOMPARE(lido.aliquota, QStringLiteral("S"));
        QCOMPARE(T(lido.valor_total), QStringLiteral("50"));
        // The discount of 1 falls on the product alone: 10 - 1 + 50 = 59 in cash and 12 - 1 + 50 =
        // 61 on credit.
        espalha("1");
        QCOMPARE(T(h.total_vista), QStringLiteral("59"));
        QCOMPARE(T(h.total_prazo), QStringLiteral("61"));
        QCOMPARE(T(h.desconto), QStringLiteral("1"));
        // An emptied quantity field counts as 1.
        AlteraQtdServico(c(), *t, h, s.pk, std::nullopt, QStringLiteral("A"));
        QCOMPARE(T(LeServicoOrcamento(c(), *t, s.pk)->qtd), QStringLiteral("1"));
        // An unknown code clears the service already on the line and sets its total to 0, so only
        // the product's 10 - 1 = 9 is left in the header.
        QVERIFY(!EntraCodigoServico(c(), *t, h, s.pk, QStringLiteral("99"), QStringLiteral("A"), alerta));
        QCOMPARE(alertas, QStringList{QString::fromUtf8("Código Não Encontrado !")});
        lido = *LeServicoOrcamento(c(), *t, s.pk);
        QVERIFY(!lido.codigo_servico);
        QCOMPARE(T(lido.valor_total), QStringLiteral("0"));
        QCOMPARE(T(h.total_vista), QStringLiteral("9"));
    }

    void espalhaDesconto_data() {
        QTest::addColumn<QStringList>("brutos");
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("porc");
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<QString>("descontoCabecalho");
        QTest::addColumn<QString>("totalVista");
        // 1 / 30 is 3.3333 %. The shares 10 / 30 = 0.33 and 20 / 30 = 0.67 add up to exactly 1, so
        // the total is 29.
        QTest::newRow("10 e 20, 1,00") << QStringList{"10", "20"} << "1"
                                       << "3.3333" << QStringList{"0.33", "0.67"} << "1"
                                       << "29";
        // Each share of 0.3333 is stored as 0.33. The missing cent is not given to a line: the
        // header's discount drops from 1 to 0.99 and the total is 30 - 0.99 = 29.01.
        QTest::newRow("três de 10, 1,00") << QStringList{"10", "10", "10"} << "1"
                                          << "3.3333" << QStringList{"0.33", "0.33", "0.33"} << "0.99"
                                          << "29.01";
        QTest::newRow("apagado") << QStringList{"10", "20"} << "0"
                                 << "0" << QStringList{"0", "0"} << "0"
                                 << "30";
    }
    // The money discount spread by each line's cash gross, the percentage held to 4 decimals, the
    // header's discount the sum of the lines' shares.
    void espalhaDesconto() {
        QFETCH(QStringList, brutos);
        QFETCH(QString, desconto);
        QFETCH(QString, porc);
        QFETCH(QStringList, partes);
        QFETCH(QString, descontoCabecalho);
        QFETCH(QString, totalVista);
        produto(1, {});
        QList<qint64> pks;
        for (const QString& b : brutos)
            pks << linhaPronta(1, b.toLatin1().constData(), b.toLatin1().constData(), "1");
        // A line without product takes no share.
        linha();
        // Spreading 1 beforehand serves two ends: the case with 0 has shares to take away, and the
        // others show that a second spread starts from the gross and doesn't pile onto the first.
        espalha("1");
        espalha(desconto.toLatin1().constData());
        QCOMPARE(T(h.desconto_porc), porc);
        for (int i = 0; i < pks.size(); ++i) {
            const TLinhaOrcamento l = le(pks[i]);
            QCOMPARE(T(l.desconto), partes[i]);
            QCOMPARE(T(l.valor_total_vista),
                     T(D(brutos[i].toLatin1().constData()) - D(partes[i].toLatin1().constData())));
        }
        QCOMPARE(T(h.desconto), descontoCabecalho);
        QCOMPARE(T(h.total_vista), totalVista);
    }

    // 10 % of a cash gross of 250,00 is 25,00, spread as 10 % of each line.
    void percentual() {
        produto(1, {});
        const qint64 a = linhaPronta(1, "50", "50", "1");
        const qint64 b = linhaPronta(1, "100", "100", "2");
        // The gross is price times quantity before discounts: 50 + 2 × 100 = 250. The shares are
        // then 5 and 20, which leaves 225.
        const Decimal bruto = BrutoVistaOrcamento(c(), *t);
        QCOMPARE(T(bruto), QStringLiteral("250"));
        // The percentage is turned into money first and takes the same path as a typed amount; the
        // totalling then works the 10 % out again from the 25.
        h.desconto = DescontoPorPercentual(bruto, D("10"));
        QCOMPARE(T(h.desconto), QStringLiteral("25"));
        TotalizaOrcamentoGeral(c(), *t, h, ModoTotaliza::EspalhaDesconto);
        QCOMPARE(T(h.desconto_porc), QStringLiteral("10"));
        QCOMPARE(T(le(a).desconto), QStringLiteral("5"));
        QCOMPARE(T(le(b).desconto), QStringLiteral("20"));
        QCOMPARE(T(h.total_vista), QStringLiteral("225"));
    }

    // Cash 10,00 and credit 12,00, quantity 2 and a line discount of 1,00: totals 19,00 and 23,00,
    // by the quantity typed and by the spread alike.
    void descontoNaLinha() {
        produto(1, {});
        const qint64 pk = linhaPronta(1, "10", "12", "1");
        espalha("1");
        QCOMPARE(T(le(pk).desconto), QStringLiteral("1"));
        // The line's discount is an amount, so doubling the quantity doesn't double it, and the
        // same 1 comes off both totals: 2 × 10 - 1 and 2 × 12 - 1.
        AlteraQtdOrcamento(c(), *t, h, pk, D("2"), p(), d());
        QCOMPARE(T(le(pk).valor_total_vista), QStringLiteral("19"));
        QCOMPARE(T(le(pk).valor_total_prazo), QStringLiteral("23"));
        QCOMPARE(T(h.total_vista), QStringLiteral("19"));
        QCOMPARE(T(h.total_prazo), QStringLiteral("23"));
    }

    // A third line after the spread takes no discount; the header's discount stays 1,00 and its
    // percentage keeps its last value.
    void terceiraLinha() {
        produto(1, {});
        linhaPronta(1, "10", "10", "1");
        linhaPronta(1, "20", "20", "1");
        espalha("1");
        const qint64 pk = linha();
        // Typing a code totals the header without spreading again: 10 + 20 - 1 + 10 = 39. Worked
        // out afresh over 40, the percentage would be 2.5 instead of the 3.3333 it keeps.
        EntraCodigoOrcamento(c(), *t, h, pk, QStringLiteral("1"), p(), d());
        QCOMPARE(T(le(pk).desconto), QStringLiteral("0"));
        QCOMPARE(T(h.desconto), QStringLiteral("1"));
        QCOMPARE(T(h.desconto_porc), QStringLiteral("3.3333"));
        QCOMPARE(T(h.total_vista), QStringLiteral("39"));
    }

    // A discount while the cash gross is 0 spreads nothing.
    void descontoSemBruto_data() {
        QTest::addColumn<bool>("comLinha");
        QTest::newRow("linha de preço 0") << true;
        QTest::newRow("sem linhas") << false;
    }
    void descontoSemBruto() {
        QFETCH(bool, comLinha);
        produto(1, {});
        qint64 pk = 0;
        if (comLinha)
            pk = linhaPronta(1, "0", "0", "1");
        // The percentage would be 5 divided by 0. It must come out as 0, and the typed 5 must
        // leave the header, since no line took a share of it.
        espalha("5");
        QCOMPARE(T(h.desconto_porc), QStringLiteral("0"));
        QCOMPARE(T(h.desconto), QStringLiteral("0"));
        QCOMPARE(T(h.total_vista), QStringLiteral("0"));
        // Only the case with a line has a pk to read; le would have nothing to return for 0.
        if (comLinha)
            QCOMPARE(T(le(pk).desconto), QStringLiteral("0"));
    }

    // Mode 1: the discount taken back from the lines and the percentage recomputed.
    void descontoDasLinhas() {
        produto(1, {});
        linhaPronta(1, "10", "10", "1");
        linhaPronta(1, "20", "20", "1");
        espalha("1");
        // Wrong values put in on purpose: both have to be replaced from the lines, 0.33 + 0.67 = 1
        // and 1 / 30 = 3.3333 %. In this mode the header is a result and not an input.
        h.desconto = D("7");
        h.desconto_porc = D("50");
        TotalizaOrcamentoGeral(c(), *t, h, ModoTotaliza::DescontoDasLinhas);
        QCOMPARE(T(h.desconto), QStringLiteral("1"));
        QCOMPARE(T(h.desconto_porc), QStringLiteral("3.3333"));
    }

    // In mode 2 a line keeps the total its handler gave by the mode; the header counts the
    // database's, stored half away from zero.
    void meioCentavoNoCabecalho() {
        produto(1, {});
        const qint64 pk = linhaPronta(1, "0.25", "0.25", "1");
        // 0.5 × 0.25 = 0.125. Mode A gives the line the even cent, 0.12, while the header's sum
        // goes to 0.13. The two may differ by a cent, so the header must not be checked against
        // the sum of the line totals.
        AlteraQtdOrcamento(c(), *t, h, pk, D("0.5"), p(), d());
        QCOMPARE(T(le(pk).valor_total_vista), QStringLiteral("0.12"));
        QCOMPARE(T(h.total_vista), QStringLiteral("0.13"));
    }
};

QTEST_GUILESS_MAIN(TstLinhasOrcamento)
#include "tst_linhasorcamento.moc"
