#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// What the customer's fiscal receipts print, read from the authorised XML alone (never from the
// sale's rows): what is printed is what the authority holds.

namespace tulvar::printing {

// An authorised XML that cannot be read, or that is not the document expected.
class TXmlIlegivel : public Failure {
public:
    using Failure::Failure;
};

// "Não foi possível ler o XML autorizado da venda N: …".
QString MensagemXmlIlegivel(qint64 numero, const QString& motivo);
// Throws Failure with that message when `xml` is not a well-formed XML document.
void ConfereXmlAutorizado(qint64 numero, const QByteArray& xml);

struct TEmitenteImpresso {
    QString cnpj, ie, im, xNome, xFant, endereco;
};

struct TItemImpressoFiscal {
    int nItem = 0;
    QString cProd, cEAN, xProd, uCom;
    Decimal qCom, vUnCom, vProd, vDesc, vOutro, vItem;
    std::optional<Decimal> vTributos; // the item's approximate taxes
};

struct TPagamentoImpresso {
    QString codigo; // cMP / tPag
    Decimal valor;
};

// A CF-e SAT, or its cancellation (`CFeCanc`: `chaveCancelada` holds the cancelled CF-e's key).
struct TCFeImpresso {
    TEmitenteImpresso emit;
    QString chave, chaveCancelada;       // 44 digits each
    QString nCFe, nserieSAT, dEmi, hEmi; // as written: yyyyMMdd, HHmmss
    QString assinaturaQRCODE;
    int tpAmb = 1;
    QString destDoc, destNome; // CPF or CNPJ digits
    QList<TItemImpressoFiscal> itens;
    Decimal vProd, vDescItens, vDescSubtot, vAcresSubtot, vCFe, vTroco;
    QString vCFeTexto; // as written, for the QR code
    std::optional<Decimal> vLei12741;
    QList<TPagamentoImpresso> pagamentos;
    QString infCpl;
};
TCFeImpresso LeCFe(const QByteArray& xml);

// An authorised NFC-e (`nfeProc`, or the `NFe` alone while it waits for its authorisation).
struct TNFCeImpressa {
    TEmitenteImpresso emit;
    QString chave, nNF, serie, dhEmi; // dhEmi: dd/MM/yyyy HH:mm:ss
    int tpAmb = 1, tpEmis = 1;
    QString protocolo, dhRecbto;
    QString destTipo, destDoc, destNome; // "CPF", "CNPJ" or "ID"
    QList<TItemImpressoFiscal> itens;
    Decimal vProd, vDesc, vOutro, vNF;
    std::optional<Decimal> vTotTrib, vTroco;
    QList<TPagamentoImpresso> pagamentos;
    QString infCpl, qrCode, urlChave;
};
TNFCeImpressa LeNFCe(const QByteArray& xml);

// "123.456.789-09", "11.222.333/0001-81"; other lengths as they are.
QString CpfCnpjFormatado(const QString& digitos);
// The access key in groups of four digits.
QString ChaveEmGrupos(const QString& chave);
// "yyyyMMdd" and "HHmmss" as dd/MM/yyyy and HH:mm:ss.
QString DataSat(const QString& dEmi);
QString HoraSat(const QString& hEmi);
// A quantity or unit price in general notation, at least `minimo` decimals ("2", "10,555").
QString ValorFiscal(const Decimal& v, int minimo);

} // namespace tulvar::printing
