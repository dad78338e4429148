#pragma once

#include "platform/core/Decimal.h"
#include "platform/fiscal/Xml.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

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

// A document the NF-e refers to (`NFref`): another NF-e or CF-e by its access key, or a
// fiscal-printer coupon (`refECF`) when the key is empty.
struct ReferenciaNFe {
    QString refNFe;
    QString modECF; // "2B", "2C" or "2D"
    qint64 nECF = 0;
    qint64 nCOO = 0;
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
    QList<ReferenciaNFe> NFref;
};

struct EmitenteNFe {
    QString CNPJ, CPF, xNome, xFant;
    EnderecoNFe enderEmit;
    QString IE, IEST, IM, CNAE;
    int CRT = 1;
};

struct DestinatarioNFe {
    QString CNPJ, CPF, idEstrangeiro, xNome;
    bool exterior = false; // a foreign recipient: `idEstrangeiro` is written, even empty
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
    // The interstate sale to a final consumer: written, after vICMSDeson, when present.
    std::optional<Decimal> vFCPUFDest, vICMSUFDest, vICMSUFRemet;
};

struct PagamentoNFe {
    int indPag = -1; // not written when negative
    QString tPag;    // "01" cash, "03" credit card, "04" debit card, "05" store credit, "99" other…
    QString xPag;    // the description the layout asks for tPag 99
    Decimal vPag;
};

// The document groups around the items.

// The place of delivery (`entrega`): the recipient's document and an address.
struct LocalNFe {
    QString CNPJ, CPF, xNome;
    EnderecoNFe endereco;
};

struct TransportadorNFe {
    QString CNPJ, CPF, xNome, IE, xEnder, xMun, UF;
};

struct VeiculoNFe {
    QString placa, UF, RNTC;
};

struct VolumeNFe {
    std::optional<qint64> qVol;
    QString esp, marca, nVol;
    std::optional<Decimal> pesoL, pesoB; // kilograms, three decimals
};

struct FaturaNFe {
    QString nFat;
    Decimal vOrig, vDesc, vLiq;
};

struct DuplicataNFe {
    QString nDup;
    QDate dVenc;
    Decimal vDup;
};

struct CobrancaNFe {
    std::optional<FaturaNFe> fat;
    QList<DuplicataNFe> dup;
};

// The services' totals; the layout takes no zero amount here, so a zero is left out.
struct IssqnTotNFe {
    Decimal vServ, vBC, vISS, vPIS, vCOFINS;
    QDate dCompet;
};

// Withheld taxes; the group is written only when an amount is not zero.
struct RetTribNFe {
    Decimal vRetPIS, vRetCOFINS, vRetCSLL, vBCIRRF, vIRRF, vBCRetPrev, vRetPrev;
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
    // `infCpl` written line by line: each line feed as ";" (the layout's text takes no line
    // break; the DANFE breaks the line there) and the blanks inside a line kept.
    bool infCplPorLinhas = false;
    std::optional<LocalNFe> entrega;
    QStringList autXML; // CNPJ or CPF of each party allowed to fetch the document
    std::optional<IssqnTotNFe> ISSQNtot;
    std::optional<RetTribNFe> retTrib;
    std::optional<TransportadorNFe> transporta;
    std::optional<VeiculoNFe> veicTransp;
    QList<VolumeNFe> vol;
    std::optional<CobrancaNFe> cobr;
    std::optional<ResponsavelTecnico> infRespTec;
};

// The access key of the document (from ide and emit).
QString ChaveDe(const NFe& nfe);

// The `NFe` element in its namespace, `infNFe` carrying `Id` and `versao` "4.00", `ide/cDV` the
// key's check digit. Texts go through TextoFiscal; amounts in the layout's forms.
DocumentoXml EscreveNFe(const NFe& nfe);

} // namespace tulvar::fiscal
