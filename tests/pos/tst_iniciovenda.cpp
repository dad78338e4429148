/*
 * Checks how a sale is started, resumed or discarded at a station, and how its totals are worked
 * out, against a test database and without any window. The tests share one connection, one set of
 * work tables and one open parameter query, with the clock frozen for the whole run. init()
 * empties the tables and restores the parameters before each test and each data row. A test then
 * inserts rows by plain SQL, calls IniciaVenda or TotalizaVenda, and compares both the result and
 * what was written to the sale header.
 */
#include "platform/core/Clock.h"
#include "pos/InicioVenda.h"
#include "pos/TotaisVenda.h"
#include "tests/support/TestDatabase.h"

#include <QTest>

#include <memory>

using namespace tulvar;
using namespace tulvar::pos;

namespace {

// The frozen clock returns this day, so the header's emission date can be compared exactly.
const QDate kHoje(2026, 3, 5);
// The work tables that get no lines of their own in these tests. recuperacao() puts one row in
// each to see whether the whole set is kept or emptied.
const TabelaVenda kOutrasTabelas[] = {TabelaVenda::Vendas3, TabelaVenda::Vendas4, TabelaVenda::Vendas5,
                                      TabelaVenda::Grade,   TabelaVenda::Lote,    TabelaVenda::Boleto};

} // namespace

class TstInicioVenda : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TestDatabase> tdb;
    // Built for station "2", which must stay the same station as in the parameter row and in the
    // key that pv is opened with.
    std::unique_ptr<TTabelasVenda> t;
    TParametros pv{QStringLiteral("ParametrosVenda")};
    QStringList perguntas;
    bool resposta = true;

    db::Connection& c() { return tdb->conn(); }
    // The filter is appended to the SQL as it stands, so it must bring its own leading space and
    // "where".
    qint64 conta(TabelaVenda v, const QString& filtro = QString()) {
        return c()
            .exec(QStringLiteral("select count(*) from ") + t->sql(v) + filtro)
            .integerOr(0, QStringLiteral("count"), 0);
    }
    // Takes the bare assignment list of an update, and changes only the columns named in it. The
    // reopen makes pv read the row again, so the next inicia() works with the new values.
    void parametros(const QString& atribuicoes) {
        c().exec(QStringLiteral("update parametros_venda set ") + atribuicoes +
                 QStringLiteral(" where estacao = 2"));
        pv.reopen();
    }
    // Starts a sale for user ANA on shift 3. The callback stands in for the question to the user:
    // it records each text in `perguntas` and answers with `resposta`, so a test can check both
    // whether something was asked and what the answer led to.
    TResultadoInicio inicia(bool ativarAviso = true, TModoFiscal modo = {}) {
        TContextoInicio k;
        k.modo = modo;
        k.usuario = QStringLiteral("ANA");
        k.turno = 3;
        k.AtivarAviso = ativarAviso;
        return IniciaVenda(c(), *t, pv, k, [this](const QString& p) {
            perguntas << p;
            return resposta;
        });
    }
    // Inserts a product line. A null code makes an empty line, and an empty amount text is stored
    // as null instead of zero, which is how the tests build lines without a value.
    void linha(const QVariant& codigo, const QString& valor, const QString& datasus = QString()) {
        c().exec(QStringLiteral("insert into ") + t->sql(TabelaVenda::Vendas2) +
                     QStringLiteral(" (codigo_produto, valor_total, valor_datasus) values (:c, :v, :d)"),
                 {{QStringLiteral("c"), codigo},
                  {QStringLiteral("v"), valor.isEmpty() ? QVariant() : QVariant(valor)},
                  {QStringLiteral("d"), datasus.isEmpty() ? QVariant() : QVariant(datasus)}});
    }
    // Inserts a service line; the code is 1 throughout because only the number of rows and their
    // amounts matter here.
    void servico(const QString& valor) {
        c().exec(QStringLiteral("insert into ") + t->sql(TabelaVenda::Vendas6) +
                     QStringLiteral(" (codigo_servico, valor_total) values (1, :v)"),
                 {{QStringLiteral("v"), valor}});
    }

