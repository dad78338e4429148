#pragma once

#include "platform/fiscal/Assinatura.h"
#include "platform/fiscal/WebServiceNFe.h"
#include "tests/support/CertificadosTeste.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tulvar::test {

// A document the national distribution hands out under its NSU: `xml` is gzipped and written in
// base64 as the `docZip`; a set `docZip` goes out as it is (an item that does not unpack).
struct ItemDistribuicaoTeste {
    qint64 nsu = 0;
    QString schema; // "resNFe_v1.01.xsd", "resEvento_v1.01.xsd", "procNFe_v4.00.xsd"
    QByteArray xml;
    QByteArray docZip;
};
// One scripted answer of the distribution, ahead of the published documents.
struct PaginaDistribuicaoTeste {
    int cStat = 138;
    QString xMotivo = QStringLiteral("Documento(s) localizado(s)");
    qint64 ultNSU = 0;
    qint64 maxNSU = 0;
    QList<ItemDistribuicaoTeste> itens;
};

// A tax authority on 127.0.0.1 over HTTPS, speaking the NF-e 4.00 SOAP 1.2 contract
// (authorisation, protocol query by key, service status, cancellation and correction-letter events,
// number voiding), which requires a client
// certificate signed by the test authority. It validates the batch and the document against the schemas,
// verifies the signature and the key, checks the totals the layout's rules compare (items against
// totals, payments against the value), keeps what it authorised and answers the query from it,
// and refuses a number it already authorised. A test can ask for a rejection, a delay or silence.
// Under base() + "/AN" it is also the national environment: the distribution of the documents
// addressed to a company and the event reception of the recipient's manifestation.
// It is also the CT-e 4.00 authority (tests/support/FakeSefazCTe.cpp): the synchronous reception
// of one CT-e, gzipped and in base64, checked against the schemas (the road modal's too), its
// signature and key, authorised (100) and kept; the query by key and the status from that; the
// cancellation event registered (135, 155 out of time). The scripts above (rejection, denial,
// silence, a lost answer, the event's rejection, the paused service) act on it alike.
// Each connection is served on a thread of its own; stops when destroyed.
class FakeSefaz {
public:
    explicit FakeSefaz(const CertificadosTeste& certificados);
    ~FakeSefaz();
    FakeSefaz(const FakeSefaz&) = delete;
    FakeSefaz& operator=(const FakeSefaz&) = delete;

    int porta() const { return porta_; }
    // The base the station's addresses point at (`EnderecosWebService::defineBase`).
    QString base() const;

    // The next authorisation is answered with this rejection (after its checks passed).
    void rejeitaProxima(int cStat, const QString& xMotivo);
    // The next authorisation is processed (and kept) but answered only after `ms`.
    void atrasaProxima(int ms);
    // The next request of any service is read and never answered.
    void silenciaProxima();
    // The next request of this service ("CTeRecepcaoSincV4" …) is read and never answered.
    void silenciaProximo(const QString& servico);
    // The next authorisation is processed and kept, and its answer is never sent: the query by
    // key finds it afterwards.
    void perdeRespostaDaProxima();
    // The next authorisation is answered by a receipt (103, tMed `tMed`); the receipt query
    // answers 105 `emProcessamento` times, then 104 with the protocol. 106 when `perdeLote`.
    void respondePorRecibo(int emProcessamento, int tMed = 1, bool perdeLote = false);
    // The next authorisation is denied with this code and text, with a protocol; the number is
    // used up and the query by key gives the denial.
    void denegaProxima(int cStat, const QString& xMotivo);
    // The next request of any service is answered (HTTP 200) with exactly these bytes: a hostile
    // authority's answer.
    void respondeProximaCom(const QByteArray& corpo);

    // The event reception: the next cancellation event is answered with this rejection, or
    // registered out of time (155) when `foraDePrazo`.
    void rejeitaProximoEvento(int cStat, const QString& xMotivo);
    void cancelaForaDePrazo(bool foraDePrazo);
    QStringList canceladas() const; // keys whose cancellation was registered
    // Correction letters (110110) registered: "key|sequence", in order. A sequence already
    // registered for the key is refused with 573; `rejeitaProximoEvento` refuses the next letter too.
    QStringList cartasCorrecao() const;

    // The voiding of numbers: granted with 102 unless a number of the range was authorised (241)
    // or already voided (256), or the next one is scripted to be refused.
    void rejeitaProximaInutilizacao(int cStat, const QString& xMotivo);
    QStringList inutilizadas() const; // "CNPJ|mod|serie|first|last" granted, in order

    // The national distribution: the published documents after the NSU asked, `porPagina` at a
    // time (138; 137 when none is left; `maxNSU` the largest published); a scripted page answers
    // the next query instead. A query by key answers the key's `nfeProc` when one was published.
    void publicaDistribuicao(const ItemDistribuicaoTeste& item);
    void roteiroDistribuicao(const PaginaDistribuicaoTeste& pagina);
    void paginaDistribuicao(int porPagina);
    void publicaNFeCompleta(const QString& chave, const QByteArray& nfeProc);
    QList<QByteArray> pedidosDistribuicao() const; // the `distDFeInt` messages, in order
    // The manifestation events (2102xx), at the national event reception or a state's: registered
    // (135) unless the next is scripted (136, a rejection, or `semResultado`: the batch's status
    // without an event result). "key|type|cOrgao|path" of each one registered, in order.
    void respondeProximaManifestacao(int cStat, const QString& xMotivo, bool semResultado = false);
    QStringList manifestacoes() const;

    // The status service answers this code and reason from now on (107 "Serviço em Operação"
    // until then): a paused service.
    void paralisaServico(int cStat, const QString& xMotivo);

