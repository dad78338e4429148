/*
 * Books small orders through LancarVenda and compares the rows they leave in the database with
 * expected text. A case prepares products, customers, quotes or consignments, writes the order to
 * the work tables, books it, then reads the stock, history or customer rows back joined by '|'.
 * Because the comparison is textual, the number of decimals matters as much as the value. Qt Test
 * runs init before and cleanup after every test function and data row, so the cases share the
 * fixture's members but rely on init for the products, the user stamp and the question handler.
 */
#include "pos/EfeitosLancamento.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

// What a booked sale does to the stock and to the customer: each line's stock with its history
// row, the items already out (a quote that took them, a consignment), kit components, sizes and
// colours and lots, the customer's last purchase, points and store credit.

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::LinhaTrabalho;
using test::S;

namespace {

// The user stamp given to the screen in init and expected unchanged in the history's nome_usuario.
// The leading space is part of the value, and trimming it on either side breaks every comparison
// built by linhaHistorico.
const QString kCarimbo = S(" MARIA Caixa: 1 Turno: 2");

} // namespace

// Adds to the base fixture a recorder for the questions the booking asks and helpers that build
// the expected history text. Expected quantities are worked out from a starting stock of 10 per
// product.
class TstLancamentoEstoque : public test::BaseLancamento {
    Q_OBJECT

    QList<QString> perguntas;
    // Set when a question arrives while the connection has a transaction open, and stays set until
    // the next init. A question waits for an operator, and an open transaction would keep its
    // locks for that whole time.
    bool perguntaComTransacao = false;
    // The answer the question handler gives. The handler reads it at the moment of the question,
    // so a case can set it after init as long as it does so before booking.
    bool resposta = false;

    // Writes the order, gives the screen the same np as the header, and books. The result comes
    // back unchecked, so a refused booking shows up only in the comparisons the caller makes
    // afterwards. Cases that must change something between the writing and the booking make these
    // calls themselves.
    TResultadoLancamento lanca(const CabecalhoTrabalho& cab, const QList<LinhaTrabalho>& linhas) {
        test::EscreveVendaTrabalho(c(), *t, cab, linhas);
        tela.np = cab.np;
        return LancarVenda(c(), *t, tela, b->servicos);
    }
    // Returns the product's history in booking order, one string per row. The COALESCE calls turn
    // a null type or kit code into empty text, which is what linhaHistorico produces when no kit
    // is given.
    QStringList historico(qint64 produto) {
        return linhas(S("SELECT qtd_antiga, qtd_nova, motivo, nome_usuario, cupom, data, COALESCE(tipo, ''), "
                        "COALESCE(codigo_kit::text, '') FROM produtos_estoque WHERE codigo_produto = :p "
                        "ORDER BY lancamento"),
                      {{S("p"), produto}});
    }
    // Current stock as text with three decimals, while the history's quantities carry two: the
    // same seven units read 7.000 here and 7.00 in historico.
    QString estoque(qint64 produto) { return test::ColunaProduto(c(), produto, S("estoque")); }
    // Builds the text historico returns for one row, so its fields must stay in the order of that
    // SELECT. The defaults describe an ordinary product line; kit components pass their own reason
    // and the kit's code. For example, a kit line ends in "|K|", with the last field empty.
    QString linhaHistorico(const char* antiga, const char* nova, qint64 cupom, const char* tipo = "P",
                           const char* motivo = "Venda De Produtos", const QString& kit = QString()) {
        return S(antiga) + u'|' + S(nova) + u'|' + S(motivo) + u'|' + kCarimbo + u'|' +
               QString::number(cupom) + u'|' + kDia().toString(Qt::ISODate) + u'|' + S(tipo) + u'|' + kit;
    }
    static QDate kDia() { return test::kDiaLancamento; }
    // Sets whether quotes take stock for station 1. It inserts or updates, so it works whether or
    // not the station already has its row.
    void retirarEstoque(bool sim) {
        c().exec(S("INSERT INTO parametros_orcamento (estacao, retirar_estoque) VALUES (1, :r) "
                   "ON CONFLICT (estacao) DO UPDATE SET retirar_estoque = :r"),
                 {{S("r"), sim}});
    }

private Q_SLOTS:
    // The base must be opened first, because the inserts need its connection and the handler is
    // set on its services.
    void init() {
        abre(QTime(10, 30, 15));
        // Products 1 to 4 exist for every case. Further ones, such as component 20, are inserted
        // by the cases that need them.
        for (qint64 p = 1; p <= 4; ++p)
            test::InsereProdutoVenda(c(), p, S("PRODUTO ") + QString::number(p));
        tela.usuario = kCarimbo;
        perguntas.clear();
        perguntaComTransacao = false;
        // Replaces the operator: it records the text, notes whether a transaction was open and
        // returns the prepared answer. The lambda keeps a pointer to this object, which outlives
        // the booking.
        b->servicos.perguntar = [this](const QString& texto) {
            perguntas << texto;
            if (c().inTransaction())
                perguntaComTransacao = true;
            return resposta;
        };
    }
    void cleanup() { fecha(); }

