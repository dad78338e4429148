#pragma once

// The NF-e issued to the company, without the window: the list filled from the national
// distribution and from imported files, the recipient's manifestation on a listed document, and
// the download of the full document.
//
// Every answer of the distribution is stored in one transaction under the advisory lock of the
// installation's list, the lock taken after the answer arrived: its new rows (each key looked for
// inside it) and the last NSU, which only moves forward. Two stations querying at once neither
// list a key twice nor move the NSU back. The import takes the same lock for its key.

#include "platform/db/Connection.h"
#include "platform/fiscal/WebServiceNFe.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace manifesto {

// The five states of a listed document, in the choice box's order (index 0 to 4).
const QStringList& EstadosManifestacao();
// The event of the state at `indice` (1 to 4).
tulvar::fiscal::TipoManifestacao TipoDoEstado(int indice);
// The organ an event on the key goes to: 91 (the national environment) for keys of 35, 11, 29,
// 31 and 41, else the key's state code.
int OrgaoManifestacao(const QString& chave);

// The company as the station's fiscal settings give it.
struct TEmpresaManifesto {
    QString cnpj; // digits only
    int cUF = 0;  // the IBGE code of `emitente_uf`
};
TEmpresaManifesto EmpresaManifesto(const QString& emitenteCnpj, const QString& emitenteUf);

using TClienteManifesto = std::function<tulvar::fiscal::ClienteNFe()>;

// The installation's last NSU, trimmed; empty when `ultimoNSU` has no row.
QString UltimoNsu(tulvar::db::Connection& c);

// Stores one answer: the listed rows it brings and `nsu` as the last NSU (unless the stored one
// is larger). Returns the number of rows added.
int GravaRespostaDistribuicao(tulvar::db::Connection& c, const tulvar::fiscal::RetornoDistribuicao& r,
                              const QString& nsu, const QDate& hoje);

struct TResultadoConsulta {
    int respostas = 0;
    int incluidas = 0;
    int cStat = 0; // of the last answer
    QString xMotivo;
    QStringList falhas;  // items skipped, "NSU …: reason"
    bool haMais = false; // stopped at the bound of answers with documents still waiting
};
// "Consultar": from the stored NSU, answer after answer while the service finds documents, its
// NSU advances and the maximum is ahead, at most `limite` answers.
TResultadoConsulta ConsultaDistribuicao(tulvar::db::Connection& c, const TEmpresaManifesto& empresa,
                                        const TClienteManifesto& cliente, const QDate& hoje, int limite = 20);
// What the user is told after the query (empty: nothing beyond the refreshed list).
QString MensagemConsulta(const TResultadoConsulta& r);

struct TResultadoManifestacao {
    enum class Tipo { SemOpcao, JustificativaCurta, JustificativaLonga, SemResultado, Respondida };
    Tipo tipo = Tipo::SemOpcao;
    tulvar::fiscal::RetornoEvento retorno;
    bool gravada = false; // 135 or 136: the row and its history updated
};
// "Transmitir" for the row `pk` of the key typed in the key field.
TResultadoManifestacao Manifesta(tulvar::db::Connection& c, qint64 pk, const QString& chave, int indice,
                                 const QString& justificativa, const TEmpresaManifesto& empresa,
                                 const TClienteManifesto& cliente);
// The fourteen lines of the event's result, separated by carriage returns.
QString MensagemResultadoEvento(const tulvar::fiscal::RetornoEvento& r);
// "A SEFAZ não retornou o resultado do evento" with the batch's status and reason.
QString MensagemSemResultado(const tulvar::fiscal::RetornoEvento& r);

// The download is offered after a ciência or a confirmação only.
bool PodeBaixarXml(const QString& statusManifestacao);
QString MensagemDownloadRecusado();
// The full document of the key into `pasta` as "<chave>-nfe.xml"; the file's path, or empty
// with the service's status and reason in `motivo` when the answer did not bring it.
QString BaixaXml(const QString& chave, const QString& pasta, const TEmpresaManifesto& empresa,
                 const TClienteManifesto& cliente, QString* motivo);

enum class TDesfechoImportacaoManifesto { Invalido, OutroDestinatario, Duplicada, Incluida };
struct TResultadoImportacaoManifesto {
    TDesfechoImportacaoManifesto desfecho = TDesfechoImportacaoManifesto::Invalido;
    qint64 pk = 0;
    qint64 numero = 0;
    QString emitente;
    QDate emissao;
};
// "Importar XML": the file read by the NF-e reader; a document for another CNPJ or a key already
// listed adds nothing.
TResultadoImportacaoManifesto ImportaXmlManifesto(tulvar::db::Connection& c, const QString& arquivo,
                                                  const QString& cnpjEmpresa, const QDate& hoje);
QString MensagemImportacao(TDesfechoImportacaoManifesto d);

} // namespace manifesto