    int requisicoes() const;                 // requests received (any service)
    QStringList caminhos() const;            // the path of each request, in order
    QStringList servicos() const;            // the service of each request, in order
    QList<QByteArray> corpos() const;        // the posted bodies
    QList<QByteArray> tiposConteudo() const; // their Content-Type headers
    QStringList autorizadas() const;         // keys authorised
    QString protocolo(const QString& chave) const;

private:
    void atende();
    void conexao(int fd);
    QByteArray responde(const QString& servico, const QString& caminho, const QByteArray& corpo,
                        const QByteArray& tipo, int* atraso);
    QByteArray distribuicao(const QByteArray& mensagem);
    QByteArray manifestacao(const QByteArray& mensagem, const QString& caminho);
    QByteArray autorizacao(const QByteArray& mensagem, int* atraso);
    QByteArray consulta(const QByteArray& mensagem);
    QByteArray recibo(const QByteArray& mensagem);
    QByteArray evento(const QByteArray& mensagem);
    QByteArray inutilizacao(const QByteArray& mensagem);
    // The signature of the element `id` (its certificate in `v`), the key's check digit, the key
    // rebuilt from `ide` (its number and code under the layout's tags) and the emitter's CNPJ base
    // against the certificate's.
    static std::optional<std::pair<int, QString>>
    ConfereAssinaturaEChave(const fiscal::DocumentoXml& doc, const QString& id, xmlNodePtr ide,
                            const QString& cnpj, const char* numero, const char* codigo,
                            fiscal::VerificacaoAssinatura* v);
    // Under the lock, for a document whose checks passed: the scripted rejection or the number's
    // duplicity (204 the same key, 539 another), else its protocol drawn and the scripted denial.
    std::optional<std::pair<int, QString>> decide(const QString& numero, const QString& chave, int cUF,
                                                  const QString& documento, std::pair<int, QString>* situacao,
                                                  QString* nProt);
    // Keeps the outcome: its number used, its protocol for the query, the scripted delay and loss.
    void guarda(const QString& numero, const QString& chave, const QString& nProt,
                const std::pair<int, QString>& situacao, const QByteArray& prot, int* atraso);
    QByteArray respondeCTe(const QString& servico, const QByteArray& corpo, const QByteArray& tipo,
                           int* atraso);
    QByteArray recepcaoCTe(const QByteArray& dadosMsg, int* atraso);
    QByteArray consultaCTe(const QByteArray& mensagem);
    QByteArray eventoCTe(const QByteArray& mensagem);

    int escuta_ = -1;
    int porta_ = 0;
    std::atomic<bool> parar_{false};
    mutable std::mutex mutex_;
    std::optional<std::pair<int, QString>> rejeicao_;
    std::optional<std::pair<int, QString>> rejeicaoEvento_;
    bool foraDePrazo_ = false;
    QStringList canceladas_;
    QHash<QString, QByteArray> procCancelamento_; // key → procEventoNFe of its cancellation
    QStringList cartas_;
    std::optional<std::pair<int, QString>> rejeicaoInutilizacao_;
    QStringList inutilizadas_;
    int atraso_ = 0;
    bool silencio_ = false;
    QString silencioServico_;
    bool perdeResposta_ = false;
    bool respostaPerdida_ = false; // the request being answered loses its answer
    std::optional<std::pair<int, QString>> denegacao_;
    struct Recibo {
        int emProcessamento = 0;
        int tMed = 1;
        bool perdeLote = false;
    };
    std::optional<Recibo> porRecibo_;
    QHash<QString, std::pair<Recibo, QByteArray>> recibos_; // nRec → pending polls, protNFe
    QHash<QString, std::pair<int, QString>> situacoes_;     // key → code and text the query gives
    std::optional<QByteArray> corpoForcado_;
    QList<ItemDistribuicaoTeste> publicados_;
    QList<PaginaDistribuicaoTeste> roteiro_;
    int porPagina_ = 50;
    QHash<QString, QByteArray> completas_; // key → nfeProc
    QList<QByteArray> pedidosDistribuicao_;
    std::optional<std::tuple<int, QString, bool>> respostaManifestacao_;
    QStringList manifestacoes_;
    QStringList servicos_;
    QStringList caminhos_;
    std::pair<int, QString> statusServico_{107, QStringLiteral("Serviço em Operação")};
    QList<QByteArray> corpos_;
    QList<QByteArray> tipos_;
    QStringList autorizadas_;
    QHash<QString, QByteArray> protocolos_; // key → protNFe
    QHash<QString, QString> numeros_;       // CNPJ|mod|serie|nNF → key
    QHash<QString, QString> nProt_;
    qint64 sequencia_ = 0;
    std::thread thread_;
    std::mutex threadsMutex_;
    std::list<std::thread> threads_;
    struct Tls;
    std::unique_ptr<Tls> tls_;
};

// A station of SP in homologation (NFC-e) whose addresses point at `sefaz`, trusting the test
// authority's roots.
inline fiscal::ConfiguracaoNFe ConfiguracaoNFeTeste(const FakeSefaz& sefaz, const CertificadosTeste& ca,
                                                    int tempoTotalMs = 10000) {
    fiscal::ConfiguracaoNFe c;
    c.uf = QStringLiteral("SP");
    c.modelo = 65;
    c.tpAmb = 2;
    c.enderecos.defineBase(QStringLiteral("SP"), 2, sefaz.base());
    c.arquivoRaizesConfiaveis = ca.ca;
    c.tempoConexaoMs = 3000;
    c.tempoTotalMs = tempoTotalMs;
    return c;
}

} // namespace tulvar::test
