// The NF-e rebuilt from the portal's saved page: the text routines, every read of the page into
// the written nfeProc (checked by path on the file), the errors that write no file, and the file
// read back by the NF-e reader as the unsigned document it is.

#include "fiscal/GeracaoXmlPortal.h"
#include "fiscal/TextoPortalNFe.h"
#include "platform/fiscal/Esquemas.h"
#include "platform/fiscal/Formato.h"
#include "platform/fiscal/ImpressoraFiscal.h"
#include "platform/fiscal/LeituraNFe.h"
#include "tests/support/Golden.h"
#include "tests/support/PaginaPortalNFeTeste.h"
#include "tests/support/XPathTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace tulvar;
using namespace tulvar::fiscal;
using tulvar::test::PaginaPortalTeste;

namespace {

// Decodes the literals as UTF-8, so an accented label such as Município compares correctly
// whatever the system's locale.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

using Esperado = QList<std::pair<const char*, const char*>>;

// One row of the table in leituras: nome is printed on failure, muda alters a fresh copy of the
// base page, and esperado lists what the written file must then hold.
struct Caso {
    const char* nome;
    std::function<void(PaginaPortalTeste&)> muda;
    // Pairs of path and text. "<nenhum>" stands for a path that finds no node, an empty text for
    // an element present but empty, and "|" joins the texts of several nodes, as in "1|2|3" for
    // three det.
    Esperado esperado;
};

// Sets only the number and the name; the remaining fields keep the helper type's defaults, which
// is why the cases below expect code 4711 and value 150.00 for items that never set them.
test::ItemPortalTeste Item(const char* n, const char* nome) {
    test::ItemPortalTeste it;
    it.nItem = S(n);
    it.xProd = S(nome);
    return it;
}

} // namespace

// One temporary folder serves the whole class, for the saved pages and for the XML written from
// them. What one test leaves there is visible to the next, so a test that looks at the output
// calls limpa() first.
class TstGerarXmlPortal : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Writes the page in CP1252, not UTF-8, so the reading side has to decode the accents of the
    // labels from that encoding. The default name is reused, each save truncating the one before.
    // The file is closed when f goes out of scope, before the caller hands the path to GerarXML.
    QString salva(const PaginaPortalTeste& p, const QString& nome = S("consultaSefaz.html")) {
        const QString arquivo = dir_.filePath(nome);
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(ParaCP1252(test::TextoPaginaPortal(p)));
        return arquivo;
    }
    // Removes only the generated *-nfe.xml files; the saved page, an .html, stays.
    void limpa() {
        for (const QString& f : QDir(dir_.path()).entryList({S("*-nfe.xml")}))
            QFile::remove(dir_.filePath(f));
    }

