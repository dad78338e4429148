// The NFC-e of a sale, from the work tables and from a stored sale: what the document carries (the
// discount spread, the payments, the recipient, the codes), its schema and the fake authority's
// authorisation, the number drawn under the lock, the certificate step, the refusals before any
// transaction, and the booking that numbers, signs and sends it.

#include "platform/core/Clock.h"
#include "platform/fiscal/Esquemas.h"
#include "pos/LancamentoVenda.h"
#include "tests/pos/VendaFiscalTeste.h"
#include "tests/support/LancamentoTeste.h"
#include "tests/support/VendaTrabalho.h"

#include <QTest>

#include <thread>

using namespace tulvar;
using namespace tulvar::pos;
using test::CabecalhoTrabalho;
using test::D;
using test::LinhaTrabalho;
using test::S;
using test::V;

// Builds sales in the work tables or as stored rows, turns them into NFC-e documents with
// TNFCeVenda and compares the resulting XML, node by node, with expected texts. Most cases go
// through venda or vista to write the sale and then emite, which runs Prepara, NumeraEAssina and
// Enviar in that order against the test authority held in aut. The booking cases instead plug the
// component into the services of LancarVenda through liga and read back what was stored. init
// rebuilds the database, the authority, the fiscal parameters and three products for each case, so
// expected numbers and tax values depend on that data.
class TstNFCeVenda : public test::BaseLancamento {
    Q_OBJECT
    std::unique_ptr<test::AutoridadeTeste> aut;

    TAmbienteNFCe ambiente() { return aut->Ambiente(); }

    // A sale of the items in the work tables; each item of `totais` is one unit of that value,
    // products 1, 2, 3… with the fiscal columns of `item`.
    void venda(CabecalhoTrabalho cab, const QList<Decimal>& totais,
               const QVariantMap& item = test::ItemFiscal()) {
        // The position in the list becomes the product code, so a list of up to three items
        // matches the products that init registers; a longer one needs more of them.
        QList<LinhaTrabalho> l;
        for (qsizetype i = 0; i < totais.size(); ++i) {
            l << LinhaTrabalho(i + 1, D("1"), totais[i]);
            l.last().outras = item;
        }
        cab.np = S("N");
        // Cases paid by card or ticket only give no cash; the zero is filled in for them, and a
        // value set by the caller is kept.
        if (!cab.outras.contains(S("dinheiro")))
            cab.outras.insert(S("dinheiro"), 0);
        test::EscreveVendaTrabalho(c(), *t, cab, l);
    }
    // A cash sale header. The name CONSUMIDOR keeps the recipient out of the document, so a case
    // that wants one has to overwrite nome_cliente.
    CabecalhoTrabalho vista(const char* dinheiro, const char* desconto = "0") {
        CabecalhoTrabalho cab;
        cab.desconto = D(desconto);
        cab.outras = {{S("dinheiro"), V(dinheiro)}, {S("nome_cliente"), S("CONSUMIDOR")}};
        return cab;
    }
    fiscal::NFCeTransmitida ultima; // the authority's answer to the last document emitted

    // Prepared, numbered, signed and sent in a transaction, as the booking does; the number is
    // stored on a sale of its own, so that the next one follows it. Every document is authorised.
    fiscal::DocumentoXml emite(TNFCeVenda& n, const TFonteVendaFiscal& f) {
        // The message is logged before rethrowing, so that the reason for a refusal shows in the
        // test output even when the exception ends the case.
        try {
            n.Prepara(c(), f);
        } catch (const Failure& e) {
            qWarning("%s", qPrintable(e.message()));
            throw;
        }
        {
            // Prepara stays outside this transaction. The number is drawn, used and stored before
            // the commit, because the lock that keeps numbers apart lasts as long as the
            // transaction.
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            const int numero = n.NumeraEAssina(c());
            ultima = n.Enviar(numero, true, true, false);
            // The offset gives each document a sale number of its own, away from those the cases
            // use: NFC-e 2 becomes sale 100002, and the next draw then finds 2 as the largest and
            // gives 3.
            c().exec(S("INSERT INTO vendas1 (numero, numero_cfe) VALUES (:n + 100000, :n)"),
                     {{S("n"), numero}});
            tr.commit();
        }
        // QVERIFY expands to a plain return on failure, which does not compile in a function that
        // returns a value, hence the lambda. A failure marks the case as failed but emite still
        // goes on to the next line.
        [&] { QVERIFY(!ultima.protocolo.isEmpty()); }();
        // The document is read back from the signed bytes, so the cases check what was really
        // signed and sent.
        return fiscal::DocumentoXml::le(n.assinada().xml);
    }
    fiscal::DocumentoXml emiteTrabalho(const QString& cpf = QString()) {
        TNFCeVenda n(ambiente());
        return emite(n, TFonteVendaFiscal::Trabalho(*t, cpf));
    }
    // One text comes back for each node found, in document order. An item without the tag shortens
    // the list instead of leaving an empty entry, so positions match the items only when each of
    // them carries the tag.
    QStringList x(const fiscal::DocumentoXml& d, const char* caminho) { return test::Textos(d, S(caminho)); }