    // The plain case: 3 of 10 units sold leave 7, one history row 10.00 to 7.00, and the sale's
    // date as the product's last output.
    void linhaDeBalcao() {
        const auto r = lanca({}, {{1, D("3"), D("30.00")}});
        QCOMPARE(estoque(1), S("7.000"));
        QCOMPARE(test::ColunaProduto(c(), 1, S("ultima_saida")), kDia().toString(Qt::ISODate));
        QCOMPARE(historico(1), QStringList{linhaHistorico("10.00", "7.00", r.numero)});
    }

    // Two lines of one product: the history chains from one line to the next.
    void mesmoProdutoEmDuasLinhas() {
        // The second line has type S yet lowers the stock like the first, and its history row
        // keeps that type. It starts from the 7.00 the first line left, not from the 10.00 read
        // before the sale.
        LinhaTrabalho servico{1, D("2"), D("20.00")};
        servico.tipo = S("S");
        const auto r = lanca({}, {{1, D("3"), D("30.00")}, servico});
        QCOMPARE(estoque(1), S("5.000"));
        QCOMPARE(historico(1), (QStringList{linhaHistorico("10.00", "7.00", r.numero),
                                            linhaHistorico("7.00", "5.00", r.numero, "S")}));
    }

    // Both rows sell 2 units from a stock of 10. If the quote already took them, the stock stays
    // at 10 and the history adds them back to show the movement, 12.00 to 10.00; otherwise the
    // sale takes them, 10.00 to 8.00.
    void linhaDeOrcamento_data() {
        QTest::addColumn<bool>("retirar");
        QTest::addColumn<QString>("estoque");
        QTest::addColumn<QString>("antiga");
        QTest::addColumn<QString>("nova");
        QTest::newRow("orçamento já tirou") << true << S("10.000") << S("12.00") << S("10.00");
        QTest::newRow("orçamento não tira") << false << S("8.000") << S("10.00") << S("8.00");
    }
    void linhaDeOrcamento() {
        QFETCH(bool, retirar);
        QFETCH(QString, estoque);
        QFETCH(QString, antiga);
        QFETCH(QString, nova);
        retirarEstoque(retirar);
        LinhaTrabalho l{2, D("2"), D("20.00")};
        l.outras = {{S("puxou_orcamento"), true}};
        lanca({}, {l});
        // The fetched column named estoque hides the method of the same name, hence the explicit
        // this.
        QCOMPARE(this->estoque(2), estoque);
        QCOMPARE(linhas(S("SELECT qtd_antiga, qtd_nova FROM produtos_estoque WHERE codigo_produto = 2")),
                 QStringList{antiga + u'|' + nova});
    }

