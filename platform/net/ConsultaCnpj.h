#pragma once

// The public company register, looked up by CNPJ through the installation's query service.
//
// The service is ours to point at (no address is built in) and speaks this contract over HTTPS:
//   GET  <endereco>/captcha   → 200, image/png: the captcha picture; the service keeps the
//                               conversation in a cookie.
//   POST <endereco>/consulta  ← application/x-www-form-urlencoded: cnpj (14 digits), captcha
//                             → 200, application/json: {"empresa": {...}} on success, or any
//                               other status / {"erro": "..."} when refused (a wrong captcha).
// The company's fields: tipo, razao_social, abertura (dd/MM/yyyy or yyyy-MM-dd), fantasia,
// logradouro, numero, complemento, bairro, municipio, uf, cep, situacao, cnae_principal and the
// list cnaes_secundarios. The answer is outside data: what cannot be read is a refusal.

#include "platform/core/Failure.h"
#include "platform/net/Https.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace tulvar::net {

struct ConfigConsultaCnpj {
    QString endereco;                // the service's base address (https)
    QString arquivoRaizesConfiaveis; // PEM roots of the installation; empty: the system's store
    int tempoConexaoMs = 10000;
    int tempoTotalMs = 30000;
    // The largest answer taken (the captcha's picture or the company's JSON).
    qsizetype limiteRespostaBytes = 1024 * 1024;
};

struct EmpresaCnpj {
    QString tipo;
    QString razaoSocial;
    QDate abertura;
    QString fantasia;
    QString endereco;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString situacao;
    QString cnae1;
    QStringList cnae2;
};

// The service answered but refused the query (a wrong captcha, an unknown CNPJ) or gave an
// answer that cannot be read. A service that does not answer at all throws FalhaHttps instead.
class FalhaConsultaCnpj : public Failure {
public:
    using Failure::Failure;
};

// One lookup: the captcha and the query it belongs to share the service's cookies.
class ConsultaCnpj {
public:
    explicit ConsultaCnpj(ConfigConsultaCnpj config);

    // A new captcha picture (PNG bytes). Throws Failure when no address is configured.
    QByteArray Captcha();
    // The company of `cnpj` (as typed, literals allowed), with the captcha's text; with
    // `removerEspacosDuplos` every run of blanks inside a returned text becomes one blank.
    const EmpresaCnpj& Consulta(const QString& cnpj, const QString& captcha, bool removerEspacosDuplos);
    const EmpresaCnpj& Resultado() const { return resultado_; }

private:
    RequisicaoHttps requisicao(const QString& caminho);

    ConfigConsultaCnpj config_;
    SessaoHttps sessao_;
    EmpresaCnpj resultado_;
};

// The answer's company, read from the service's JSON (exposed for its tests).
EmpresaCnpj LeEmpresaCnpj(const QByteArray& json, bool removerEspacosDuplos);

} // namespace tulvar::net
