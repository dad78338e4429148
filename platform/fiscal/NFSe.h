#pragma once

// The service invoice's provider: what the NFS-e screens ask of a municipality's service. A
// provider keeps a list of documents (an RPS built from a stored note, or loaded from its file),
// sends the list as a numbered batch and answers the batch protocol, cancels with a code, and
// prints the RPS or writes its PDF.
//
// The one provider built is the national ABRASF model, version 2.04: the RPS signed with the
// NFS-e certificate, the batch in the SOAP form of that model, sent to the address of the
// emitter's municipality and environment that the installation's table gives
// ("nfse-enderecos.csv": codigo_municipio,ambiente,url; ambiente 1 production, 2 homologation).
// No municipality's own variant of the model is known to it.

#include "platform/core/Decimal.h"
#include "platform/core/Failure.h"
#include "platform/fiscal/Certificado.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tulvar::fiscal {

inline constexpr const char* kNsAbrasf = "http://www.abrasf.org.br/nfse.xsd";

// The RPS of a note, as the provider builds and reads it.
struct RpsNFSe {
    qint64 numero = 0;
    QString serie;
    int tipo = 1;   // 1 RPS, 2 conjugated invoice, 3 coupon
    int status = 1; // 1 normal, 2 cancelled
    QDate emissao;
    // The provider.
    QString cnpjPrestador, imPrestador, razaoPrestador;
    // The taker.
    QString documentoTomador; // digits; 11 a CPF, else a CNPJ; empty: none
    QString razaoTomador, enderecoTomador, numeroTomador, complementoTomador, bairroTomador;
    QString municipioTomador, ufTomador, cepTomador, telefoneTomador, emailTomador, imTomador;
    // The service.
    Decimal valorServicos, valorDeducoes, valorPis, valorCofins, valorInss, valorIr, valorCsll;
    Decimal outrasRetencoes, valorIss, aliquota, descontoIncondicionado, descontoCondicionado;
    Decimal valorLiquido;
    bool issRetido = false;
    QString itemListaServico;   // the municipal service code
    QString discriminacao;      // lines separated by "|"
    QString municipioPrestacao; // IBGE code of the place of service
    int exigibilidadeIss = 1;
    int regimeEspecial = 0; // 0: none
    bool optanteSimples = false;
    bool incentivoFiscal = false;
    QString protocolo; // printed when known (not part of the document)
};

struct DocumentoNFSe {
    QString arquivo; // full path in the NFS-e folder
    QByteArray xml;
    RpsNFSe rps;
};

struct ConfiguracaoNFSe {
    QString pasta; // the NFS-e folder
    QString codigoMunicipio, nomeMunicipio;
    int ambiente = 2; // 1 production, 2 homologation
    QString arquivoEnderecos;
    QString arquivoRaizesConfiaveis; // PEM of the installation; empty: the system's store
    int tempoConexaoMs = 10000;
    int tempoTotalMs = 30000;
    // The signing certificate, opened when a document is signed or sent.
    std::function<CertificadoA1()> certificado;
    // Where "Imprimir RPS" prints: a printer of the program or the system (empty: the default).
    QString impressora;
};

// A municipality's refusal of a batch or a cancellation: its codes and messages.
class RecusaNFSe : public Failure {
public:
    using Failure::Failure;
};

class ProvedorNFSe {
public:
    virtual ~ProvedorNFSe() = default;
    virtual void Limpa() = 0;
    virtual const QList<DocumentoNFSe>& Documentos() const = 0;
    virtual QList<DocumentoNFSe>& Documentos() = 0;
    // Builds and signs the RPS, writes it into the NFS-e folder and lists it.
    virtual void GeraRps(const RpsNFSe& rps) = 0;
    // Lists the document of a file; throws Failure when it cannot be read as an RPS.
    virtual void CarregaArquivo(const QString& arquivo) = 0;
    // Sends the list as batch `numeroLote`: the batch protocol, empty when the answer carries
    // none. Throws RecusaNFSe on a refusal and Failure when no answer came.
    virtual QString EnviaLote(qint64 numeroLote) = 0;
    // Cancels the first document's NFS-e with the code. Throws RecusaNFSe or Failure.
    virtual void Cancela(const QString& codigo) = 0;
    virtual void Imprime() = 0;
    virtual void GeraPdf(const QString& arquivo) = 0;
};

std::unique_ptr<ProvedorNFSe> CriaProvedorAbrasf(ConfiguracaoNFSe cfg);

// The XML of an RPS (the `Rps` element with its declaration, unsigned), and the RPS read back
// from a document by the hostile-XML rule.
QByteArray XmlRpsNFSe(const RpsNFSe& rps);
RpsNFSe LeRpsNFSe(const QByteArray& xml);
// "RPS<numero>-<serie>.xml"
QString NomeArquivoRps(const RpsNFSe& rps);

// The address of a municipality's service in an environment, from the installation's table;
// throws Failure naming the municipality when none is given.
QString EnderecoNFSe(const ConfiguracaoNFSe& cfg);

} // namespace tulvar::fiscal
