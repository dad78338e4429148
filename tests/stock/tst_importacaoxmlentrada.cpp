// A supplier's NF-e read into a purchase entry without its window: the documents refused with
// nothing written, the direct way (products by barcode, link or a new code; costs by the station's
// rule; the situation texts), the matching way's work list, the supplier's registration, a failure
// half-way, two stations taking a new product code at once, and the matching screen's rules.

#include "platform/core/Clock.h"
#include "platform/fiscal/LeituraNFe.h"
#include "stock/ConferenciaXmlEntrada.h"
#include "stock/ImportacaoXmlEntrada.h"
#include "tests/support/ConstrutoresEntrada.h"
#include "tests/support/Literais.h"
#include "tests/support/NFeFornecedorTeste.h"
#include "tests/support/Registros.h"
#include "tests/support/TestDatabase.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace tulvar;
using namespace tulvar::estoque;
using namespace tulvar::test;

namespace {

// The tables that retrato() copies before and after an import. A refused or failed import is
// judged by these five staying the same, so a table that the import also writes has to be listed
// here, or a leftover row in it goes unnoticed.
const QStringList kTabelas{S("entrad1"), S("entrad2"), S("produtos"), S("produto_fornecedor"),
                           S("fornecedores")};

// The station's side of an import. The CNPJ is the one the document's recipient must match, MARIA
// comes back in nome_usuario, automatico picks the direct way over the matching way, and ratear
// decides whether freight, IPI and the like enter the product's cost.
TConfiguracaoImportacao Config(bool automatico, bool ratear = false) {
    return {kCnpjLojaTeste, S("MARIA"), automatico, ratear};
}

} // namespace

// One database serves the whole class, and init() brings it back to a known state between runs. A
// slot ending in _data supplies the rows for the slot of the same name, which runs once per row
// and reads its columns with QFETCH.
class TstImportacaoXmlEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> tdb;
    // Valid only after initTestCase() has created tdb. The two-station test hands this connection
    // to a thread, and the main thread must leave it alone until that thread is joined.
    db::Connection& c() { return tdb->conn(); }
    QDate hoje;

    QStringList linhas(const QString& sql) { return LinhasConsulta(c(), sql); }
    QStringList retrato() { return RetratoTabelas(c(), kTabelas); }
    // The reply is what the import gets if it asks whether to register an unknown supplier. It
    // defaults to No, which has no effect on the direct way, since that way registers the supplier
    // without asking.
    TResultadoImportacao importa(const QByteArray& xml, bool automatico = true, bool ratear = false,
                                 bool resposta = false) {
        return ImportaXmlEntrada(c(), xml, Config(automatico, ratear), [resposta] { return resposta; });
    }
    // Registers the test supplier under code 7 with a punctuated CNPJ, while the document carries
    // plain digits. The tests that expect code 7 therefore also depend on the lookup ignoring the
    // punctuation. Tests that leave this call out start with an unknown supplier.
    void fornecedor() {
        InsereLinha(
            c(), S("fornecedores"),
            {{S("codigo"), 7}, {S("nome"), S("DISTRIBUIDORA NORTE")}, {S("cnpj"), S("22.333.444/0001-90")}});
    }

