/*
 * Checks the payment arithmetic and the closing rules of a sale without opening a window. Amounts
 * enter TEditoresPagamento through Carrega or Digita, and the tests read back the total, discount,
 * surcharge and change that follow from them. Where a discount may pass the allowed limit, the
 * Editores helper answers for the manager and records where the focus is sent. The later tests
 * leave the editors aside and pass plain structs or lists to ConfereConfirmacao, PermitiFechar and
 * CalculaEntrada. Objects are built anew inside the tests, so no result depends on the order in
 * which they run.
 */
#include "pos/PagamentoVenda.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;
using C = TEditoresPagamento::Campo;
using F = TEditoresPagamento::Foco;

namespace {

// Amounts are written as text so that 20.01 or 0.0040 reach Decimal exactly, without passing
// through a binary double.
Decimal D(const char* texto) {
    return Decimal::fromString(QLatin1String(texto));
}

// The editors of a sale whose sub-total (and total) is `sub`, with the manager's answers counted.
struct Editores {
    TEditoresPagamento e;
    // A count rather than a flag, so that being asked twice for one typed value also fails a test.
    int pedidosGerente = 0;
    // Read when the callback runs, so a test has to set it before typing the discount. Left alone,
    // the manager refuses.
    bool gerenteAutoriza = false;
    // Focus requests in the order they came. Calling last() on it needs at least one request, so
    // the tests read it where the manager was asked.
    QList<F> focos;
    // The limit is a percentage: the default 10 allows 20 on a sale of 200. Both callbacks capture
    // this, so an Editores must stay where it was built; a copy would go on counting in the
    // original.
    explicit Editores(const char* sub, const char* permitido = "10") {
        e.DescontoPermitido = D(permitido);
        e.Carrega(C::SubTotal, D(sub));
        e.Carrega(C::Total, D(sub));
        e.Gerente = [this] {
            ++pedidosGerente;
            return gerenteAutoriza;
        };
        e.AoFocar = [this](F f) { focos << f; };
    }
};

} // namespace

