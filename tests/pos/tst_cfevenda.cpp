// The SAT sale data of a sale, from the work tables and from a stored sale: the items (numbering,
// the EAN rule, fuel, origin, the codes of each regime), the approximate taxes and the additional
// text, the subtotal's discount or surcharge, the means of payment in their order; a stored value
// that cannot be read stops the building before anything is written; the software SAT accepts
// every document built.

#include "pos/CFeVenda.h"
#include "pos/LancamentoVenda.h"
#include "tests/pos/VendaFiscalTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::LinhaTrabalho;
using test::S;
using test::V;

// Runs GerarVendaSAT against a real database and a software SAT, then checks the XML it stored. A
// typical test fills the work tables through venda, builds and reads back through gera, and
// compares node texts found by x. The fixture opens the database, a temporary folder and the
// device anew for each test and data row, so no document or counter carries over. Tests that
// expect a failure, use a stored sale or book the sale call the builder themselves, because gera
// reads only the work row.
class TstCFeVenda : public test::BaseLancamento {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> pasta;
    // Works in the folder held by pasta, so it has to go first: cleanup resets it before pasta,
    // and the declaration order gives the same sequence on destruction.
    std::unique_ptr<fiscal::SatSoftware> sat;
    // Counts the calls of the configuration callback passed by gera; the callbacks written inside
    // other tests do not touch it.
    int ajustes = 0;

    // Takes the header by value because it changes it: np is forced to S, and a customer name is
    // filled in only when the test gave none, so a test can still set its own.
    void venda(CabecalhoTrabalho cab, const QList<LinhaTrabalho>& linhas) {
        cab.np = S("S");
        if (!cab.outras.contains(S("nome_cliente")))
            cab.outras.insert(S("nome_cliente"), S("CONSUMIDOR"));
        test::EscreveVendaTrabalho(c(), *t, cab, linhas);
    }
    // The default code 102 suits the default options, which write the ICMSSN102 group; a test that
    // sets another regime passes its own code.
    LinhaTrabalho linha(qint64 produto, const char* qtd, const char* total, const QString& cst = S("102")) {
        LinhaTrabalho l(produto, D(qtd), D(total));
        l.outras = test::ItemFiscal(cst);
        return l;
    }
    // Sets only the cash amount. Discount, total and surcharge stay at the CabecalhoTrabalho
    // defaults until the test changes them.
    CabecalhoTrabalho vista(const char* dinheiro) {
        CabecalhoTrabalho cab;
        cab.outras = {{S("dinheiro"), V(dinheiro)}};
        return cab;
    }
    // Built into the work row, then read back from it; the software SAT must accept it.
    fiscal::DocumentoXml gera(TOpcoesCFe o = {}, const QString& cpf = QString()) {
        // The builder receives the set-up as a callback and decides when to run it; counting here
        // lets a test prove that it ran once for one document.
        GerarVendaSAT(c(), TFonteVendaFiscal::Trabalho(*t, cpf), o, [&] {
            ++ajustes;
            return test::ConfiguracaoSatTeste(pasta->path());
        });
        // Read from the column and not from memory, so the checks and the device see the text as
        // it was stored, escapes included.
        const QByteArray xml = test::ColunaCabecalhoVenda(c(), S("xml_gerado")).toUtf8();
        const fiscal::RespostaSat r = sat->EnviarDadosVenda(xml);
        // QVERIFY2 expands to a plain return, which would not compile in a function returning a
        // document; the void lambda gives it a place. A refusal therefore marks the test failed
        // but leaves only the lambda, and the parsing below still runs.
        [&] { QVERIFY2(r.codigo == 6000, qPrintable(r.mensagem)); }();
        return fiscal::DocumentoXml::le(xml);
    }
    // A node that is absent adds no entry, so comparing the whole list also checks how many items
    // carry the node.
    QStringList x(const fiscal::DocumentoXml& d, const char* caminho) { return test::Textos(d, S(caminho)); }

private Q_SLOTS:
    // QtTest calls this before each test function and each data row. The products registered here
    // are the ones the lines refer to: codes of 1, 13 and 12 digits, the last two on either side
    // of the EAN rule.
    void init() {
        abre(QTime(11, 0));
        pasta = std::make_unique<QTemporaryDir>();
        sat = test::SatTeste(pasta->path());
        ajustes = 0;
        test::ProdutoFiscalTeste(c(), 1, S("CAMISA"));
        test::ProdutoFiscalTeste(c(), 1234567890123, S("MEIA"),
                                 {{S("classifica_origem"), S("2 - Estrangeira")}});
        test::ProdutoFiscalTeste(c(), 123456789012, S("BONE"));
        // Rates of 10, 18 and 2 percent, which the tax text later shows as federal, state and
        // municipal amounts.
        test::NcmTeste(c(), S("21069090"), S("10.00"), S("18.00"), S("2.00"));
    }
    // Reverse of init: the device is released before its folder is deleted, and the database
    // closes last.
    void cleanup() {
        sat.reset();
        pasta.reset();
        fecha();
    }

