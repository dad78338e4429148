#pragma once

// The credit-bureau gateway of the installation: who we are there, what a query sends and where
// its last answer is kept.
//
// The gateway is ours to point at (no address is built in) and is reached over HTTPS only:
//   GET <endereco>spc/consulta.php?COD=..&PASS=..&CONSULT=..&NOME=..&NASC=..&DOC=..
//     → 200 with the bureau's XML answer (RespostaSPC.h).
// Every value is folded as BuscaTroca folds it (accented capitals to plain letters) and then
// percent-encoded as UTF-8, so a blank goes as "%20" and a name with "&", "#" or "=" stays one
// value. The address carries the bureau password: it is never logged or shown.

#include "platform/core/Failure.h"
#include "platform/db/Connection.h"
#include "receivables/RespostaSPC.h"

#include <QByteArray>
#include <QString>

namespace tulvar::receivables {

// Where the gateway is: "ConsultaSPC.ini" beside the program, section "ConsultaSPC", keys
// `endereco` (the gateway's https base address) and `raizes_confiaveis` (a PEM file of trusted
// roots, relative to the program's folder; empty: the system's store).
struct ConfigGatewaySPC {
    QString endereco;
    QString arquivoRaizesConfiaveis;
    int tempoConexaoMs = 10000;
    int tempoTotalMs = 60000;
};
ConfigGatewaySPC LeConfigGatewaySPC(const QString& pastaPrograma);

// The station's login at the bureau (`parametros_spc`), trimmed; the password opened with the
// installation's key (a password that does not open reads empty, and the bureau refuses it).
struct LoginSPC {
    QString codigo;   // CODIGO_USUARIO
    QString senha;    // SENHA_USUARIO
    QString consulta; // CODIGO_CONSULTA: the product code of a person query
};
LoginSPC LeLoginSPC(db::Connection& conexao, int estacao);

// What one query asks about.
struct DadosConsultaSPC {
    bool empresa = false;
    QString documento;  // CPF or CNPJ, literals allowed
    QString nome;       // name or company name
    QString nascimento; // ddmmyyyy, empty for a company
};

// The product code of a company query.
inline constexpr const char* kConsultaEmpresaSPC = "880";

// One query value as it goes in the address.
QString CodificaValorSPC(const QString& valor);
// The whole address of a query (it carries the password: keep it to the request).
QString EnderecoConsultaSPC(const QString& base, const LoginSPC& login, const DadosConsultaSPC& dados);

// The gateway failed to give an answer; the message names no part of the address.
class FalhaConsultaSPC : public Failure {
public:
    using Failure::Failure;
};

// Sends the query and returns the answer's body. Throws FalhaConsultaSPC when no address is
// configured, the gateway cannot be reached or verified, or it does not answer 200 with a body
// within the size limit.
QByteArray ConsultaGatewaySPC(const ConfigGatewaySPC& config, const LoginSPC& login,
                              const DadosConsultaSPC& dados);

// The last answer holds a person's data: it lives in the program's data folder (created readable
// only by the program's user), never beside the program.
QString ArquivoUltimaConsultaSPC();
// Writes it there; throws FalhaConsultaSPC when it cannot be written.
void GravaUltimaConsultaSPC(const QByteArray& xml);
// Reads it back; throws FalhaConsultaSPC when there is none or it cannot be read.
QByteArray LeUltimaConsultaSPC();

} // namespace tulvar::receivables
