#pragma once

#include "platform/core/Failure.h"
#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/DistribuicaoDFe.h"
#include "platform/fiscal/EnderecosWebService.h"
#include "platform/fiscal/EventoNFe.h"
#include "platform/fiscal/InutilizacaoNFe.h"
#include "platform/fiscal/TransporteSoap.h"
#include "platform/fiscal/Xml.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tulvar::fiscal {

// How a station reaches its NF-e authority: the state, model and environment, the addresses, the
// transport and the folder where every authorised document is kept.
struct ConfiguracaoNFe : TransporteSoap {
    QString uf;
    int modelo = 65;
    int tpAmb = 2;
    EnderecosWebService enderecos;
    QString pastaTransmitidas; // the nfeProc files, one folder per month (yyyyMM)
    // The month folder of the nfeProc files; empty: the month of the authority's reception. The
    // NF-e keeps its documents by the month of their emission.
    QString mesTransmitidas;
    // The longest wait for the outcome of a batch the authority took to process later (103).
    int esperaReciboMs = 60000;
};

// The answer of the authority: the document's status code and reason (the batch's own beside
// them), its key and protocol, and for an authorised document the `nfeProc` and where it was
// written.
struct RetornoNFe {
    int cStat = 0;
    QString xMotivo;
    int cStatLote = 0;
    QString xMotivoLote;
    QString chave;
    QString protocolo;
    QDateTime dhRecbto;
    QString digVal;
    QByteArray nfeProc;
    QString arquivo;
    QString recibo;                   // `nRec` of a batch answered by receipt
    bool consultadaAposFalha = false; // the sending got no answer and the query by key found it
    // The query by key of a cancelled document (code 101, 151 or 155): the registered
    // cancellation's protocol and its `procEventoNFe` as the answer carries it.
    QString protocoloCancelamento;
    QByteArray procEventoCancelamento;
    bool cancelada() const { return cStat == 101 || cStat == 151 || cStat == 155; }
    bool autorizada() const { return cStat == 100 || cStat == 150; }
    // Use denied: the number is used up and the document is kept like an authorised one.
    bool denegada() const { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }
};

struct StatusServicoNFe {
    int cStat = 0;
    QString xMotivo;
    int tMed = 0;
    bool emOperacao() const { return cStat == 107; }
};

// A sending whose outcome is unknown: no answer, and the query by key did not answer either.
class FalhaTransmissao : public Failure {
public:
    using Failure::Failure;
};

// The SOAP 1.2 client of the NF-e 4.00 services, with the A1 certificate as the TLS client.
class ClienteNFe {
public:
    ClienteNFe(ConfiguracaoNFe configuracao, CertificadoA1 certificado);

    // Authorisation of a one-document batch, synchronous (`indSinc` 1). `nfeAssinada` is the
    // signed `NFe` element. An authorised document's nfeProc is written to the folder before this
    // returns. A sending that gets no answer in time is followed by the query by key; a document
    // found authorised there is reported authorised. A batch taken for later processing (103) is
    // asked for by its receipt, spaced by the authority's average time, until it is processed or
    // `esperaReciboMs` has passed (then, or on 106, the query by key answers). A denied document
    // gets its nfeProc too.
    RetornoNFe autoriza(const QByteArray& nfeAssinada, qint64 idLote);
    // The protocol query by key; with the signed document, an authorised answer also gives its
    // nfeProc (written to the folder).
    RetornoNFe consultaProtocolo(const QString& chave, const QByteArray& nfeAssinada = {});
    StatusServicoNFe statusServico();
    // Sends one signed `evento` in a batch `idLote` to the event reception of the organ it names
    // (`cOrgao`): 91 the national environment's, a state's code that state's authorizer; the
    // answer of its first event.
    // The batch is checked against the schema of the event's type (cancellation, correction
    // letter, manifestation) and its signature verified before it is sent; a refusal throws and
    // sends nothing.
    RetornoEvento enviaEvento(const QByteArray& eventoAssinado, qint64 idLote);
    // The national distribution of the documents addressed to the company `cnpj` of the state
    // `cUFAutor`: those after `ultNSU`, or the one document of `chave`. The request is checked
    // against its schema before it is sent.
    RetornoDistribuicao distribuicao(int cUFAutor, const QString& cnpj, const QString& ultNSU);
    RetornoDistribuicao distribuicaoPorChave(int cUFAutor, const QString& cnpj, const QString& chave);
    // The voiding of a range of numbers, signed with the station's certificate, to the
    // authorizer of the state in `cUF`.
    RetornoInutilizacao inutiliza(const InutilizacaoNFe& inutilizacao);

    int ambiente() const { return cfg_.tpAmb; }
    const CertificadoA1& certificado() const { return cert_; }

    // The SOAP request as it is posted (for the tests and the kept request files).
    static QByteArray Envelope(ServicoNFe servico, const QByteArray& mensagem);

private:
    QByteArray chama(ServicoNFe servico, const QString& uf, const QByteArray& mensagem);
    RetornoDistribuicao distribui(const PedidoDistribuicao& pedido);
    RetornoNFe aguardaRecibo(RetornoNFe r, int tMed, const QByteArray& nfeAssinada);
    RetornoNFe finaliza(RetornoNFe r, const QByteArray& nfeAssinada, const QByteArray& protNFe);

    ConfiguracaoNFe cfg_;
    CertificadoA1 cert_;
};

// `nfeProc` versao 4.00: the signed NFe and the protocol the authority returned, as sent.
QByteArray MontaNfeProc(const QByteArray& nfeAssinada, const QByteArray& protNFe);

} // namespace tulvar::fiscal