    // The booking's seams over the real component.
    void liga(TNFCeVenda& n) {
        // The services keep a pointer and references to n, so it must outlive the LancarVenda call
        // that uses them.
        b->servicos.nfce = &n;
        // Checks that the booking prepares the document with no transaction open. If that fails,
        // the return inside QVERIFY skips Prepara as well.
        b->servicos.GerarVendaNFCe = [&](db::Connection& cc, const TTabelasVenda& tt) {
            QVERIFY(!cc.inTransaction());
            n.Prepara(cc, TFonteVendaFiscal::Trabalho(tt, QString()));
        };
        b->servicos.AssinarVendaNFCe = [&](db::Connection& cc, const TTabelasVenda&) {
            return n.NumeraEAssina(cc);
        };
        tela.np = S("N");
        tela.bNFCe = true;
    }

private Q_SLOTS:
    void init() {
        abre(QTime(11, 0));
        // The authority has to exist before the parameters are written, because the certificate
        // they name comes from it.
        aut = std::make_unique<test::AutoridadeTeste>();
        test::ParametrosFiscaisTeste(c(), aut->Certificado());
        // Only product 1 has a bar code and a CEST; products 2 and 3 go without, so one sale can
        // cover both forms.
        test::ProdutoFiscalTeste(c(), 1, S("CAMISA"),
                                 {{S("codigo_ean"), S("7891234567895")}, {S("cest"), S("1234567")}});
        test::ProdutoFiscalTeste(c(), 2, S("MEIA"));
        test::ProdutoFiscalTeste(c(), 3, S("BONE"));
        // The rates are the federal, state and municipal percentages behind the approximate taxes:
        // on 30.00 they give 3.00, 5.40 and 0.60.
        test::NcmTeste(c(), S("21069090"), S("10.00"), S("18.00"), S("2.00"));
    }
    void cleanup() {
        aut.reset();
        fecha();
    }

    void descontoDoCabecalhoRepartido_data() {
        QTest::addColumn<QString>("desconto");
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QStringList>("esperado");
        // Each share is rounded to cents and the last item takes what is left. Here 33.33 and
        // 33.33 give 3.33 each, and the last gets 10.00 - 6.66 = 3.34, although its own share
        // would round to 3.33.
        QTest::newRow("10 sobre 100") << S("10.00") << QStringList{S("33.33"), S("33.33"), S("33.34")}
                                      << QStringList{S("3.33"), S("3.33"), S("3.34")};
        // The remainder can also go down: 5.00 over three equal items is 1.67 twice, which leaves
        // 1.66 for the last.
        QTest::newRow("5 sobre 30") << S("5.00") << QStringList{S("10.00"), S("10.00"), S("10.00")}
                                    << QStringList{S("1.67"), S("1.67"), S("1.66")};
    }
    void descontoDoCabecalhoRepartido() {
        QFETCH(QString, desconto);
        QFETCH(QStringList, itens);
        QFETCH(QStringList, esperado);
        QList<Decimal> totais;
        Decimal soma;
        for (const QString& i : itens) {
            totais << Decimal::fromString(i);
            soma += totais.last();
        }
        // The split is checked on its own first, so a wrong share can be told apart from a
        // document that carries it wrongly.
        QList<Decimal> partes = RateiaCabecalho(Decimal::fromString(desconto), soma, totais);
        QStringList texto;
        for (const Decimal& p : partes)
            texto << p.rescaled(2).toString();
        QCOMPARE(texto, esperado);
        // The document built from such a sale carries them, and its totals agree.
        venda(vista(soma.toString().toLatin1().constData(), desconto.toLatin1().constData()), totais);
        const auto d = emiteTrabalho();
        QCOMPARE(x(d, "//det/prod/vDesc"), esperado);
        QCOMPARE(x(d, "//total/ICMSTot/vDesc"),
                 QStringList{Decimal::fromString(desconto).rescaled(2).toString()});
        // The document total is the sum of the items less the header discount: 100.00 - 10.00 =
        // 90.00 in the first row, 30.00 - 5.00 = 25.00 in the second.
        QCOMPARE(x(d, "//total/ICMSTot/vNF"),
                 QStringList{(soma - Decimal::fromString(desconto)).rescaled(2).toString()});
    }

