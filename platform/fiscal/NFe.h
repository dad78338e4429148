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
    // Layout 3.10's payment indicator (0 cash, 1 credit, 2 other), read from older documents;
    // never written (4.00 carries it per payment, in `pag`). Negative: none.
    int indPag = -1;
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
    QString IE, IM, email;
};

// ICMS of an item: CST (normal regime) or CSOSN (Simples Nacional); the code chooses the group and
// the group takes the fields it holds, in the layout's order. CST 51 keeps its `vICMS` at four
// places (the zero-rate case carries 0.001) and is written with the layout's two.
struct IcmsItem {
    int orig = 0;
    QString CST;
    QString CSOSN;
    int modBC = 3;
    Decimal pRedBC, vBC, pICMS, vICMS;
    Decimal vICMSOp, pDif, vICMSDif; // CST 51
    int modBCST = 4;
    Decimal pMVAST, pRedBCST, vBCST, pICMSST, vICMSST;
    Decimal vBCSTRet, vICMSSTRet; // CST 60, CSOSN 500
    Decimal pCredSN, vCredICMSSN; // CSOSN 101, 201, 900
};

// The layout's group for the item's ICMS ("ICMS00", "ICMSSN102"…), empty for a code the layout
// has none for (CST 45, 80, 81…); the writer refuses such an item.
QString GrupoIcms(const IcmsItem& icms);

// PIS or COFINS of an item by its CST: taxed on a rate (01, 02), by quantity (03: `vBC` the quantity,
// `aliquota` the amount per unit), not taxed (04 to 09), other (49, 99…).
struct PisCofinsItem {
    QString CST;
    Decimal vBC, aliquota, valor;
};

struct CombustivelItem {
    QString cProdANP, descANP, UFCons;
};

// IPI by its CST: 00, 49, 50 and 99 taxed (`IPITrib`, by base and rate or by quantity and unit
// value), the others not taxed (`IPINT`).
struct IpiItem {
    QString cEnq = QStringLiteral("999");
    QString CST;
    bool porQuantidade = false;
    Decimal vBC, pIPI, qUnid, vUnid, vIPI;
};

// ISSQN of a service item. `cSitTrib` is the situation as the store keeps it: N normal, R withheld,
// S substitute, I exempt; the writer turns it into the layout's `indISS`.
struct IssqnItem {
    Decimal vBC, vAliq, vISSQN;
    QString cMunFG, cListServ;
    QChar cSitTrib = u'N';
};

// ICMS due to the recipient's state on an interstate sale to a final consumer.
struct IcmsUFDestItem {
    Decimal vBCUFDest, pFCPUFDest, pICMSUFDest, pICMSInter, pICMSInterPart, vFCPUFDest, vICMSUFDest,
        vICMSUFRemet;
};

struct ItemNFe {
    QString cProd, cEAN = QStringLiteral("SEM GTIN"), xProd, NCM, CEST, EXTIPI, CFOP, uCom;
    Decimal qCom, vUnCom, vProd;
    QString cEANTrib = QStringLiteral("SEM GTIN"), uTrib;
    Decimal qTrib, vUnTrib;
    Decimal vFrete, vSeg, vDesc, vOutro; // written when not zero
    int indTot = 1;
    QString xPed;     // the buyer's order, with its item number
    QString nItemPed; // written only with `xPed`
    std::optional<CombustivelItem> comb;
    std::optional<Decimal> vTotTrib;
    IcmsItem icms; // not written for a service item (one with `issqn`)
    std::optional<IpiItem> ipi;
    std::optional<IssqnItem> issqn;
    std::optional<PisCofinsItem> pis, cofins;
    std::optional<IcmsUFDestItem> icmsUFDest;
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

// The authority's protocol of an authorised document (`protNFe/infProt`), written beside it in an
// `nfeProc` (a document rebuilt from the protocol fields another source shows).
struct ProtocoloNFe {
    int tpAmb = 1;
    QString verAplic, chNFe;
    QDateTime dhRecbto; // not written when invalid
    QString nProt, digVal;
    int cStat = 100;
    QString xMotivo = QStringLiteral("Autorizado o uso da NF-e");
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
    // The key the document already has (44 digits), written as its identifier instead of the one
    // its fields make: a document issued elsewhere keeps its own code (`cNF`) and check digit.
    QString chave;
    std::optional<ProtocoloNFe> procNFe;
};

// The access key of the document: `chave` when it holds one, else made from ide and emit.
QString ChaveDe(const NFe& nfe);

// The `NFe` element in its namespace, `infNFe` carrying `Id` and `versao` "4.00", `ide/cDV` the
// key's check digit. Texts go through TextoFiscal; amounts in the layout's forms.
DocumentoXml EscreveNFe(const NFe& nfe);

// The document and its `procNFe` as an `nfeProc` (MontaNfeProc); the document is written as it
// is, unsigned unless signed elsewhere. Throws Failure without a protocol.
QByteArray EscreveNfeProc(const NFe& nfe);

} // namespace tulvar::fiscal