class TstPagamentoVenda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected change has no sign. Its direction is in the label, Débito for money missing and
    // Troco for money to give back or nothing at all.
    void troco_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("dinheiro");
        QTest::addColumn<QString>("cartao");
        QTest::addColumn<QString>("vale");
        QTest::addColumn<bool>("usarVale");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("rotulo");
        // 50 + 30 = 80 of 100 paid, so 20 is missing.
        QTest::newRow("falta dinheiro") << "100"
                                        << "50"
                                        << "30"
                                        << "0" << false << "20"
                                        << "Débito";
        QTest::newRow("troco") << "100"
                               << "120"
                               << "0"
                               << "0" << false << "20"
                               << "Troco";
        // The store credit of 150 pays the 100 by itself and leaves 50 as change.
        QTest::newRow("vale compra inteiro") << "100"
                                             << "0"
                                             << "0"
                                             << "150" << true << "50"
                                             << "Troco";
        // The same credit with its box unticked counts for nothing: 100 in cash against 100 leaves
        // 0, and an exact payment is labelled Troco.
        QTest::newRow("vale compra desmarcado") << "100"
                                                << "100"
                                                << "0"
                                                << "150" << false << "0"
                                                << "Troco";
        // Four decimals from a percentage: what is missing rounds to no centavo.
        QTest::newRow("fração de centavo") << "100.0040"
                                           << "100"
                                           << "0"
                                           << "0" << false << "0.0040"
                                           << "Troco";
        // 0.0060 missing rounds to a whole centavo and turns the label to Débito, while the 0.0040
        // of the row above rounds to zero. The amount shown keeps its four decimals in both.
        QTest::newRow("meio centavo a menos") << "100.0060"
                                              << "100"
                                              << "0"
                                              << "0" << false << "0.0060"
                                              << "Débito";
    }
    void troco() {
        QFETCH(QString, total);
        QFETCH(QString, dinheiro);
        QFETCH(QString, cartao);
        QFETCH(QString, vale);
        QFETCH(bool, usarVale);
        QFETCH(QString, mostrado);
        QFETCH(QString, rotulo);
        TEditoresPagamento e;
        e.Carrega(C::Total, Decimal::fromString(total));
        e.Carrega(C::ValeCompra, Decimal::fromString(vale));
        // Set as a plain member, hence the explicit CalculaTroco after the typing, which
        // recomputes the change with the flag in place.
        e.UsarValeCompra = usarVale;
        QList<C> avisados;
        // Collects the fields announced as changed on the cash page, for the last check of this
        // test.
        e.AoMudarValorVista = [&](C c) { avisados << c; };
        e.Digita(C::Dinheiro, Decimal::fromString(dinheiro));
        e.Digita(C::Cartao, Decimal::fromString(cartao));
        e.CalculaTroco(); // as the store-credit box does
        QCOMPARE(e.TrocoMostrado(), Decimal::fromString(mostrado));
        QCOMPARE(e.RotuloTroco(), rotulo);
        // The stored change is the signed value rounded half-even to centavos: 0.0060 missing is
        // stored as -0.01, and 0.0040 missing as zero.
        QCOMPARE(e.ValorGravado(C::Troco), e.Valor(C::Troco).rounded(2, Rounding::HalfEven));
        // Typing zero cash must announce nothing. The text's first character decides what is
        // expected, so a row's cash has to be 0 or start with another digit; 0.50 would be read as
        // zero here.
        QCOMPARE(avisados.contains(C::Dinheiro), !dinheiro.startsWith(u'0'));
    }

    void totais_data() {
        QTest::addColumn<bool>("restaurante");
        QTest::addColumn<bool>("porProduto");
        QTest::addColumn<QStringList>("valores"); // sub, comissao, juros, frete, desconto, adiantamento, D
        QTest::addColumn<QString>("total");
        // 200 + 10 freight - 20 discount = 190. The next row takes a further 50 of advance payment
        // off it.
        QTest::newRow("frete e desconto")
            << false << false << QStringList{"200", "0", "0", "10", "20", "0", "0"} << "190";
        QTest::newRow("com adiantamento")
            << false << false << QStringList{"200", "0", "0", "10", "20", "50", "0"} << "140";
        // The commission is a percentage of the sub-total and freight is left out in a restaurant:
        // 100 + 10 - 5 = 105, with the 7 ignored.
        QTest::newRow("restaurante") << true << false << QStringList{"100", "10", "0", "7", "5", "0", "0"}
                                     << "105";
        // Outside a restaurant the same commission adds nothing: 100 - 5 = 95.
        QTest::newRow("comissão fora do restaurante")
            << false << false << QStringList{"100", "10", "0", "0", "5", "0", "0"} << "95";
        QTest::newRow("acréscimo") << false << false << QStringList{"100", "0", "3.50", "0", "0", "0", "0"}
                                   << "103.50";
        // With discounts given by item, the items' 10 comes off the 210 and the sale's own
        // discount of 99 is ignored.
        QTest::newRow("desconto por item")
            << false << true << QStringList{"210", "0", "0", "0", "99", "0", "10"} << "200";
        // 10 % of 33.33 is 3.333. The total keeps the fraction as 36.6630 instead of rounding it
        // to centavos.
        QTest::newRow("serviço fracionado")
            << true << false << QStringList{"33.33", "10", "0", "0", "0", "0", "0"} << "36.6630";
    }
    void totais() {
        QFETCH(bool, restaurante);
        QFETCH(bool, porProduto);
        QFETCH(QStringList, valores);
        QFETCH(QString, total);
        TEditoresPagamento e;
        e.Restaurante = restaurante;
        e.DescontoPorProduto = porProduto;
        // Same order as the first six texts of valores; moving a field here means moving the
        // column in every row. The seventh text goes to DescontosItens, which is a member and not
        // an editor.
        const C campos[] = {C::SubTotal, C::Comissao, C::Juros, C::Frete, C::Desconto, C::Adiantamento};
        for (int i = 0; i < 6; ++i)
            e.Carrega(campos[i], Decimal::fromString(valores[i]));
        e.DescontosItens = Decimal::fromString(valores[6]);
        // Run by hand because the fields were loaded, not typed.
        e.CalculaDesconto();
        QCOMPARE(e.Valor(C::Total), Decimal::fromString(total));
    }

    void limiteDescontoPorValor_data() {
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QString>("itens"); // the items' own discounts
        QTest::addColumn<bool>("pedeGerente");
        QTest::addColumn<bool>("autoriza");
        QTest::addColumn<QString>("descontoFinal");
        QTest::addColumn<QString>("total");
        // 10 % of 200 is exactly 20, and the limit itself still passes without the manager.
        QTest::newRow("no limite") << "20"
                                   << "0" << false << false << "20"
                                   << "180";
        // One centavo above the limit asks the manager. A refusal drops the whole discount rather
        // than cutting it down to 20.
        QTest::newRow("acima recusado") << "20.01"
                                        << "0" << true << false << "0"
                                        << "200";
        QTest::newRow("acima autorizado") << "20.01"
                                          << "0" << true << true << "20.01"
                                          << "179.99";
        // (200 + 5) x 10 % = 20.50 allowed, 16 + 5 of the items is above it.
        QTest::newRow("itens contam no limite") << "16"
                                                << "5" << true << false << "0"
                                                << "200";
        // 15.50 + 5 = 20.50 is exactly what (200 + 5) x 10 % allows. The total loses just the
        // typed 15.50, not the items' 5.
        QTest::newRow("itens dentro do limite") << "15.50"
                                                << "5" << false << false << "15.50"
                                                << "184.50";
    }
    void limiteDescontoPorValor() {
        QFETCH(QString, desconto);
        QFETCH(QString, itens);
        QFETCH(bool, pedeGerente);
        QFETCH(bool, autoriza);
        QFETCH(QString, descontoFinal);
        QFETCH(QString, total);
        Editores x("200");
        // Must come before Digita, which consults the manager while it runs.
        x.gerenteAutoriza = autoriza;
        x.e.DescontosItensProdutos = Decimal::fromString(itens);
        x.e.Digita(C::Desconto, Decimal::fromString(desconto));
        QCOMPARE(x.pedidosGerente, pedeGerente ? 1 : 0);
        QCOMPARE(x.e.Valor(C::Desconto), Decimal::fromString(descontoFinal));
        QCOMPARE(x.e.Valor(C::Total), Decimal::fromString(total));
        // The percentage follows the discount that was kept: 20 on 200 gives 10, and a refused one
        // gives 0.
        QCOMPARE(x.e.Valor(C::DescontoPorc), PercentualDe(Decimal::fromString(descontoFinal), D("200")));
        // After approval the focus moves on to the cash field; after a refusal it returns to the
        // discount so that another can be typed.
        if (pedeGerente)
            QCOMPARE(x.focos.last(), autoriza ? F::Dinheiro : F::Desconto);
        // The change follows the total on the cash page.
        QCOMPARE(x.e.Valor(C::Troco), -x.e.Valor(C::Total));
    }

    void limiteDescontoPorPercentual_data() {
        QTest::addColumn<QString>("percentual");
        QTest::addColumn<bool>("pedeGerente");
        QTest::addColumn<bool>("autoriza");
        QTest::addColumn<QString>("total");
        QTest::newRow("no limite") << "10" << false << false << "180";
        QTest::newRow("acima recusado") << "10.01" << true << false << "200";
        // 10.01 % of 200 is 20.02, which leaves 179.98.
        QTest::newRow("acima autorizado") << "10.01" << true << true << "179.98";
    }
    void limiteDescontoPorPercentual() {
        QFETCH(QString, percentual);
        QFETCH(bool, pedeGerente);
        QFETCH(bool, autoriza);
        QFETCH(QString, total);
        Editores x("200");
        x.gerenteAutoriza = autoriza;
        // With the amount field hidden the percentage is the field in use, and a refusal sends the
        // focus back to it.
        x.e.DescontoVisivel = false;
        // The amount of the discount is worked out on this base. Setting it to the whole sub-total
        // makes every item take part.
        x.e.ItensComRateio = D("200");
        x.e.Digita(C::DescontoPorc, Decimal::fromString(percentual));
        QCOMPARE(x.pedidosGerente, pedeGerente ? 1 : 0);
        QCOMPARE(x.e.Valor(C::Total), Decimal::fromString(total));
        if (pedeGerente && !autoriza) {
            // A refusal has to clear both fields; an amount left behind would disagree with the
            // restored total of 200.
            QCOMPARE(x.e.Valor(C::Desconto), Decimal());
            QCOMPARE(x.e.Valor(C::DescontoPorc), Decimal());
            QCOMPARE(x.focos.last(), F::DescontoPorc);
        }
    }

    void descontoItensPermitidos() {
        // Two items of 100.00, only the first takes part.
        Editores x("200");
        x.e.DescontoVisivel = false;
        x.e.ItensComRateio = D("100");
        x.e.Digita(C::DescontoPorc, D("10"));
        // While the percentage is being typed the amount covers the participating items, 10 % of
        // 100, but the total already takes 10 % of the full 200.
        QCOMPARE(x.e.Valor(C::Desconto), D("10"));
        QCOMPARE(x.e.Valor(C::Total), D("180"));
        // Leaving the field brings the amount into line with the total: it goes from 10 to 20 and
        // the total stays at 180.
        x.e.SaiDescontoPorc();
        QCOMPARE(x.e.Valor(C::Desconto), D("20"));
        QCOMPARE(x.e.Valor(C::Total), D("180"));
        // Clearing the percentage clears the amount the total no longer gives.
        x.e.Digita(C::DescontoPorc, D("0"));
        QCOMPARE(x.e.Valor(C::Desconto), D("0"));
        QCOMPARE(x.e.Valor(C::Total), D("200"));
        // The exact product is 4.16625; the result has four decimals and is not rounded up to
        // 4.1663.
        QCOMPARE(DescontoItensPermitidos(D("33.33"), D("12.5")), D("4.1662"));
    }

    void acrescimo() {
        Editores x("200");
        x.e.Digita(C::Juros, D("10"));
        QCOMPARE(x.e.Valor(C::JurosPorc), D("5"));
        QCOMPARE(x.e.Valor(C::Total), D("210"));
        // Typing freight discards the surcharge and its percentage, so the total is 200 + 5 and
        // not 215.
        x.e.Digita(C::Frete, D("5"));
        QCOMPARE(x.e.Valor(C::Juros), D("0"));
        QCOMPARE(x.e.Valor(C::JurosPorc), D("0"));
        QCOMPARE(x.e.Valor(C::Total), D("205"));
        // The percentage applies to the sub-total without freight: 2.5 % of 200 is 5, and 200 + 5
        // + 5 = 210.
        x.e.Digita(C::JurosPorc, D("2.5"));
        QCOMPARE(x.e.Valor(C::Juros), D("5"));
        QCOMPARE(x.e.Valor(C::Total), D("210"));
        // The show's run clears the surcharge.
        x.e.Focado.reset();
        // With no field focused, the recalculation zeroes the surcharge and leaves the freight,
        // taking the total from 210 back to 205.
        x.e.RecalculaJuros();
        QCOMPARE(x.e.Valor(C::Juros), D("0"));
        QCOMPARE(x.e.Valor(C::Total), D("205"));
        // A sub-total of 0 derives no percentage.
        Editores z("0");
        // With a sub-total of 0 the percentage would be a division by zero; it has to come out as
        // 0 while the typed amount is accepted.
        z.e.Digita(C::Juros, D("3"));
        QCOMPARE(z.e.Valor(C::JurosPorc), D("0"));
        z.e.Digita(C::Desconto, D("0"));
        QCOMPARE(PercentualDe(D("5"), D("0")), D("0"));
    }

    void descontoPorItem() {
        Editores x("210");
        x.e.DescontoPorProduto = true;
        x.e.DescontosItens = D("10");
        x.e.CalculaDesconto();
        QCOMPARE(x.e.Valor(C::Total), D("200"));
        // A surcharge keeps the items' discounts off the total; the group's discount stays out.
        x.e.Digita(C::Juros, D("21"));
        QCOMPARE(x.e.Valor(C::Total), D("221"));
        // A group discount on top of the items' own would reduce the sale twice, so it leaves both
        // the discount and the total as they were.
        x.e.AplicaDescontoGrupo(D("5"));
        QCOMPARE(x.e.Valor(C::Desconto), D("0"));
        QCOMPARE(x.e.Valor(C::Total), D("221"));
    }

    void descontoGrupo() {
        Editores valor("200");
        // The group's discount is a percentage even when the amount field is showing: 5 becomes 10
        // on a sale of 200.
        valor.e.AplicaDescontoGrupo(D("5"));
        QCOMPARE(valor.e.Valor(C::Desconto), D("10"));
        QCOMPARE(valor.e.Valor(C::DescontoPorc), D("5"));
        QCOMPARE(valor.e.Valor(C::Total), D("190"));
        Editores porc("200");
        porc.e.DescontoVisivel = false;
        porc.e.ItensComRateio = D("200");
        porc.e.AplicaDescontoGrupo(D("5"));
        QCOMPARE(porc.e.Valor(C::DescontoPorc), D("5"));
        QCOMPARE(porc.e.Valor(C::Total), D("190"));
        // Above the limit it needs the manager like a typed one.
        Editores acima("200");
        // 15 % of 200 is 30, above the 20 allowed, and the helper's manager refuses by default.
        acima.e.AplicaDescontoGrupo(D("15"));
        QCOMPARE(acima.pedidosGerente, 1);
        QCOMPARE(acima.e.Valor(C::Total), D("200"));
    }

    void alternaCampos() {
        Editores x("200");
        x.e.Digita(C::Desconto, D("10"));
        QCOMPARE(x.e.Valor(C::Total), D("190"));
        // Switching between amount and percentage empties both, and the total returns to 200. A
        // value typed in one form does not carry over to the other.
        x.e.AlternaDesconto();
        QVERIFY(!x.e.DescontoVisivel);
        QCOMPARE(x.e.Valor(C::Desconto), D("0"));
        QCOMPARE(x.e.Valor(C::DescontoPorc), D("0"));
        QCOMPARE(x.e.Valor(C::Total), D("200"));
        x.e.Digita(C::Juros, D("4"));
        x.e.AlternaJuros();
        QVERIFY(x.e.JurosPorcVisivel);
        QCOMPARE(x.e.Valor(C::Juros), D("0"));
        QCOMPARE(x.e.Valor(C::Total), D("200"));
    }

    void confirmacao_data() {
        QTest::addColumn<int>("caso");
        // An empty text expects acceptance, and "-" expects a refusal that carries no message of
        // its own.
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QStringList>("perguntas");
        QTest::addColumn<bool>("sat");
        // The number of a row selects its case in confirmacao, so a new row needs an entry in both
        // places. A number without a case would run on the unchanged starting data.
        for (const auto& [n, caso, msg, perguntas, sat] :
             std::initializer_list<std::tuple<const char*, int, const char*, QStringList, bool>>{
                 {"sem cliente", 0, kSemCliente, {}, false},
                 {"sem vendedor", 1, kSemVendedor, {}, false},
                 {"SAT 10000,00 passa", 2, "", {}, false},
                 {"SAT 10000,01 recusado", 3, kLimiteSat, {}, false},
                 {"SAT oferta aceita", 4, "", {QString::fromUtf8(kOfertaSat)}, true},
                 {"SAT oferta com cupom já SAT", 5, "", {}, false},
                 {"cartão com troco", 6, kCartaoTroco, {}, false},
                 {"cartão controlado com troco", 7, kCartaoTroco, {}, false},
                 {"cartão sem tipo", 8, kSemTipoCartao, {}, false},
                 {"crédito parcelado sem parcelas", 9, kSemParcelamentoCartao, {}, false},
                 {"cheque sem parcelamento", 10, kSemParcelamentoCheque, {}, false},
                 {"prazo consumidor", 11, kPrazoConsumidor, {}, false},
                 {"limite recusado", 12, "-", {QString::fromUtf8(kLimiteCompra)}, false},
                 {"limite aceito", 13, "", {QString::fromUtf8(kLimiteCompra)}, false},
                 {"sem limite", 14, "", {}, false},
                 {"entrada no cartão com troco", 15, kEntradaCartaoTroco, {}, false},
             })
            QTest::newRow(n) << caso << QString::fromUtf8(msg) << perguntas << sat;
    }
    void confirmacao() {
        QFETCH(int, caso);
        QFETCH(QString, mensagem);
        QFETCH(QStringList, perguntas);
        QFETCH(bool, sat);
        // Starts from a sale with customer, seller and total filled in; the cases then change the
        // fields their rule looks at.
        TDadosConfirmacao d;
        d.codigoCliente = QStringLiteral("7");
        d.codigoVendedor = QStringLiteral("2");
        d.nomeCliente = QStringLiteral("ANA");
        d.np = QStringLiteral("P");
        d.total = D("100");
        // Captured by reference in q.limite, so a case can still change it before the check runs.
        // Zero stands for a customer without a limit.
        Decimal limite = D("0");
        QStringList perguntado;
        bool resposta = true;
        switch (caso) {
        case 0:
            // Blanks count as no customer, just like an empty code.
            d.codigoCliente = QStringLiteral("  ");
            break;
        case 1:
            d.codigoVendedor.clear();
            break;
        case 2:
            d.sat = true;
            // Compared in centavos: the 0.0040 rounds away and leaves 10000.00, which is still
            // accepted. One centavo more, in the next case, is refused.
            d.total = D("10000.0040");
            break;
        case 3:
            d.sat = true;
            d.total = D("10000.01");
            break;
        case 4:
            d.sat = true;
            d.cartao = D("100");
            break;
        case 5:
            d.sat = true;
            // With this value no offer is made, although the card payment is the same as in the
            // case before.
            d.np = QStringLiteral("S");
            d.cartao = D("100");
            break;
        case 6:
        case 7:
            // Both cases must refuse alike, with card control on or off. Type and brand are filled
            // in so that a missing type cannot be the reason in case 7.
            d.controlarCartoes = caso == 7;
            d.tipoCartao = QStringLiteral("D");
            d.bandeira = QStringLiteral("O");
            d.cartao = D("40");
            d.troco = D("20");
            break;
        case 8:
            d.controlarCartoes = true;
            d.cartao = D("100");
            break;
        case 9:
            d.controlarCartoes = true;
            d.cartao = D("100");
            d.tipoCartao = QStringLiteral("C");
            d.bandeira = QStringLiteral("V");
            // Type, brand and kind are present, so the absent instalments are what remains to
            // refuse.
            d.tipoCartaoCredito = QStringLiteral("P");
            break;
        case 10:
            d.controlarCartoes = true;
            d.chequePre = D("100");
            // A description of "0" counts as no instalment plan chosen.
            d.descricaoChequePre = QStringLiteral("0");
            break;
        case 11:
            d.paginaPrazo = true;
            d.nomeCliente = QStringLiteral("CONSUMIDOR");
            break;
        case 12:
        case 13:
            d.paginaPrazo = true;
            d.total = D("300");
            limite = D("1000");
            // 800 open + 300 of this sale = 1100, above the limit of 1000. The two cases differ in
            // the answer alone: no refuses the sale, yes lets it through.
            resposta = caso == 13;
            break;
        case 14:
            d.paginaPrazo = true;
            d.total = D("300");
            // The same sale and debt with the limit left at zero: no question is asked.
            break;
        case 15:
            d.paginaPrazo = true;
            d.eCartao = D("60");
            d.eTroco = D("10");
            d.eRotuloTroco = QStringLiteral("Troco");
            break;
        }
        TConsultasConfirmacao q;
        q.pergunta = [&](const QString& p) {
            perguntado << p;
            return resposta;
        };
        q.limite = [&] { return limite; };
        q.aberto = [] { return D("800"); };
        const TResultadoConfirmacao r = ConfereConfirmacao(d, q);
        // Compares the whole list, so a question too many fails as much as a missing one.
        QCOMPARE(perguntado, perguntas);
        QCOMPARE(r.passaParaSat, sat);
        if (mensagem.isEmpty())
            QVERIFY(!r.recusa);
        else if (mensagem == u"-")
            QCOMPARE(r.recusa, std::optional<TRecusa>(TRecusa{}));
        else
            QCOMPARE(r.recusa ? r.recusa->mensagem : QString(), mensagem);
    }

    void fechamento() {
        TDadosFechamento vista;
        vista.troco = D("-20");
        vista.cartao = D("30");
        vista.cartaoParcelado = true;
        // Both problems come back together, the missing money first, instead of stopping at the
        // first one found.
        QList<TRecusa> r = PermitiFechar(vista);
        QCOMPARE(r.size(), 2);
        // Compares the whole refusal: message, kind of box and the name of the field to go to.
        QCOMPARE(r[0], (TRecusa{QString::fromUtf8(kVistaDebito), TCaixa::Aviso, QStringLiteral("dinheiro")}));
        QCOMPARE(r[1].mensagem, QString::fromUtf8(kSemParcelasCartao));
        vista.linhasCartao = 3;
        // Less than half a centavo missing does not hold the sale open, and the three card lines
        // settle the other refusal.
        vista.troco = D("-0.0040");
        QVERIFY(PermitiFechar(vista).isEmpty());
        vista.troco = D("-20");
        // This flag overrides the missing 20 that was refused above.
        vista.deixaFechar = true;
        QVERIFY(PermitiFechar(vista).isEmpty());

        TDadosFechamento prazo;
        prazo.pagina = 1;
        prazo.total = D("100.0040");
        QCOMPARE(PermitiFechar(prazo).value(0).mensagem, QString::fromUtf8(kSemParcelamento));
        prazo.linhasParcelas = 2;
        // One centavo short of the total is refused. Below, 100 matches 100.0040 because the
        // comparison ignores fractions of a centavo.
        prazo.somaParcelas = D("99.99");
        QCOMPARE(PermitiFechar(prazo).value(0).mensagem, QString::fromUtf8(kSomaParcelas));
        prazo.somaParcelas = D("100");
        QVERIFY(PermitiFechar(prazo).isEmpty());
        prazo.entradaVisivel = true;
        prazo.eRotuloTroco = QStringLiteral("Débito");
        // For the down payment the label gives the direction, not the sign: the same 5 is refused
        // under Débito and accepted under Troco.
        prazo.eTroco = D("5");
        QCOMPARE(PermitiFechar(prazo), (QList<TRecusa>{{QString::fromUtf8(kEntradaDebito), TCaixa::Aviso,
                                                        QStringLiteral("EDinheiro")}}));
        prazo.eRotuloTroco = QStringLiteral("Troco");
        QVERIFY(PermitiFechar(prazo).isEmpty());
    }

    void entrada() {
        const QList<Decimal> pagos{D("30"), D("0"), D("0"), D("10"), D("0"), D("0")};
        // 30 + 10 paid of 50 leaves 10 missing. With the flag on, the other 50 counts as paid too:
        // 90 - 50 = 40 of change.
        TTrocoEntrada t = CalculaEntrada(pagos, false, D("50"), D("50"));
        QCOMPARE(t.troco, D("10"));
        QCOMPARE(t.rotulo(), QStringLiteral("Débito"));
        t = CalculaEntrada(pagos, true, D("50"), D("50"));
        QCOMPARE(t.troco, D("40"));
        QCOMPARE(t.rotulo(), QStringLiteral("Troco"));
    }
};

// Runs on a QCoreApplication, which is enough because nothing here creates a widget.
QTEST_GUILESS_MAIN(TstPagamentoVenda)
#include "tst_pagamentovenda.moc"