    void documentoDaVendaEmDigitacao() {
        CabecalhoTrabalho cab = vista("30.00");
        cab.outras.insert(S("obs1"), S("Entregar amanha"));
        // obs2 is left out on purpose of the check on infCpl below: an unused observation must not
        // leave a double space between its neighbours.
        cab.outras.insert(S("obs3"), S("Portao azul"));
        cab.outras.insert(S("codigo_vendedor"), 7);
        cab.outras.insert(S("nome_vendedor"), S("ANA"));
        venda(cab, {D("10.00"), D("20.00")});
        TNFCeVenda n(ambiente());
        const auto d = emite(n, TFonteVendaFiscal::Trabalho(*t, S("123.456.789-09")));
        fiscal::ValidaEsquema(d, fiscal::Esquema::NFe);
        // The first number when no sale has one is 2.
        QCOMPARE(x(d, "//ide/nNF"), QStringList{S("2")});
        // cNF has eight digits, so number 2 is compared in its padded form. The code must not
        // simply repeat the document number.
        QVERIFY(x(d, "//ide/cNF").first() != S("00000002"));
        QCOMPARE(x(d, "//ide/mod"), QStringList{S("65")});
        QCOMPARE(x(d, "//ide/verProc"), QStringList{S("4.00")});
        QCOMPARE(x(d, "//ide/tpAmb"), QStringList{S("2")});
        QCOMPARE(x(d, "//ide/tpImp"), QStringList{S("4")});
        QCOMPARE(x(d, "//ide/cUF"), QStringList{S("35")});
        QCOMPARE(x(d, "//emit/CNPJ"), QStringList{S("11222333000181")});
        QCOMPARE(x(d, "//emit/IE"), QStringList{S("111111111111")});
        QCOMPARE(x(d, "//emit/enderEmit/CEP"), QStringList{S("01001000")});
        QCOMPARE(x(d, "//emit/CRT"), QStringList{S("1")});
        // "CONSUMIDOR" has no recipient, whatever CPF was typed.
        QVERIFY(x(d, "//dest").isEmpty());
        // Product 2 has no bar code, and the layout wants the literal SEM GTIN there rather than
        // an empty tag.
        QCOMPARE(x(d, "//det/prod/cEAN"), (QStringList{S("7891234567895"), S("SEM GTIN")}));
        QCOMPARE(x(d, "//det/prod/cEANTrib"), (QStringList{S("7891234567895"), S("SEM GTIN")}));
        // One entry for two items: the tag is left out for product 2, which has no CEST.
        QCOMPARE(x(d, "//det/prod/CEST"), QStringList{S("1234567")});
        QCOMPARE(x(d, "//det/imposto/ICMS/ICMSSN102/CSOSN"), (QStringList{S("102"), S("102")}));
        QCOMPARE(x(d, "//det/imposto/PIS/PISOutr/CST"), (QStringList{S("99"), S("99")}));
        // Only the federal rate enters the item value: 10% of 10.00 and of 20.00. The total of
        // 3.00 therefore equals the federal part of the text in infCpl, not the sum of the three
        // spheres.
        QCOMPARE(x(d, "//det/imposto/vTotTrib"), (QStringList{S("1.00"), S("2.00")}));
        QCOMPARE(x(d, "//total/ICMSTot/vTotTrib"), QStringList{S("3.00")});
        QCOMPARE(x(d, "//pag/detPag/tPag"), QStringList{S("01")});
        QCOMPARE(x(d, "//pag/detPag/vPag"), QStringList{S("30.00")});
        QCOMPARE(
            x(d, "//infAdic/infCpl"),
            QStringList{S("Entregar amanha Portao azul Vendedor:7-ANA Valor Aprox. dos Tributos por Esfera "
                          "Federal: 3,00 Estadual: 5,40 Municipal: 0,60 Fonte: IBPT")});
        // The signed XML is in the work row for the booking to copy.
        QCOMPARE(test::ColunaCabecalhoVenda(c(), S("xml_gerado")).toUtf8(), n.assinada().xml);
    }