private Q_SLOTS:
    void rotinasDeTexto() {
        // Labels: a to z in any case, accented letters exactly.
        QCOMPARE(PosicaoRotulo(S("xx Cnpj12"), S("CNPJ")), 3);
        // The plain letters would match in either case, but Í and í are different characters to
        // this search, so the label is not found and the result is -1.
        QCOMPARE(PosicaoRotulo(S("MUNICÍPIO 1"), S("Município")), -1);
        // With a width of 8 the text taken includes the blanks around 12.345, and the value comes
        // back trimmed. A label that is missing, as on the next line, gives an empty text and no
        // error.
        QCOMPARE(LerCampo(S("a CNPJ 12.345  fim"), S("cnpj"), 8), S("12.345"));
        QCOMPARE(LerCampo(S("a CNPJ 12"), S("CPF"), 8), QString());
        // A width of 0 means "up to the |&| marker". Without the marker the result is empty
        // instead of the rest of the text, and this is why the volume fields of the base page read
        // as nothing in leituras.
        QCOMPARE(LerCampo(S("Marca ACME |&| x"), S("Marca"), 0), S("ACME"));
        QCOMPARE(LerCampo(S("Marca ACME"), S("Marca"), 0), QString());
        // The value lies between two labels, and the tab and the line feed around it are trimmed
        // off.
        QCOMPARE(LerCampoDelimitado(S("CEP\t01310-100\nMunicípio"), S("CEP"), S("Município")),
                 S("01310-100"));
        // The closing label is matched case for case, unlike the opening one: município differs
        // from Município only in a plain m, and still the read comes back empty.
        QCOMPARE(LerCampoDelimitado(S("CEP 1 município"), S("CEP"), S("Município")), QString());
        QString resto = S("antes");
        // The separator is trimmed before the search, but the part returned is not: "abc " keeps
        // its blank. resto receives the text from the separator on, the separator included, so the
        // next read can still find it.
        QCOMPARE(SeparaAte(S(" TOTAIS "), S("abc TOTAIS def"), resto), S("abc "));
        QCOMPARE(resto, S("TOTAIS def"));
        // When the separator is absent the result is empty and resto is left as it was, here still
        // holding the text of the previous call.
        QCOMPARE(SeparaAte(S("NADA"), S("abc"), resto), QString());
        QCOMPARE(resto, S("TOTAIS def"));
        // Points are dropped as thousands marks and the comma starts the decimals: 1.234,56
        // becomes 123456 with 2 decimals, and the 1.234.567,8 below becomes 12345678 with 1.
        QCOMPARE(ConverteStrToNumero(S("1.234,56")), Decimal(123456, 2));
        QCOMPARE(ConverteStrToNumero(S(" 1.234.567,8 ")), Decimal(12345678, 1));
        // Text without a number, and empty text, give zero instead of an error; the "isento" total
        // in leituras depends on it.
        QCOMPARE(ConverteStrToNumero(S("isento")), Decimal());
        QCOMPARE(ConverteStrToNumero(QString()), Decimal());
        QCOMPARE(SoDigitos(S("12.345/0001-9a")), S("1234500019"));
        // Letters are kept here, so the x survives, while SoDigitos above drops the a.
        QCOMPARE(SoLetrasNumeros(S("(11) 3333-44x")), S("11333344x"));
    }

    // Every read of the page, a case per kind of page, checked on the written file.
    void leituras() {
        // The base stays const and each case alters its own copy, so no change leaks from one case
        // into the next.
        const test::PaginaPortalTeste base = test::PaginaPortalNFeTeste();
        const QList<Caso> casos = {
            {"completa",
             [](PaginaPortalTeste&) {},
             {{"/nfeProc/NFe/infNFe/@Id", "NFe35260122333444000190550010000012341876543218"},
              {"//ide/cUF", "35"},
              {"//ide/cNF", "87654321"},
              {"//ide/natOp", "VENDA DE MERCADORIA"},
              {"//ide/mod", "55"},
              {"//ide/serie", "1"},
              {"//ide/nNF", "1234"},
              {"//ide/dhEmi", "2026-01-05T00:00:00-03:00"},
              {"//ide/cMunFG", "3550308"},
              {"//ide/tpImp", "1"},
              {"//ide/tpEmis", "1"},
              {"//ide/cDV", "8"},
              {"//ide/tpAmb", "1"},
              {"//ide/procEmi", "0"},
              {"//ide/verProc", "ERP 4.1"},
              {"//emit/CNPJ", "22333444000190"},
              {"//emit/xNome", "DISTRIBUIDORA NORTE LTDA"},
              {"//emit/xFant", "NORTE"},
              {"//enderEmit/xLgr", "RUA DAS FLORES"},
              {"//enderEmit/nro", "123"},
              {"//enderEmit/xCpl", "SALA 2"},
              {"//enderEmit/xBairro", "CENTRO"},
              {"//enderEmit/cMun", "3550308"},
              {"//enderEmit/xMun", "SAO PAULO"},
              {"//enderEmit/UF", "SP"},
              {"//enderEmit/CEP", "01310100"},
              {"//enderEmit/cPais", "1058"},
              {"//enderEmit/xPais", "BRASIL"},
              {"//enderEmit/fone", "1133334444"},
              {"//emit/IE", "123456789110"},
              {"//emit/CRT", "3"},
              // The recipient keeps its own municipality.
              {"//dest/CNPJ", "11222333000181"},
              {"//dest/xNome", "MERCADO BOM PRECO LTDA"},
              {"//enderDest/xLgr", "AV BRASIL"},
              {"//enderDest/nro", "500"},
              {"//enderDest/xCpl", "<nenhum>"},
              {"//enderDest/xBairro", "JARDIM"},
              {"//enderDest/cMun", "3304557"},
              {"//enderDest/xMun", "RIO DE JANEIRO"},
              {"//enderDest/UF", "RJ"},
              {"//enderDest/CEP", "20040002"},
              {"//enderDest/cPais", "1058"},
              {"//enderDest/xPais", "BRASIL"},
              {"//enderDest/fone", "2122221111"},
              {"//dest/IE", "77888999"},
              {"//ICMSTot/vBC", "150.00"},
              {"//ICMSTot/vICMS", "27.00"},
              {"//ICMSTot/vProd", "150.00"},
              {"//ICMSTot/vFrete", "10.00"},
              {"//ICMSTot/vNF", "160.00"},
              {"//ICMSTot/vPIS", "2.48"},
              {"//ICMSTot/vCOFINS", "11.40"},
              {"//ICMSTot/vTotTrib", "30.15"},
              {"//ICMSTot/vICMSUFDest", "0.00"},
              {"//transp/modFrete", "0"},
              {"//transporta/CNPJ", "33444555000166"},
              {"//transporta/xNome", "TRANSPORTES RAPIDOS LTDA"},
              {"//transporta/IE", "444555666777"},
              {"//transporta/xEnder", "RUA DO PORTO 10"},
              {"//transporta/xMun", "SANTOS"},
              {"//transporta/UF", "SP"},
              {"//veicTransp/placa", "ABC1D23"},
              {"//veicTransp/UF", "SP"},
              // The volume's reads stop at a marker the page does not hold.
              {"//vol/qVol", "0"},
              {"//vol/esp", "<nenhum>"},
              {"//vol/pesoL", "0.000"},
              {"//det/@nItem", "1"},
              {"//prod/cProd", "4711"},
              {"//prod/cEAN", "7891234567895"},
              {"//prod/xProd", "ARROZ TIPO 1 5KG"},
              {"//prod/NCM", "10063021"},
              {"//prod/CFOP", "5102"},
              {"//prod/uCom", "UN"},
              {"//prod/qCom", "10.0"},
              {"//prod/vUnCom", "15.00"},
              {"//prod/vProd", "150.00"},
              {"//prod/cEANTrib", "7891234567895"},
              {"//prod/uTrib", "UN"},
              {"//prod/qTrib", "10.0"},
              {"//prod/vUnTrib", "15.00"},
              {"//ICMS00/orig", "0"},
              {"//ICMS00/CST", "00"},
              {"//infAdic", "<nenhum>"},
              {"//protNFe/infProt/chNFe", "35260122333444000190550010000012341876543218"},
              {"//infProt/nProt", "135260000012345"},
              {"//infProt/digVal", "2jmj7l5rSw0yVb/vlWAYkK/YBwk="},
              {"//infProt/dhRecbto", "2026-01-05T00:00:00-03:00"},
              {"//infProt/verAplic", "SVAN_4.00"},
              {"//infProt/cStat", "100"}}},
            {"sem transportador nem volumes",
             [](PaginaPortalTeste& p) {
                 // With both blocks gone from the page, transporta, veicTransp and vol must be
                 // left out whole, not written as empty elements.
                 p.transportador = false;
                 p.volumes = false;
                 // Only the code before the dash reaches modFrete, so the file must hold 9 without
                 // the description.
                 p.modFrete = S("9 - Sem Ocorrência de Transporte");
             },
             {{"//transp/modFrete", "9"},
              {"//transporta", "<nenhum>"},
              {"//veicTransp", "<nenhum>"},
              {"//vol", "<nenhum>"}}},
            {"transportador sem placa, volumes com marcadores",
             [](PaginaPortalTeste& p) {
                 // Clears the plate. veicTransp must then disappear although the rest of the
                 // carrier is still written.
                 p.transporta[6].clear();
                 // Here each volume value ends in the |&| marker, so the reads that fail on the
                 // base page succeed. The weights are written with three decimals: 1.250,5 becomes
                 // 1250.500.
                 p.extraTotais = S("Quantidade3|&|EspécieCAIXA|&|MarcaNORTE|&|Numeração1/3|&|"
                                   "Peso Líquido1.250,5|&|Peso Bruto1.300,000|&|");
             },
             {{"//transporta/xNome", "TRANSPORTES RAPIDOS LTDA"},
              {"//veicTransp", "<nenhum>"},
              {"//vol/qVol", "3"},
              {"//vol/esp", "CAIXA"},
              {"//vol/marca", "NORTE"},
              {"//vol/nVol", "1/3"},
              {"//vol/pesoL", "1250.500"},
              {"//vol/pesoB", "1300.000"}}},
            {"três produtos, o último do Simples",
             [](PaginaPortalTeste& p) {
                 // Several items check that the values stay with their own product and keep the
                 // page's order in the file.
                 p.itens = {Item("1", "ARROZ"), Item("2", "FEIJAO"), Item("3", "ACUCAR")};
                 p.itens[1].cProd = S("4712");
                 p.itens[1].vProd = S("1.234,56");
                 p.itens[2].orig = S("2");
                 // A three-digit code selects the ICMSSN102 group with its CSOSN, where the other
                 // two items go to ICMS00. The expected CRT is then 1, against 3 for the base
                 // page, whose single item carries CST 00.
                 p.itens[2].icms = S("102 - Tributada pelo Simples Nacional sem permissão de crédito");
             },
             {{"//det/@nItem", "1|2|3"},
              {"//prod/xProd", "ARROZ|FEIJAO|ACUCAR"},
              {"//prod/cProd", "4711|4712|4711"},
              {"//prod/vProd", "150.00|1234.56|150.00"},
              {"//ICMS00/CST", "00|00"},
              {"//ICMSSN102/orig", "2"},
              {"//ICMSSN102/CSOSN", "102"},
              {"//emit/CRT", "1"}}},
            {"sem produtos",
             [](PaginaPortalTeste& p) { p.itens.clear(); },
             {{"//det", "<nenhum>"}, {"//emit/CRT", "1"}}},
            {"milhares, texto sem dígitos e informações adicionais",
             [](PaginaPortalTeste& p) {
                 // Entry 10 is expected in vNF and entry 7 in vSeg, so one case covers both the
                 // thousands point and a total that holds no digits.
                 p.totais[10] = S("1.234,56");
                 p.totais[7] = S("isento");
                 // The base page leaves both additional texts out and gets no infAdic; filling
                 // them must bring the group into the file.
                 p.infAdFisco = S("REGIME ESPECIAL 123");
                 p.infCpl = S("PEDIDO 998");
             },
             {{"//ICMSTot/vNF", "1234.56"},
              {"//ICMSTot/vSeg", "0.00"},
              {"//infAdic/infAdFisco", "REGIME ESPECIAL 123"},
              {"//infAdic/infCpl", "PEDIDO 998"}}},
            {"rótulos ausentes",
             [](PaginaPortalTeste& p) {
                 // Removing a label costs only the fields that depend on it. Some vanish (fone,
                 // xFant, xPais), some become zero (nNF, cMunFG, vFrete), cPais falls back to 1058
                 // and the issuer's xMun is written empty. The key's label is still there, so Id
                 // keeps its number even though nNF reads 0.
                 p.semRotulos = {S("Telefone"),
                                 S("País"),
                                 S("Nome Fantasia"),
                                 S("Número"),
                                 S("Município da Ocorrência do Fato Gerador do ICMS"),
                                 S("Valor do Frete")};
             },
             {{"//enderEmit/fone", "<nenhum>"},
              {"//enderEmit/xMun", ""},
              {"//enderEmit/cPais", "1058"},
              {"//enderEmit/xPais", "<nenhum>"},
              {"//enderDest/cPais", "1058"},
              {"//emit/xFant", "<nenhum>"},
              {"//ide/nNF", "0"},
              {"//ide/cMunFG", "0"},
              {"//ICMSTot/vFrete", "0.00"},
              {"/nfeProc/NFe/infNFe/@Id", "NFe35260122333444000190550010000012341876543218"}}},
        };
        for (const Caso& c : casos) {
            PaginaPortalTeste p = base;
            c.muda(p);
            // Every case produces the same file name, so the earlier file has to go first or it
            // could be read in place of one that was never written.
            limpa();
            const QString arquivo = GerarXML(salva(p), dir_.path());
            // The name comes from the access key, which no case changes, followed by -nfe.xml.
            QCOMPARE(arquivo, dir_.filePath(S("35260122333444000190550010000012341876543218-nfe.xml")));
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const DocumentoXml doc = DocumentoXml::le(f.readAll());
            // The message carries the case, the path and the text found, since a bare comparison
            // inside the loop would not tell which row failed.
            for (const auto& [caminho, valor] : c.esperado)
                QVERIFY2(test::Texto1(doc, S(caminho)) == S(valor),
                         qPrintable(
                             S("%1: %2 = \"%3\"").arg(S(c.nome), S(caminho), test::Texto1(doc, S(caminho)))));
        }
    }

    // The whole file once, as a reference, and against the schema (with the signature's place held).
    void goldenEEsquema() {
        limpa();
        QFile f(GerarXML(salva(test::PaginaPortalNFeTeste()), dir_.path()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray xml = f.readAll();
        // The comparison covers the whole text, so a change in element order or number format that
        // the path checks miss shows up here.
        TULVAR_COMPARE_GOLDEN(xml, S("portal_nfe.xml"));

        // Read back in the unsigned mode: the same fields; refused by the plain one.
        OpcoesLeituraNFe o;
        // Reading a document without a signature has to be asked for; the default options refuse
        // it, as the last check of this test shows.
        o.procSemAssinatura = true;
        const NFeLida l = LeNFe(xml, o);
        QVERIFY(!l.assinada);
        // The expected values come from the page's text read directly, without the CP1252 file or
        // the XML between. A difference from l is therefore a loss in saving, writing or reading
        // back.
        const NFe esperado = LePaginaPortalNFe(test::TextoPaginaPortal(test::PaginaPortalNFeTeste()));
        QCOMPARE(l.chave, esperado.chave);
        QCOMPARE(l.nfe.ide.nNF, 1234);
        QCOMPARE(l.nfe.emit.CNPJ, esperado.emit.CNPJ);
        QCOMPARE(l.nfe.emit.enderEmit.xCpl, S("SALA 2"));
        QCOMPARE(l.nfe.dest->CNPJ, esperado.dest->CNPJ);
        QCOMPARE(l.nfe.dest->enderDest->cMun, S("3304557"));
        QCOMPARE(l.nfe.det.size(), 1);
        QCOMPARE(l.nfe.det[0].xProd, esperado.det[0].xProd);
        QCOMPARE(l.nfe.det[0].vUnCom, esperado.det[0].vUnCom);
        // 160.00, the 150.00 of products plus the 10.00 of freight.
        QCOMPARE(l.nfe.total.vNF, Decimal(16000, 2));
        QCOMPARE(l.nfe.transporta->xNome, S("TRANSPORTES RAPIDOS LTDA"));
        QVERIFY(l.protocolo);
        QCOMPARE(l.protocolo->nProt, S("135260000012345"));
        // The same bytes with the default options fail as a schema error, so the unsigned mode is
        // what made the read above succeed.
        QVERIFY_THROWS_EXCEPTION(FalhaEsquema, LeNFe(xml));
    }

    // The errors of the page: no file is written.
    void erros() {
        // Each change breaks something the reading cannot do without: a version that is not a
        // number, an item number with a letter in it, or an access key whose label is gone.
        const QList<std::pair<const char*, std::function<void(PaginaPortalTeste&)>>> casos = {
            {"versão não numérica", [](PaginaPortalTeste& p) { p.versao = S("4,x0"); }},
            {"item sem número", [](PaginaPortalTeste& p) { p.itens[0].nItem = S("1A"); }},
            {"sem chave, sem modelo nem série",
             [](PaginaPortalTeste& p) { p.semRotulos = {S("Chave de Acesso")}; }},
        };
        for (const auto& [nome, muda] : casos) {
            PaginaPortalTeste p = test::PaginaPortalNFeTeste();
            muda(p);
            // Without this a file left by an earlier test would make the check for an empty folder
            // fail.
            limpa();
            bool recusada = false;
            // Caught by hand rather than with the throwing macro so that the failure message can
            // name the case. Only Failure counts as a refusal; another exception would escape the
            // test.
            try {
                GerarXML(salva(p), dir_.path());
            } catch (const Failure&) {
                recusada = true;
            }
            QVERIFY2(recusada, nome);
            QVERIFY2(QDir(dir_.path()).entryList({S("*-nfe.xml")}).isEmpty(), nome);
        }
        // The output folder does not exist and is not created on the way; the call must throw.
        QVERIFY_THROWS_EXCEPTION(
            Failure, GerarXML(salva(test::PaginaPortalNFeTeste()), dir_.filePath(S("nao/existe"))));
        // The reverse case: the output folder is good but the saved page is missing.
        QVERIFY_THROWS_EXCEPTION(Failure, GerarXML(dir_.filePath(S("sem-pagina.html")), dir_.path()));
    }

    // The product text split at line feeds, a carriage return before one dropped.
    void linhasComRetorno() {
        PaginaPortalTeste p = test::PaginaPortalNFeTeste();
        p.itens = {Item("1", "ARROZ"), Item("2", "FEIJAO")};
        // Turns every line feed into CR LF and reads the text directly, with no file in between. A
        // carriage return left in place would stay attached to the values compared below.
        NFe n = LePaginaPortalNFe(test::TextoPaginaPortal(p).replace(u'\n', S("\r\n")));
        QCOMPARE(n.det.size(), 2);
        // The second item is the one to look at, since it is reached only if the split after the
        // first one worked.
        QCOMPARE(n.det[1].xProd, S("FEIJAO"));
        QCOMPARE(n.det[1].cProd, S("4711"));
    }
};

// Runs on a core application without a GUI, so this test needs no display.
QTEST_GUILESS_MAIN(TstGerarXmlPortal)
#include "tst_gerarxmlportal.moc"