private Q_SLOTS:
    void initTestCase() {
        tdb = std::make_unique<TestDatabase>();
        // The day is fixed so that the promotion rule, which counts days back from today, gives
        // the same answer whenever the tests run.
        hoje = QDate(2026, 12, 19);
        Clock::setFixed(QDateTime(hoje, QTime(10, 30)));
    }
    void cleanupTestCase() { Clock::release(); }
    // Runs before each data row, not just once per test function. Expected codes such as 1 for the
    // first new product depend on the products being emptied here. The parameters are written
    // again because some tests change them and the rows outlive the test.
    void init() {
        c().exec(S("delete from produto_fornecedor"));
        EsvaziaTabelasEntrada(c());
        ParametrosImportacaoXml(c(), 1, true, false);
    }

    // The reader gives back what the writer wrote, in both layouts, bare and wrapped.
    void leitor_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<bool>("embrulhado");
        QTest::newRow("4.00 nfeProc") << int(LayoutNFeTeste::V400) << true;
        QTest::newRow("4.00 NFe") << int(LayoutNFeTeste::V400) << false;
        QTest::newRow("3.10 nfeProc") << int(LayoutNFeTeste::V310) << true;
        QTest::newRow("3.10 NFe") << int(LayoutNFeTeste::V310) << false;
    }
    // Writes a two-item document, reads it back and compares the fields. The protocol exists only
    // in the nfeProc wrapper, so a bare NFe must give an empty one while everything else stays
    // equal.
    void leitor() {
        QFETCH(int, layout);
        QFETCH(bool, embrulhado);
        fiscal::NFe n = NFeFornecedorTeste(2, 77);
        n.det[1].ipi = fiscal::IpiItem{S("999"), S("50"), false, D("300"), D("10"), {}, {}, D("30")};
        // Has to run after the last change to an item, because the totals group is written from
        // what it adds up. Here it gives 150 + 150 for the items plus 30 of IPI, the 330 checked
        // at the end.
        SomaTotaisFornecedor(n);
        const fiscal::NFeLida l =
            fiscal::LeNFe(XmlNFeFornecedor(n, LayoutNFeTeste(layout), embrulhado), {false, true});
        QCOMPARE(l.versao, layout == int(LayoutNFeTeste::V310) ? S("3.10") : S("4.00"));
        QCOMPARE(l.chave.size(), 44);
        QCOMPARE(l.protocolo ? l.protocolo->nProt : QString(), embrulhado ? S("135260000012345") : QString());
        QCOMPARE(l.nfe.ide.nNF, 77);
        QCOMPARE(l.nfe.ide.dhEmi.date(), QDate(2026, 12, 15));
        // Layout 3.10 keeps the payment indicator in the ide group and 4.00 does not, so with 4.00
        // the reader must report -1 for absent. A 0 there would be read as a cash sale.
        QCOMPARE(l.nfe.ide.indPag, layout == int(LayoutNFeTeste::V310) ? 0 : -1);
        QCOMPARE(l.nfe.emit.CNPJ, kCnpjFornecedorTeste);
        QCOMPARE(l.nfe.emit.enderEmit.CEP, S("04571000"));
        QCOMPARE(l.nfe.dest->CNPJ, S("11222333000181"));
        QCOMPARE(l.nfe.det.size(), 2);
        QCOMPARE(l.nfe.det[1].ipi->vIPI, D("30"));
        QCOMPARE(l.nfe.det[0].icms.pICMS, D("18"));
        QCOMPARE(l.nfe.det[0].pis->valor, D("2.48"));
        QCOMPARE(l.nfe.total.vNF, D("330"));
    }

    // Hostile or unreadable files, and documents the import cannot read: the invalid-file message
    // and nothing written.
    void recusados_data() {
        // Each row spoils one thing in a document that would otherwise be imported. The replace()
        // calls depend on the exact text the writer produces: if that text changes, nothing is
        // replaced, the document stays good and the row fails because it was imported.
        QTest::addColumn<QByteArray>("xml");
        const QByteArray nfe = XmlNFeFornecedor(NFeFornecedorTeste(1), LayoutNFeTeste::V400, false);
        // Drops the XML declaration, so that a row can put its own declaration and DOCTYPE in
        // front. With a second declaration in the middle the file would be malformed, and the row
        // would no longer test the DOCTYPE.
        const QByteArray corpo = nfe.mid(nfe.indexOf("<NFe"));
        QTest::newRow("DTD") << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ELEMENT NFe ANY>]>") +
                                    corpo;
        // Nested entities: b stands for eight times the ten characters of a, which is 80, and the
        // product name uses b four times, so 320 characters would come out of a few bytes. The
        // document must be refused, not expanded.
        QTest::newRow("entidade interna")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
                          "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]>") +
                   QByteArray(corpo).replace("ITEM DO FORNECEDOR 1", "&b;&b;&b;&b;");
        QTest::newRow("entidade externa")
            << QByteArray(
                   "<?xml version=\"1.0\"?><!DOCTYPE NFe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") +
                   QByteArray(corpo).replace("ITEM DO FORNECEDOR 1", "&x;");
        // Blanks after the root element are legal XML, so the padded document is still well formed
        // and only its size can get it refused.
        QTest::newRow("grande demais") << nfe + QByteArray(kLimiteArquivoXml, ' ');
        // Both the opening and the closing tag are renamed. Changing just one would make the XML
        // malformed and hide the check on the root's name.
        QTest::newRow("raiz errada") << QByteArray(nfe).replace("<NFe ", "<CTe ").replace("</NFe>", "</CTe>");
        QTest::newRow("outro namespace")
            << QByteArray(nfe).replace("http://www.portalfiscal.inf.br/nfe", "http://exemplo.com/nfe");
        QTest::newRow("ilegível") << QByteArray("isto não é um XML");
        QTest::newRow("sem o número") << QByteArray(nfe).replace("<nNF>1234</nNF>", "");
        // The zero of the quantity is replaced by a capital letter O. The value must be refused as
        // a whole, not read as 1 up to the first bad character.
        QTest::newRow("quantidade que não é número") << QByteArray(nfe).replace("<qCom>10", "<qCom>1O");
        // Cuts the whole dest element, the 7 being the length of its closing tag, so what is left
        // is still well-formed XML with no recipient.
        QTest::newRow("sem destinatário") << QByteArray(nfe).replace(
            nfe.mid(nfe.indexOf("<dest>"), nfe.indexOf("</dest>") + 7 - nfe.indexOf("<dest>")), "");
    }
    // The supplier is deliberately not registered, so the comparison of the tables also shows that
    // a refused document does not leave its supplier behind.
    void recusados() {
        QFETCH(QByteArray, xml);
        const QStringList antes = retrato();
        const TResultadoImportacao r = importa(xml);
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::Invalido));
        QCOMPARE(MensagemImportacao(r), S("O arquivo selecionado é inválido. Verifique!!!"));
        QCOMPARE(retrato(), antes);
    }

    // A file above the column's size is refused before it is read.
    void arquivoGrandeDemais() {
        QTemporaryDir pasta;
        const QString arquivo = ArquivoNFeFornecedor(pasta.path(), QByteArray(kLimiteArquivoXml + 1, ' '));
        QCOMPARE(int(ImportaArquivoXmlEntrada(c(), arquivo, Config(true), {}).desfecho),
                 int(TDesfechoImportacao::Invalido));
        QCOMPARE(linhas(S("select numero from entrad1")), QStringList());
    }

    // A readable document addressed to another company has its own outcome and message, apart from
    // the invalid file. It is refused before anything is written, the unknown supplier included.
    void outroDestinatario() {
        fiscal::NFe n = NFeFornecedorTeste(1);
        n.dest->CNPJ = S("99888777000166");
        const QStringList antes = retrato();
        const TResultadoImportacao r = importa(XmlNFeFornecedor(n));
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::OutroDestinatario));
        QCOMPARE(MensagemImportacao(r),
                 S("Essa nota não foi Emitida para a Sua Empresa \r Verifique se o CNPJ do "
                   "destinatario é mesmo o Seu!"));
        QCOMPARE(retrato(), antes);
    }

    // The same document twice; and another document of the same number from the same supplier.
    void mesmaNotaDuasVezes() {
        // The check on the document number needs a supplier with a real code. With code 0 only the
        // access key is compared, as the next test shows.
        fornecedor();
        const QByteArray xml = XmlNFeFornecedor(NFeFornecedorTeste(1, 500));
        QCOMPARE(int(importa(xml).desfecho), int(TDesfechoImportacao::Importada));
        const QStringList antes = retrato();
        const TResultadoImportacao r = importa(xml);
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::Duplicada));
        QCOMPARE(MensagemImportacao(r), S("Está nota Já Existe, Favor Verifique"));
        QCOMPARE(retrato(), antes);
        // bare this time, another key (another cNF) but the supplier's number again
        fiscal::NFe n = NFeFornecedorTeste(1, 500);
        // The cNF is part of the 44-digit access key, so changing it gives a key that is not
        // stored yet. The refusal can then only come from supplier 7 already having a document
        // number 500.
        n.ide.cNF = S("11112222");
        QCOMPARE(int(importa(XmlNFeFornecedor(n, LayoutNFeTeste::V400, false)).desfecho),
                 int(TDesfechoImportacao::Duplicada));
        QCOMPARE(retrato(), antes);
    }

    // Supplier code 0 (not registered, the question answered No): only the key refuses a repeat.
    void fornecedorZeroSoPelaChave() {
        ParametrosImportacaoXml(c(), 1, false, false);
        QCOMPARE(int(importa(XmlNFeFornecedor(NFeFornecedorTeste(1, 600)), false).desfecho),
                 int(TDesfechoImportacao::ParaConferir));
        fiscal::NFe outra = NFeFornecedorTeste(1, 600);
        // The CNPJ is part of the access key, so this is a different document that happens to have
        // the same number 600. Both headers are stored under supplier code 0, and applying the
        // number rule to that code would make unrelated suppliers block each other.
        outra.emit.CNPJ = S("33444555000172");
        QCOMPARE(int(importa(XmlNFeFornecedor(outra), false).desfecho),
                 int(TDesfechoImportacao::ParaConferir));
        QCOMPARE(
            linhas(
                S("select documento, codigo_fornecedor, coalesce(nome_fornecedor, '') from entrad1 order by "
                  "numero")),
            (QStringList{S("600|0|"), S("600|0|")}));
        QCOMPARE(int(importa(XmlNFeFornecedor(outra), false).desfecho), int(TDesfechoImportacao::Duplicada));
    }

    // The header from the totals group: outros stays 0, vOutro goes to outras_despesas; 3.10's ide/indPag.
    void cabecalho_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("indPag");
        QTest::addColumn<QString>("tipo");
        QTest::newRow("4.00 à vista") << int(LayoutNFeTeste::V400) << 0 << S("V");
        QTest::newRow("4.00 a prazo") << int(LayoutNFeTeste::V400) << 1 << S("P");
        QTest::newRow("3.10 à vista") << int(LayoutNFeTeste::V310) << 0 << S("V");
        QTest::newRow("3.10 a prazo") << int(LayoutNFeTeste::V310) << 1 << S("P");
    }
    // Checks the stored header column by column. The payment indicator decides tipo, 0 giving V
    // and 1 giving P, and the result must be the same whichever group of the document the layout
    // keeps it in.
    void cabecalho() {
        QFETCH(int, layout);
        QFETCH(int, indPag);
        QFETCH(QString, tipo);
        fornecedor();
        fiscal::NFe n = NFeFornecedorTeste(1, 321);
        n.pag.first().indPag = indPag;
        n.det[0].vFrete = D("5");
        n.det[0].vSeg = D("2");
        n.det[0].vOutro = D("3");
        n.det[0].vDesc = D("1");
        // With the four values above, the document's total becomes 150 + 5 freight + 2 insurance +
        // 3 other expenses - 1 discount = 159, which is the total expected in the header.
        SomaTotaisFornecedor(n);
        const QByteArray xml = XmlNFeFornecedor(n, LayoutNFeTeste(layout));
        const TResultadoImportacao r = importa(xml);
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::Importada));
        QCOMPARE(
            linhas(
                S("select lancado, emissao, nome_usuario, documento, codigo_fornecedor, nome_fornecedor, "
                  "total, tipo, frete, valor_pis, valor_cofins, valor_ipi, base_icms, valor_icms, desconto, "
                  "valor_seguro, outros, outras_despesas, xml, length(chave_nfe) from entrad1")),
            QStringList{S("N|2026-12-15|MARIA|321|7|DISTRIBUIDORA NORTE|159.00|") + tipo +
                        S("|5.00|2.48|11.40|0.00|150.00|27.00|1.00|2.00|0.00|3.00|S|44")});
        const db::Result x = c().exec(S("select arquivo_xml from entrad1"));
        // The file is kept exactly as received, wrapper included, and not written again from the
        // parsed fields.
        QCOMPARE(x.text(0, 0), QString::fromUtf8(xml));
    }

    // The direct way, item by item: the costs by the station's rule, the unit and quantity kept,
    // the situation texts and the product found by barcode or link or given a new code.
    void direto_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("ratear");
        // Each string is one row with its columns joined by a bar, in the order of the selects in
        // direto(): code, quantity, unit, unit cost, total cost, cost without tax, cost with tax,
        // then the ICMS, IPI, PIS and COFINS situations. A change to a select must be carried over
        // here.
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QStringList>("produtos");
        // an item of 10 (qTrib 10) whose line value is 150,00 (100 + 20 freight + 30 IPI)
        QTest::newRow("rateio") << S("rateio") << true
                                << QStringList{S(
                                       "1|10.000|UN|15.00000|150.00|10.00000|15.00000|000|050|001|001")}
                                << QStringList{S("1|ITEM DO FORNECEDOR 1|UN|15.000|15.000|15.000")};
        // The same document as the row above with the rule switched off. The unit cost, the total
        // and the product's cost fall back to 100 / 10 = 10, while the cost with tax still records
        // 15. An item without IPI leaves its situation empty, as the next rows show.
        QTest::newRow("sem rateio") << S("rateio") << false
                                    << QStringList{S(
                                           "1|10.000|UN|10.00000|100.00|10.00000|15.00000|000|050|001|001")}
                                    << QStringList{S("1|ITEM DO FORNECEDOR 1|UN|10.000|10.000|10.000")};
        QTest::newRow("2,5 PCT") << S("fracao") << false
                                 << QStringList{S("1|2.500|PCT|4.00000|10.00|4.00000|4.00000|000||001|001")}
                                 << QStringList{S("1|ITEM DO FORNECEDOR 1|PCT|4.000|4.000|4.000")};
        // 2 boxes of 24: the commercial unit enters stock
        QTest::newRow("uTrib ≠ uCom")
            << S("caixa") << true
            << QStringList{S("1|2.000|CX|60.00000|120.00|60.00000|60.00000|000||001|001")}
            << QStringList{S("1|ITEM DO FORNECEDOR 1|CX|60.000|60.000|60.000")};
        // Only the ST value enters the cost: (100 + 5) / 10 = 10.50. The ICMS text is the origin
        // digit followed by the CST, so origin 0 and CST 10 give 010.
        QTest::newRow("ST") << S("st") << true
                            << QStringList{S("1|10.000|UN|10.50000|105.00|10.00000|10.50000|010||001|001")}
                            << QStringList{S("1|ITEM DO FORNECEDOR 1|UN|10.500|10.500|10.500")};
        // A CSOSN already has three digits and is stored as it is, with no origin digit in front.
        // The two-digit PIS and COFINS codes are filled up to three, so 99 becomes 099.
        QTest::newRow("CSOSN") << S("csosn") << false
                               << QStringList{S("1|10.000|UN|10.00000|100.00|10.00000|10.00000|102||099|099")}
                               << QStringList{S("1|ITEM DO FORNECEDOR 1|UN|10.000|10.000|10.000")};
        // "SEM GTIN" and a letter code do not look up; a barcode that is a product's code does
        QTest::newRow("EAN")
            << S("ean") << false
            << QStringList{S("1|10.000|UN|10.00000|100.00|10.00000|10.00000|000||001|001"),
                           S("2|10.000|UN|10.00000|100.00|10.00000|10.00000|000||001|001"),
                           S("7891000|10.000|UN|10.00000|100.00|10.00000|10.00000|000||001|001")}
            << QStringList{S("1|ITEM DO FORNECEDOR 1|UN|10.000|10.000|10.000"),
                           S("2|ITEM DO FORNECEDOR 2|UN|10.000|10.000|10.000"),
                           S("7891000|ITEM DO FORNECEDOR 3|UN|10.000|10.000|10.000")};
    }
    void direto() {
        QFETCH(QString, caso);
        QFETCH(bool, ratear);
        QFETCH(QStringList, itens);
        QFETCH(QStringList, produtos);
        fornecedor();
        fiscal::NFe n = NFeFornecedorTeste(caso == u"ean" ? 3 : 1);
        fiscal::ItemNFe& it = n.det[0];
        // The common starting point is 10 units at 10, a line of 100, which the branches below
        // change only where their case needs it.
        it.vUnCom = it.vUnTrib = D("10");
        it.vProd = D("100");
        if (caso == u"rateio") {
            it.vFrete = D("20");
            it.ipi = fiscal::IpiItem{S("999"), S("50"), false, D("100"), D("30"), {}, {}, D("30")};
        } else if (caso == u"fracao") {
            it.uCom = it.uTrib = S("PCT");
            it.qCom = it.qTrib = D("2.5");
            it.vUnCom = it.vUnTrib = D("4");
            it.vProd = D("10");
        } else if (caso == u"caixa") {
            it.uCom = S("CX");
            it.qCom = D("2");
            it.vUnCom = D("60");
            it.uTrib = S("UN");
            it.qTrib = D("24");
            it.vUnTrib = D("5");
            it.vProd = D("120");
        } else if (caso == u"st") {
            it.icms.CST = S("10");
            it.icms.vBCST = D("140");
            it.icms.pICMSST = D("18");
            it.icms.vICMSST = D("5");
            it.icms.pMVAST = D("40");
        } else if (caso == u"csosn") {
            // The group is emptied first because an item carries either a CST or a CSOSN, and the
            // CST from the builder would otherwise remain beside it.
            it.icms = {};
            it.icms.CSOSN = S("102");
            it.pis->CST = it.cofins->CST = S("99");
        } else if (caso == u"ean") {
            for (fiscal::ItemNFe& i : n.det) {
                i.vUnCom = i.vUnTrib = D("10");
                i.vProd = D("100");
            }
            n.det[1].cEAN = S("ABC123");
            n.det[2].cEAN = S("7891000");
            InsereProdutoVenda(c(), 7891000, S("PRODUTO COM CODIGO DE BARRAS"));
        }
        SomaTotaisFornecedor(n);
        const TResultadoImportacao r = importa(XmlNFeFornecedor(n), true, ratear);
        QVERIFY2(r.desfecho == TDesfechoImportacao::Importada, qPrintable(r.motivo));
        QCOMPARE(
            linhas(S("select codigo_produto, qtd, un, custo_un, custo_total, custo_sem_imposto, "
                     "custo_com_imposto, cst_icms, cst_ipi, cst_pis, cst_cofins from entrad2 order by pk")),
            itens);
        QCOMPARE(
            linhas(
                S("select codigo, nome, un, custo, preco_vista, preco_prazo from produtos order by codigo")),
            produtos);
        // One link is expected per item, whether the product was new or already there, so that the
        // supplier's code is recognised on the next document.
        QCOMPARE(linhas(S("select codigo_fornecedor, codigo_produto, codigo_produto_fornecedor from "
                          "produto_fornecedor "
                          "order by pk"))
                     .size(),
                 n.det.size());
    }

    // A product found by the supplier's link keeps its own code and margin; its prices follow the
    // new cost; the item carries the product's previous values as saved, its promotion dates and
    // its fiscal profile.
    void produtoVinculado() {
        fornecedor();
        InsereProdutoVenda(c(), 40, S("ARROZ"),
                           {{S("ml"), V("35")},
                            {S("juros"), V("4")},
                            {S("codigo_perfil_fiscal"), 1},
                            {S("data_inicio_promocao"), QDate(2026, 1, 1)},
                            {S("data_fim_promocao"), QDate(2026, 1, 31)},
                            {S("preco_promocao"), V("9")}});
        // The stored supplier code ends in a blank, while the document's does not. The lookup must
        // still match them, otherwise the item would become a new product with a second link, and
        // the final count of 1 would fail.
        InsereLinha(c(), S("produto_fornecedor"),
                    {{S("codigo_fornecedor"), 7},
                     {S("codigo_produto"), 40},
                     {S("codigo_produto_fornecedor"), S("A1 ")},
                     {S("nome_produto"), S("ARROZ")}});
        const TResultadoImportacao r = importa(XmlNFeFornecedor(NFeFornecedorTeste(1)));
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::Importada));
        // The cost of 15 with a margin of 35% gives 15 x 1.35 = 20.25, and the surcharge of 4%
        // gives 20.25 x 1.04 = 21.06. The margin and the surcharge stay as they were, but the name
        // is taken from the document.
        QCOMPARE(linhas(S("select nome, custo, preco_vista, preco_prazo, ml, juros from produtos")),
                 QStringList{S("ITEM DO FORNECEDOR 1|15.000|20.250|21.060|35.00|4.00")});
        QCOMPARE(
            linhas(
                S("select codigo_produto, custo_un_anterior, preco_vista_anterior, preco_vista, preco_prazo, "
                  "ml, juros_prazo, data_inicio_promocao, preco_promocao is null, codigo_cfop from entrad2")),
            QStringList{S("40|15.00|20.250|20.250|21.060|35.00|4.00|2026-01-01|t|1")});
        QCOMPARE(linhas(S("select count(*) from produto_fornecedor")), QStringList{S("1")});
    }

    // The matching way: the header stored, the work list in document order with the quantity's
    // decimals and the 3-character unit, the own code from an earlier link, nothing else written.
    void listaParaConferir() {
        fornecedor();
        InsereProdutoVenda(c(), 40, S("ARROZ"));
        // Only the second item has a link. The first must therefore come back with an empty code
        // for the user to fill in, and the second with code 40 and the name kept in the link, not
        // the product's own name or the document's.
        InsereLinha(c(), S("produto_fornecedor"),
                    {{S("codigo_fornecedor"), 7},
                     {S("codigo_produto"), 40},
                     {S("codigo_produto_fornecedor"), S("A2")},
                     {S("nome_produto"), S("ARROZ PROPRIO")}});
        fiscal::NFe n = NFeFornecedorTeste(2);
        n.det[0].uCom = S("PCT");
        n.det[0].qCom = D("2.5");
        n.det[0].vProd = D("37.5");
        SomaTotaisFornecedor(n);
        // The products are compared on their own because this way does store a header in entrad1,
        // so a full retrato() would differ.
        const QStringList produtos = linhas(S("select * from produtos"));
        const TResultadoImportacao r = importa(XmlNFeFornecedor(n), false);
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::ParaConferir));
        QCOMPARE(r.itens.size(), 2);
        QCOMPARE(r.itens[0].QTD, D("2.5"));
        QCOMPARE(r.itens[0].UN, S("PCT"));
        QCOMPARE(r.itens[0].codigo, QString());
        QCOMPARE(r.itens[1].codigo, S("40"));
        QCOMPARE(r.itens[1].nome, S("ARROZ PROPRIO"));
        QCOMPARE(r.fornecedor.codigo, 7);
        QCOMPARE(linhas(S("select count(*) from entrad1")), QStringList{S("1")});
        QCOMPARE(linhas(S("select count(*) from entrad2")), QStringList{S("0")});
        QCOMPARE(linhas(S("select * from produtos")), produtos);
    }

    // A supplier not registered: registered without asking on the direct way; asked on the
    // matching way (Yes registers with the fields cut, No leaves code 0).
    void fornecedorNovo_data() {
        QTest::addColumn<bool>("automatico");
        QTest::addColumn<bool>("resposta");
        QTest::addColumn<QStringList>("avisos");
        QTest::addColumn<int>("fornecedores");
        // The reply is No here and one supplier is still expected, which shows that the direct way
        // does not depend on the answer. It gives no notice either.
        QTest::newRow("direto") << true << false << QStringList() << 1;
        QTest::newRow("conferência, Sim")
            << false << true << QStringList{S("Fornecedor Incluído com Sucesso!")} << 1;
        QTest::newRow("conferência, Não") << false << false << QStringList() << 0;
    }
    void fornecedorNovo() {
        QFETCH(bool, automatico);
        QFETCH(bool, resposta);
        QFETCH(QStringList, avisos);
        QFETCH(int, fornecedores);
        fiscal::NFe n = NFeFornecedorTeste(1);
        // Both texts are longer than their columns. The name is cut at 45 characters, which leaves
        // a trailing blank in the expected value, and the district at 25. Without the cut, the
        // insert would depend on what the database does with a text that is too long.
        n.emit.xNome = S("DISTRIBUIDORA NORTE DE PRODUTOS ALIMENTICIOS E BEBIDAS LTDA");
        n.emit.enderEmit.xBairro = S("DISTRITO INDUSTRIAL DO NORTE DA CIDADE");
        const TResultadoImportacao r = importa(XmlNFeFornecedor(n), automatico, false, resposta);
        QVERIFY(r.desfecho == TDesfechoImportacao::Importada ||
                r.desfecho == TDesfechoImportacao::ParaConferir);
        QCOMPARE(r.avisos, avisos);
        QCOMPARE(linhas(S("select count(*) from fornecedores")), QStringList{QString::number(fornecedores)});
        if (fornecedores) {
            QCOMPARE(
                linhas(S("select nome, nome_fantasia, endereco, bairro, numero, complemento, estado, cidade, "
                         "telefone, cep, inscricao, cnpj from fornecedores")),
                QStringList{S("DISTRIBUIDORA NORTE DE PRODUTOS ALIMENTICIOS |NORTE|Avenida das Industrias|"
                              "DISTRITO INDUSTRIAL DO NO|1500|Galpao 3|SP|Sao Paulo|1140041234|04571000|"
                              "222333444555|22333444000190")});
            // The entry must point at the supplier just registered and repeat the name as stored,
            // already cut, not the full name in the document.
            QCOMPARE(
                linhas(S("select e.codigo_fornecedor = f.codigo, e.nome_fornecedor = f.nome from entrad1 e, "
                         "fornecedores f")),
                QStringList{S("t|t")});
        } else {
            QCOMPARE(linhas(S("select codigo_fornecedor, coalesce(nome_fornecedor, '') from entrad1")),
                     QStringList{S("0|")});
        }
    }

    // A failure after half the items: nothing of the document is left, the supplier included.
    void falhaNoMeio() {
        fiscal::NFe n = NFeFornecedorTeste(4);
        const QStringList antes = retrato();
        // The last argument is called with each item's index, and throwing from it stands for a
        // failure inside the transaction. The supplier was not registered beforehand, so its
        // registration has to be undone together with the header and the items.
        const TResultadoImportacao r =
            ImportaXmlEntrada(c(), XmlNFeFornecedor(n), Config(true), {}, [](int i) {
                if (i == 1)
                    throw Failure(S("falha de teste"));
            });
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::Falha));
        QCOMPARE(MensagemImportacao(r), S("Houve um problema na Importação:\nfalha de teste"));
        QCOMPARE(retrato(), antes);
        // the same file goes in whole afterwards
        QCOMPARE(int(importa(XmlNFeFornecedor(n)).desfecho), int(TDesfechoImportacao::Importada));
        QCOMPARE(linhas(S("select count(*) from entrad2")), QStringList{S("4")});
    }

    // No free code: the import fails with the product's name, nothing written.
    void semCodigoLivre() {
        // New codes are drawn from numeros. Leaving only the number 1 there and giving it to a
        // product uses up the supply, and the temporary table holds the rows needed to put it
        // back.
        c().exec(S("create temporary table numeros_guardados as select * from numeros"));
        c().exec(S("delete from numeros where numero > 1"));
        InsereProdutoVenda(c(), 1, S("OCUPA O UNICO CODIGO"));
        const QStringList antes = retrato();
        const TResultadoImportacao r = importa(XmlNFeFornecedor(NFeFornecedorTeste(1)));
        // The numbers go back before the first comparison, because a failing QCOMPARE leaves the
        // function at once and the tests after this one would find no free code.
        c().exec(S("insert into numeros select * from numeros_guardados where numero > 1"));
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::Falha));
        QCOMPARE(r.motivo, S("Não há código livre para cadastrar o produto ITEM DO FORNECEDOR 1"));
        QCOMPARE(retrato(), antes);
    }

    // Two stations registering new products at once never take the same code: the second waits for
    // the first's transaction and takes the next.
    void duasEstacoesCodigoNovo() {
        // The second station needs its own connection, since on a shared one both imports would be
        // in the same transaction and neither could wait for the other.
        auto outra = tdb->connect();
        fiscal::NFe b = NFeFornecedorTeste(1, 900);
        b.emit.CNPJ = S("33444555000172");
        // segura tells the main thread that the first import has reached its item and is still
        // inside its transaction. soltou then keeps it there until the second import has had time
        // to run into it.
        QSemaphore segura, soltou;
        std::atomic<bool> bTerminou = false;
        TResultadoImportacao ra, rb;
        std::thread ta([&] {
            ra = ImportaXmlEntrada(c(), XmlNFeFornecedor(NFeFornecedorTeste(1, 800)), Config(true), {},
                                   [&](int) {
                                       segura.release();
                                       soltou.acquire();
                                   });
        });
        segura.acquire();
        std::thread tb([&] {
            rb = ImportaXmlEntrada(*outra, XmlNFeFornecedor(b), Config(true), {});
            bTerminou = true;
        });
        // Half a second is ample for the second import to finish if nothing held it back, so
        // bTerminou still being false means that it is waiting.
        QTest::qWait(500);
        QVERIFY(!bTerminou);
        // Must come before the joins: the first import is stopped on this semaphore and the second
        // is waiting for the first, so neither thread would end.
        soltou.release();
        ta.join();
        tb.join();
        QVERIFY2(ra.desfecho == TDesfechoImportacao::Importada, qPrintable(ra.motivo));
        QVERIFY2(rb.desfecho == TDesfechoImportacao::Importada, qPrintable(rb.motivo));
        // The first import took code 1 and the second code 2. The results and the connection are
        // read only here, after both threads have ended.
        QCOMPARE(
            linhas(
                S("select e.documento, i.codigo_produto from entrad1 e join entrad2 i on i.numero = e.numero "
                  "order by e.documento")),
            (QStringList{S("800|1"), S("900|2")}));
    }

    // The matching screen's rules.
    void codigoDigitado_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("achou");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("un");
        QTest::newRow("existe") << S("40") << true << S("40") << S("ARROZ") << S("PCT");
        QTest::newRow("não existe") << S("41") << false << QString() << QString() << QString();
        // Blank is accepted and means no product: the code and the name are cleared, but the
        // document's unit stays. A code that does not exist returns false and clears the unit too.
        QTest::newRow("em branco") << S(" ") << true << QString() << QString() << S("PCT");
    }
    void codigoDigitado() {
        QFETCH(QString, texto);
        QFETCH(bool, achou);
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        QFETCH(QString, un);
        InsereProdutoVenda(c(), 40, S("ARROZ"));
        TItemXml l;
        // The row starts with another product's code and name, so a value the function forgot to
        // replace or clear shows up in the comparisons.
        l.codigo = S("5");
        l.nome = S("OUTRO");
        l.UN = S("PCT");
        QCOMPARE(CodigoConferenciaDigitado(c(), l, texto), achou);
        QCOMPARE(l.codigo, codigo);
        QCOMPARE(l.nome, nome);
        QCOMPARE(l.UN, un);
        // chosen in the search, the product's own unit comes along
        ProdutoConferenciaEscolhido(c(), l, 40);
        QCOMPARE(l.UN, S("UN"));
        QCOMPARE(l.nome, S("ARROZ"));
    }

    void promocao_data() {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<bool>("leva");
        QTest::newRow("30 dias, já terminada") << 30 << true;
        QTest::newRow("31 dias") << 31 << false;
        QTest::newRow("hoje") << 0 << true;
    }
    // What counts is the day the promotion started, up to and including 30 days ago, and not
    // whether it has ended. With today at 19 December, one started on 19 November and ended on the
    // 24th is still taken, while one started on 18 November is not.
    void promocao() {
        QFETCH(int, diasAtras);
        QFETCH(bool, leva);
        TProdutoXml p;
        p.data_inicio_promocao = hoje.addDays(-diasAtras);
        p.data_fim_promocao = hoje.addDays(-diasAtras + 5);
        p.preco_promocao = D("9.99");
        const TPromocaoXml r = PromocaoConferencia(p, hoje);
        QCOMPARE(r.inicio.has_value(), leva);
        QCOMPARE(r.preco.has_value(), leva);
        if (leva)
            QCOMPARE(*r.fim, *p.data_fim_promocao);
        // A product without promotion dates must give an empty result, not a date counted from
        // nothing.
        QVERIFY(!PromocaoConferencia(TProdutoXml{}, hoje).inicio);
    }

    // The matched list into the entry: a row without own code writes nothing; a second link stays
    // beside the first; the prices from cost, margin and surcharge; a failure half-way leaves nothing.
    void importaConferidos() {
        fornecedor();
        InsereProdutoVenda(c(), 40, S("ARROZ"), {{S("ml"), V("35")}, {S("juros"), V("4")}});
        InsereProdutoVenda(c(), 41, S("FEIJAO"),
                           {{S("data_inicio_promocao"), hoje.addDays(-30)}, {S("preco_promocao"), V("8")}});
        InsereLinha(c(), S("produto_fornecedor"),
                    {{S("codigo_fornecedor"), 7},
                     {S("codigo_produto"), 41},
                     {S("codigo_produto_fornecedor"), S("A1")}});
        ParametrosImportacaoXml(c(), 1, false, false);
        TResultadoImportacao r = importa(XmlNFeFornecedor(NFeFornecedorTeste(3)), false);
        QCOMPARE(int(r.desfecho), int(TDesfechoImportacao::ParaConferir));
        QCOMPARE(r.itens[0].codigo, S("41"));
        r.itens[0].codigo = S("40"); // the supplier's A1 now matched to another own product
        r.itens[0].nome = S("ARROZ");
        // A cost changed on the screen replaces the unit cost and sets the prices, but the line
        // total stays at the document's 150.00, so in this row 10 units at 10 do not add up to the
        // total.
        r.itens[0].CUSTO = D("10");
        r.itens[1].codigo = S("41");
        r.itens[1].nome = S("FEIJAO");
        // Taken after the header is stored, so the comparisons below ask for the header to remain
        // and for no items, links or product changes to be added.
        const QStringList antes = retrato();
        try {
            // The third row still has no code. The two rows before it are complete, and even so
            // none of them may be written.
            ImportaItensConferidos(c(), r.numero, r.fornecedor, r.itens, hoje);
            QFAIL("importou com uma linha sem código");
        } catch (const Failure& f) {
            QCOMPARE(f.message(), S("Você precisa Selecionar o Codigo interno do Produto"));
        }
        QCOMPARE(retrato(), antes);
        r.itens[2].codigo = S("41");
        r.itens[2].nome = S("FEIJAO");
        try {
            // The same list is passed again after each failure, so a failed call must leave it fit
            // for another try once the user has corrected it.
            ImportaItensConferidos(c(), r.numero, r.fornecedor, r.itens, hoje, [](int i) {
                if (i == 1)
                    throw Failure(S("falha de teste"));
            });
            QFAIL("a falha não chegou");
        } catch (const Failure&) {
        }
        QCOMPARE(retrato(), antes);
        ImportaItensConferidos(c(), r.numero, r.fornecedor, r.itens, hoje);
        // Matching A1 to product 40 adds a link and leaves the older one to 41 in place. Product
        // 41 also gains A2 and A3, because several supplier codes may lead to one product.
        QCOMPARE(
            linhas(S("select codigo_produto, codigo_produto_fornecedor from produto_fornecedor order by pk")),
            (QStringList{S("41|A1"), S("40|A1"), S("41|A2"), S("41|A3")}));
        // Product 40 costs 10, so it sells at 10 x 1.35 = 13.50, or 13.50 x 1.04 = 14.04 on
        // credit. Product 41 has no margin and keeps 15 for both. Its promotion began exactly 30
        // days ago and is carried over, and its two document rows stay two separate items.
        QCOMPARE(
            linhas(S("select codigo_produto, nome_produto, un, qtd, custo_un, custo_total, preco_vista, "
                     "preco_prazo, data_inicio_promocao is not null, preco_promocao, valor_frete is null, "
                     "cst_icms from entrad2 order by pk")),
            (QStringList{S("40|ARROZ|UN|10.000|10.00000|150.00|13.500|14.040|f||t|000"),
                         S("41|FEIJAO|UN|10.000|15.00000|150.00|15.000|15.000|t|8.00|t|000"),
                         S("41|FEIJAO|UN|10.000|15.00000|150.00|15.000|15.000|t|8.00|t|000")}));
    }
};

// Starts a Qt application without a GUI, which is enough because the import and the matching rules
// are called without a window. The moc file is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstImportacaoXmlEntrada)
#include "tst_importacaoxmlentrada.moc"