    // The counterpart of the CONSUMIDOR case: with a real name the typed CPF reaches the
    // recipient, stripped to its digits, and indIEDest 9 marks someone who is not an ICMS
    // contributor.
    void destinatarioIdentificado() {
        CabecalhoTrabalho cab = vista("10.00");
        cab.outras.insert(S("nome_cliente"), S("MARIA SILVA"));
        venda(cab, {D("10.00")});
        const auto d = emiteTrabalho(S("123.456.789-09"));
        QCOMPARE(x(d, "//dest/CPF"), QStringList{S("12345678909")});
        QCOMPARE(x(d, "//dest/indIEDest"), QStringList{S("9")});
    }

    void pagamentos_data() {
        QTest::addColumn<QVariantMap>("cabecalho");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("linhas");
        // Change is taken off the cash line, so the payments add up to the sale: 50.00 - 8.00 =
        // 42.00.
        QTest::newRow("troco sai do dinheiro")
            << QVariantMap{{S("dinheiro"), V("50.00")}, {S("troco"), V("8.00")}} << S("42.00")
            << QStringList{S("01=42.00")};
        QTest::newRow("dinheiro e debito") << QVariantMap{{S("dinheiro"), V("42.00")},
                                                          {S("troco"), V("2.00")},
                                                          {S("cartao"), V("10.00")},
                                                          {S("tipo_cartao"), S("D")}}
                                           << S("50.00") << QStringList{S("01=40.00"), S("04=10.00")};
        // What the entry does not cover comes first, as store credit: 100.00 - 30.00 - 15.00 =
        // 55.00 under 05. Both kinds of cheque are added into a single 02 line, 10.00 + 5.00.
        QTest::newRow("prazo com entrada e cheques")
            << QVariantMap{{S("tipo"), S("P")},
                           {S("dinheiro"), V("30.00")},
                           {S("cheque_bom"), V("10.00")},
                           {S("cheque_pre"), V("5.00")}}
            << S("100.00") << QStringList{S("05=55.00"), S("01=30.00"), S("02=15.00")};
        // The purchase voucher shares code 05 with store credit, so a 05 line does not by itself
        // mean a sale on credit.
        QTest::newRow("credito, ticket, vale e outros")
            << QVariantMap{{S("cartao"), V("20.00")},
                           {S("tipo_cartao"), S("C")},
                           {S("ticket"), V("5.00")},
                           {S("vale_compra"), V("3.00")},
                           {S("outros"), V("2.00")}}
            << S("30.00") << QStringList{S("03=20.00"), S("11=5.00"), S("05=3.00"), S("99=2.00")};
        // A card that is neither credit nor debit goes out as 99, other, instead of being taken
        // for one of the two.
        QTest::newRow("cartao sem tipo")
            << QVariantMap{{S("cartao"), V("12.00")}} << S("12.00") << QStringList{S("99=12.00")};
    }
    void pagamentos() {
        QFETCH(QVariantMap, cabecalho);
        QFETCH(QString, total);
        QFETCH(QStringList, linhas);
        CabecalhoTrabalho cab;
        cab.outras = cabecalho;
        cab.outras.insert(S("nome_cliente"), S("CONSUMIDOR"));
        // The sale type has a field of its own in the header, so it is copied there only when the
        // row gives one; otherwise the default stands.
        if (cabecalho.contains(S("tipo")))
            cab.tipo = cabecalho.value(S("tipo")).toString();
        venda(cab, {Decimal::fromString(total)});
        TNFCeVenda n(ambiente());
        const auto d = emite(n, TFonteVendaFiscal::Trabalho(*t, QString()));
        // From here on the local t hides the work tables of the fixture, so the source has to be
        // built from *t before this line.
        const QStringList t = x(d, "//pag/detPag/tPag"), v = x(d, "//pag/detPag/vPag");
        QStringList l;
        for (qsizetype i = 0; i < t.size(); ++i)
            l << t[i] + u'=' + v[i];
        QCOMPARE(l, linhas);
        // The change has already been taken off the cash line; a vTroco as well would count it
        // twice.
        QVERIFY(x(d, "//pag/vTroco").isEmpty());
    }