    // A quote that records whether its booking took the stock is followed over the selling
    // station's setting, for a plain line and for a kit's components; one booked before it kept
    // the record (null) follows the station.
    void reservaDoOrcamento_data() {
        // A QVariant rather than a bool, because the column has three states: an empty QVariant is
        // stored as null, which means the quote kept no record.
        QTest::addColumn<QVariant>("reservado");
        QTest::addColumn<bool>("retirar");
        QTest::addColumn<QString>("estoque2");
        QTest::addColumn<QString>("estoque20");
        QTest::newRow("tirou, estação não tira") << QVariant(true) << false << S("10.000") << S("10.000");
        // Here the record and the station's setting disagree and the record wins: the plain line
        // takes 2 (10 to 8) and one kit takes 3 of its component (10 to 7).
        QTest::newRow("não tirou, estação tira") << QVariant(false) << true << S("8.000") << S("7.000");
        QTest::newRow("sem registro, estação tira") << QVariant() << true << S("10.000") << S("10.000");
        QTest::newRow("sem registro, estação não tira") << QVariant() << false << S("8.000") << S("7.000");
    }
    void reservaDoOrcamento() {
        QFETCH(QVariant, reservado);
        QFETCH(bool, retirar);
        QFETCH(QString, estoque2);
        QFETCH(QString, estoque20);
        retirarEstoque(retirar);
        test::InsereProdutoVenda(c(), 20, S("COMPONENTE A"));
        test::InsereLinha(c(), S("produtos_kit"),
                          {{S("codigo_produto"), 4}, {S("codigo_produto_kit"), 20}, {S("qtd"), 3}});
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        const qint64 orc = test::InsereLinha(c(), S("orcamentos1"),
                                             {{S("codigo_cliente"), cli},
                                              {S("lancado"), S("S")},
                                              {S("venda"), S("N")},
                                              {S("estoque_reservado"), reservado}},
                                             S("numero"));
        auto linhaOrcamento = [&](qint64 produto) {
            return test::InsereLinha(c(), S("orcamentos2"),
                                     {{S("numero"), orc}, {S("codigo_produto"), produto}}, S("pk"));
        };
        LinhaTrabalho l{2, D("2"), D("20.00")};
        // The work line points to its quote row by pk_orcamentos2, and that row's numero leads to
        // the quote's estoque_reservado. In linhaDeOrcamento the line carries no such key, and the
        // station's setting decides alone.
        l.outras = {{S("puxou_orcamento"), true}, {S("pk_orcamentos2"), linhaOrcamento(2)}};
        LinhaTrabalho k{4, D("1"), D("30.00")};
        k.tipo = S("K");
        k.outras = {{S("puxou_orcamento"), true}, {S("pk_orcamentos2"), linhaOrcamento(4)}};
        lanca({}, {l, k});
        QCOMPARE(estoque(2), estoque2);
        QCOMPARE(estoque(20), estoque20);
    }