    // Three lines of 20.00, 30.00 and 10.00 make 60.00. A line discount and a header discount are
    // both present so that each can be seen landing in its own place.
    void itensTotaisETexto() {
        CabecalhoTrabalho cab = vista("60.00");
        cab.desconto = D("2.00");
        cab.outras.insert(S("obs1"), S("Linha um"));
        cab.outras.insert(S("obs3"), S("Linha tres"));
        cab.outras.insert(S("codigo_vendedor"), 7);
        cab.outras.insert(S("nome_vendedor"), S("ANA"));
        LinhaTrabalho l1 = linha(1, "2", "20.00");
        l1.desconto = D("1.00");
        venda(cab, {l1, linha(1234567890123, "1", "30.00"), linha(123456789012, "1", "10.00")});
        // The punctuated CPF must reach the XML as digits only, while the name still comes from
        // the sale header.
        const auto d = gera({}, S("123.456.789-09"));
        QCOMPARE(ajustes, 1); // the set-up runs before each CF-e
        QCOMPARE(x(d, "//ide/numeroCaixa"), QStringList{S("001")});
        QCOMPARE(x(d, "//det/@nItem"), (QStringList{S("1"), S("2"), S("3")}));
        // Only a code of exactly 13 characters is an EAN.
        QCOMPARE(x(d, "//det/prod/cEAN"), QStringList{S("1234567890123")});
        QCOMPARE(x(d, "//det/prod/indRegra"), (QStringList{S("A"), S("A"), S("A")}));
        QCOMPARE(x(d, "//det/prod/qCom"), (QStringList{S("2.0000"), S("1.0000"), S("1.0000")}));
        QCOMPARE(x(d, "//det/prod/vDesc"), QStringList{S("1.00")});
        // The origin is the digit that opens classifica_origem: "2 - Estrangeira" gives 2 for the
        // second item.
        QCOMPARE(x(d, "//det/imposto/ICMS/ICMSSN102/Orig"), (QStringList{S("0"), S("2"), S("0")}));
        QCOMPARE(x(d, "//det/imposto/PIS/PISSN/CST"), (QStringList{S("49"), S("49"), S("49")}));
        QCOMPARE(x(d, "//det/infAdProd").first(), S("Informacoes adicionais"));
        QCOMPARE(x(d, "//dest/CPF"), QStringList{S("12345678909")});
        QCOMPARE(x(d, "//dest/xNome"), QStringList{S("CONSUMIDOR")});
        QVERIFY(x(d, "//emit/xNome").isEmpty()); // the device's part
        // The header discount only on the subtotal.
        QCOMPARE(x(d, "//total/DescAcrEntr/vDescSubtot"), QStringList{S("2.00")});
        QVERIFY(x(d, "//total/DescAcrEntr/vAcresSubtot").isEmpty());
        // 10 percent of the 60.00 of the lines; the 2.00 header discount does not lower the base.
        QCOMPARE(x(d, "//total/vCFeLei12741"), QStringList{S("6.00")});
        const QString cr(QChar(13));
        // The missing obs2 leaves no gap between the first and third lines, while one empty line
        // separates them from the seller. On the same 60.00 base, 18 percent gives 10.80 and 2
        // percent gives 1.20.
        QCOMPARE(x(d, "//infAdic/infCpl").first(),
                 S("Linha um") + cr + S("Linha tres") + cr + cr + S("Vendedor:7-ANA") + cr +
                     S("Valor Aprox. dos Tributos por Esfera") + cr +
                     S("Federal: 6,00 Estadual: 10,80 Municipal: 1,20") + cr + S("Fonte: IBPT") + cr +
                     S("SAT Emitido pelo Tulvar(Tulvar Gestão Comercial)Conheça o Tulvar - "
                       "https://tulvar.com.br"));
        // The carriage returns survive the XML as character references.
        QVERIFY(test::ColunaCabecalhoVenda(c(), S("xml_gerado")).contains(S("Linha um&#13;Linha tres")));
    }