    void codigosDoRegime_data() {
        QTest::addColumn<QString>("regime");
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("caminho");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("SN 101") << S("0") << S("101") << S("//ICMSSN101/CSOSN") << S("101");
        QTest::newRow("SN 500") << S("0") << S("500") << S("//ICMSSN500/CSOSN") << S("500");
        // 40 is a CST, not a CSOSN, so under Simples Nacional it falls back to 101 instead of
        // being refused.
        QTest::newRow("SN outro vira 101") << S("0") << S("40") << S("//ICMSSN101/CSOSN") << S("101");
        QTest::newRow("normal 0") << S("2") << S("0") << S("//ICMS00/CST") << S("00");
        QTest::newRow("normal 41 com branco") << S("2") << S(" 41") << S("//ICMS40/CST") << S("41");
        QTest::newRow("normal outro vira 00") << S("2") << S("7") << S("//ICMS00/CST") << S("00");
        // Regime 1 has CRT 2 and uses the CST groups like the normal regime, not the CSOSN ones.
        QTest::newRow("acima do sublimite") << S("1") << S("60") << S("//ICMS60/CST") << S("60");
    }
    void codigosDoRegime() {
        QFETCH(QString, regime);
        QFETCH(QString, cst);
        QFETCH(QString, caminho);
        QFETCH(QString, esperado);
        test::ParametrosFiscaisTeste(c(), {{S("geral_regimecrt"), regime}});
        venda(vista("10.00"), {D("10.00")}, test::ItemFiscal(cst));
        const auto d = emiteTrabalho();
        QCOMPARE(test::Textos(d, caminho), QStringList{esperado});
        // The stored regime counts from 0 and CRT from 1, so 0, 1 and 2 become 1, 2 and 3.
        QCOMPARE(x(d, "//emit/CRT"),
                 QStringList{regime == u"0" ? S("1") : (regime == u"1" ? S("2") : S("3"))});
    }

    // Each expected value joins the path and the code with an equals sign. The path matters as
    // much as the code, since the code decides which group the tax is written in: 01 in PISAliq,
    // 03 in PISQtde, 07 in PISNT, and those turned into 99 in PISOutr.
    void pisCofins_data() {
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("grupo");
        QTest::newRow("05 vira 99") << S("05") << S("//PIS/PISOutr/CST=99");
        QTest::newRow("49 vira 99") << S("49") << S("//PIS/PISOutr/CST=99");
        QTest::newRow("vazio vira 99") << S("") << S("//PIS/PISOutr/CST=99");
        QTest::newRow("01") << S("01") << S("//PIS/PISAliq/CST=01");
        QTest::newRow("03") << S("03") << S("//PIS/PISQtde/CST=03");
        QTest::newRow("07") << S("07") << S("//PIS/PISNT/CST=07");
    }
    void pisCofins() {
        QFETCH(QString, cst);
        QFETCH(QString, grupo);
        venda(vista("10.00"), {D("10.00")},
              test::ItemFiscal(S("102"), {{S("cst_pis"), cst}, {S("cst_cofins"), cst}}));
        const auto d = emiteTrabalho();
        const QStringList partes = grupo.split(u'=');
        QCOMPARE(test::Textos(d, partes[0]), QStringList{partes[1]});
        QString cofins = partes[0];
        // Both occurrences in the path are replaced, so //PIS/PISOutr/CST becomes
        // //COFINS/COFINSOutr/CST and the same expectation serves both taxes.
        cofins.replace(S("PIS"), S("COFINS"));
        QCOMPARE(test::Textos(d, cofins), QStringList{partes[1]});
    }

