#pragma once

#include "platform/core/Decimal.h"
#include "platform/fiscal/Xml.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tulvar::fiscal {

// The NF-e / NFC-e 4.00 document as the builders fill it. Field names are the layout's tags;
// only the groups the program issues are here, each a plain value the later subsystems (the
// NF-e editor, CT-e) extend with their own groups.

struct EnderecoNFe {
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP;
    QString cPais = QStringLiteral("1058");
    QString xPais = QStringLiteral("BRASIL");
    QString fone;
};

struct IdeNFe {
    int cUF = 0;
    QString cNF; // 8 digits
    QString natOp = QStringLiteral("VENDA");
    int mod = 65;
    int serie = 1;
    qint64 nNF = 0;
    QDateTime dhEmi;    // invalid: the real clock (never the business date) when it is signed
    QDateTime dhSaiEnt; // not written when invalid (never for model 65)
    int tpNF = 1;
    int idDest = 1;
    QString cMunFG;
    int tpImp = 4;
    int tpEmis = 1;
    int tpAmb = 2;
    int finNFe = 1;
    int indFinal = 1;
    int indPres = 1;
    int procEmi = 0;
    QString verProc;
    QDateTime dhCont; // contingency entry, with xJust
    QString xJust;
};

struct EmitenteNFe {
    QString CNPJ, CPF, xNome, xFant;
    EnderecoNFe enderEmit;
    QString IE, IEST, IM, CNAE;
    int CRT = 1;
};

struct DestinatarioNFe {
    QString CNPJ, CPF, idEstrangeiro, xNome;
    std::optional<EnderecoNFe> enderDest;
    int indIEDest = 9;
    QString IE, email;
};

// ICMS of an item: CST (normal regime) or CSOSN (Simples Nacional); the group follows the code.
struct IcmsItem {
    int orig = 0;
    QString CST;
    QString CSOSN;
    int modBC = 3;
    Decimal vBC, pICMS, vICMS;
    Decimal pCredSN, vCredICMSSN; // CSOSN 101
};

// PIS or COFINS of an item by its CST: taxed on a rate (01, 02), by quantity (03: `vBC` the quantity,
// `aliquota` the amount per unit), not taxed (04 to 09), other (49, 99…).
struct PisCofinsItem {
    QString CST;
    Decimal vBC, aliquota, valor;
};

struct CombustivelItem {
    QString cProdANP, descANP, UFCons;
};

struct ItemNFe {
    QString cProd, cEAN = QStringLiteral("SEM GTIN"), xProd, NCM, CEST, EXTIPI, CFOP, uCom;
    Decimal qCom, vUnCom, vProd;
    QString cEANTrib = QStringLiteral("SEM GTIN"), uTrib;
    Decimal qTrib, vUnTrib;
    Decimal vFrete, vSeg, vDesc, vOutro; // written when not zero
    int indTot = 1;
    std::optional<CombustivelItem> comb;
    std::optional<Decimal> vTotTrib;
    IcmsItem icms;
    std::optional<PisCofinsItem> pis, cofins;
    QString infAdProd;
};

struct TotaisNFe {
    Decimal vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vFCPST, vFCPSTRet, vProd, vFrete, vSeg, vDesc, vII,
        vIPI, vIPIDevol, vPIS, vCOFINS, vOutro, vNF;
    std::optional<Decimal> vTotTrib;
};

struct PagamentoNFe {
    int indPag = -1; // not written when negative
    QString tPag;    // "01" cash, "03" credit card, "04" debit card, "05" store credit, "99" other…
    QString xPag;    // the description the layout asks for tPag 99
    Decimal vPag;
};

struct ResponsavelTecnico {
    QString CNPJ, xContato, email, fone;
};

struct NFe {
    IdeNFe ide;
    EmitenteNFe emit;
    std::optional<DestinatarioNFe> dest;
    QList<ItemNFe> det;
    TotaisNFe total;
    int modFrete = 9;
    QList<PagamentoNFe> pag;
    std::optional<Decimal> vTroco;
    QString infAdFisco, infCpl;
    std::optional<ResponsavelTecnico> infRespTec;
};

// The access key of the document (from ide and emit).
QString ChaveDe(const NFe& nfe);

// The `NFe` element in its namespace, `infNFe` carrying `Id` and `versao` "4.00", `ide/cDV` the
// key's check digit. Texts go through TextoFiscal; amounts in the layout's forms.
DocumentoXml EscreveNFe(const NFe& nfe);

} // namespace tulvar::fiscal
