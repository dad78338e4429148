// The item groups of the NF-e writer: each ICMS, IPI, ISSQN and interstate group with its fields in
// the layout's order, each inside a minimal document that the official schema accepts, and the
// codes the layout has no group for refused before anything is written.

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/ChaveAcesso.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/NFe.h"
#include "tests/support/NFeTeste.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace tulvar;
using namespace tulvar::fiscal;

namespace {

// Parses decimal-point text. The number of places given here does not fix what is written: "18"
// comes out as 18.00 in a rate field.
Decimal D(const char* t) {
    return Decimal::fromString(QString::fromLatin1(t));
}

using Preenche = std::function<void(ItemNFe&)>;

// A model-55 document around one item filled by `f`.
NFe ComItem(const Preenche& f) {
    // Starts from the NFC-e fixture and turns it into model 55 before the filler runs. The filler
    // receives the first item by reference, so the fixture must hold at least one.
    NFe n = test::NFCeTeste(1, 9);
    n.ide.mod = 55;
    n.ide.tpImp = 1;
    f(n.det[0]);
    return n;
}

// The item's `imposto` (or `prod`) as written, without the namespace declaration.
QString Grupo(const DocumentoXml& d, const char* nome) {
    xmlNodePtr det = Descendente(d.raiz(), "det");
    // A node serialised on its own carries its namespace declaration. Removing it lets the
    // expected texts be written as plain tags.
    QString s = QString::fromUtf8(BytesDoNo(Primeiro(det, nome)));
    s.remove(QRegularExpression(QStringLiteral(" xmlns=\"[^\"]*\"")));
    return s;
}

// Writes the document again and checks it against the schema. A failing QVERIFY2 returns from this
// helper only: the test is marked as failed, but the caller carries on.
void Valida(const NFe& n) {
    DocumentoXml d = EscreveNFe(n);
    // The schema requires a signature element, so a placeholder tied to the document's Id stands
    // in for a real one, and no certificate is needed.
    InserePlaceholderAssinatura(d, IdNFe(ChaveDe(n)));
    QString elemento, mensagem;
    QVERIFY2(EsquemaAceita(d, Esquema::NFe, &elemento, &mensagem), qPrintable(elemento + u' ' + mensagem));
}

// Substitution fields shared by several rows: 18% of 140.00 is 25.20. Rows that need another
// modBCST must set it after this call, which overwrites it with 4.
void St(IcmsItem& i) {
    i.modBCST = 4;
    i.vBCST = D("140.00");
    i.pICMSST = D("18");
    i.vICMSST = D("25.20");
}

// The item's own tax: 18% of 90.00 is 16.20. modBC is not set here, so the 3 seen in the expected
// texts is the default of IcmsItem.
void Proprio(IcmsItem& i) {
    i.vBC = D("90.00");
    i.pICMS = D("18");
    i.vICMS = D("16.20");
}

} // namespace

// Lets a filler function travel as a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Preenche)

