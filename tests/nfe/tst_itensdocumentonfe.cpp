// The NF-e items built from a note's stored lines: the shares of the header amounts, the product
// data, the codes mapped as the store keeps them, the approximate tax, the interstate group, the
// messages that end the build, and every built item inside a document the official schema accepts.

#include "nfe/ImpostosItemDocumentoNFe.h"
#include "nfe/ItensDocumentoNFe.h"
#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "tests/support/CasosRegraLinhaNFe.h"
#include "tests/support/Golden.h"
#include "tests/support/NFeTeste.h"
#include "tests/support/NotasNFeTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QTest>

using namespace tulvar;

namespace {

// UTF-8 matters here because product names, additional texts and the expected messages carry
// accents.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// This one returns a bare Decimal, so an amount meant for a column has to be wrapped with
// QVariant::fromValue first.
Decimal D(const char* t) {
    return Decimal::fromString(QString::fromLatin1(t));
}
// An amount compared by its value, whatever scale its column keeps.
QString T(const Decimal& d) {
    // Trailing zeros are dropped before the text is made, so 3.3300 and 3.33 compare equal and a
    // failure still prints readable amounts.
    return d.normalized().toString();
}
// Expected amounts pass through the same normal form as T, so "0.00" and "0" are the same
// expectation.
QString N(const char* t) {
    return T(Decimal::fromString(QString::fromLatin1(t)));
}

// The items inside a model-55 document that the schema must accept.
fiscal::DocumentoXml Documento(const QList<fiscal::ItemNFe>& itens) {
    // The base is the consumer document of the test support; model, print layout and items are
    // replaced before anything is written. The access key contains the model, so setting these
    // fields after the key is taken would give an Id that does not match the document.
    fiscal::NFe n = test::NFCeTeste(1, 9);
    n.ide.mod = 55;
    n.ide.tpImp = 1;
    n.det = itens;
    fiscal::DocumentoXml d = fiscal::EscreveNFe(n);
    // The schema requires a signature element, so a placeholder is put in; nothing is signed here.
    fiscal::InserePlaceholderAssinatura(d, fiscal::IdNFe(fiscal::ChaveDe(n)));
    return d;
}

// The written `det` elements, without the namespace declaration.
QByteArray Dets(const fiscal::DocumentoXml& d) {
    QByteArray b;
    xmlNodePtr inf = fiscal::Primeiro(d.raiz(), "infNFe");
    // Each item goes on a line of its own in document order, so a difference from the golden file
    // points to one item.
    for (xmlNodePtr det : fiscal::Filhos(inf, "det"))
        b += QString::fromUtf8(fiscal::BytesDoNo(det))
                 .remove(QRegularExpression(S(" xmlns=\"[^\"]*\"")))
                 .toUtf8() +
             '\n';
    return b;
}

} // namespace

// Every test stores lines with Linha, sets the header side in a context from Contexto and builds
// the items with Itens, or with Recusa where the build must fail. Apart from the refusals, the
// built items are usually placed in a full document by Documento and checked against the schema,
// so a right amount in an invalid group still fails.
class TstItensDocumentoNFe : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDatabase> db_;
    // Set by init; Linha ties each stored line to it and Itens builds from it.
    qint64 nota_ = 0;

    db::Connection& c() { return db_->conn(); }

    // A product line of the note: a T-shirt of 100.00, Simples Nacional 102, PIS and COFINS 07,
    // IPI 53; `outras` wins over these.
    void Linha(QVariantMap outras = {}) {
        // Rates written as numbers in the tables below go in as exact decimals.
        for (auto it = outras.begin(); it != outras.end(); ++it)
            if (it->typeId() == QMetaType::Double)
                *it = QVariant::fromValue(Decimal::fromString(it->toString()));
        // The defaults describe a line valid for regime 0, so a test names just the columns it is
        // about. A test for regime 2 has to replace cst_icms, since 102 is a Simples Nacional
        // code.
        test::InsereLinha(c(), S("nota2"),
                          test::Junta({{S("numero"), nota_},
                                       {S("loja"), 1},
                                       {S("p_s"), S("P")},
                                       {S("codigo_produto"), 1},
                                       {S("nome_produto"), S("Camiseta")},
                                       {S("ncm"), S("61091000")},
                                       {S("cfop"), 5102},
                                       {S("un"), S("UN")},
                                       {S("qtd"), 1},
                                       {S("valor_un"), QVariant::fromValue(D("100.00"))},
                                       {S("valor_total"), QVariant::fromValue(D("100.00"))},
                                       {S("cst_icms"), S("102")},
                                       {S("cst_pis"), S("07")},
                                       {S("cst_cofins"), S("07")},
                                       {S("cst_ipi"), S("53")}},
                                      outras));
    }
    // valor_produtos is 100.00, the value of one default line. A test that shares header amounts
    // over other lines must set it to their sum, because the shares are proportions of it.
    nfe::TContextoItensNFe Contexto(int regime = 0) {
        nfe::TContextoItensNFe x;
        x.regime = regime;
        x.valor_produtos = D("100.00");
        // The blank after SP is deliberate: state codes can come padded from their column, and the
        // produto test expects a plain "SP" in the fuel group.
        x.uf_destinatario = S("SP ");
        x.emitente_uf = S("SP");
        x.municipio_destinatario = S("3550308");
        x.emissao = QDate(2026, 12, 17);
        return x;
    }
    nfe::TItensNFe Itens(const nfe::TContextoItensNFe& x) { return nfe::ItensDocumentoNFe(c(), nota_, 1, x); }
    // The build's refusal, with the note's rows as they were.
    QString Recusa(const nfe::TContextoItensNFe& x) {
        // The result is the refusal's message, an empty string if the build went through, or
        // "changed" if the note's rows differ afterwards. One comparison with the expected message
        // thus checks all three. Only a Failure is caught; another exception ends the test.
        const QString antes = test::FotoNotasNFe(c());
        QString m;
        try {
            Itens(x);
        } catch (const Failure& f) {
            m = f.message();
        }
        if (test::FotoNotasNFe(c()) != antes)
            return S("changed");
        return m;
    }

