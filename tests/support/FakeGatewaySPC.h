#pragma once

#include "tests/support/ServidorHttpsTeste.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrlQuery>

#include <memory>
#include <mutex>

namespace tulvar::test {

// The credit-bureau gateway on 127.0.0.1 over HTTPS: "GET /gateway/spc/consulta.php?COD=..&PASS=.."
// answers the bureau's XML by the query's DOC, once the login is the one it knows (another login
// is refused with status "9"). Every request is recorded as sent.
//
// The documents it knows (`Doc...`), each a fixture answer:
//   person: debts (one of 1050 centavos), two returned-cheque records (2 and 3 returns), two
//     earlier queries, a seven-digit birth date (5 March 1980); served in ISO-8859-1.
//   refused: status "9" with the bureau's message.
//   malformed: not well-formed XML.
//   missing: debts only; the earlier-queries section empty, no returned cheques, no synthesis.
//   unreadable: a good debt, then one whose date does not convert.
//   entity: a document type declaring an entity (an attempt to read a local file).
//   unavailable: HTTP 503.
//   company: the company answer with every section.
// Any other document: an answer with nothing on record.
class FakeGatewaySPC {
public:
    static constexpr const char* kCodigo = "4321";
    static constexpr const char* kSenha = "p&ss=#1 x"; // characters a query must encode
    static constexpr const char* kDocPessoa = "11144477735";
    static constexpr const char* kDocRecusado = "52998224725";
    static constexpr const char* kDocMalformado = "12345678909";
    static constexpr const char* kDocFaltando = "98765432100";
    static constexpr const char* kDocIlegivel = "45612378955";
    static constexpr const char* kDocEntidade = "14725836982";
    static constexpr const char* kDocIndisponivel = "32165498791";
    static constexpr const char* kDocEmpresa = "11222333000181";

    explicit FakeGatewaySPC(const CertificadosTeste& certificados);

    QString endereco() const; // the gateway's base address
    // The requests received: the path and query exactly as sent.
    QList<QByteArray> caminhos() const;
    // The last request's query, decoded.
    QUrlQuery ultimaConsulta() const;

    // The fixture answers, for tests that read them without the gateway.
    static QByteArray Resposta(const QString& documento);

private:
    RespostaHttpTeste responde(const PedidoHttpTeste& p);

    mutable std::mutex mutex_;
    QList<QByteArray> caminhos_;
    std::unique_ptr<ServidorHttpsTeste> servidor_;
};

} // namespace tulvar::test