class TstGruposImpostoNFe : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a filler with the exact content expected between the imposto tags. The
    // fillers run after this function has returned, so they capture by value; a reference to a
    // local would dangle by then.
    void grupos_data() {
        QTest::addColumn<Preenche>("preenche");
        QTest::addColumn<QString>("esperado");
        // Tail shared by most rows. It matches the CST 04 that grupos gives to PIS and COFINS
        // before the row's filler runs.
        const QString pis = QStringLiteral(
            "<PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST></COFINSNT></COFINS>");
        // Replaces the whole ICMS item, which clears the CSOSN 102 set by grupos; otherwise the
        // item would carry both codes. Keeping cst as a pointer works because the callers pass
        // string literals. Origin 1 differs from the default 0, so the field is seen to be copied.
        auto icms = [](const char* cst, std::function<void(IcmsItem&)> g) {
            return Preenche([cst, g](ItemNFe& it) {
                it.icms = IcmsItem();
                it.icms.orig = 1;
                it.icms.CST = QString::fromLatin1(cst);
                g(it.icms);
            });
        };
        // The counterpart for CSOSN codes. Origin 2 sets these rows apart from the CST ones.
        auto sn = [](const char* csosn, std::function<void(IcmsItem&)> g) {
            return Preenche([csosn, g](ItemNFe& it) {
                it.icms = IcmsItem();
                it.icms.orig = 2;
                it.icms.CSOSN = QString::fromLatin1(csosn);
                g(it.icms);
            });
        };
        // Leaves only origin and code, for groups that are valid without values or that drop their
        // optional fields.
        const auto nada = [](IcmsItem&) {};
        // In these rows + binds tighter than <<, so the pieces of expected text are joined before
        // they go into the column.
        QTest::newRow("00") << icms("00", Proprio)
                            << "<ICMS><ICMS00><orig>1</orig><CST>00</CST><modBC>3</modBC><vBC>90.00</vBC>"
                               "<pICMS>18.00</pICMS><vICMS>16.20</vICMS></ICMS00></ICMS>" +
                                   pis;
        // This group has no short form: with nothing filled in, base, rate and value are still
        // written as zeros. Compare 51 and 90, which shrink to the code alone.
        QTest::newRow("00 em zero")
            << icms("00", [](IcmsItem& i) { i.modBC = 0; })
            << "<ICMS><ICMS00><orig>1</orig><CST>00</CST><modBC>0</modBC><vBC>0.00</vBC>"
               "<pICMS>0.00</pICMS><vICMS>0.00</vICMS></ICMS00></ICMS>" +
                   pis;
        QTest::newRow("10")
            << icms("10",
                    [](IcmsItem& i) {
                        Proprio(i);
                        St(i);
                    })
            << "<ICMS><ICMS10><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>90.00</vBC>"
               "<pICMS>18.00</pICMS><vICMS>16.20</vICMS><modBCST>4</modBCST><vBCST>140.00</vBCST>"
               "<pICMSST>18.00</pICMSST><vICMSST>25.20</vICMSST></ICMS10></ICMS>" +
                   pis;
        // The base reduction comes before the base here and in 70, but after it in 90.
        QTest::newRow("20")
            << icms("20",
                    [](IcmsItem& i) {
                        Proprio(i);
                        i.pRedBC = D("10");
                    })
            << "<ICMS><ICMS20><orig>1</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.00</pRedBC>"
               "<vBC>90.00</vBC><pICMS>18.00</pICMS><vICMS>16.20</vICMS></ICMS20></ICMS>" +
                   pis;
        // Carries the substitution fields alone; no own base, rate or value is expected.
        QTest::newRow("30")
            << icms("30", St)
            << "<ICMS><ICMS30><orig>1</orig><CST>30</CST><modBCST>4</modBCST><vBCST>140.00</vBCST>"
               "<pICMSST>18.00</pICMSST><vICMSST>25.20</vICMSST></ICMS30></ICMS>" +
                   pis;
        // Three codes share the element ICMS40, and only the CST inside tells them apart.
        for (const char* c : {"40", "41", "50"})
            QTest::addRow("%s", c) << icms(c, nada)
                                   << QStringLiteral(
                                          "<ICMS><ICMS40><orig>1</orig><CST>%1</CST></ICMS40></ICMS>")
                                              .arg(QString::fromLatin1(c)) +
                                          pis;
        // Once values are given the group is written in full, including pICMS, vICMSOp and
        // vICMSDif, which the row leaves unset and which come out as 0.00.
        QTest::newRow("51 sem imposto")
            << icms("51",
                    [](IcmsItem& i) {
                        i.vBC = D("90.00");
                        i.pRedBC = D("10");
                        i.pDif = D("33.33");
                        // Not zero, yet it rounds to 0.00 at two places.
                        i.vICMS = D("0.001");
                    })
            << "<ICMS><ICMS51><orig>1</orig><CST>51</CST><modBC>3</modBC>"
               "<pRedBC>10.00</pRedBC><vBC>90.00</vBC><pICMS>0.00</pICMS>"
               "<vICMSOp>0.00</vICMSOp><pDif>33.33</pDif><vICMSDif>0.00</vICMSDif>"
               "<vICMS>0.00</vICMS></ICMS51></ICMS>" +
                   pis;
        // With no values given, the optional fields are left out altogether instead of being
        // written as zeros.
        QTest::newRow("51 só o código")
            << icms("51", nada) << "<ICMS><ICMS51><orig>1</orig><CST>51</CST></ICMS51></ICMS>" + pis;
        QTest::newRow("60") << icms("60", nada)
                            << "<ICMS><ICMS60><orig>1</orig><CST>60</CST></ICMS60></ICMS>" + pis;
        QTest::newRow("70")
            << icms("70",
                    [](IcmsItem& i) {
                        Proprio(i);
                        i.pRedBC = D("10");
                        St(i);
                        // Has to follow St, which sets 4. The margin pMVAST is then expected
                        // between modBCST and vBCST.
                        i.modBCST = 5;
                        i.pMVAST = D("140");
                    })
            << "<ICMS><ICMS70><orig>1</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.00</pRedBC>"
               "<vBC>90.00</vBC><pICMS>18.00</pICMS><vICMS>16.20</vICMS><modBCST>5</modBCST>"
               "<pMVAST>140.00</pMVAST><vBCST>140.00</vBCST><pICMSST>18.00</pICMSST>"
               "<vICMSST>25.20</vICMSST></ICMS70></ICMS>" +
                   pis;
        // Here vBC precedes pRedBC, the reverse of 20 and 70, so the own-tax fields of those
        // groups cannot be written by one fixed sequence.
        QTest::newRow("90")
            << icms("90",
                    [](IcmsItem& i) {
                        Proprio(i);
                        i.pRedBC = D("10");
                        St(i);
                        i.pMVAST = D("35.5");
                    })
            << "<ICMS><ICMS90><orig>1</orig><CST>90</CST><modBC>3</modBC><vBC>90.00</vBC>"
               "<pRedBC>10.00</pRedBC><pICMS>18.00</pICMS><vICMS>16.20</vICMS><modBCST>4</modBCST>"
               "<pMVAST>35.50</pMVAST><vBCST>140.00</vBCST><pICMSST>18.00</pICMSST>"
               "<vICMSST>25.20</vICMSST></ICMS90></ICMS>" +
                   pis;
        QTest::newRow("90 só o código")
            << icms("90", nada) << "<ICMS><ICMS90><orig>1</orig><CST>90</CST></ICMS90></ICMS>" + pis;
        // The credit is 2.5% of 90.00, which is 2.25. No base is written in this group.
        QTest::newRow("SN101") << sn("101",
                                     [](IcmsItem& i) {
                                         i.pCredSN = D("2.5");
                                         i.vCredICMSSN = D("2.25");
                                     })
                               << "<ICMS><ICMSSN101><orig>2</orig><CSOSN>101</CSOSN><pCredSN>2.50</pCredSN>"
                                  "<vCredICMSSN>2.25</vCredICMSSN></ICMSSN101></ICMS>" +
                                      pis;
        // Four codes share the element ICMSSN102, with the CSOSN telling them apart.
        for (const char* c : {"102", "103", "300", "400"})
            QTest::addRow("SN%s", c)
                << sn(c, nada)
                << QStringLiteral("<ICMS><ICMSSN102><orig>2</orig><CSOSN>%1</CSOSN></ICMSSN102></ICMS>")
                           .arg(QString::fromLatin1(c)) +
                       pis;
        // Substitution first, then the credit. 1.25% of 90.00 is 1.125, and the row supplies it
        // already rounded as 1.13.
        QTest::newRow("SN201")
            << sn("201",
                  [](IcmsItem& i) {
                      St(i);
                      i.modBCST = 5;
                      i.pMVAST = D("140");
                      i.pCredSN = D("1.25");
                      i.vCredICMSSN = D("1.13");
                  })
            << "<ICMS><ICMSSN201><orig>2</orig><CSOSN>201</CSOSN><modBCST>5</modBCST>"
               "<pMVAST>140.00</pMVAST><vBCST>140.00</vBCST><pICMSST>18.00</pICMSST>"
               "<vICMSST>25.20</vICMSST><pCredSN>1.25</pCredSN><vCredICMSSN>1.13</vCredICMSSN>"
               "</ICMSSN201></ICMS>" +
                   pis;
        // These share ICMSSN202, which has the substitution fields of 201 but no credit.
        for (const char* c : {"202", "203"})
            QTest::addRow("SN%s", c) << sn(c, St)
                                     << QStringLiteral("<ICMS><ICMSSN202><orig>2</orig><CSOSN>%1</CSOSN>"
                                                       "<modBCST>4</modBCST><vBCST>140.00</vBCST>"
                                                       "<pICMSST>18.00</pICMSST><vICMSST>25.20</vICMSST>"
                                                       "</ICMSSN202></ICMS>")
                                                .arg(QString::fromLatin1(c)) +
                                            pis;
        QTest::newRow("SN500") << sn("500", nada)
                               << "<ICMS><ICMSSN500><orig>2</orig><CSOSN>500</CSOSN></ICMSSN500></ICMS>" +
                                      pis;
        QTest::newRow("SN900")
            << sn("900",
                  [](IcmsItem& i) {
                      Proprio(i);
                      St(i);
                      // Only the rate is given; the credit value is still written beside it, as
                      // 0.00.
                      i.pCredSN = D("3");
                  })
            << "<ICMS><ICMSSN900><orig>2</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>90.00</vBC>"
               "<pICMS>18.00</pICMS><vICMS>16.20</vICMS><modBCST>4</modBCST><vBCST>140.00</vBCST>"
               "<pICMSST>18.00</pICMSST><vICMSST>25.20</vICMSST><pCredSN>3.00</pCredSN>"
               "<vCredICMSSN>0.00</vCredICMSSN></ICMSSN900></ICMS>" +
                   pis;
        // ICMS text for rows whose filler leaves it alone: the CSOSN 102 from grupos with the
        // default origin 0.
        const QString sn102 =
            QStringLiteral("<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>");
        // Starts from a fresh IpiItem, so a row that sets no cEnq shows its default, 999.
        auto comIpi = [](std::function<void(IpiItem&)> g) {
            return Preenche([g](ItemNFe& it) {
                IpiItem p;
                g(p);
                it.ipi = p;
            });
        };
        // 10% of 21.00 is 2.10.
        QTest::newRow("IPI por alíquota")
            << comIpi([](IpiItem& p) {
                   p.CST = QStringLiteral("50");
                   p.vBC = D("21.00");
                   p.pIPI = D("10");
                   p.vIPI = D("2.10");
               })
            << sn102 +
                   "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>21.00</vBC><pIPI>10.00</pIPI>"
                   "<vIPI>2.10</vIPI></IPITrib></IPI>" +
                   pis;
        // porQuantidade replaces base and rate with quantity and unit value: 10 times 0.35 is
        // 3.50. The unit value is written with four places and the quantity without padding, and
        // the space in front of cEnq is trimmed.
        QTest::newRow("IPI por quantidade")
            << comIpi([](IpiItem& p) {
                   p.CST = QStringLiteral("99");
                   p.cEnq = QStringLiteral(" 301");
                   p.porQuantidade = true;
                   p.qUnid = D("10");
                   p.vUnid = D("0.35");
                   p.vIPI = D("3.50");
               })
            << sn102 +
                   "<IPI><cEnq>301</cEnq><IPITrib><CST>99</CST><qUnid>10</qUnid><vUnid>0.3500</vUnid>"
                   "<vIPI>3.50</vIPI></IPITrib></IPI>" +
                   pis;
        // Code 53 goes to IPINT, which has no value field, so the 2.00 given here must not appear.
        QTest::newRow("IPI não tributado") << comIpi([](IpiItem& p) {
            p.CST = QStringLiteral("53");
            p.vIPI = D("2.00");
        }) << sn102 + "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>" + pis;
        // Service item: 5% of 50.00 is 2.50. PIS and COFINS, set beforehand by grupos, are
        // removed. The item still holds its CSOSN 102, yet no ICMS group is expected, because
        // ISSQN takes its place.
        auto servico = [](QChar situacao) {
            return Preenche([situacao](ItemNFe& it) {
                IssqnItem s;
                s.vBC = D("50.00");
                s.vAliq = D("5");
                s.vISSQN = D("2.50");
                s.cMunFG = QStringLiteral("3550308");
                s.cListServ = QStringLiteral("14.01");
                s.cSitTrib = situacao;
                it.issqn = s;
                it.pis.reset();
                it.cofins.reset();
            });
        };
        const QString iss = QStringLiteral("<ISSQN><vBC>50.00</vBC><vAliq>5.00</vAliq><vISSQN>2.50</vISSQN>"
                                           "<cMunFG>3550308</cMunFG><cListServ>14.01</cListServ>");
        QTest::newRow("ISSQN normal")
            << servico(u'N') << iss + "<indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>";
        // Withheld tax keeps indISS 1, as in the normal case, and adds vISSRet with the full 2.50
        // of vISSQN.
        QTest::newRow("ISSQN retido") << servico(u'R')
                                      << iss + "<vISSRet>2.50</vISSRet><indISS>1</indISS>"
                                               "<indIncentivo>2</indIncentivo></ISSQN>";
        // Exemption changes only indISS, to 3; base, rate and value are written as given.
        QTest::newRow("ISSQN isento")
            << servico(u'I') << iss + "<indISS>3</indISS><indIncentivo>2</indIncentivo></ISSQN>";
        // The rate difference of 18 minus 12 gives 6% of 100.00, or 6.00, all for the destination
        // at a 100% share. The fund takes 2%, or 2.00. vICMSUFRemet is unset and still written as
        // 0.00, and the group follows COFINS.
        QTest::newRow("ICMSUFDest")
            << Preenche([](ItemNFe& it) {
                   IcmsUFDestItem u;
                   u.vBCUFDest = D("100.00");
                   u.pFCPUFDest = D("2");
                   u.pICMSUFDest = D("18");
                   u.pICMSInter = D("12");
                   u.pICMSInterPart = D("100");
                   u.vFCPUFDest = D("2.00");
                   u.vICMSUFDest = D("6.00");
                   it.icmsUFDest = u;
               })
            << sn102 + pis +
                   "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><pFCPUFDest>2.00</pFCPUFDest>"
                   "<pICMSUFDest>18.00</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                   "<pICMSInterPart>100.00</pICMSInterPart><vFCPUFDest>2.00</vFCPUFDest>"
                   "<vICMSUFDest>6.00</vICMSUFDest><vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>";
    }
    void grupos() {
        QFETCH(Preenche, preenche);
        QFETCH(QString, esperado);
        // The baseline must be set before the row's filler, which then overrides or removes parts
        // of it. vTotTrib is cleared because it would otherwise appear inside imposto.
        const NFe n = ComItem([&](ItemNFe& it) {
            it.icms = IcmsItem();
            it.icms.CSOSN = QStringLiteral("102");
            it.vTotTrib.reset();
            it.pis = PisCofinsItem{QStringLiteral("04"), {}, {}, {}};
            it.cofins = PisCofinsItem{QStringLiteral("04"), {}, {}, {}};
            preenche(it);
        });
        const DocumentoXml d = EscreveNFe(n);
        // Compares the complete text, so a missing, extra or misplaced field fails the row even
        // where the schema would tolerate it.
        QCOMPARE(Grupo(d, "imposto"), QStringLiteral("<imposto>") + esperado + QStringLiteral("</imposto>"));
        Valida(n);
    }
    // The buyer's order and the fuel group sit in `prod` where the layout puts them.
    void pedidoECombustivel() {
        const NFe n = ComItem([](ItemNFe& it) {
            it.xPed = QStringLiteral("PED-77");
            it.nItemPed = QStringLiteral("3");
            // The state is given with surrounding spaces and expected trimmed, as "SP".
            it.comb =
                CombustivelItem{QStringLiteral("210203001"), QStringLiteral("GLP"), QStringLiteral(" SP ")};
        });
        const QString prod = Grupo(EscreveNFe(n), "prod");
        // The searched text runs through to the closing prod tag, which proves that nothing
        // follows the fuel group.
        QVERIFY2(prod.contains(QStringLiteral("<indTot>1</indTot><xPed>PED-77</xPed><nItemPed>3</nItemPed>"
                                              "<comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP>"
                                              "<UFCons>SP</UFCons></comb></prod>")),
                 qPrintable(prod));
        Valida(n);
        // Without an order there is no item number either.
        const NFe semPedido = ComItem([](ItemNFe& it) { it.nItemPed = QStringLiteral("3"); });
        QVERIFY(!Grupo(EscreveNFe(semPedido), "prod").contains(QStringLiteral("nItemPed")));
    }
    // Each row fills just one of the two codes. "0" checks that a missing leading zero is not
    // quietly read as CST 00.
    void codigosSemGrupo_data() {
        QTest::addColumn<QString>("cst");
        QTest::addColumn<QString>("csosn");
        QTest::newRow("45") << "45"
                            << "";
        QTest::newRow("80") << "80"
                            << "";
        QTest::newRow("81") << "81"
                            << "";
        QTest::newRow("sem zero") << "0"
                                  << "";
        QTest::newRow("CSOSN 999") << ""
                                   << "999";
    }
    void codigosSemGrupo() {
        QFETCH(QString, cst);
        QFETCH(QString, csosn);
        IcmsItem i;
        i.CST = cst;
        i.CSOSN = csosn;
        // The lookup reports an unknown code with an empty name and does not throw; the exception
        // comes from EscreveNFe.
        QVERIFY(GrupoIcms(i).isEmpty());
        const NFe n = ComItem([&](ItemNFe& it) { it.icms = i; });
        try {
            EscreveNFe(n);
            // Reached only if the writer accepted the code. Failure is the one type caught below,
            // so another kind of exception would not pass as the expected refusal.
            QFAIL("written");
        } catch (const Failure& f) {
            // The message quotes the CSOSN when there is one and the CST otherwise.
            QCOMPARE(f.message(), QStringLiteral("A situação tributária do ICMS %1 não existe na NF-e.")
                                      .arg(csosn.isEmpty() ? cst : csosn));
        }
    }
};

QTEST_GUILESS_MAIN(TstGruposImpostoNFe)
#include "tst_gruposimpostonfe.moc"
