#pragma once

// The CT-e 4.00 web services over the same SOAP 1.2 transport as the NF-e: the synchronous
// reception of one CT-e (the document gzipped and in base64), the query by key, the event
// reception (the cancellation) and the service status. Their addresses come from the
// installation's table: no address of a CT-e authority is carried by the program.

#include "platform/fiscal/Certificado.h"
#include "platform/fiscal/EventoNFe.h"
#include "platform/fiscal/TransporteSoap.h"
#include "platform/fiscal/WebServiceNFe.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

namespace tulvar::fiscal {

enum class ServicoCTe { RecepcaoSinc, Consulta, RecepcaoEvento, StatusServico };
QString NomeServicoCTe(ServicoCTe s);     // "CTeRecepcaoSincV4" …
QString OperacaoServicoCTe(ServicoCTe s); // "cteRecepcao" …

// The installation's table of CT-e addresses: "uf,environment,service,url" with a header line,
// environment 1 production and 2 homologation, the service by its name ("CTeConsultaV4").
inline constexpr const char* kArquivoEnderecosCTe = "cte-endpoints.csv";

class EnderecosCTe {
public:
    EnderecosCTe() = default;
    // The table in `pastaInstalacao` (none there: no address at all).
    static EnderecosCTe daInstalacao(const QString& pastaInstalacao);
    void define(const QString& uf, int tpAmb, ServicoCTe servico, const QString& url);
    // Every service of the state at `base` + "/" + the service's name.
    void defineBase(const QString& uf, int tpAmb, const QString& base);
    // Throws Failure naming the state and the service when the table has no address for them.
    QString url(const QString& uf, int tpAmb, ServicoCTe servico) const;

private:
    QHash<QString, QString> urls_; // "uf|env|service"
};

struct ConfiguracaoCTe : TransporteSoap {
    QString uf; // the emitter's state: its authority receives, answers and registers events
    int tpAmb = 2;
    EnderecosCTe enderecos;
};

// The authority's answer about one CT-e: its status code and reason (the message's own beside
// them), key and protocol, and, authorised or denied, its `protCTe` and the `cteProc`.
struct RetornoCTe {
    int cStat = 0;
    QString xMotivo;
    int cStatMensagem = 0;
    QString xMotivoMensagem;
    QString chave;
    QString protocolo;
    QDateTime dhRecbto;
    QByteArray protCTe;
    QByteArray cteProc;
    // The sending got no answer and the query by key answered instead.
    bool consultadaAposFalha = false;
    // The query of a cancelled CT-e: the cancellation's protocol and its `procEventoCTe` as the
    // answer carries it.
    QString protocoloCancelamento;
    QByteArray procEventoCancelamento;
    bool autorizado() const { return cStat == 100 || cStat == 150; }
    bool denegado() const { return cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303; }
    bool cancelado() const { return cStat == 101 || cStat == 135 || cStat == 155; }
};

class ClienteCTe {
public:
    ClienteCTe(ConfiguracaoCTe configuracao, CertificadoA1 certificado);

    // The signed `CTe` element sent alone (the contract has no batch). The document is checked
    // against its schema before it leaves. A sending that got no whole answer is followed by the
    // query by key: a CT-e found authorised or denied is answered so; otherwise FalhaTransmissao.
    // A duplicate of this very key (204) is followed by the query and answered from it.
    RetornoCTe recepcao(const QByteArray& cteAssinado);
    // The query by key; with the signed document, an authorised answer carries its cteProc.
    RetornoCTe consulta(const QString& chave, const QByteArray& cteAssinado = {});
    // One signed `eventoCTe`, checked against the event's schemas and its signature verified
    // before it is sent; the authority's result (`procEvento` the `procEventoCTe` once registered).
    RetornoEvento enviaEvento(const QByteArray& eventoAssinado);
    StatusServicoNFe statusServico();

    int ambiente() const { return cfg_.tpAmb; }
    const CertificadoA1& certificado() const { return cert_; }

    static QByteArray Envelope(ServicoCTe servico, const QByteArray& mensagem);

private:
    QByteArray chama(ServicoCTe servico, const QByteArray& mensagem);

    ConfiguracaoCTe cfg_;
    CertificadoA1 cert_;
};

// `cteProc` versao 4.00: the signed CT-e and its protocol, as the authority returned it.
QByteArray MontaCteProc(const QByteArray& cteAssinado, const QByteArray& protCTe);

// The issuer's cancellation of an authorised CT-e (event 110111), signed with `certificado`:
// the `eventoCTe` element, version 4.00, sequence `nSeqEvento`.
QByteArray AssinaCancelamentoCTe(const EventoCancelamento& e, const CertificadoA1& certificado);

} // namespace tulvar::fiscal
