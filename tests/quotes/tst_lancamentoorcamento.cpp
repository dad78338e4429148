// Booking a quote from the station's work tables: the finalisation checks, the average margin and
// its printed code, the stored rows, the stock taken only when the station reserves it (kits and
// their components included, by the stored quantity), and a failed slip that leaves nothing but
// a used number. A second connection shows that no product row is locked before the stock
// statements while the slip is being produced.

#include "quotes/LancamentoOrcamento.h"
#include "quotes/LinhaOrcamento.h"
#include "quotes/TabelasOrcamento.h"
#include "tests/support/ConstrutoresOrcamento.h"
#include "tests/support/ProdutosVenda.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::quotes;
using namespace tulvar::test;

namespace {
// Builds the number from its text, so 2480.75 or 1.255 is exact and the rounding under test starts
// from the digits written here.
Decimal D(const char* t) {
    return Decimal::fromString(QLatin1String(t));
}
// Drops trailing zeros, so 24.00 from the database compares equal to 24, and keeps an absent value
// apart from 0 by the word null.
QString T(const std::optional<Decimal>& d) {
    return d ? d->normalized().toString() : QStringLiteral("null");
}
} // namespace

// A test fills the station's work tables through linha and servico, books them through lanca and
// reads the stored rows and stocks. init leaves the permanent tables and the work tables empty and
// h valid, so each test only changes what it is about.
class TstLancamentoOrcamento : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    std::unique_ptr<TTabelasOrcamento> t;
    // The header lives in memory. The finalisation checks take it directly; for a booking it
    // reaches the work tables when lanca writes it, so changes have to be made before that call.
    TCabecalhoOrcamento h;
    // The success notice lands in avisos and the failure message in alertas, so a test can prove
    // that one came and the other didn't.
    QStringList avisos, alertas;
    qint64 cliente = 0, vendedor = 0;
    db::Connection& c() { return tdb->conn(); }

    TDialogosLancamento d() {
        return {[this](const QString& s) { avisos << s; }, [this](const QString& s) { alertas << s; }};
    }
    // ml is the product's current margin, the one the average is calculated from; a line has its
    // own ml, given to linha.
    void produto(qint64 codigo, const char* estoque, const char* ml = "0") {
        InsereProdutoVenda(c(), codigo, QStringLiteral("PRODUTO %1").arg(codigo),
                           {{QStringLiteral("estoque"), QVariant::fromValue(D(estoque))},
                            {QStringLiteral("ml"), QVariant::fromValue(D(ml))}});
    }
    // Cash price 10 and credit price 12 are fixed. The type P is a plain product and K a kit; an
    // empty product makes a line still without a code.
    void linha(std::optional<qint64> produto, const char* qtd, const char* ml = "0",
               const QString& tipo = QStringLiteral("P")) {
        LinhaOrcamentoPronta(c(), *t, produto, QStringLiteral("P"), D(qtd), D("10"), D("12"), tipo, D(ml));
    }
    void servico() { ServicoMontagemOrcamento(c(), *t); }
    QString estoque(qint64 codigo) {
        return T(c().exec(QStringLiteral("select estoque from produtos where codigo = :c"),
                          {{QStringLiteral("c"), codigo}})
                     .decimal(0, 0));
    }
    qint64 conta(const QString& tabela) {
        return c()
            .exec(QStringLiteral("select count(*) from ") + tabela)
            .integerOr(0, QStringLiteral("count"), 0);
    }
    // Reads the sequence's state instead of drawing from it, so looking at it uses up no number.
    qint64 proximoNumero() {
        return *c().exec(QStringLiteral("select last_value from orcamentos1_numero_seq")).integer(0, 0);
    }
    // The header is written on each call, so a second attempt in the same test books h as it
    // stands then. The result tells success; n can be filled even when the booking fails.
    bool lanca(const TParametrosLancamento& p, TImpressaoOrcamento imp = {}, qint64* n = nullptr) {
        GravaCabecalhoTrabalho(c(), *t, h);
        return LancarOrcamento(c(), *t, p, imp, d(), n);
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        t = std::make_unique<TTabelasOrcamento>(QStringLiteral("1"));
        CriaTabelasOrcamento(c(), *t);
        // Client and seller are inserted once, since init doesn't delete them and their codes stay
        // valid for all the tests.
        cliente = InsereCliente(c(), QStringLiteral("JOAO"));
        vendedor = InsereVendedor(c(), QStringLiteral("CARLA"));
    }
    void init() {
        EsvaziaTabelasOrcamento(c(), *t);
        // Kit rows go before the quotes, and kit definitions before the products. orcamentos2 and
        // orcamentos3 are not in the list: the tests that count their rows rely on these going
        // away with orcamentos1.
        for (const char* s : {"orcamentos2_kit", "orcamentos1", "produtos_kit", "produtos"})
            c().exec(QStringLiteral("delete from ") + QLatin1String(s));
        h = CabecalhoOrcamentoPronto(cliente, QStringLiteral("JOAO"), vendedor, QStringLiteral("CARLA"));
        // Fixed totals that don't follow the lines typed. They are above zero so that the value
        // check passes unless a test lowers them.
        h.total_vista = D("20");
        h.total_prazo = D("24");
        h.obs[0] = QStringLiteral("ENTREGA SABADO");
        avisos.clear();
        alertas.clear();
    }

    // The checks in their order, each with its message and the field that gets the focus.
    void verificacoes_data() {
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("foco");
        QTest::newRow("cliente") << "cliente"
                                 << "Código Do Cliente Não Informado !" << int(FocoFinalizacao::Cliente);
        QTest::newRow("vendedor") << "vendedor"
                                  << "Código Do Vendedor Não Informado !" << int(FocoFinalizacao::Vendedor);
        QTest::newRow("linhas") << "linhas"
                                << "Orçamento Sem Produtos ou Serviços!" << int(FocoFinalizacao::Nenhum);
        // 0.004 is greater than zero but below half a cent, so a plain comparison with zero would
        // let it through.
        QTest::newRow("valor meio centavo") << "valor"
                                            << "Orçamento Sem Valor !" << int(FocoFinalizacao::Nenhum);
        // An empty message stands for no failure at all.
        QTest::newRow("pronto") << ""
                                << "" << int(FocoFinalizacao::Nenhum);
    }
    void verificacoes() {
        QFETCH(QString, falta);
        QFETCH(QString, mensagem);
        QFETCH(int, foco);
        // Product 1 is not in the register here, so the check for lines is met by the work row
        // alone.
        if (falta != u"linhas")
            linha(1, "1");
        if (falta == u"cliente")
            h.codigo_cliente.reset();
        if (falta == u"vendedor")
            h.codigo_vendedor.reset();
        if (falta == u"valor")
            h.total_vista = D("0.004");
        const auto f = VerificaFinalizacao(c(), *t, h);
        QCOMPARE(f ? f->mensagem : QString(), mensagem);
        // Nenhum has two meanings: nothing failed, or the failure has no field to send the focus
        // to. The message compared above tells them apart.
        QCOMPARE(f ? int(f->foco) : int(FocoFinalizacao::Nenhum), foco);
    }

    // M = Σ(ml × qtd) / Σ qtd with the products' current margin, not the line's.
    void margem_data() {
        QTest::addColumn<QString>("ml1");
        QTest::addColumn<QString>("q1");
        QTest::addColumn<QString>("ml2");
        QTest::addColumn<QString>("q2");
        QTest::addColumn<QString>("codigo");
        // (30 × 1 + 41.25 × 3) / 4 = 153.75 / 4 = 38.4375, which rounds to 38.44 and is printed
        // without its separator as 3844. A simple average would give 35.625.
        QTest::newRow("média ponderada") << "30"
                                         << "1"
                                         << "41.25"
                                         << "3"
                                         << "3844";
        // Equal margins leave the average at 2480.75 whatever the quantities; the code must show
        // no thousands separator.
        QTest::newRow("milhares") << "2480.75"
                                  << "2"
                                  << "2480.75"
                                  << "1"
                                  << "248075";
        // Zero keeps its two decimals and one whole digit, so the code is 000 and not empty or a
        // single 0.
        QTest::newRow("zero") << "0"
                              << "1"
                              << "0"
                              << "1"
                              << "000";
    }
    void margem() {
        QFETCH(QString, ml1);
        QFETCH(QString, q1);
        QFETCH(QString, ml2);
        QFETCH(QString, q2);
        QFETCH(QString, codigo);
        produto(1, "0", qPrintable(ml1));
        produto(2, "0", qPrintable(ml2));
        // The 99 on the lines is a decoy: a result drawn towards it would mean the line's margin
        // was used instead of the register's 30 or 41.25.
        linha(1, qPrintable(q1), "99");
        // If this line counted, its quantity of 5 would raise the divisor of the first case from 4
        // to 9.
        linha(std::nullopt, "5", "99");
        linha(2, qPrintable(q2), "99");
        QCOMPARE(CodigoMargem(MargemMediaOrcamento(c(), *t)), codigo);
        // The line without product is gone and never stored.
        QCOMPARE(conta(t->sql(TabelaOrcamento::Orcamentos2)), qint64(2));
    }
    // With services alone the sum of quantities is zero, so the average has to come out as zero
    // without a division.
    void margemSoServicos() {
        servico();
        QCOMPARE(MargemMediaOrcamento(c(), *t), Decimal());
        QCOMPARE(CodigoMargem(Decimal()), QStringLiteral("000"));
    }
    void codigoMargem() {
        // A single decimal is filled up to two, giving 3750 and not 375.
        QCOMPARE(CodigoMargem(D("37.5")), QStringLiteral("3750"));
        QCOMPARE(CodigoMargem(D("2480.75")), QStringLiteral("248075"));
    }

    // Stored rows and stock with and without the station's reservation.
    void lancamento_data() {
        QTest::addColumn<bool>("retira");
        QTest::addColumn<QString>("estoque1");
        // 5 - 1.26 = 3.74. Taking the typed 1.255 out of stock would leave 3.745 and part the
        // stock from the stored line.
        QTest::newRow("retira") << true << "3.74";
        QTest::newRow("não retira") << false << "5";
    }
    void lancamento() {
        QFETCH(bool, retira);
        QFETCH(QString, estoque1);
        produto(1, "5");
        linha(1, "1.255");
        servico();
        qint64 n = 0;
        int impressos = 0;
        TImpressaoOrcamento imp;
        imp.imprime = [&](db::Connection&, qint64 numero) {
            ++impressos;
            // n is compared while the slip is being produced, so the booking must have written the
            // number through the pointer before calling the printer. A failed comparison in here
            // leaves only the lambda, though the test is still marked as failed.
            QCOMPARE(numero, n);
        };
        // The first flag has the stock taken, the second extends that to the components of kits;
        // there are none in this quote.
        QVERIFY(lanca({retira, false}, imp, &n));
        QCOMPARE(impressos, 1);
        QCOMPARE(avisos, QStringList{QStringLiteral("Orçamento Lançado Com Sucesso !")});
        QVERIFY(alertas.isEmpty());
        const auto o1 = c().exec(
            QStringLiteral("select lancado, venda, numero_venda, nome_cliente, nome_vendedor, total_vista, "
                           "total_prazo, obs1, emissao, qtd_dias_validade_precos, nome_usuario, "
                           "estoque_reservado from orcamentos1 where numero = :n"),
            {{QStringLiteral("n"), n}});
        // One row with the number, marked as booked and not yet sold, hence the empty sale number.
        QCOMPARE(o1.rows(), 1);
        QCOMPARE(o1.text(0, "lancado"), QStringLiteral("S"));
        QCOMPARE(o1.text(0, "venda"), QStringLiteral("N"));
        QVERIFY(o1.isNull(0, "numero_venda"));
        QCOMPARE(o1.text(0, "nome_cliente"), QStringLiteral("JOAO"));
        QCOMPARE(T(o1.decimal(0, "total_prazo")), QStringLiteral("24"));
        QCOMPARE(o1.text(0, "obs1"), QStringLiteral("ENTREGA SABADO"));
        // Neither this date nor the user ADMIN is set in this class; both come in with the
        // prepared header.
        QCOMPARE(*o1.date(0, "emissao"), QDate(2026, 12, 18));
        QCOMPARE(o1.text(0, "nome_usuario"), QStringLiteral("ADMIN"));
        // The quote records whether stock was taken for it, so this flag has to follow the
        // station's setting in both cases.
        QCOMPARE(*o1.flag(0, "estoque_reservado"), retira);
        // 1,255 is stored as 1,26 and the stock follows the stored quantity.
        QCOMPARE(T(c().exec(QStringLiteral("select qtd from orcamentos2 where numero = :n"),
                            {{QStringLiteral("n"), n}})
                       .decimal(0, 0)),
                 QStringLiteral("1.26"));
        QCOMPARE(conta(QStringLiteral("orcamentos3")), qint64(1));
        QCOMPARE(estoque(1), estoque1);
    }

    void kits_data() {
        QTest::addColumn<bool>("retira");
        QTest::addColumn<bool>("kits");
        QTest::addColumn<QStringList>("estoques");
        QTest::addColumn<int>("linhasKit");
        // Kit A sells 1 and kit B 2, so the kits go from 10 to 9 and 8. Component 3 is in both: 10
        // - 1 - 2 = 7. Component 4 is in B only: 10 - 2 = 8.
        QTest::newRow("retira e controla") << true << true << QStringList{"9", "8", "7", "8"} << 3;
        // The kits' own stock is still taken and the three component rows are still stored, but
        // the components' stock is left alone.
        QTest::newRow("retira sem controlar") << true << false << QStringList{"9", "8", "10", "10"} << 3;
        // Without the reservation the second flag has no effect: no stock moves and no component
        // row is stored.
        QTest::newRow("não retira") << false << true << QStringList{"10", "10", "10", "10"} << 0;
    }
    // Kit A (×1: one of component 3) and kit B (×2: one of components 3 and 4 each a kit).
    void kits() {
        QFETCH(bool, retira);
        QFETCH(bool, kits);
        QFETCH(QStringList, estoques);
        QFETCH(int, linhasKit);
        produto(3, "10");
        produto(4, "10");
        // A component is given as code, name, quantity per kit, two prices left empty, and unit
        // cost.
        InsereKit(c(), 1, QStringLiteral("KIT A"), {{3, QStringLiteral("C3"), 1, {}, {}, 2}},
                  {{QStringLiteral("estoque"), 10}});
        InsereKit(c(), 2, QStringLiteral("KIT B"),
                  {{3, QStringLiteral("C3"), 1, {}, {}, 2}, {4, QStringLiteral("C4"), 1, {}, {}, 3}},
                  {{QStringLiteral("estoque"), 10}});
        linha(1, "1", "0", QStringLiteral("K"));
        linha(2, "2", "0", QStringLiteral("K"));
        qint64 n = 0;
        QVERIFY(lanca({retira, kits}, {}, &n));
        QCOMPARE((QStringList{estoque(1), estoque(2), estoque(3), estoque(4)}), estoques);
        const auto k = c().exec(QStringLiteral("select orcamentos2_pk, codigo_produto, qtd, custo_total from "
                                               "orcamentos2_kit order by pk"));
        QCOMPARE(k.rows(), linhasKit);
        // orcamentos2_pk holds the quote's number here, the same for all rows, and not the key of
        // the line the kit was sold on.
        for (int i = 0; i < k.rows(); ++i)
            QCOMPARE(*k.integer(i, 0), n);
        // The rows are A with 3, B with 3 and B with 4. The third has 2 kits × 1 piece at a cost
        // of 3, which makes 6. The case without rows must skip this.
        if (linhasKit)
            QCOMPARE(T(k.decimal(2, "custo_total")), QStringLiteral("6"));
    }

    void soServicos() {
        servico();
        // Both flags are on with no product line to apply them to, and the booking must still
        // succeed.
        QVERIFY(lanca({true, true}));
        QCOMPARE(conta(QStringLiteral("orcamentos1")), qint64(1));
        QCOMPARE(conta(QStringLiteral("orcamentos2")), qint64(0));
    }

    // A slip that fails: nothing stored, stock unchanged, the number used, the slip's message.
    void falhaImpressao() {
        produto(1, "5");
        produto(3, "10");
        InsereKit(c(), 2, QStringLiteral("KIT B"), {{3, QStringLiteral("C3"), 1, {}, {}, 2}});
        linha(1, "2");
        linha(2, "1", "0", QStringLiteral("K"));
        const qint64 antes = proximoNumero();
        TImpressaoOrcamento imp;
        // A standard exception and not the program's own Failure: the booking has to catch it and
        // turn it into false and a message, since nothing here catches it.
        imp.imprime = [](db::Connection&, qint64) { throw std::runtime_error("relatório"); };
        bool depois = false;
        // The step after printing belongs to a booking that succeeded and must not run here.
        imp.depois = [&] { depois = true; };
        qint64 n = 0;
        QVERIFY(!lanca({true, true}, imp, &n));
        QVERIFY(!depois);
        // The caller still learns the number that was used up, and the sequence shows that exactly
        // one was drawn.
        QCOMPARE(n, antes + 1);
        QCOMPARE(proximoNumero(), antes + 1);
        QCOMPARE(conta(QStringLiteral("orcamentos1")), qint64(0));
        QCOMPARE(conta(QStringLiteral("orcamentos2_kit")), qint64(0));
        QCOMPARE(estoque(1), QStringLiteral("5"));
        // With both flags on, a booking that went through would have left component 3 at 9.
        QCOMPARE(estoque(3), QStringLiteral("10"));
        QCOMPARE(alertas, QStringList{QStringLiteral("Este Orçamento Não Foi Lançado, Pois, Não Foi Possível "
                                                     "Efetuar A Impressão !\r\nTente Efetuar A Operação "
                                                     "Novamente !")});
        QVERIFY(avisos.isEmpty());
        // The typed quote is still there for another attempt.
        QCOMPARE(conta(t->sql(TabelaOrcamento::Orcamentos2)), qint64(2));
        // The same work rows are booked again without a printer that fails, and the 2 pieces of
        // product 1 now leave stock: 5 - 2 = 3.
        QVERIFY(lanca({true, true}));
        QCOMPARE(estoque(1), QStringLiteral("3"));
    }

    // While the slip prints, another station reads and sells the quote's products: the only rows
    // held are those the stock statements changed, and none before them.
    void semTravaAntesDoEstoque() {
        produto(1, "5");
        produto(2, "5");
        linha(1, "1");
        auto outra = tdb->connect();
        TImpressaoOrcamento imp;
        QStringList visto;
        // The question and the slip are separate callbacks; the order of the entries in visto
        // proves that the question comes first.
        imp.pergunta = [&](db::Connection&) { visto << QStringLiteral("pergunta"); };
        // The other station works from inside the slip, so its statements run while the booking is
        // still open.
        imp.imprime = [&](db::Connection&, qint64) {
            // Product 2 is not in the quote: free to change. Product 1 is read without waiting.
            outra->exec(QStringLiteral("set lock_timeout = 200"));
            // If the booking held product 2, this update would fail after 200 ms instead of
            // waiting for a booking that itself waits for this callback.
            outra->exec(QStringLiteral("update produtos set estoque = estoque - 1 where codigo = 2"));
            visto << T(
                outra->exec(QStringLiteral("select estoque from produtos where codigo = 1")).decimal(0, 0));
        };
        QVERIFY(lanca({true, false}, imp));
        // The other station reads the committed stock of 5; the 4 checked below is there for
        // others only once the booking has ended.
        QCOMPARE(visto, (QStringList{QStringLiteral("pergunta"), QStringLiteral("5")}));
        QCOMPARE(estoque(1), QStringLiteral("4"));
        // The other station's sale is kept: 5 - 1, untouched by the booking.
        QCOMPARE(estoque(2), QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(TstLancamentoOrcamento)
#include "tst_lancamentoorcamento.moc"