    // Regime 0 rows look for the CSOSN groups and regime 2 rows for the CST groups. The path names
    // the group, so a code written into the wrong group yields an empty list and fails the row.
    void codigosDoRegime_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("SN 101 vira 102") << 0 << S("101") << S("//ICMSSN102/CSOSN") << S("102");
        QTest::newRow("SN 500") << 0 << S("500") << S("//ICMSSN102/CSOSN") << S("500");
        // The line carries 18.00 in icms, yet 1.00 is expected, so for code 900 the rate does not
        // come from the line.
        QTest::newRow("SN 900 com aliquota") << 0 << S("900") << S("//ICMSSN900/pICMS") << S("1.00");
        QTest::newRow("normal 0 com aliquota") << 2 << S("0") << S("//ICMS00/pICMS") << S("18.00");
        QTest::newRow("normal 0 CST") << 2 << S("0") << S("//ICMS00/CST") << S("00");
        QTest::newRow("normal 60") << 2 << S("60") << S("//ICMS40/CST") << S("60");
        // An unlisted code such as 7 falls back to 40, but not every code does: 10 stops the
        // building in valorIlegivelNadaGrava.
        QTest::newRow("normal outro vira 40") << 2 << S("7") << S("//ICMS40/CST") << S("40");
    }
    void codigosDoRegime() {
        QFETCH(int, regime);
        QFETCH(QString, cst);
        QFETCH(QString, caminho);
        QFETCH(QString, esperado);
        LinhaTrabalho l = linha(1, "1", "10.00", cst);
        // Set for every row, though only the row for ICMS00/pICMS expects to see it.
        l.outras.insert(S("icms"), V("18.00"));
        venda(vista("10.00"), {l});
        TOpcoesCFe o;
        o.regime = regime;
        const auto d = gera(o);
        QCOMPARE(test::Textos(d, caminho), QStringList{esperado});
    }

    // Each expected entry is cMP=vMP, in document order. On a credit sale code 05 comes first with
    // what the other means leave open: 100.00 less 30.00 cash gives 70.00, and 100.00 less a
    // 100.00 card gives no 05 line. Two cheques, or ticket and outros, keep separate lines even
    // under one code.
    void pagamentos_data() {
        QTest::addColumn<QVariantMap>("cabecalho");
        QTest::addColumn<bool>("usarVale");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("prazo com entrada")
            << QVariantMap{{S("tipo"), S("P")}, {S("dinheiro"), V("30.00")}} << false << S("100.00")
            << QStringList{S("05=70.00"), S("01=30.00")};
        QTest::newRow("dois cheques")
            << QVariantMap{{S("cheque_bom"), V("40.00")}, {S("cheque_pre"), V("60.00")}} << false
            << S("100.00") << QStringList{S("02=40.00"), S("02=60.00")};
        QTest::newRow("prazo pago por inteiro sem linha 05")
            << QVariantMap{{S("tipo"), S("P")}, {S("cartao"), V("100.00")}, {S("tipo_cartao"), S("C")}}
            << false << S("100.00") << QStringList{S("03=100.00")};
        // With usarValeCompra on, the voucher takes its own 05 line: 100.00 less 20.00 leaves
        // 80.00 in the first, and the second holds the voucher.
        QTest::newRow("prazo com vale de compra")
            << QVariantMap{{S("tipo"), S("P")}, {S("vale_compra"), V("20.00")}} << true << S("100.00")
            << QStringList{S("05=80.00"), S("05=20.00")};
        QTest::newRow("debito, ticket e outros")
            << QVariantMap{{S("cartao"), V("50.00")},
                           {S("tipo_cartao"), S("D")},
                           {S("ticket"), V("30.00")},
                           {S("outros"), V("20.00")}}
            << false << S("100.00") << QStringList{S("04=50.00"), S("99=30.00"), S("99=20.00")};
    }
    void pagamentos() {
        QFETCH(QVariantMap, cabecalho);
        QFETCH(bool, usarVale);
        QFETCH(QString, total);
        QFETCH(QStringList, linhas);
        CabecalhoTrabalho cab;
        cab.outras = cabecalho;
        // The type is also a field of its own in the header, so it is copied there; rows without
        // it keep the field's default.
        if (cabecalho.contains(S("tipo")))
            cab.tipo = cabecalho.value(S("tipo")).toString();
        venda(cab, {linha(1, "1", total.toLatin1().constData())});
        TOpcoesCFe o;
        o.usarValeCompra = usarVale;
        const auto d = gera(o);
        const QStringList m = x(d, "//pgto/MP/cMP"), v = x(d, "//pgto/MP/vMP");
        QStringList l;
        // Pairs code and value by position, which relies on each MP holding both nodes.
        for (qsizetype i = 0; i < m.size(); ++i)
            l << m[i] + u'=' + v[i];
        QCOMPARE(l, linhas);
    }

    // Interest and discount are netted into one figure: 4.00 less 1.00 gives a surcharge of 3.00,
    // and 10.00 plus 3.00 is the total of 13.00. Only the side that wins is written.
    void acrescimoLiquido() {
        CabecalhoTrabalho cab = vista("13.00");
        cab.desconto = D("1.00");
        cab.total = D("13.00");
        cab.outras.insert(S("juros"), V("4.00"));
        venda(cab, {linha(1, "1", "10.00")});
        const auto d = gera();
        QCOMPARE(x(d, "//total/DescAcrEntr/vAcresSubtot"), QStringList{S("3.00")});
        QVERIFY(x(d, "//total/DescAcrEntr/vDescSubtot").isEmpty());
    }

    // The product flag and tipoNegocio 5 are set together, so this test alone does not tell which
    // one turns indRegra from A to T.
    void combustivelEPosto() {
        test::ProdutoFiscalTeste(c(), 9, S("GASOLINA"), {{S("produto_especifico"), S("S")}});
        CabecalhoTrabalho cab = vista("50.00");
        venda(cab, {linha(9, "10", "50.00")});
        TOpcoesCFe o;
        o.tipoNegocio = 5;
        const auto d = gera(o);
        QCOMPARE(x(d, "//det/prod/indRegra"), QStringList{S("T")});
        // A fuel station's plate lines, also with nothing in them.
        QVERIFY(x(d, "//infAdic/infCpl")
                    .first()
                    .startsWith(S("Placa: KM:") + QChar(13) + S("Complemento:") + QChar(13)));
    }

    // The tablet count replaces the sold quantity of 1, giving 30.0000. At 1.00 each that is
    // 30.00, which the 10.00 in cash and the 20.00 from the programme cover; the programme's share
    // follows as code 99.
    void farmaciaPopular() {
        LinhaTrabalho l = linha(1, "1", "1.00");
        l.outras.insert(S("fp"), S("S"));
        l.outras.insert(S("qtd_comprimidos"), V("30"));
        CabecalhoTrabalho cab = vista("10.00");
        cab.outras.insert(S("valor_farmaciapopular"), V("20.00"));
        venda(cab, {l});
        TOpcoesCFe o;
        o.tipoNegocio = 4;
        const auto d = gera(o);
        QCOMPARE(x(d, "//det/prod/qCom"), QStringList{S("30.0000")});
        QCOMPARE(x(d, "//pgto/MP/cMP"), (QStringList{S("01"), S("99")}));
    }

    // Each row spoils one value and keeps the other usable. The last two hold readable numbers, 10
    // and 201, that no ICMS group takes.
    void valorIlegivelNadaGrava_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("origem");
        QTest::newRow("CSOSN vazio") << 0 << S("") << S("0 - Nacional");
        QTest::newRow("CSOSN texto") << 0 << S("x1") << S("0 - Nacional");
        QTest::newRow("origem vazia") << 0 << S("102") << S("");
        QTest::newRow("origem sem digito") << 0 << S("102") << S("Nacional");
        QTest::newRow("CST sem grupo") << 2 << S("10") << S("0 - Nacional");
        QTest::newRow("CSOSN sem grupo") << 0 << S("201") << S("0 - Nacional");
    }
    void valorIlegivelNadaGrava() {
        QFETCH(int, regime);
        QFETCH(QString, cst);
        QFETCH(QString, origem);
        // Has to precede the building, which must meet the row's origin in place of the one init
        // registered.
        c().exec(S("UPDATE produtos SET classifica_origem = :o WHERE codigo = 1"), {{S("o"), origem}});
        venda(vista("10.00"), {linha(1, "1", "10.00", cst)});
        TOpcoesCFe o;
        o.regime = regime;
        try {
            GerarVendaSAT(c(), TFonteVendaFiscal::Trabalho(*t, QString()), o,
                          [&] { return test::ConfiguracaoSatTeste(pasta->path()); });
            // Reached only when nothing was thrown; QFAIL returns from the test, so the
            // empty-column check below is for the refused case.
            QFAIL("built");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(S("1 - PRODUTO 1")), qPrintable(f.message()));
        }
        // The refusal has to leave the column as it was, with no partial document for a later step
        // to pick up.
        QVERIFY(test::ColunaCabecalhoVenda(c(), S("xml_gerado")).isEmpty());
    }

    // Code 555 is not among the products of init; the builder must refuse it rather than write an
    // item without its register data.
    void produtoForaDoCadastro() {
        venda(vista("10.00"), {linha(555, "1", "10.00")});
        QVERIFY_THROWS_EXCEPTION(Failure,
                                 GerarVendaSAT(c(), TFonteVendaFiscal::Trabalho(*t, QString()), {},
                                               [&] { return test::ConfiguracaoSatTeste(pasta->path()); }));
    }

    // The same pharmacy option and fields as in farmaciaPopular, but read from sale 55, so any
    // difference in the result comes from the source. The 14 digits of the document select CNPJ
    // instead of CPF.
    void vendaGravada() {
        test::VendaGravadaTeste(c(), 55,
                                {{S("nome_cliente"), S("JOSE")},
                                 {S("cpf_cnpj_cliente"), S("11.222.333/0001-81")},
                                 {S("valor_farmaciapopular"), V("5.00")}},
                                {{1, "2", "10.00", {{S("fp"), S("S")}, {S("qtd_comprimidos"), V("60")}}}});
        TOpcoesCFe o;
        o.tipoNegocio = 4;
        GerarVendaSAT(c(), TFonteVendaFiscal::Gravada(55), o,
                      [&] { return test::ConfiguracaoSatTeste(pasta->path()); });
        // The result goes to the row of the stored sale in vendas1, hence the direct query in
        // place of the work-row helper.
        const QByteArray xml =
            c().exec(S("SELECT xml_gerado FROM vendas1 WHERE numero = 55")).text(0, 0).toUtf8();
        const auto d = fiscal::DocumentoXml::le(xml);
        QCOMPARE(x(d, "//dest/CNPJ"), QStringList{S("11222333000181")});
        // The stored copy has no pharmacy quantity and no programme line.
        QCOMPARE(x(d, "//det/prod/qCom"), QStringList{S("2.0000")});
        QCOMPARE(x(d, "//pgto/MP/cMP"), QStringList{S("01")});
        QCOMPARE(sat->EnviarDadosVenda(xml).codigo, 6000);
    }

    // The booking over the builder and the software SAT: the sale data built before the
    // transaction, the CF-e the device issued recorded on the booked sale.
    void lancamentoComSat() {
        venda(vista("30.00"), {linha(1, "1", "30.00")});
        // A raw pointer: the fixture keeps ownership, so the device must stay alive until
        // LancarVenda returns.
        b->servicos.sat = sat.get();
        // Builds with the connection and tables the booking hands over. If a transaction were
        // already open, QVERIFY would leave the lambda before anything is built.
        b->servicos.GerarVendaSAT = [&](db::Connection& cc, const TTabelasVenda& tt) {
            QVERIFY(!cc.inTransaction());
            GerarVendaSAT(cc, TFonteVendaFiscal::Trabalho(tt, QString()), {},
                          [&] { return test::ConfiguracaoSatTeste(pasta->path()); });
        };
        // The screen state must ask for the SAT itself; venda sets np only in the work header.
        tela.np = S("S");
        tela.bSAT = true;
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(r.concluida);
        // xml_gerado keeps the data sent to the device, while the key, the number and
        // xml_transmitido below come from its answer.
        QVERIFY(test::ColunaVenda(c(), r.numero, S("xml_gerado")).contains(S("versaoDadosEnt")));
        QVERIFY(test::ColunaVenda(c(), r.numero, S("chave_cfe")).startsWith(S("CFe35")));
        // Number 1 holds because init gives the device an empty folder, so this is its first
        // document.
        QCOMPARE(test::ColunaVenda(c(), r.numero, S("numero_cfe")), S("1"));
        QVERIFY(test::ColunaVenda(c(), r.numero, S("xml_transmitido")).contains(S("<vCFe>30.00</vCFe>")));
    }
};

// Generates main with a Qt application. The moc file is included below because the Q_OBJECT class
// is declared in a source file, not in a header.
QTEST_MAIN(TstCFeVenda)
#include "tst_cfevenda.moc"
