#include "pos/RepreciaVenda.h"
#include "tests/support/Literais.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TextoDecimal.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

// A sale turned from cash to credit and back, as the repricing rule sees its lines: which price a
// line takes, which lines keep theirs, and the totals and costs that follow.
class TstRepreciaVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    std::unique_ptr<TTabelasVenda> t;
    TParametrosRepreco p;
    const QDate hoje{2026, 3, 10};

    db::Connection& c() { return tdb->conn(); }
    // A line of the product at a unit price.
    qint64 linha(qint64 produto, const char* valorUn, const char* qtd = "1", const char* desconto = "0",
                 const QVariant& pkOrcamento = QVariant()) {
        return c()
            .exec(
                S("insert into tmpvendas2_7 (codigo_produto, qtd, valor_un, valor_total, desconto, custo_un, "
                  "pk_orcamentos2) values (:p, :q::numeric, :v::numeric, 0, :d::numeric, 0, :o) returning "
                  "pk"),
                {{S("p"), produto},
                 {S("q"), QLatin1String(qtd)},
                 {S("v"), QLatin1String(valorUn)},
                 {S("d"), QLatin1String(desconto)},
                 {S("o"), pkOrcamento}})
            .integer(0, 0)
            .value_or(0);
    }
    QString col(qint64 pk, const char* coluna) {
        return test::DuasCasas(c().exec(S("select ") + db::identifier(QLatin1String(coluna)) +
                                            S("::text from tmpvendas2_7 where pk = :p"),
                                        {{S("p"), pk}})
                                   .text(0, 0));
    }
    int repreca(const char* tipo) { return RepreciaVenda(c(), *t, QLatin1String(tipo), p, hoje); }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        t = std::make_unique<TTabelasVenda>(S("7"));
        CriaTabelasVenda(c(), *t);
    }
    void init() {
        c().execBatch(S("delete from tmpvendas2_7; delete from orcamentos2; delete from orcamentos1; "
                        "delete from produtos"));
        // Cash 10.00, credit 12.00, cost 5.00.
        test::InsereProdutoVenda(c(), 1, S("CAMISA"), {{S("preco_prazo"), 12}});
        p = TParametrosRepreco();
        p.ModoArredondar = S("A");
    }

    // Credit raises a line at the cash price; a price typed by hand stays, though its total and
    // cost follow; back to cash gives the cash price again.
    void vistaEPrazo() {
        const qint64 a = linha(1, "10.00", "2");
        const qint64 b = linha(1, "11.00");
        QCOMPARE(repreca("P"), 2);
        QCOMPARE(col(a, "valor_un"), S("12.00"));
        QCOMPARE(col(a, "valor_total"), S("24.00"));
        QCOMPARE(col(a, "custo_un"), S("5.00"));
        QCOMPARE(col(b, "valor_un"), S("11.00"));
        QCOMPARE(col(b, "valor_total"), S("11.00"));
        QCOMPARE(col(b, "custo_un"), S("5.00"));
        repreca("V");
        QCOMPARE(col(a, "valor_un"), S("10.00"));
        QCOMPARE(col(a, "valor_total"), S("20.00"));
    }

    // The price of each kind of sale from its source.
    void precoDoTipo_data() {
        QTest::addColumn<QString>("prazo");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<bool>("promocaoAPrazo");
        QTest::addColumn<QString>("vista");
        QTest::addColumn<QString>("aPrazo");
        const QDate hoje(2026, 3, 10);
        QTest::newRow("sem promoção") << "12.00" << QDate() << QDate() << false << "10.00"
                                      << "12.00";
        QTest::newRow("prazo 0: o preço à vista") << "0.00" << QDate() << QDate() << false << "10.00"
                                                  << "10.00";
        QTest::newRow("promoção hoje, só à vista") << "12.00" << hoje.addDays(-1) << hoje << false << "8.00"
                                                   << "12.00";
        QTest::newRow("promoção hoje, também a prazo") << "12.00" << hoje << hoje.addDays(3) << true << "8.00"
                                                       << "8.00";
        QTest::newRow("promoção acabou ontem")
            << "12.00" << hoje.addDays(-5) << hoje.addDays(-1) << true << "10.00"
            << "12.00";
        QTest::newRow("promoção começa amanhã")
            << "12.00" << hoje.addDays(1) << hoje.addDays(5) << true << "10.00"
            << "12.00";
    }
    void precoDoTipo() {
        QFETCH(QString, prazo);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(bool, promocaoAPrazo);
        QFETCH(QString, vista);
        QFETCH(QString, aPrazo);
        TFontePreco f;
        f.preco_vista = D("10.00");
        f.preco_prazo = Decimal::fromString(prazo);
        f.preco_promocao = D("8.00");
        if (inicio.isValid())
            f.inicioPromocao = inicio;
        if (fim.isValid())
            f.fimPromocao = fim;
        QCOMPARE(PrecoDoTipo(f, false, promocaoAPrazo, hoje).toString(), vista);
        QCOMPARE(PrecoDoTipo(f, true, promocaoAPrazo, hoje).toString(), aPrazo);
    }

    // A line entered at the promotion running today follows the switch like one at the cash price.
    void promocaoNaLinha() {
        c().exec(
            S("update produtos set preco_promocao = 8, data_inicio_promocao = :i, data_fim_promocao = :f"),
            {{S("i"), hoje}, {S("f"), hoje}});
        const qint64 a = linha(1, "8.00");
        repreca("P");
        QCOMPARE(col(a, "valor_un"), S("12.00"));
        repreca("V");
        QCOMPARE(col(a, "valor_un"), S("8.00"));
        p.promocaoAPrazo = true;
        repreca("P");
        QCOMPARE(col(a, "valor_un"), S("8.00"));
    }

    // A product sold by price lists never changes its price; its total and cost still follow.
    void tabelaDePreco() {
        c().exec(S("update produtos set usa_tabela_preco = 'S', custo = 6"));
        const qint64 a = linha(1, "10.00", "3");
        repreca("P");
        QCOMPARE(col(a, "valor_un"), S("10.00"));
        QCOMPARE(col(a, "valor_total"), S("30.00"));
        QCOMPARE(col(a, "custo_un"), S("6.00"));
    }

    // While the payment dialog is open, prices change only with the station's leave.
    void dialogoAberto() {
        const qint64 a = linha(1, "10.00");
        p.pagamentoAberto = true;
        repreca("P");
        QCOMPARE(col(a, "valor_un"), S("10.00"));
        p.recalculaValorVenda = true;
        repreca("P");
        QCOMPARE(col(a, "valor_un"), S("12.00"));
    }

    // The switch does not take the line's discount off its total.
    void descontoNaoSubtraido() {
        c().exec(S("update produtos set preco_vista = 5, preco_prazo = 0"));
        const qint64 a = linha(1, "5.00", "2", "1.00");
        repreca("P");
        QCOMPARE(col(a, "valor_total"), S("10.00"));
        QCOMPARE(col(a, "desconto"), S("1.00"));
    }

    // A line pulled from a quote keeps to the quote's prices; one whose quote item is gone is left
    // alone, as is a line without a product.
    void linhaDeOrcamento() {
        const qint64 orc = test::InsereLinha(c(), S("orcamentos1"), {{S("emissao"), hoje}}, S("numero"));
        const qint64 item = test::InsereLinha(c(), S("orcamentos2"),
                                              {{S("numero"), orc},
                                               {S("codigo_produto"), 1},
                                               {S("valor_un_vista"), V("9.00")},
                                               {S("valor_un_prazo"), V("9.90")}},
                                              S("pk"));
        const qint64 a = linha(1, "9.00", "1", "0", item);
        const qint64 perdida = linha(1, "10.00", "1", "0", item + 100);
        c().exec(S("insert into tmpvendas2_7 (qtd, valor_un) values (1, 3)"));
        QCOMPARE(repreca("P"), 1);
        QCOMPARE(col(a, "valor_un"), S("9.90"));
        QCOMPARE(col(a, "custo_un"), S("5.00"));
        QCOMPARE(col(perdida, "valor_un"), S("10.00"));
        repreca("V");
        QCOMPARE(col(a, "valor_un"), S("9.00"));
    }

    // The total rule in each mode: rounded halves to even, truncated, or left as it was.
    void modos_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("total");
        QTest::newRow("A") << "A"
                           << "1.88";
        QTest::newRow("T") << "T"
                           << "1.87";
        QTest::newRow("outro") << ""
                               << "0.00";
    }
    void modos() {
        QFETCH(QString, modo);
        QFETCH(QString, total);
        c().exec(S("update produtos set preco_prazo = 1.25"));
        const qint64 a = linha(1, "10.00", "1.5");
        p.ModoArredondar = modo;
        repreca("P");
        QCOMPARE(col(a, "valor_un"), S("1.25"));
        QCOMPARE(col(a, "valor_total"), total);
    }

    // A customer who may not buy on credit keeps the sale in cash, with the warning.
    void clienteSemPrazo() {
        const qint64 ana = test::InsereCliente(c(), S("ANA"), {{S("permitir_venda_prazo"), S("N")}});
        const qint64 bia = test::InsereCliente(c(), S("BIA"));
        QStringList avisos;
        auto alerta = [&](const QString& s) { avisos << s; };
        QCOMPARE(TipoVendaPermitido(c(), QString::number(ana), S("P"), alerta), S("V"));
        QCOMPARE(avisos, QStringList{S("Proibida Venda a Prazo para este Cliente!")});
        QCOMPARE(TipoVendaPermitido(c(), QString::number(bia), S("P"), alerta), S("P"));
        QCOMPARE(TipoVendaPermitido(c(), QString(), S("P"), alerta), S("P"));
        QCOMPARE(TipoVendaPermitido(c(), QString::number(ana), S("V"), alerta), S("V"));
        QCOMPARE(avisos.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstRepreciaVenda)
#include "tst_repreciavenda.moc"