    // The first open consignment line of the product lent to this customer is returned, whole; the
    // stock stays, as the consignment took it.
    void linhaDeCondicional() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"));
        const qint64 outro = test::InsereCliente(c(), S("BIA"));
        auto condicional = [&](qint64 cliente, const char* lancado) {
            return test::InsereLinha(c(), S("condicional1"),
                                     {{S("codigo_cliente"), cliente}, {S("lancado"), S(lancado)}},
                                     S("numero"));
        };
        // A returned line has its quantity back.
        auto linha = [&](qint64 numero, const char* devolvido, int qtd) {
            return test::InsereLinha(c(), S("condicional2"),
                                     {{S("numero"), numero},
                                      {S("codigo_produto"), 3},
                                      {S("qtd"), qtd},
                                      {S("qtd_devolvida"), *devolvido == 'S' ? qtd : 0},
                                      {S("devolvido"), S(devolvido)}},
                                     S("pk"));
        };
        // The first two lines must not be touched: one is lent to another customer, the other
        // belongs to a consignment not yet booked. Inside c1, one line is already returned and two
        // are open, so the booking has to pick the one of 5 and leave the one of 6.
        linha(condicional(outro, "S"), "N", 4);
        linha(condicional(cli, "N"), "N", 4);
        const qint64 c1 = condicional(cli, "S");
        linha(c1, "S", 1);
        const qint64 primeira = linha(c1, "N", 5);
        linha(c1, "N", 6);
        LinhaTrabalho l{3, D("2"), D("20.00")};
        l.outras = {{S("numero_condicional"), c1}};
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cli;
        // Only 2 units are sold, yet the chosen line of 5 is closed whole. The history shows 12.00
        // to 10.00, the sold quantity added back, since the stock itself does not move.
        const auto r = lanca(cab, {l});
        QCOMPARE(estoque(3), S("10.000"));
        QCOMPARE(historico(3), QStringList{linhaHistorico("12.00", "10.00", r.numero)});
        // The line returned beforehand also has qtd_devolvida equal to qtd; the return date is
        // what sets apart the line this sale closed.
        QCOMPARE(linhas(S("SELECT pk FROM condicional2 WHERE devolvido = 'S' AND qtd_devolvida = qtd "
                          "AND data_devolucao = :d AND numero = :n"),
                        {{S("d"), kDia()}, {S("n"), c1}}),
                 QStringList{QString::number(primeira)});
        // Counts over all consignments: the line returned beforehand plus the one just closed. A
        // third would mean that another customer's line, the unbooked consignment or the second
        // open line was closed too.
        QCOMPARE(linhas(S("SELECT count(*) FROM condicional2 WHERE devolvido = 'S'")), QStringList{S("2")});
    }

    // Two kits with 3 components each take 6 units of product 20, 10 to 4, besides the 2 units of
    // the kit product itself. The component's row has type P, its own reason and the kit's code 4,
    // while the kit's row has type K and no code.
    void componentesDoKit() {
        test::InsereProdutoVenda(c(), 20, S("COMPONENTE A"));
        test::InsereLinha(c(), S("produtos_kit"),
                          {{S("codigo_produto"), 4}, {S("codigo_produto_kit"), 20}, {S("qtd"), 3}});
        LinhaTrabalho k{4, D("2"), D("30.00")};
        k.tipo = S("K");
        const auto r = lanca({}, {k});
        QCOMPARE(estoque(4), S("8.000"));
        QCOMPARE(historico(4), QStringList{linhaHistorico("10.00", "8.00", r.numero, "K")});
        QCOMPARE(estoque(20), S("4.000"));
        QCOMPARE(historico(20), QStringList{linhaHistorico("10.00", "4.00", r.numero, "P",
                                                           "Venda De Produtos, baixa produto kit", S("4"))});
    }

    // A kit pulled from a quote that took stock: the components' history without taking it again.
    void kitDeOrcamento() {
        retirarEstoque(true);
        test::InsereProdutoVenda(c(), 20, S("COMPONENTE A"));
        test::InsereLinha(c(), S("produtos_kit"),
                          {{S("codigo_produto"), 4}, {S("codigo_produto_kit"), 20}, {S("qtd"), 3}});
        LinhaTrabalho k{4, D("2"), D("30.00")};
        k.tipo = S("K");
        k.outras = {{S("puxou_orcamento"), true}};
        lanca({}, {{1, D("1"), D("10.00")}, k});
        QCOMPARE(estoque(20), S("10.000"));
        // The component's 2 x 3 = 6 units were already out, so the history reads 16.00 to 10.00
        // and the stock stays at 10.
        QCOMPARE(linhas(S("SELECT qtd_antiga, qtd_nova FROM produtos_estoque WHERE codigo_produto = 20")),
                 QStringList{S("16.00|10.00")});
    }

    // One product on its own line, on a line a quote already took, and in a kit: its stock falls by
    // what this sale takes, and its history runs through the lines and then the kit's component
    // without a gap.
    void produtoEmLinhaEKit() {
        retirarEstoque(true);
        test::InsereProdutoVenda(c(), 20, S("COMPONENTE A"));
        test::InsereLinha(c(), S("produtos_kit"),
                          {{S("codigo_produto"), 4}, {S("codigo_produto_kit"), 20}, {S("qtd"), 3}});
        LinhaTrabalho orcada{20, D("1"), D("10.00")};
        orcada.outras = {{S("puxou_orcamento"), true}};
        LinhaTrabalho k{4, D("2"), D("30.00")};
        k.tipo = S("K");
        const auto r = lanca({}, {{20, D("2"), D("20.00")}, orcada, k});
        QCOMPARE(estoque(20), S("2.000"));
        // The own line takes 2 (10 to 8). The quote's line takes nothing now, so its 1 unit is
        // added back for the record (9 to 8) and the running stock stays at 8. The kit then takes
        // 2 x 3 = 6 (8 to 2). Each row ends where the stock stands after it, and the last agrees
        // with the product's final stock.
        QCOMPARE(
            historico(20),
            (QStringList{linhaHistorico("10.00", "8.00", r.numero), linhaHistorico("9.00", "8.00", r.numero),
                         linhaHistorico("8.00", "2.00", r.numero, "P", "Venda De Produtos, baixa produto kit",
                                        S("4"))}));
        QCOMPARE(estoque(4), S("8.000"));
    }

    // The breakdown is kept by product: a product on two lines has it taken once.
    void gradeELote() {
        c().exec(S("INSERT INTO tamanhos (codigo, nome) VALUES (1, 'M'), (2, 'G') ON CONFLICT DO NOTHING"));
        c().exec(
            S("INSERT INTO cores (codigo, nome) VALUES (1, 'AZUL'), (2, 'VERMELHO') ON CONFLICT DO NOTHING"));
        // Three size and colour pairs with 5 units each. The sale uses the first two; the third
        // shares a size with one and a colour with the other, so matching on only one of the codes
        // would change it.
        for (const auto& [tam, cor] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{1, 2}})
            test::InsereLinha(c(), S("produto_grade"),
                              {{S("codigo_produto"), 1},
                               {S("codigo_tamanho"), tam},
                               {S("codigo_cor"), cor},
                               {S("qtd"), 5}});
        const qint64 lote = test::InsereLinha(
            c(), S("produto_lote"), {{S("codigo_produto"), 2}, {S("lote"), S("L1")}, {S("qtd"), 9}}, S("pk"));
        LinhaTrabalho g1{1, D("2"), D("20.00")}, g2{1, D("1"), D("10.00")}, l1{2, D("2"), D("20.00")};
        g1.grade = g2.grade = S("S");
        l1.lote = S("S");
        // The size, colour and lot rows go to the work tables after the order and before the
        // booking, so lanca cannot be used here.
        test::EscreveVendaTrabalho(c(), *t, {}, {g1, g2, l1});
        test::GradeTrabalho(c(), *t, 1, 1, 1, 2);
        test::GradeTrabalho(c(), *t, 1, 2, 2, 1);
        test::LoteTrabalho(c(), *t, 2, S("L1"), int(lote), D("2"));
        tela.np = S("P");
        LancarVenda(c(), *t, tela, b->servicos);
        // The pairs lose 2 and 1 units, 5 to 3 and 5 to 4. Product 1 is on two lines, and taking
        // its breakdown once per line would leave 1 and 3 instead.
        QCOMPARE(linhas(S("SELECT codigo_tamanho, codigo_cor, qtd FROM produto_grade ORDER BY pk")),
                 (QStringList{S("1|1|3.0000"), S("2|2|4.0000"), S("1|2|5.0000")}));
        QCOMPARE(linhas(S("SELECT qtd FROM produto_lote")), QStringList{S("7.00")});
        QCOMPARE(estoque(1), S("7.000"));
    }

    void pontos_data() {
        QTest::addColumn<QString>("ativo");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<QVariant>("antes");
        QTest::addColumn<QString>("depois");
        // The sale is worth 149.90, and 149.90 / 50 = 2.998 counts as 2 points, with the fraction
        // dropped: 3 become 5, and a customer with null points gets 2. With the rule off or a
        // divisor of zero, the 3 points stay as they were.
        QTest::newRow("regra ligada") << S("S") << 50 << QVariant(3) << S("5");
        QTest::newRow("sem pontos ainda") << S("S") << 50 << QVariant() << S("2");
        QTest::newRow("regra desligada") << S("N") << 50 << QVariant(3) << S("3");
        QTest::newRow("divisor zero") << S("S") << 0 << QVariant(3) << S("3");
    }
    // The customer's last purchase and salesperson, and points by the rule.
    void pontos() {
        QFETCH(QString, ativo);
        QFETCH(int, divisor);
        QFETCH(QVariant, antes);
        QFETCH(QString, depois);
        c().exec(S("INSERT INTO programa_pontos (valor, pontos, ativo) VALUES (1, :p, :a)"),
                 {{S("p"), divisor}, {S("a"), ativo}});
        const qint64 cli = test::InsereCliente(c(), S("ANA"), {{S("pontos"), antes}});
        const qint64 ven = test::InsereVendedor(c(), S("JOAO"));
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cli;
        cab.codigo_vendedor = ven;
        cab.outras = {{S("nome_vendedor"), S("JOAO")}};
        lanca(cab, {{1, D("1"), D("149.90")}});
        QCOMPARE(linhas(S("SELECT COALESCE(pontos::text, ''), ultima_compra, codigo_vendedor, nome_vendedor "
                          "FROM clientes WHERE codigo = :c"),
                        {{S("c"), cli}}),
                 QStringList{depois + u'|' + kDia().toString(Qt::ISODate) + u'|' + QString::number(ven) +
                             S("|JOAO")});
    }

    // The customer has 30.00 of credit and buys for 25.00. When the 5.00 of change becomes credit,
    // the header records only 25.00 as used, 5.00 as generated and no change; when refused, it
    // keeps 30.00 used and 5.00 of change.
    void creditoDeCompra_data() {
        QTest::addColumn<bool>("usar");
        QTest::addColumn<QString>("troco");
        QTest::addColumn<bool>("sim");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<QString>("credito");
        QTest::addColumn<QString>("cabecalho"); // vale_compra|credito_compra_gerado|troco
        QTest::newRow("usado sem troco")
            << true << S("0") << false << false << S("0.00") << S("30.00|0.00|0.00");
        QTest::newRow("troco vira crédito")
            << true << S("5.00") << true << true << S("5.00") << S("25.00|5.00|0.00");
        QTest::newRow("troco não vira crédito")
            << true << S("5.00") << false << true << S("0.00") << S("30.00|0.00|5.00");
        // The prepared answer is yes, but no question is expected: change from cash is not offered
        // as credit, and the customer's 30.00 stay whole.
        QTest::newRow("crédito não usado")
            << false << S("5.00") << true << false << S("30.00") << S("0.00|0.00|5.00");
    }
    void creditoDeCompra() {
        QFETCH(bool, usar);
        QFETCH(QString, troco);
        QFETCH(bool, sim);
        QFETCH(bool, pergunta);
        QFETCH(QString, credito);
        QFETCH(QString, cabecalho);
        const qint64 cli = test::InsereCliente(c(), S("ANA"), {{S("credito_compra"), S("30.00")}});
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cli;
        cab.outras = {{S("vale_compra"), S("30.00")}, {S("troco"), troco}};
        // Without the credit the change comes out of cash.
        if (!usar)
            cab.outras.insert(S("dinheiro"), S("30.00"));
        // The screen carries its own copy of the payment's choices, which must agree with the
        // header written to the work tables.
        tela.Usar_vale_compra = usar;
        tela.Credito_compra = D("30.00");
        tela.entrada.troco = Decimal::fromString(troco);
        resposta = sim;
        const auto r = lanca(cab, {{1, D("1"), D("25.00")}});
        QCOMPARE(perguntas, pergunta ? QStringList{S(kPerguntaCreditoTroco)} : QStringList());
        QVERIFY(!perguntaComTransacao);
        QCOMPARE(linhas(S("SELECT credito_compra FROM clientes WHERE codigo = :c"), {{S("c"), cli}}),
                 QStringList{credito});
        QCOMPARE(linhas(S("SELECT vale_compra, credito_compra_gerado, troco FROM vendas1 WHERE numero = :n"),
                        {{S("n"), r.numero}}),
                 QStringList{cabecalho});
    }

    // Another sale spent the credit after the payment counted it: nothing is booked.
    void creditoGastoPorOutraVenda() {
        const qint64 cli = test::InsereCliente(c(), S("ANA"), {{S("credito_compra"), S("30.00")}});
        CabecalhoTrabalho cab;
        cab.codigo_cliente = cli;
        cab.outras = {{S("vale_compra"), S("30.00")}};
        test::EscreveVendaTrabalho(c(), *t, cab, {{1, D("1"), D("25.00")}});
        // Spends the credit after the order was written, while the screen still holds 30.00. The
        // snapshot is taken after this update, so the final comparison sees only what the booking
        // itself might leave behind.
        c().exec(S("UPDATE clientes SET credito_compra = 0 WHERE codigo = :c"), {{S("c"), cli}});
        const QString antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        tela.np = S("P");
        tela.Usar_vale_compra = true;
        tela.Credito_compra = D("30.00");
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(!r.concluida);
        QCOMPARE(b->avisos.textos(), QStringList{S(kCreditoAlterado)});
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
    }
};

// Supplies a main without a GUI. The moc output is included below because the Q_OBJECT class is
// defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TstLancamentoEstoque)
#include "tst_lancamentoestoque.moc"
