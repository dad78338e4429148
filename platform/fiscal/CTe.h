#pragma once

#include "platform/core/Decimal.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tulvar::fiscal {

inline constexpr const char* kNsCTe = "http://www.portalfiscal.inf.br/cte";

// The CT-e 4.00 (model 57, road transport) as the generation fills it. Field names are the
// layout's tags; only the groups a normal freight of the store needs are here. Texts are
// written through TextoFiscal and cut to the layout's lengths.

struct EnderecoCTe {
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, CEP, UF;
    QString cPais = QStringLiteral("1058");
    QString xPais = QStringLiteral("BRASIL");
};

// A party of the freight (sender, dispatcher, receiver, recipient, the other taker). `IE` is
// digits, "ISENTO" or empty (not written).
struct ParteCTe {
    QString CNPJ, CPF, IE, xNome, xFant, fone, email;
    EnderecoCTe endereco;
};

struct IdeCTe {
    int cUF = 0;
    QString cCT; // 8 digits
    QString CFOP;
    QString natOp;
    int serie = 1;
    qint64 nCT = 0;
    QDateTime dhEmi;
    int tpImp = 1;
    int tpEmis = 1;
    int tpAmb = 2;
    int tpCTe = 0;
    int procEmi = 0;
    QString verProc;
    QString cMunEnv, xMunEnv, UFEnv;
    QString modal = QStringLiteral("01"); // road
    int tpServ = 0;
    QString cMunIni, xMunIni, UFIni;
    QString cMunFim, xMunFim, UFFim;
    int retira = 0;
    QString xDetRetira;
    int indIEToma = 9;
    int toma = 0;                  // 0 to 3: `toma3`; 4: `toma4`
    std::optional<ParteCTe> toma4; // the other taker
};

struct ObservacaoCTe {
    QString xCampo, xTexto;
};

struct ComplCTe {
    QString xObs;
    QList<ObservacaoCTe> ObsCont, ObsFisco;
};

struct EmitenteCTe {
    QString CNPJ, IE, xNome, xFant, fone;
    EnderecoCTe enderEmit;
    int CRT = 3;
};

struct ComponenteCTe {
    QString xNome;
    Decimal vComp;
};

// ICMS of the service by its situation: 00, 20, 40, 41, 51, 60 or 90 (the writer refuses any
// other, which has no group in the layout). `pRedBC` and `vCred` are written when not zero.
struct IcmsCTe {
    QString CST;
    Decimal pRedBC, vBC, pICMS, vICMS, vCred;
    Decimal vBCSTRet, vICMSSTRet, pICMSSTRet; // 60
};
// The layout's group for the situation ("ICMS00", "ICMS45"…), empty when it has none.
QString GrupoIcmsCTe(const QString& cst);

struct QuantidadeCargaCTe {
    QString cUnid; // "00" M3, "01" KG, "02" TON, "03" unit, "04" litres, "05" MMBTU
    QString tpMed;
    Decimal qCarga;
};

// A carried document: an NF-e by its key, or (empty key) a declaration (`infOutros` type 00).
struct DocumentoCarregadoCTe {
    QString chave;
    QDate dPrev; // not written when invalid
};

struct CTe {
    IdeCTe ide;
    ComplCTe complemento; // `compl` (a reserved word in C++)
    EmitenteCTe emit;
    std::optional<ParteCTe> rem, exped, receb, dest;
    Decimal vTPrest, vRec;
    QList<ComponenteCTe> Comp;
    IcmsCTe icms;
    // infCTeNorm
    QString proPred, xOutCat;
    QList<QuantidadeCargaCTe> infQ;
    QList<DocumentoCarregadoCTe> infDoc;
    QString RNTRC;
};

// The access key (model 57) from ide and emit.
QString ChaveDe(const CTe& cte);

// The `CTe` element in its namespace, `infCte` carrying `Id` and `versao` "4.00", `ide/cDV` the
// key's check digit, the road modal inside `infModal`. Throws Failure for an ICMS situation the
// layout has no group for.
DocumentoXml EscreveCTe(const CTe& cte);
// The road modal alone, as its own schema validates it.
DocumentoXml EscreveModalRodoviario(const QString& rntrc);

struct CTeAssinado {
    QString chave;
    QByteArray xml; // the signed `CTe` element, without declaration
};

// Writes the document with its `infCTeSupl` (the QR code at `urlQrCode`), validates it against
// cte_v4.00.xsd and the modal against its schema before anything is signed (FalhaEsquema names
// the element), signs `infCte` and validates the signed bytes again.
CTeAssinado AssinaCTe(const CTe& cte, const CertificadoA1& certificado, const QString& urlQrCode);

// The QR code's text: the state's address, the key and the environment.
QString QrCodeCTe(const QString& urlQrCode, const QString& chave, int tpAmb);

} // namespace tulvar::fiscal
