#pragma once

// The national NF-e portal's full-document page as the portal dialog saves it (its tags removed,
// "&nbsp;" kept), built from values as the page shows them: the fixture of the page reader and
// the fake portal's result page. The document is the supplier's NF-e of NFeFornecedorTeste.h
// (DISTRIBUIDORA NORTE LTDA to the store) in São Paulo, to a store in another municipality.

#include <QList>
#include <QString>
#include <QStringList>

namespace tulvar::test {

struct ItemPortalTeste {
    QString nItem = QStringLiteral("1");
    QString xProd = QStringLiteral("ARROZ TIPO 1 5KG"), qCom = QStringLiteral("10,0000"),
            uCom = QStringLiteral("UN"), vProd = QStringLiteral("150,00");
    QString cProd = QStringLiteral("4711"), NCM = QStringLiteral("10063021"), CEST,
            CFOP = QStringLiteral("5102");
    QString vOutro = QStringLiteral("0,00"), vDesc = QStringLiteral("0,00"), vFrete = QStringLiteral("0,00");
    QString cEAN = QStringLiteral("7891234567895"), cEANTrib = QStringLiteral("7891234567895");
    QString uTrib = QStringLiteral("UN"), qTrib = QStringLiteral("10,0000"),
            vUnCom = QStringLiteral("15,0000000000"), vUnTrib = QStringLiteral("15,0000000000");
    QString orig = QStringLiteral("0");
    // The ICMS line: "Tributação do ICMS" and the CST (normal regime), or the CSOSN alone.
    QString icms = QStringLiteral("Tributação do ICMS00 - Tributada integralmente");
};

struct PaginaPortalTeste {
    QString chave; // 44 digits; shown in groups of four
    QString nNF = QStringLiteral("1234"), versao = QStringLiteral("4.00"),
            dEmi = QStringLiteral("05/01/2026");
    QString procEmi = QStringLiteral("0 - com aplicativo do contribuinte"),
            verProc = QStringLiteral("ERP 4.1"), tpEmis = QStringLiteral("1 - Normal"),
            natOp = QStringLiteral("VENDA DE MERCADORIA"), indPag = QStringLiteral("0 - Pagamento à vista"),
            digVal = QStringLiteral("2jmj7l5rSw0yVb/vlWAYkK/YBwk="),
            nProt = QStringLiteral("135260000012345"), dhRecbto = QStringLiteral("05/01/2026");
    QString cMunFG = QStringLiteral("3550308");
    // The issuer and the recipient: name, CNPJ, street, number, complement, district, CEP,
    // municipality as "code - name", telephone, UF, country as "code - name", IE.
    QStringList emit = {QStringLiteral("DISTRIBUIDORA NORTE LTDA"),
                        QStringLiteral("22.333.444/0001-90"),
                        QStringLiteral("RUA DAS FLORES"),
                        QStringLiteral("123"),
                        QStringLiteral("SALA 2"),
                        QStringLiteral("CENTRO"),
                        QStringLiteral("01310-100"),
                        QStringLiteral("3550308 - SAO PAULO"),
                        QStringLiteral("(11)3333-4444"),
                        QStringLiteral("SP"),
                        QStringLiteral("1058 - BRASIL"),
                        QStringLiteral("123.456.789.110")};
    QString xFant = QStringLiteral("NORTE");
    QStringList dest = {QStringLiteral("MERCADO BOM PRECO LTDA"),
                        QStringLiteral("11.222.333/0001-81"),
                        QStringLiteral("AV BRASIL"),
                        QStringLiteral("500"),
                        QString(),
                        QStringLiteral("JARDIM"),
                        QStringLiteral("20040-002"),
                        QStringLiteral("3304557 - RIO DE JANEIRO"),
                        QStringLiteral("(21)2222-1111"),
                        QStringLiteral("RJ"),
                        QStringLiteral("1058 - BRASIL"),
                        QStringLiteral("77.888.999")};
    // The totals in the order of the page, as shown ("1.234,56").
    QStringList totais;
    QString modFrete = QStringLiteral("0 - Contratação do Frete por conta do Remetente (CIF)");
    bool transportador = true;
    QStringList transporta = {QStringLiteral("33.444.555/0001-66"),
                              QStringLiteral("TRANSPORTES RAPIDOS LTDA"),
                              QStringLiteral("444555666777"),
                              QStringLiteral("RUA DO PORTO 10"),
                              QStringLiteral("SANTOS"),
                              QStringLiteral("SP"),
                              QStringLiteral("ABC1D23")};
    bool volumes = true;
    // Lines added at the end of the totals (the volume reads stop at a "|&|" marker).
    QString extraTotais;
    QList<ItemPortalTeste> itens = {ItemPortalTeste{}};
    QString infAdFisco, infCpl;
    // Labels taken out of the whole page, to show what a missing one gives.
    QStringList semRotulos;
};

// The labels of the totals, in the page's order.
QStringList RotulosTotaisPortal();
// The supplier's document: key of DISTRIBUIDORA NORTE LTDA, 55, series 1, number 1234, January 2026.
PaginaPortalTeste PaginaPortalNFeTeste();
// The saved text.
QString TextoPaginaPortal(const PaginaPortalTeste& p);
// The portal's result page as the browser receives it, whose body, tags removed, is `texto`.
QByteArray HtmlPaginaPortal(const QString& texto);

} // namespace tulvar::test