private Q_SLOTS:
    // The order matters: the work tables are created before init() first clears them, and the
    // station's parameter row exists before pv is opened on it. Salesperson 7 and customer 9 are
    // the ones the default-values test refers to.
    void initTestCase() {
        tdb = std::make_unique<test::TestDatabase>();
        t = std::make_unique<TTabelasVenda>(QStringLiteral("2"));
        CriaTabelasVenda(c(), *t);
        c().exec(QStringLiteral("insert into vendedores (codigo, nome) values (7, 'BETO')"));
        c().exec(QStringLiteral("insert into clientes (codigo, nome) values (9, 'CONSUMIDOR')"));
        // Deleting first leaves exactly one row for the station, with no values carried over,
        // whatever the database started with.
        c().exec(QStringLiteral("delete from parametros_venda where estacao = 2"));
        c().exec(QStringLiteral("insert into parametros_venda (estacao) values (2)"));
        pv.setSQL(QStringLiteral("select * from parametros_venda where estacao = :pEst"),
                  {{QStringLiteral("pEst"), 2}});
        pv.open(c());
        Clock::setFixed(QDateTime(kHoje, QTime(9, 0)));
    }
    // The frozen time is set on the Clock class itself, not on this object, so it has to be
    // released explicitly.
    void cleanupTestCase() { Clock::release(); }
    void init() {
        LimparTabelasTemporarias(c(), *t);
        // Names every parameter column that a test here changes. A column added to a test must be
        // added here too, or its value would carry over into the next test or data row.
        parametros(
            QStringLiteral("iniciar_pedido = false, iniciar_venda_tipo = 'V', iniciar_codigo_vendedor = 'N', "
                           "iniciar_codigo_cliente = 'N', codigo_vendedor = null, codigo_cliente = null"));
        perguntas.clear();
        resposta = true;
    }

    // Starting as an order wins over the fiscal mode: a fiscal printer gives C and SAT gives S,
    // but either becomes P once iniciar_pedido is true. NFC-e gives P even without it, the same as
    // no mode at all.
    void tipoDocumento_data() {
        QTest::addColumn<bool>("ecf");
        QTest::addColumn<bool>("sat");
        QTest::addColumn<bool>("nfce");
        QTest::addColumn<bool>("pedido");
        QTest::addColumn<QString>("np");
        QTest::newRow("impressora fiscal") << true << false << false << false << "C";
        QTest::newRow("impressora fiscal, iniciar pedido") << true << false << false << true << "P";
        QTest::newRow("SAT") << false << true << false << false << "S";
        QTest::newRow("SAT, iniciar pedido") << false << true << false << true << "P";
        QTest::newRow("NFC-e") << false << false << true << false << "P";
        QTest::newRow("nenhum modo") << false << false << false << false << "P";
    }
    // The document type of a new sale by the fiscal mode, written into the header.
    void tipoDocumento() {
        QFETCH(bool, ecf);
        QFETCH(bool, sat);
        QFETCH(bool, nfce);
        QFETCH(bool, pedido);
        QFETCH(QString, np);
        parametros(pedido ? QStringLiteral("iniciar_pedido = true")
                          : QStringLiteral("iniciar_pedido = false"));
        // The braces fill TModoFiscal by position, so the flags must keep the order ecf, sat,
        // nfce.
        inicia(true, TModoFiscal{ecf, sat, nfce});
        QCOMPARE(c().exec(QStringLiteral("select np from ") + t->sql(TabelaVenda::Vendas1)).text(0, 0), np);
    }

    // A new sale's header, with neither default customer nor salesperson: no line, no question.
    void cabecalhoNovaVenda() {
        // Differs from the 'V' set by init(), so the type found in the header must come from the
        // parameter.
        parametros(QStringLiteral("iniciar_venda_tipo = 'P'"));
        const TResultadoInicio r = inicia();
        QVERIFY(!r.VENDA_RECUPERADA);
        QVERIFY(!r.linhaIncluida);
        QVERIFY(perguntas.isEmpty());
        const auto h = c().exec(QStringLiteral("select * from ") + t->sql(TabelaVenda::Vendas1));
        QCOMPARE(h.rows(), 1);
        QCOMPARE(h.integer(0, QStringLiteral("numero")), 0);
        QCOMPARE(h.integer(0, QStringLiteral("numero_cfe")), 0);
        QCOMPARE(h.text(0, QStringLiteral("documento")), QStringLiteral("0"));
        QCOMPARE(h.text(0, QStringLiteral("nome_usuario")), QStringLiteral("ANA"));
        QCOMPARE(h.text(0, QStringLiteral("lancado")), QStringLiteral("N"));
        QCOMPARE(h.date(0, QStringLiteral("emissao")), kHoje);
        QCOMPARE(h.integer(0, QStringLiteral("estacao")), 2);
        QCOMPARE(h.integer(0, QStringLiteral("turno")), 3);
        QCOMPARE(h.text(0, QStringLiteral("tipo")), QStringLiteral("P"));
        // With the defaults switched off the codes stay null; a zero would not pass.
        QVERIFY(h.isNull(0, QStringLiteral("codigo_cliente")));
        QVERIFY(h.isNull(0, QStringLiteral("codigo_vendedor")));
        QCOMPARE(conta(TabelaVenda::Vendas2), 0);
    }

    // The station's default customer and salesperson; the customer brings one empty product line.
    void clienteEVendedorPadrao() {
        parametros(QStringLiteral(
            "iniciar_codigo_vendedor = 'S', codigo_vendedor = 7, iniciar_codigo_cliente = 'S', "
            "codigo_cliente = 9"));
        const TResultadoInicio r = inicia();
        QVERIFY(r.linhaIncluida);
        const auto h = c().exec(QStringLiteral("select codigo_cliente, codigo_vendedor from ") +
                                t->sql(TabelaVenda::Vendas1));
        QCOMPARE(h.integer(0, 0), 9);
        QCOMPARE(h.integer(0, 1), 7);
        QCOMPARE(conta(TabelaVenda::Vendas2), 1);
        // Together with the count above, this shows that the single line is the empty one, still
        // waiting for its product.
        QCOMPARE(conta(TabelaVenda::Vendas2, QStringLiteral(" where codigo_produto is null")), 1);
        // The salesperson alone opens no line.
        LimparTabelasTemporarias(c(), *t);
        // Only the switch changes: codigo_cliente is still 9 and the salesperson default is still
        // on. So the switch decides, not the presence of a code.
        parametros(QStringLiteral("iniciar_codigo_cliente = 'N'"));
        QVERIFY(!inicia().linhaIncluida);
        QCOMPARE(conta(TabelaVenda::Vendas2), 0);
    }

    // The last two columns are expectations: whether the user is asked, and whether the old sale
    // survives. They differ only when the answer is no, where the question is asked and the sale
    // is then dropped.
    void recuperacao_data() {
        QTest::addColumn<int>("produtos");
        QTest::addColumn<int>("vazias");
        QTest::addColumn<int>("servicos");
        QTest::addColumn<bool>("ativarAviso");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<bool>("pergunta");
        QTest::addColumn<bool>("recuperada");
        QTest::newRow("três linhas, sim") << 3 << 0 << 0 << true << true << true << true;
        QTest::newRow("três linhas, não") << 3 << 0 << 0 << true << false << true << false;
        // One product and two empty lines: the empty ones are deleted, one line remains, and that
        // is enough to ask.
        QTest::newRow("linhas vazias são apagadas antes") << 1 << 2 << 0 << true << true << true << true;
        QTest::newRow("só linhas vazias: sem pergunta") << 0 << 2 << 0 << true << true << false << false;
        // With the notice off nothing is asked, and the three lines are discarded even though the
        // prepared answer is yes.
        QTest::newRow("mapa de mesas aberto: sem pergunta") << 3 << 0 << 0 << false << true << false << false;
        QTest::newRow("só serviços também se oferece") << 0 << 0 << 2 << true << true << true << true;
        QTest::newRow("só cabeçalho: descartado") << 0 << 0 << 0 << true << true << false << false;
    }
    // An unfinished sale is offered again only when lines remain.
    void recuperacao() {
        QFETCH(int, produtos);
        QFETCH(int, vazias);
        QFETCH(int, servicos);
        QFETCH(bool, ativarAviso);
        QFETCH(bool, resposta);
        QFETCH(bool, pergunta);
        QFETCH(bool, recuperada);
        // The earlier run's sale: a header of another type and its lines.
        c().exec(QStringLiteral("insert into ") + t->sql(TabelaVenda::Vendas1) +
                 QStringLiteral(" (numero, tipo, np, codigo_vendedor) values (0, 'P', 'S', 7)"));
        for (int i = 0; i < produtos; ++i)
            linha(i + 1, QStringLiteral("10.00"));
        for (int i = 0; i < vazias; ++i)
            linha(QVariant(), QString());
        for (int i = 0; i < servicos; ++i)
            servico(QStringLiteral("20.00"));
        // One row in each of the other work tables: a resumed sale keeps them, a dropped one loses
        // them all.
        for (TabelaVenda v : kOutrasTabelas)
            c().exec(QStringLiteral("insert into ") + t->sql(v) + QStringLiteral(" default values"));
        // The fetched local hides the member of the same name, and the callback in inicia() reads
        // the member, so the value has to be copied over.
        this->resposta = resposta;

        const TResultadoInicio r = inicia(ativarAviso);
        QCOMPARE(r.VENDA_RECUPERADA, recuperada);
        QCOMPARE(perguntas, pergunta ? QStringList{QString::fromUtf8(kPerguntaRecuperar)} : QStringList{});
        // Holds on both paths: a resumed sale has lost its empty lines, and a new one without a
        // default customer has no lines at all.
        QCOMPARE(conta(TabelaVenda::Vendas2, QStringLiteral(" where codigo_produto is null")), 0);
        const auto h = c().exec(QStringLiteral("select tipo, np from ") + t->sql(TabelaVenda::Vendas1));
        QCOMPARE(h.rows(), 1);
        // The old header was P/S, while the parameters and the absent fiscal mode give V/P. The
        // pair therefore tells a kept header from a newly written one.
        if (recuperada) {
            QCOMPARE(h.text(0, 0), QStringLiteral("P"));
            QCOMPARE(h.text(0, 1), QStringLiteral("S"));
            QCOMPARE(conta(TabelaVenda::Vendas2), produtos);
            QCOMPARE(conta(TabelaVenda::Vendas6), servicos);
            for (TabelaVenda v : kOutrasTabelas)
                QCOMPARE(conta(v), 1);
        } else {
            QCOMPARE(h.text(0, 0), QStringLiteral("V"));
            QCOMPARE(h.text(0, 1), QStringLiteral("P"));
            QCOMPARE(conta(TabelaVenda::Vendas2), 0);
            QCOMPARE(conta(TabelaVenda::Vendas6), 0);
            for (TabelaVenda v : kOutrasTabelas)
                QCOMPARE(conta(v), 0);
        }
    }

    // Lines left without their header are kept and get a new header.
    void linhasSemCabecalho() {
        linha(5, QStringLiteral("3.00"));
        // Makes sure that no header exists, so the lone product line is all that IniciaVenda can
        // find. `resposta` is true from init(), so the sale is resumed.
        c().exec(QStringLiteral("delete from ") + t->sql(TabelaVenda::Vendas1));
        const TResultadoInicio r = inicia();
        QVERIFY(r.VENDA_RECUPERADA);
        QCOMPARE(conta(TabelaVenda::Vendas2), 1);
        QCOMPARE(conta(TabelaVenda::Vendas1), 1);
        QCOMPARE(c().exec(QStringLiteral("select tipo from ") + t->sql(TabelaVenda::Vendas1)).text(0, 0),
                 QStringLiteral("V"));
    }

    // The amounts are texts with two decimals because they are compared as text. An empty
    // `datasus` expects no value in the header, which is different from "0.00".
    void totais_data() {
        QTest::addColumn<int>("tipoNegocio");
        QTest::addColumn<int>("mesa");
        QTest::addColumn<QStringList>("linhas"); // "valor_total/valor_datasus"
        QTest::addColumn<QStringList>("servicos");
        QTest::addColumn<QString>("cabecalho"); // comissao, juros, desconto
        QTest::addColumn<QString>("sub_total");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("datasus");
        QTest::newRow("produtos e serviço")
            << 1 << 0 << QStringList{"10.00", "5.50"} << QStringList{"20.00"} << "0,0,0"
            << "35.50"
            << "35.50"
            << "";
        QTest::newRow("venda vazia") << 1 << 0 << QStringList{} << QStringList{} << "0,0,0"
                                     << "0.00"
                                     << "0.00"
                                     << "";
        // The first line's amount is null and counts as nothing, so the sum is 7.25 and not null.
        QTest::newRow("linha sem valor") << 1 << 0 << QStringList{"", "7.25"} << QStringList{} << "0,0,0"
                                         << "7.25"
                                         << "7.25"
                                         << "";
        // The government's share is taken off the subtotal: 30.00 - 12.00 = 18.00, and the 12.00
        // is kept apart in the datasus columns.
        QTest::newRow("farmácia: parte do governo")
            << 4 << 0 << QStringList{"30.00/12.00"} << QStringList{} << "0,0,0"
            << "18.00"
            << "18.00"
            << "12.00";
        // Business type 4 writes a zero share when no line has one, while the other types here
        // leave it empty.
        QTest::newRow("farmácia sem programa") << 4 << 0 << QStringList{"8.00"} << QStringList{} << "0,0,0"
                                               << "8.00"
                                               << "8.00"
                                               << "0.00";
        // The commission is a percentage and the discount an amount: 100.00 + 10% - 5.00 = 105.00.
        // The subtotal stays at 100.00, as the charges only enter the total.
        QTest::newRow("mesa com taxa de serviço")
            << 3 << 4 << QStringList{"100.00"} << QStringList{} << "10,0,5.00"
            << "100.00"
            << "105.00"
            << "";
        // The interest is an amount, not a rate: 40.00 + 10.00 + 2.50 = 52.50. Taken as a
        // percentage, 2.50 would have given 51.25.
        QTest::newRow("apartamento com juros")
            << 6 << 12 << QStringList{"40.00"} << QStringList{"10.00"} << "0,2.50,0"
            << "50.00"
            << "52.50"
            << "";
        // The header carries a commission, interest and a discount that would make 106.00 if
        // applied; with type 1 and table 0 the total stays equal to the subtotal.
        QTest::newRow("balcão ignora a taxa do cabeçalho")
            << 1 << 0 << QStringList{"100.00"} << QStringList{} << "10,1,5"
            << "100.00"
            << "100.00"
            << "";
        // 10% of 33.33 is 3.333, so the sum 36.663 is stored as 36.66.
        QTest::newRow("taxa fracionada") << 3 << 1 << QStringList{"33.33"} << QStringList{} << "10,0,0"
                                         << "33.33"
                                         << "36.66"
                                         << "";
    }
    void totais() {
        QFETCH(int, tipoNegocio);
        QFETCH(int, mesa);
        QFETCH(QStringList, linhas);
        QFETCH(QStringList, servicos);
        QFETCH(QString, cabecalho);
        QFETCH(QString, sub_total);
        QFETCH(QString, total);
        QFETCH(QString, datasus);
        const QStringList h = cabecalho.split(u',');
        // The header must exist before the totals are taken: it supplies the commission, interest
        // and discount, and the results are read back from it below.
        c().exec(QStringLiteral("insert into ") + t->sql(TabelaVenda::Vendas1) +
                     QStringLiteral(" (numero, comissao, juros, desconto) values (0, :c, :j, :d)"),
                 {{QStringLiteral("c"), h[0]}, {QStringLiteral("j"), h[1]}, {QStringLiteral("d"), h[2]}});
        for (int i = 0; i < linhas.size(); ++i) {
            const QStringList p = linhas[i].split(u'/');
            // An entry without a slash has no second part, and value(1) then gives an empty text
            // that linha() stores as null. An empty entry still splits into one empty part, so
            // p[0] exists.
            linha(i + 1, p[0], p.value(1));
        }
        for (const QString& s : servicos)
            servico(s);
        const TTotaisVenda r = TotalizaVenda(c(), *t, tipoNegocio, mesa);
        // Rounded only to compare the returned number as text with two decimals; the header values
        // below are compared just as they were stored.
        QCOMPARE(r.sub_total.rounded(2, Rounding::HalfEven).toString(), sub_total);
        const auto g =
            c().exec(QStringLiteral("select sub_total, total, subtotal_datasus, total_datasus from ") +
                     t->sql(TabelaVenda::Vendas1));
        QCOMPARE(g.text(0, 0), sub_total);
        QCOMPARE(g.text(0, 1), total);
        QCOMPARE(g.text(0, 2), datasus);
        QCOMPARE(g.text(0, 3), datasus);
    }
};

// No widgets are created here, so the test runs on a plain core application and needs no display.
QTEST_GUILESS_MAIN(TstInicioVenda)
#include "tst_iniciovenda.moc"