    void combustivel() {
        test::ProdutoFiscalTeste(c(), 9, S("GASOLINA COMUM"),
                                 {{S("produto_especifico"), S("S")}, {S("codigo_anp"), 320102001}});
        test::EscreveVendaTrabalho(c(), *t, vista("50.00"), {{9, D("10"), D("50.00")}});
        // The line above was written without the fiscal columns of ItemFiscal, so they are set
        // here. There is no WHERE because the sale has a single item.
        c().exec(S("UPDATE tmpvendas2_1 SET ncm = '27101259', cfop = '5656', cst_icms = '500', un = 'L'"));
        const auto d = emiteTrabalho();
        QCOMPARE(x(d, "//det/prod/comb/cProdANP"), QStringList{S("320102001")});
        QCOMPARE(x(d, "//det/prod/comb/UFCons"), QStringList{S("SP")});
    }

    // What the data gets wrong stops the document before anything is written.
    void recusasAntesDaTransacao_data() {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("CSOSN vazio") << S("cst_icms") << S("") << S("CSOSN");
        QTest::newRow("CSOSN texto") << S("cst_icms") << S("ab") << S("CSOSN");
        QTest::newRow("NCM curto") << S("ncm") << S("2106") << S("NCM");
        QTest::newRow("CFOP de fora") << S("cfop") << S("6102") << S("CFOP");
    }
    void recusasAntesDaTransacao() {
        QFETCH(QString, coluna);
        QFETCH(QString, valor);
        QFETCH(QString, trecho);
        QVariantMap item = test::ItemFiscal();
        // Only one column of an otherwise valid item is replaced, so the refusal can have no other
        // cause.
        item.insert(coluna, valor);
        venda(vista("10.00"), {D("10.00")}, item);
        TNFCeVenda n(ambiente());
        try {
            n.Prepara(c(), TFonteVendaFiscal::Trabalho(*t, QString()));
            QFAIL("prepared");
        } catch (const Failure& f) {
            // The message must name the item by code and description as well as the field, so that
            // the operator can find what to correct.
            QVERIFY2(f.message().contains(S("1 - PRODUTO 1")) && f.message().contains(trecho),
                     qPrintable(f.message()));
        }
        QVERIFY(test::ColunaCabecalhoVenda(c(), S("xml_gerado")).isEmpty());
    }

    void codigoSemGrupoNoLeiaute_data() {
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("enviado");
        // The message quotes the code after conversion: an item registered with 91 is refused as
        // 81.
        QTest::newRow("91 vira 81") << S("91") << S("81");
        QTest::newRow("45") << S("45") << S("45");
        QTest::newRow("80") << S("80") << S("80");
    }
    void codigoSemGrupoNoLeiaute() {
        QFETCH(QString, cst);
        QFETCH(QString, enviado);
        test::ParametrosFiscaisTeste(c(), {{S("geral_regimecrt"), S("2")}});
        venda(vista("10.00"), {D("10.00")}, test::ItemFiscal(cst));
        TNFCeVenda n(ambiente());
        try {
            n.Prepara(c(), TFonteVendaFiscal::Trabalho(*t, QString()));
            QFAIL("prepared");
        } catch (const Failure& f) {
            QVERIFY2(f.message().contains(S("PRODUTO 1")) &&
                         f.message().contains(S("CST de ICMS ") + enviado),
                     qPrintable(f.message()));
        }
    }

    // 5.00 in cash against a sale of 10.00 is refused already in Prepara, before a number is
    // drawn.
    void pagamentoQueNaoCobre() {
        venda(vista("5.00"), {D("10.00")});
        TNFCeVenda n(ambiente());
        QVERIFY_THROWS_EXCEPTION(Failure, n.Prepara(c(), TFonteVendaFiscal::Trabalho(*t, QString())));
    }