private Q_SLOTS:
    void init() {
        db_ = std::make_unique<test::TestDatabase>();
        // Product 1 is the one default lines use: it has a bar code, an additional text and origin
        // 0.
        test::InsereProduto(c(), 1, S("Camiseta"),
                            {{S("codigo_ean"), S("7891234567895")},
                             {S("infadicionais"), S("Algodão")},
                             {S("classifica_origem"), S("0 - Nacional")}});
        // The origin of an item is the number at the start of classifica_origem, so this product
        // gives origin 1 and the next one origin 2.
        test::InsereProduto(c(), 2, S("Relógio"),
                            {{S("classifica_origem"), S("1 - Estrangeira - Importação Direta")}});
        test::InsereProduto(c(), 3, S("Fone"),
                            {{S("classifica_origem"), S("2 - Estrangeira - Adquirida no Mercado Interno")}});
        // Product 4 is the fuel: it carries the ANP code and description for the fuel group, and
        // has no bar code.
        test::InsereProduto(c(), 4, S("Gás"),
                            {{S("classifica_origem"), S("0 - Nacional")},
                             {S("produto_especifico"), S("S")},
                             {S("codigo_anp"), 210203001},
                             {S("desc_anp"), S("GLP")}});
        // Its origin text has no leading number, which the recusas test needs for a refusal.
        test::InsereProduto(c(), 5, S("Sem origem"), {{S("classifica_origem"), S("Nacional")}});
        // Two rows share the same NCM, and the second has rates of 99. The update that follows
        // marks it with ex = 1, so a tax computed from 99 would mean the wrong row was picked.
        c().exec(
            S("insert into ncm (ncm, descricao, aliq_nac, aliq_imp, paliq_est, paliq_mun, versao) values "
              "('61091000', 'Camisetas', 13.45, 15.45, 18.00, 0, '242B'), "
              "('61091000', 'Camisetas ex', 99, 99, 99, 0, '242B')"));
        c().exec(S("update ncm set ex = 1 where descricao = 'Camisetas ex'"));
        test::NotaNFeTeste n;
        n.numero = 1;
        nota_ = test::GravaNotaNFe(c(), n);
    }
    void cleanup() { db_.reset(); }

    // The shares of each header amount, in cents, always adding up to the amount.
    void rateio_data() {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("produtos");
        QTest::addColumn<QStringList>("partes");
        // The shares round to 3.33, 3.33 and 3.33 (3.334 for the last), which add up to 9.99; the
        // last item takes the cent left over and becomes 3.34.
        QTest::newRow("10 em 33.33, 33.33, 33.34") << "10.00" << QStringList{"33.33", "33.33", "33.34"}
                                                   << "100.00" << QStringList{"3.33", "3.33", "3.34"};
        // Three equal lines give 3.3333 each, again 9.99 in all, and the last one becomes 3.34.
        QTest::newRow("falta no último") << "10.00" << QStringList{"33.33", "33.33", "33.33"} << "99.99"
                                         << QStringList{"3.33", "3.33", "3.34"};
        // 0.02 over three equal lines is 0.0067 each and rounds up to 0.01, which makes 0.03. The
        // cent too many is taken from the last item, which ends at 0.00.
        QTest::newRow("excesso tirado")
            << "0.02" << QStringList{"1.00", "1.00", "1.00"} << "3.00" << QStringList{"0.01", "0.01", "0.00"};
        // Each share is 0.0033 and rounds to 0.00, so the whole cent goes to the last item.
        QTest::newRow("centavo só no último") << "0.01" << QStringList{"10.00", "10.00", "10.00"} << "30.00"
                                              << QStringList{"0.00", "0.00", "0.01"};
        QTest::newRow("zero") << "0" << QStringList{"33.33", "66.67"} << "100.00" << QStringList{"0", "0"};
        // A negative header amount is not shared at all: every item gets 0, and the amount does
        // not appear in the sums.
        QTest::newRow("negativo") << "-5" << QStringList{"33.33", "66.67"} << "100.00"
                                  << QStringList{"0", "0"};
        QTest::newRow("um item") << "7.77" << QStringList{"12.34"} << "12.34" << QStringList{"7.77"};
    }
    void rateio() {
        QFETCH(QString, valor);
        QFETCH(QStringList, linhas);
        QFETCH(QString, produtos);
        QFETCH(QStringList, partes);
        // The quantity stays 1, so the unit value is set equal to the total to keep the line
        // consistent.
        for (const QString& l : linhas)
            Linha({{S("valor_total"), QVariant::fromValue(Decimal::fromString(l))},
                   {S("valor_un"), QVariant::fromValue(Decimal::fromString(l))}});
        nfe::TContextoItensNFe x = Contexto();
        x.valor_produtos = Decimal::fromString(produtos);
        // The same amount goes into all four header fields, so one table of shares checks
        // discount, freight, insurance and other expenses.
        x.desconto = x.valor_frete = x.valor_seguro = x.outras_despesas = Decimal::fromString(valor);
        const nfe::TItensNFe r = Itens(x);
        // The count is checked first because the loop below indexes det by position.
        QCOMPARE(r.det.size(), linhas.size());
        Decimal soma;
        for (qsizetype i = 0; i < partes.size(); ++i) {
            const Decimal e = Decimal::fromString(partes[i]);
            QCOMPARE(T(r.det[i].vDesc), T(e));
            QCOMPARE(T(r.det[i].vFrete), T(e));
            QCOMPARE(T(r.det[i].vSeg), T(e));
            QCOMPARE(T(r.det[i].vOutro), T(e));
            soma += e;
        }
        // The sums must equal the item shares added together, so the document's totals and its
        // items cannot drift apart by a cent.
        for (const Decimal* s : {&r.somas.vDesc, &r.somas.vFrete, &r.somas.vSeg, &r.somas.vOutro})
            QCOMPARE(T(*s), T(soma));
        // The shares must add up to the header amount when it is positive. The negative row is
        // left out because its shares are 0 and not -5.
        if (Decimal::fromString(valor).sign() > 0)
            QCOMPARE(T(soma), T(Decimal::fromString(valor)));
        QVERIFY(fiscal::EsquemaAceita(Documento(r.det), fiscal::Esquema::NFe));
    }

    // The product data, the order reference, the fuel group and the approximate tax.
    void produto() {
        // 2.5 units at 40.00 make the default total of 100.00. codigo_importado replaces the
        // product's own code in cProd, and the order columns fill xPed and nItemPed.
        Linha({{S("codigo_importado"), S("FORN-77")},
               {S("cest"), S("2803800")},
               {S("numero_pedido"), S("PED-9")},
               {S("numero_item_pedido"), 4},
               {S("qtd"), QVariant::fromValue(D("2.5"))},
               {S("valor_un"), QVariant::fromValue(D("40.00"))}});
        // This line takes the other side of each choice: no imported code, no bar code, no order,
        // a fuel product, and an NCM that has no row in the ncm table.
        Linha({{S("codigo_produto"), 4}, {S("nome_produto"), S("Gás")}, {S("ncm"), S("27111910")}});
        const nfe::TItensNFe r = Itens(Contexto());
        const fiscal::ItemNFe& a = r.det[0];
        QCOMPARE(a.cProd, S("FORN-77"));
        QCOMPARE(a.cEAN, S("7891234567895"));
        QCOMPARE(a.cEANTrib, S("7891234567895"));
        QCOMPARE(a.CEST, S("2803800"));
        QCOMPARE(a.infAdProd, S("Algodão"));
        QCOMPARE(a.xPed, S("PED-9"));
        QCOMPARE(a.nItemPed, S("4"));
        QVERIFY(a.qCom == D("2.5"));
        QVERIFY(!a.comb);
        // 13.45 % of 100.00; the state share 18 % of it kept apart; an NCM missing gives none.
        QCOMPARE(T(*a.vTotTrib), N("13.45"));
        const fiscal::ItemNFe& b = r.det[1];
        // Without an imported code the item falls back to the product's code, and without a bar
        // code it carries the text "SEM GTIN".
        QCOMPARE(b.cProd, S("4"));
        QCOMPARE(b.cEAN, S("SEM GTIN"));
        QVERIFY(b.infAdProd.isEmpty());
        QVERIFY(b.xPed.isEmpty());
        QVERIFY(b.comb);
        QCOMPARE(b.comb->cProdANP, S("210203001"));
        QCOMPARE(b.comb->descANP, S("GLP"));
        // The context gives the state as "SP " and the group must carry it without the blank.
        QCOMPARE(b.comb->UFCons, S("SP"));
        QCOMPARE(T(*b.vTotTrib), N("0.00"));
        QCOMPARE(T(r.somas.vTotTrib), N("13.45"));
        // The state share is 18% of 100.00 from the first line. It is a sum of its own and does
        // not enter vTotTrib, which stays at 13.45.
        QCOMPARE(T(r.somas.vTotTribEstadual), N("18.00"));
        QCOMPARE(T(r.somas.vProd), N("200.00"));
        QVERIFY(fiscal::EsquemaAceita(Documento(r.det), fiscal::Esquema::NFe));
    }

    // The codes as the store keeps them, mapped to the layout's, with the fields of each group.
    void codigos_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<QVariantMap>("colunas");
        // The start of the text decides what codigos compares: rows beginning with PIS, IPI or
        // ISSQN check those groups, and the others check the ICMS group.
        QTest::addColumn<QString>("esperado");
        using M = QVariantMap;
        // The credit is 2.5% of 100.00.
        QTest::newRow("CSOSN 101") << 0
                                   << M{{S("cst_icms"), S("101")}, {S("icms"), 2.5}, {S("p_credsn"), 2.5}}
                                   << "ICMSSN101 orig 0 pCredSN 2.50 vCredICMSSN 2.50";
        // A stored 999 is written as 101, with the same credit of 2.50 as the row above.
        QTest::newRow("CSOSN 999 é 101")
            << 0 << M{{S("cst_icms"), S("999")}, {S("icms"), 2.5}, {S("p_credsn"), 2.5}}
            << "ICMSSN101 orig 0 pCredSN 2.50 vCredICMSSN 2.50";
        // The reduction applies to the credit's base: 100.00 less 10% is 90.00, and 3% of that is
        // 2.70.
        QTest::newRow("CSOSN 101 reduzido")
            << 0 << M{{S("cst_icms"), S("101")}, {S("icms"), 3}, {S("reducao"), 10}, {S("p_credsn"), 3}}
            << "ICMSSN101 orig 0 pCredSN 3.00 vCredICMSSN 2.70";
        // These four codes share one group of the layout, so the code itself has to be kept inside
        // it.
        for (const char* c : {"102", "103", "300", "400"})
            QTest::addRow("CSOSN %s", c)
                << 0 << M{{S("cst_icms"), S(c)}} << S("ICMSSN102 orig 0 CSOSN %1").arg(S(c));
        QTest::newRow("CSOSN 500") << 0 << M{{S("cst_icms"), S("500")}} << "ICMSSN500 orig 0";
        QTest::newRow("origem 1") << 0 << M{{S("codigo_produto"), 2}} << "ICMSSN102 orig 1 CSOSN 102";
        // The store keeps three digits and the document two: 041 becomes CST 41, which is written
        // in the ICMS40 group.
        QTest::newRow("origem 2") << 2 << M{{S("codigo_produto"), 3}, {S("cst_icms"), S("041")}}
                                  << "ICMS40 orig 2 CST 41";
        // A stored 015 is written in the ICMS00 group with zero base and tax, although the line
        // has a rate of 18.
        QTest::newRow("CST 15 é 00 sem valores") << 2 << M{{S("cst_icms"), S("015")}, {S("icms"), 18}}
                                                 << "ICMS00 orig 0 modBC 0 vBC 0.00 vICMS 0.00";
        // The rate of 18 must not lead to any amount for an exempt code.
        QTest::newRow("CST 40 sem desoneração")
            << 2 << M{{S("cst_icms"), S("040")}, {S("icms"), 18}} << "ICMS40 orig 0 CST 40";
        QTest::newRow("CST 50") << 2 << M{{S("cst_icms"), S("050")}} << "ICMS40 orig 0 CST 50";
        QTest::newRow("CST 60") << 2 << M{{S("cst_icms"), S("060")}} << "ICMS60 orig 0 CST 60";
        // Regime 1 overrides both the line and the register: the stored code is 000 and product 2
        // has origin 1, yet the item goes out as CST 60 with origin 0.
        QTest::newRow("regime 1 é 60 de origem 0")
            << 1 << M{{S("codigo_produto"), 2}, {S("cst_icms"), S("000")}, {S("icms"), 18}}
            << "ICMS60 orig 0 CST 60";
        // The base is the line's 100.00, so 1.65% gives 1.65 and 7.6% gives 7.60.
        QTest::newRow("PIS 01") << 0
                                << M{{S("cst_pis"), S("01")},
                                     {S("pis"), 1.65},
                                     {S("cst_cofins"), S("02")},
                                     {S("cofins"), 7.6}}
                                << "PIS 01 100.00 1.65 1.65 COFINS 02 100.00 7.60 7.60";
        // Codes 05 and 49 go out as 99 with base, rate and amount at zero, even though the line
        // has rates.
        QTest::newRow("PIS 05 e 49 são 99")
            << 0
            << M{{S("cst_pis"), S("05")}, {S("pis"), 1.65}, {S("cst_cofins"), S("49")}, {S("cofins"), 7.6}}
            << "PIS 99 0.00 0.00 0.00 COFINS 99 0.00 0.00 0.00";
        // The COFINS code has a blank before it and must be read like the PIS one.
        QTest::newRow("PIS 09 é 99 em zero") << 0 << M{{S("cst_pis"), S("09")}, {S("cst_cofins"), S(" 09")}}
                                             << "PIS 99 0.00 0.00 0.00 COFINS 99 0.00 0.00 0.00";
        QTest::newRow("PIS 06 com branco") << 0 << M{{S("cst_pis"), S("06 ")}, {S("cst_cofins"), S("08")}}
                                           << "PIS 06 0.00 0.00 0.00 COFINS 08 0.00 0.00 0.00";
        // P means a percentage: 10% of 100.00 is 10.00. The stored framing code 301 is kept.
        QTest::newRow("IPI P") << 0
                               << M{{S("cst_ipi"), S("50")},
                                    {S("ipi_tipo_calculo"), S("P")},
                                    {S("ipi"), 10},
                                    {S("cenq_ipi"), S("301")}}
                               << "IPI 50 301 P 100.00 10.00 10.00";
        // V means an amount per unit: 10 units at 0.35 give 3.50. With no framing code on the
        // line, 999 is used.
        QTest::newRow("IPI V") << 0
                               << M{{S("cst_ipi"), S("99")},
                                    {S("ipi_tipo_calculo"), S("V")},
                                    {S("ipi_qtd_un_padrao"), 10},
                                    {S("ipi_valor_un"), 0.35}}
                               << "IPI 99 999 V 10.00 0.35 3.50";
        // A code outside the list becomes 00, and a null framing code becomes 999, so the group
        // can still be written.
        QTest::newRow("IPI fora da lista é 00")
            << 0 << M{{S("cst_ipi"), S("7")}, {S("cenq_ipi"), QVariant()}} << "IPI 00 999 P 0.00 0.00 0.00";
        // The 2 in valor_ipi is dropped, because code 53 is written as a bare code without
        // amounts.
        QTest::newRow("IPI 53 só o código")
            << 0 << M{{S("cst_ipi"), S("53")}, {S("valor_ipi"), 2}} << "IPI 53 999 NT";
        // The ICMS code "XX" would stop a product line, so this row also shows that a service does
        // not read it. Code 1 becomes R, the tax is 5% of 100.00, and the municipality comes from
        // the context.
        QTest::newRow("serviço") << 0
                                 << M{{S("p_s"), S("S")},
                                      {S("cst_issqn"), S("1")},
                                      {S("issqn"), 5},
                                      {S("codigo_servico"), S("14.01")},
                                      {S("cst_icms"), S("XX")}}
                                 << "ISSQN R 100.00 5.00 5.00 3550308 14.01";
        // Code 7 becomes I, and the rate of 2 still gives an amount of 2.00 in the group.
        QTest::newRow("serviço isento") << 0
                                        << M{{S("p_s"), S("S")},
                                             {S("cst_issqn"), S("7")},
                                             {S("issqn"), 2},
                                             {S("codigo_servico"), S("01.01")}}
                                        << "ISSQN I 100.00 2.00 2.00 3550308 01.01";
    }
    void codigos() {
        QFETCH(int, regime);
        QFETCH(QVariantMap, colunas);
        QFETCH(QString, esperado);
        // The exception is turned into a QFAIL so that the report shows the message next to the
        // name of the row.
        try {
            Linha(colunas);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        nfe::TItensNFe r;
        try {
            r = Itens(Contexto(regime));
        } catch (const Failure& f) {
            QFAIL(qPrintable(f.message()));
        }
        const fiscal::ItemNFe& it = r.det[0];
        const fiscal::IcmsItem& i = it.icms;
        const QString grupo = fiscal::GrupoIcms(i);
        const auto F = [](const Decimal& d) { return fiscal::DecimalFiscal(d, 2); };
        QString visto;
        // The prefixes are tested before the ICMS groups because every product item also has an
        // ICMS group. For IPI, the amounts are printed only for codes 00, 49, 50 and 99, and the
        // other codes print NT. For ICMS, groups 101, 00 and 500 have their own texts, and the
        // last branch prints CSOSN if it is filled and CST if not.
        if (esperado.startsWith(S("PIS")))
            visto = S("PIS %1 %2 %3 %4 COFINS %5 %6 %7 %8")
                        .arg(it.pis->CST, F(it.pis->vBC), F(it.pis->aliquota), F(it.pis->valor),
                             it.cofins->CST, F(it.cofins->vBC), F(it.cofins->aliquota), F(it.cofins->valor));
        else if (esperado.startsWith(S("IPI")))
            visto = S("IPI %1 %2 %3")
                        .arg(it.ipi->CST, it.ipi->cEnq,
                             !QStringList{S("00"), S("49"), S("50"), S("99")}.contains(it.ipi->CST) ? S("NT")
                             : it.ipi->porQuantidade
                                 ? S("V %1 %2 %3").arg(F(it.ipi->qUnid), F(it.ipi->vUnid), F(it.ipi->vIPI))
                                 : S("P %1 %2 %3").arg(F(it.ipi->vBC), F(it.ipi->pIPI), F(it.ipi->vIPI)));
        else if (esperado.startsWith(S("ISSQN"))) {
            // A service item must carry none of the product taxes, so the absence of these groups
            // is checked before the ISSQN text is built.
            QVERIFY(!it.pis && !it.cofins && !it.ipi && !it.icmsUFDest);
            visto = S("ISSQN %1 %2 %3 %4 %5 %6")
                        .arg(it.issqn->cSitTrib)
                        .arg(F(it.issqn->vBC), F(it.issqn->vAliq), F(it.issqn->vISSQN), it.issqn->cMunFG,
                             it.issqn->cListServ);
            // With one line in the note, the sum must equal the item's own amount.
            QCOMPARE(F(r.somas.vISSQN), F(it.issqn->vISSQN));
        } else if (grupo == u"ICMSSN101")
            visto = S("%1 orig %2 pCredSN %3 vCredICMSSN %4")
                        .arg(grupo)
                        .arg(i.orig)
                        .arg(fiscal::DecimalFiscal(i.pCredSN, 2), fiscal::DecimalFiscal(i.vCredICMSSN, 2));
        else if (grupo == u"ICMS00")
            visto = S("%1 orig %2 modBC %3 vBC %4 vICMS %5")
                        .arg(grupo)
                        .arg(i.orig)
                        .arg(i.modBC)
                        .arg(fiscal::DecimalFiscal(i.vBC, 2), fiscal::DecimalFiscal(i.vICMS, 2));
        else if (grupo == u"ICMSSN500")
            visto = S("%1 orig %2").arg(grupo).arg(i.orig);
        else
            visto = S("%1 orig %2 %3 %4")
                        .arg(grupo)
                        .arg(i.orig)
                        .arg(i.CSOSN.isEmpty() ? S("CST") : S("CSOSN"), i.CSOSN.isEmpty() ? i.CST : i.CSOSN);
        QCOMPARE(visto, esperado);
        // The schema is checked in every row, so a code mapped as expected but placed in a group
        // the layout refuses still fails.
        QVERIFY2(fiscal::EsquemaAceita(Documento(r.det), fiscal::Esquema::NFe), qPrintable(esperado));
    }

    // Every case of the line rule, each as a stored line: the item's groups carry exactly what the
    // rule gives the line and the header adds, and their sums are the header's.
    void regraDaLinha() {
        for (const test::CasoRegraLinhaNFe& k : test::CasosRegraLinhaNFe()) {
            // All cases run in one test function on one database, so the line of the previous case
            // is removed before the next is stored.
            c().exec(S("delete from nota2"));
            const auto v = [](const char* t) {
                return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t)));
            };
            // Each column the rule reads is written explicitly, so none of Linha's defaults for
            // ICMS or IPI affects the result. cst_issqn 0 is there for the service cases, whose
            // code must start with a number.
            Linha({{S("p_s"), QString::fromLatin1(k.p_s)},
                   {S("cst_icms"), QString::fromLatin1(k.cst_icms)},
                   {S("valor_total"), v(k.valor_total)},
                   {S("valor_un"), v(k.valor_total)},
                   {S("icms"), v(k.icms)},
                   {S("reducao"), v(k.reducao)},
                   {S("base_icms"), v(k.base_icms)},
                   {S("icms_subst"), v(k.icms_subst)},
                   {S("porc_subst"), v(k.porc_subst)},
                   {S("base_subs"), v(k.base_subs)},
                   {S("valor_subs"), v(k.valor_subs)},
                   {S("cst_ipi"), QString::fromLatin1(k.cst_ipi)},
                   {S("ipi_tipo_calculo"), QString::fromLatin1(k.ipi_tipo_calculo)},
                   {S("ipi"), v(k.ipi)},
                   {S("base_ipi"), v(k.base_ipi)},
                   {S("valor_ipi"), v(k.valor_ipi)},
                   {S("ipi_qtd_un_padrao"), v(k.ipi_qtd_un_padrao)},
                   {S("ipi_valor_un"), v(k.ipi_valor_un)},
                   {S("reducao_issqn"), v(k.reducao_issqn)},
                   {S("cst_issqn"), S("0")}});
            nfe::TContextoItensNFe x = Contexto(int(k.regime));
            // finalidade 1 in the table is what the builder receives as complementar, so both
            // sides compute the same kind of note.
            x.complementar = k.finalidade == 1;
            x.valor_produtos = Decimal::fromString(QString::fromLatin1(k.valor_total));
            const QString caso = QString::fromLatin1(k.nome);
            nfe::TItensNFe r;
            try {
                // Some cases use codes that the rule accepts and the document cannot carry. For
                // those the refusal is the right result, as long as it is that message and the
                // rule's bases are zero, so no tax is lost.
                r = Itens(x);
            } catch (const Failure& f) {
                // A code the layout has no group for: the rule gives it nothing either.
                QVERIFY2(f.message().contains(S("não existe na NF-e")), qPrintable(caso));
                QVERIFY2(QString::fromLatin1(k.e_base_icms) == u"0.00" &&
                             QString::fromLatin1(k.e_base_subs) == u"0.00",
                         qPrintable(caso));
                continue;
            }
            QCOMPARE(r.det.size(), 1);
            const fiscal::ItemNFe& it = r.det[0];
            // Amounts are compared by value, and the text names the case and the field. The check
            // returns from this lambda and not from the test, so several wrong fields of one case
            // can be reported in one run.
            const auto igual = [&](const Decimal& visto, const char* esperado, const char* campo) {
                QVERIFY2(visto == Decimal::fromString(QString::fromLatin1(esperado)),
                         qPrintable(caso + u' ' + QString::fromLatin1(campo) + S(": ") + visto.toString() +
                                    S(" != ") + QString::fromLatin1(esperado)));
            };
            // The ISSQN base of the item is the line's full value, even when reducao_issqn is set.
            // The product groups do not exist on a service, so the rest of the checks are skipped.
            if (it.issqn) {
                igual(it.issqn->vBC, k.valor_total, "vBC do ISSQN");
                continue;
            }
            igual(it.icms.vBC, k.e_base_icms, "vBC");
            // The amount in the ICMS51 group can have more decimals than the line rule gives, so
            // it is rounded to cents before the comparison; in the other groups it must match as
            // it is.
            igual(fiscal::GrupoIcms(it.icms) == u"ICMS51" ? nfe::CentavosNFe(it.icms.vICMS) : it.icms.vICMS,
                  k.e_valor_icms, "vICMS");
            igual(it.icms.vBCST, k.e_base_subs, "vBCST");
            igual(it.icms.vICMSST, k.e_valor_subs, "vICMSST");
            // Where the rule keeps the IPI on the line only, the item must show zero and not the
            // typed value, or the items would add up to more than the header.
            igual(it.ipi->vIPI, k.e_ipiNoCabecalho ? k.e_valor_ipi : "0", "vIPI");
            // There is one item, so each sum must repeat the item's figure. The ICMS sum is
            // compared without rounding: it has to be in cents already.
            igual(r.somas.vBC, k.e_base_icms, "soma vBC");
            igual(r.somas.vICMS, k.e_valor_icms, "soma vICMS");
            igual(r.somas.vBCST, k.e_base_subs, "soma vBCST");
            igual(r.somas.vICMSST, k.e_valor_subs, "soma vICMSST");
            igual(r.somas.vIPI, k.e_ipiNoCabecalho ? k.e_valor_ipi : "0", "soma vIPI");
            QString elemento, mensagem;
            // The element and message filled in by the schema check go into the report, since the
            // name of the case alone would not tell which field was refused.
            QVERIFY2(fiscal::EsquemaAceita(Documento(r.det), fiscal::Esquema::NFe, &elemento, &mensagem),
                     qPrintable(caso + u' ' + elemento + u' ' + mensagem));
        }
    }

    // The interstate group for a final consumer of another state who is not a contributor, from
    // 01/07/2016 only.
    void interestadual_data() {
        QTest::addColumn<QDate>("emissao");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<int>("idDest");
        QTest::addColumn<int>("indIEDest");
        QTest::addColumn<bool>("grupo");
        // The start date itself is included, and the next row, one day earlier, differs in nothing
        // else.
        QTest::newRow("01/07/2016") << QDate(2016, 7, 1) << "RJ" << 2 << 9 << true;
        QTest::newRow("30/06/2016") << QDate(2016, 6, 30) << "RJ" << 2 << 9 << false;
        // The blank before SP must be ignored; compared as it stands, " SP" would look like
        // another state and produce the group.
        QTest::newRow("mesmo estado") << QDate(2026, 1, 5) << " SP" << 2 << 9 << false;
        // The date, state and destination would all allow the group, so indIEDest 1 alone must
        // prevent it.
        QTest::newRow("contribuinte") << QDate(2026, 1, 5) << "RJ" << 2 << 1 << false;
        // Here idDest 1 is the one condition that fails, although the recipient's state differs
        // from the issuer's.
        QTest::newRow("operação interna") << QDate(2026, 1, 5) << "RJ" << 1 << 9 << false;
    }
    void interestadual() {
        QFETCH(QDate, emissao);
        QFETCH(QString, uf);
        QFETCH(int, idDest);
        QFETCH(int, indIEDest);
        QFETCH(bool, grupo);
        // The line has the interstate amounts filled in for every row, so a group left out is due
        // to the context and not to empty columns.
        Linha({{S("valor_base_uf_dest"), 100},
               {S("perc_fundo_pobreza"), 2},
               {S("perc_aliq_int_uf_dest"), 18},
               {S("perc_aliq_uf_envolvidas"), 12},
               {S("perc_partilha_uf_dest"), 100},
               {S("valor_fundo_pobreza"), 2},
               {S("total_icms_recolhido_dest"), 6},
               {S("valor_partilha_uf_remetente"), 0}});
        nfe::TContextoItensNFe x = Contexto();
        x.emissao = emissao;
        x.uf_destinatario = uf;
        x.idDest = idDest;
        x.indIEDest = indIEDest;
        const nfe::TItensNFe r = Itens(x);
        QCOMPARE(bool(r.det[0].icmsUFDest), grupo);
        // When the group is left out its amounts must also stay out of the sums, although the line
        // still stores 6 and 2.
        QCOMPARE(T(r.somas.vICMSUFDest), grupo ? N("6.00") : N("0"));
        QCOMPARE(T(r.somas.vFCPUFDest), grupo ? N("2.00") : N("0"));
        if (grupo) {
            // The interstate rate comes from perc_aliq_uf_envolvidas, and not from the internal
            // rate of 18 stored beside it.
            QCOMPARE(T(r.det[0].icmsUFDest->pICMSInter), N("12.00"));
            QVERIFY(fiscal::EsquemaAceita(Documento(r.det), fiscal::Esquema::NFe));
        }
    }

    // What ends the build names the item, and nothing of the note changes.
    void recusas_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<QVariantMap>("colunas");
        QTest::addColumn<QString>("mensagem");
        using M = QVariantMap;
        // The message shows the layout's two digits, so 045 is reported as 45. The stored 091 is
        // reported as 81, because the code is mapped before it is refused.
        for (const char* c : {"045", "080", "091"})
            QTest::addRow("CST %s", c)
                << 2 << M{{S("cst_icms"), S(c)}}
                << S("Item 2 (Camiseta): a situação tributária do ICMS %1 não existe na NF-e")
                       .arg(S(c) == u"091" ? S("81") : S(c).mid(1));
        // The middle character is the letter O and not a zero, and the message quotes the stored
        // text so that the user can see it.
        QTest::newRow("CSOSN não numérico")
            << 0 << M{{S("cst_icms"), S("1O2")}}
            << S("Item 2 (Camiseta): o campo cst_icms deve ser um número e contém \"1O2\"");
        // An empty code counts as not being a number and is refused; it is not taken as 000.
        QTest::newRow("CST não numérico")
            << 2 << M{{S("cst_icms"), S("")}}
            << S("Item 2 (Camiseta): o campo cst_icms deve ser um número e contém \"\"");
        QTest::newRow("ISSQN não numérico")
            << 0 << M{{S("p_s"), S("S")}, {S("cst_issqn"), S("N")}}
            << S("Item 2 (Camiseta): o campo cst_issqn deve começar por um número e contém \"N\"");
        // Product 5 supplies the origin text without a number, and the message quotes that text
        // from the register.
        QTest::newRow("origem sem número")
            << 0 << M{{S("codigo_produto"), 5}, {S("nome_produto"), S("Sem origem")}}
            << S("Item 2 (Sem origem): o campo classifica_origem deve começar por um número e contém "
                 "\"Nacional\"");
    }
    void recusas() {
        QFETCH(int, regime);
        QFETCH(QVariantMap, colunas);
        QFETCH(QString, mensagem);
        // A valid line for the regime comes first, so the refused one is item 2. A message that
        // said item 1 would show that the position is not counted properly.
        Linha({{S("cst_icms"), regime == 2 ? S("000") : S("102")}});
        Linha(colunas);
        // A build that goes through would give an empty string and changed rows would give
        // "changed", so neither can match the message.
        QCOMPARE(Recusa(Contexto(regime)), mensagem);
    }
    // A product missing from the register has no bar code nor additional text, and no origin,
    // which ends the build.
    void produtoAusente() {
        Linha({{S("codigo_produto"), 6}, {S("nome_produto"), S("Avulso")}});
        // The product's code 6 is not among those init registers, and the message shows its
        // missing origin as an empty text.
        QCOMPARE(Recusa(Contexto()),
                 S("Item 1 (Avulso): o campo classifica_origem deve começar por um número e contém \"\""));
    }

    // A few items per regime as the document carries them, with the discount and freight shared.
    void golden_data() {
        QTest::addColumn<int>("regime");
        QTest::addColumn<QList<QVariantMap>>("linhas");
        using M = QVariantMap;
        // These substitution columns are shared by the lines whose codes have such a group. The
        // typed base of 150 and amount of 9 differ from 18% of 140, which is 25.20, so the golden
        // file shows which of the two each code uses.
        const M st{{S("icms_subst"), 140},
                   {S("porc_subst"), 18},
                   {S("base_subs"), 150},
                   {S("valor_subs"), 9},
                   {S("mva_ajustado"), 35}};
        auto com = [](M a, const M& b) { return test::Junta(a, b); };
        // The last line is a service, so this document also fixes how product items and a service
        // item stand together when header amounts are shared.
        QTest::newRow("simples") << 0
                                 << QList<M>{
                                        M{{S("cst_icms"), S("101")}, {S("icms"), 2.5}, {S("p_credsn"), 2.5}},
                                        com(M{{S("cst_icms"), S("201")},
                                              {S("icms"), 2},
                                              {S("p_credsn"), 2},
                                              {S("codigo_produto"), 2}},
                                            st),
                                        com(M{{S("cst_icms"), S("202")}, {S("codigo_produto"), 3}}, st),
                                        com(M{{S("cst_icms"), S("900")},
                                              {S("icms"), 18},
                                              {S("base_icms"), 80},
                                              {S("reducao"), 10},
                                              {S("p_credsn"), 1}},
                                            st),
                                        M{{S("cst_icms"), S("500")},
                                          {S("cst_pis"), S("01")},
                                          {S("pis"), 0.65},
                                          {S("cst_cofins"), S("01")},
                                          {S("cofins"), 3}},
                                        M{{S("p_s"), S("S")},
                                          {S("cst_issqn"), S("0")},
                                          {S("issqn"), 5},
                                          {S("codigo_servico"), S("14.01")},
                                          {S("nome_produto"), S("Conserto")}}};
        QTest::newRow("excesso") << 1
                                 << QList<M>{M{{S("cst_icms"), S("000")}, {S("icms"), 18}},
                                             com(M{{S("cst_icms"), S("010")}, {S("icms"), 18}}, st)};
        // The codes with and without substitution, the fully deferred 051 and both ways of
        // computing IPI are in one document. The 090 line has its own base of 80, below the line's
        // 100.00.
        QTest::newRow("normal")
            << 2
            << QList<M>{M{{S("cst_icms"), S("000")}, {S("icms"), 18}, {S("cst_ipi"), S("50")}, {S("ipi"), 5}},
                        com(M{{S("cst_icms"), S("010")}, {S("icms"), 18}}, st),
                        M{{S("cst_icms"), S("020")}, {S("icms"), 18}, {S("reducao"), 10}},
                        com(M{{S("cst_icms"), S("030")}}, st),
                        M{{S("cst_icms"), S("051")}, {S("icms"), 0}, {S("reducao"), 10}, {S("pdif"), 100}},
                        com(M{{S("cst_icms"), S("070")}, {S("icms"), 12}, {S("reducao"), 20}}, st),
                        com(M{{S("cst_icms"), S("090")},
                              {S("icms"), 18},
                              {S("base_icms"), 80},
                              {S("reducao"), 10}},
                            st),
                        M{{S("cst_icms"), S("060")},
                          {S("cst_ipi"), S("99")},
                          {S("ipi_tipo_calculo"), S("V")},
                          {S("ipi_qtd_un_padrao"), 10},
                          {S("ipi_valor_un"), 0.35}}};
    }
    void golden() {
        QFETCH(int, regime);
        QFETCH(QList<QVariantMap>, linhas);
        Decimal produtos;
        for (const QVariantMap& l : linhas) {
            Linha(l);
            // A line without p_s counts as a product because Linha defaults it to P. Services stay
            // out of the base of the shares: in the simples row six lines give 500.00, not 600.00.
            if (l.value(S("p_s")) != S("S"))
                produtos += D("100.00");
        }
        nfe::TContextoItensNFe x = Contexto(regime);
        x.valor_produtos = produtos;
        x.desconto = D("10.00");
        // 7.01 does not divide evenly: over the five product lines of the simples row it is 1.402
        // each, so the rounded shares leave a cent over, and the golden file also records where it
        // goes.
        x.valor_frete = D("7.01");
        const nfe::TItensNFe r = Itens(x);
        const fiscal::DocumentoXml d = Documento(r.det);
        QString elemento, mensagem;
        // The schema check runs before the comparison, so a golden file is not compared with, or
        // made from, a document the schema refuses.
        QVERIFY2(fiscal::EsquemaAceita(d, fiscal::Esquema::NFe, &elemento, &mensagem),
                 qPrintable(elemento + u' ' + mensagem));
        // The file name comes from the row's tag, for example itens_simples.xml, so renaming a row
        // means renaming its golden file.
        TULVAR_COMPARE_GOLDEN(Dets(d), S("itens_%1.xml").arg(QString::fromLatin1(QTest::currentDataTag())));
    }
};

// No display is needed, and the .moc include that follows is required because the class with
// Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstItensDocumentoNFe)
#include "tst_itensdocumentonfe.moc"