    void certificadoEscolhidoQuandoFalta() {
        // Passing false leaves the serial number of the certificate empty in the parameters, which
        // is what makes Prepara ask for one.
        test::ParametrosFiscaisTeste(c(), aut->Certificado(false));
        venda(vista("10.00"), {D("10.00")});
        TAmbienteNFCe a = ambiente();
        int escolhas = 0;
        QStringList avisos;
        a.seletor = [&](const QList<fiscal::CertificadoA1>& l) -> std::optional<QString> {
            ++escolhas;
            return l.isEmpty() ? QString() : l.first().serie();
        };
        a.aviso = [&](const QString& t) { avisos << t; };
        TNFCeVenda n(a);
        emite(n, TFonteVendaFiscal::Trabalho(*t, QString()));
        QCOMPARE(escolhas, 1);
        QCOMPARE(avisos, QStringList{S(kCertificadoAlterado)});
        // The choice is stored for the station, which is what spares the operator the question
        // next time.
        QCOMPARE(c().exec(S("SELECT certificado_numserie FROM parametros_nota WHERE estacao = 1"))
                     .text(0, 0)
                     .trimmed(),
                 aut->a1().serie);
        // With the serial filled no picker opens and nothing is said.
        escolhas = 0;
        avisos.clear();
        // A new component is used on purpose: it has no earlier choice of its own, so the serial
        // can only come from the stored parameters.
        TNFCeVenda m(a);
        emite(m, TFonteVendaFiscal::Trabalho(*t, QString()));
        QCOMPARE(escolhas, 0);
        QVERIFY(avisos.isEmpty());
    }

    // When no certificate comes out of the choice, Prepara must throw and leave the stored serial
    // empty.
    void certificadoNaoEscolhido() {
        test::ParametrosFiscaisTeste(c(), aut->Certificado(false));
        venda(vista("10.00"), {D("10.00")});
        TNFCeVenda n(ambiente());
        QVERIFY_THROWS_EXCEPTION(Failure, n.Prepara(c(), TFonteVendaFiscal::Trabalho(*t, QString())));
        QVERIFY(c().exec(S("SELECT certificado_numserie FROM parametros_nota WHERE estacao = 1"))
                    .text(0, 0)
                    .trimmed()
                    .isEmpty());
    }

    // Two stations drawing at once: the second waits for the first one's number to be stored.
    void numerosDeDuasConexoesDiferem() {
        // With 40 as the largest stored number, the two draws must give 41 and 42.
        c().exec(S("INSERT INTO vendas1 (numero, numero_cfe) VALUES (900, 40)"));
        // The second station needs its own connection, since a session does not wait for a lock it
        // already holds.
        auto outra = tdb->connect();
        int segundo = 0;
        db::Transaction tr(c(), db::Isolation::ReadCommitted);
        const int primeiro = NumeroNFCe(c());
        std::thread th([&] {
            db::Transaction t2(*outra, db::Isolation::ReadCommitted);
            segundo = NumeroNFCe(*outra);
            t2.commit();
        });
        // Gives the thread time to reach the lock; segundo still at 0 then shows that its draw has
        // not returned.
        QTest::qWait(300);
        QCOMPARE(segundo, 0); // still waiting
        // The first number is stored before the commit releases the lock. Otherwise the second
        // draw would still find 40 as the largest and give 41 again.
        c().exec(S("INSERT INTO vendas1 (numero, numero_cfe) VALUES (901, :n)"), {{S("n"), primeiro}});
        tr.commit();
        // segundo is compared only after the join, when the thread has finished writing it.
        th.join();
        QCOMPARE(primeiro, 41);
        QCOMPARE(segundo, 42);
    }

    void autorizadaPelaAutoridade() {
        venda(vista("30.00"), {D("10.00"), D("20.00")});
        TNFCeVenda n(ambiente());
        emite(n, TFonteVendaFiscal::Trabalho(*t, QString()));
        const fiscal::NFCeTransmitida& r = ultima;
        QCOMPARE(r.id, fiscal::IdNFe(n.assinada().chave));
        QCOMPARE(r.protocolo, aut->sefaz().protocolo(n.assinada().chave));
        QVERIFY(r.xmlOriginal.contains("nfeProc"));
        // The full list is compared, so a document sent twice or under another key would fail
        // here.
        QCOMPARE(aut->sefaz().autorizadas(), QStringList{n.assinada().chave});
    }

    void vendaGravada() {
        // The stored total is already net: two items of 15.00 less 3.00 make 27.00, and the
        // discount splits into 1.50 each. The CPF comes from the sale row, as none is typed here.
        test::VendaGravadaTeste(c(), 77,
                                {{S("nome_cliente"), S("JOSE")},
                                 {S("cpf_cnpj_cliente"), S("123.456.789-09")},
                                 {S("desconto"), V("3.00")},
                                 {S("total"), V("27.00")},
                                 {S("dinheiro"), V("27.00")}},
                                {{1, "1", "15.00", {}}, {2, "1", "15.00", {}}});
        TNFCeVenda n(ambiente());
        const auto d = emite(n, TFonteVendaFiscal::Gravada(77));
        QCOMPARE(x(d, "//dest/CPF"), QStringList{S("12345678909")});
        QCOMPARE(x(d, "//det/prod/vDesc"), (QStringList{S("1.50"), S("1.50")}));
        // For a stored sale the signed XML goes to its own row in vendas1, not to the work header.
        QCOMPARE(c().exec(S("SELECT xml_gerado FROM vendas1 WHERE numero = 77")).text(0, 0).toUtf8(),
                 n.assinada().xml);
    }

    // The booking with the real component: prepared before, numbered, signed and sent inside.
    void lancamentoComNFCe() {
        venda(vista("30.00"), {D("10.00"), D("20.00")});
        TNFCeVenda n(ambiente());
        liga(n);
        const auto r = LancarVenda(c(), *t, tela, b->servicos);
        QVERIFY(r.concluida);
        const auto v =
            c().exec(S("SELECT numero_cfe, chave_nfce, protocolo_nfce, xml_gerado, xml_transmitido FROM "
                       "vendas1 WHERE numero = :n"),
                     {{S("n"), r.numero}});
        // The booked row itself holds 0 while the number is drawn: the largest is 0, the number 1.
        QCOMPARE(v.integerOr(0, S("numero_cfe"), 0), 1);
        QCOMPARE(n.numeroNfce(), 1);
        QCOMPARE(v.text(0, S("chave_nfce")), n.assinada().chave);
        QCOMPARE(v.text(0, S("protocolo_nfce")), aut->sefaz().protocolo(n.assinada().chave));
        QCOMPARE(v.text(0, S("xml_gerado")).toUtf8(), n.assinada().xml);
        QVERIFY(v.text(0, S("xml_transmitido")).contains(S("protNFe")));
    }

    // The authority refuses: the booking is rolled back, nothing of the sale is written and the
    // number is not taken.
    void lancamentoRecusado() {
        venda(vista("30.00"), {D("10.00"), D("20.00")});
        const QString antes = test::RetratoTabelas(c(), test::TabelasDoLancamento());
        TNFCeVenda n(ambiente());
        liga(n);
        // Applies to the next document sent, so it has to be set before the booking starts.
        aut->sefaz().rejeitaProxima(778, S("Rejeição: Informado NCM inexistente"));
        QVERIFY_THROWS_EXCEPTION(std::exception, LancarVenda(c(), *t, tela, b->servicos));
        QCOMPARE(test::RetratoTabelas(c(), test::TabelasDoLancamento()), antes);
        // The operator must see the authority's own words, not just that the booking failed.
        QVERIFY(b->avisos.textos().last().contains(S("Rejeição: Informado NCM inexistente")));
        {
            // The rollback also removed the booked row, so no sale holds a number and the draw
            // starts at 2 again. Had the row stayed, the result would follow from its number
            // instead.
            db::Transaction tr(c(), db::Isolation::ReadCommitted);
            QCOMPARE(NumeroNFCe(c()), 2);
        }
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included here, after its
// definition, for the program to link.
QTEST_MAIN(TstNFCeVenda)
#include "tst_nfcevenda.moc"
