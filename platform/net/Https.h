#pragma once

#include "platform/core/Failure.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tulvar::net {

// A client certificate for mutual TLS, handed over in memory (PEM): the key never touches a file.
struct CertificadoCliente {
    QByteArray certificadoPem;
    QByteArray chavePem;
    bool vazio() const { return certificadoPem.isEmpty(); }
};

// The cookies servers set during one conversation (a captcha and the query it belongs to), in
// the engine's own lines. Each request that carries the session sends the cookies that match it
// and keeps what the answer sets. Plain data: a conversation lives on one thread.
struct SessaoHttps {
    QList<QByteArray> cookies;
};

// The body a service answers with, unless the service's setting says otherwise: a few MB.
inline constexpr qsizetype kLimiteCorpoHttps = 4 * 1024 * 1024;

struct RequisicaoHttps {
    QString url;
    QByteArray metodo = "GET"; // "GET" or "POST"
    QByteArray corpo;
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    // The roots the server is verified against: a PEM file of the installation; empty means the
    // system's store. The server is always verified.
    QString arquivoRaizesConfiaveis;
    CertificadoCliente certificadoCliente;
    int tempoConexaoMs = 10000;
    int tempoTotalMs = 30000;
    // Cookies kept between requests; none when empty.
    SessaoHttps* sessao = nullptr;
    // Redirects followed (to https addresses only); 0: a redirect is the answer itself. A POST
    // redirected by 301/302/303 continues as a GET, as browsers do.
    int redirecionamentos = 0;
    // The largest body taken: past it the transfer is stopped and the request fails. Each
    // service sets its own (kLimiteCorpoHttps unless it says otherwise).
    qsizetype limiteCorpo = kLimiteCorpoHttps;
};

struct RespostaHttps {
    int status = 0;
    QByteArray corpo;
    QByteArray tipoConteudo;
    QString urlFinal; // where the answer came from after the redirects
};

// Why a request got no answer. `Tempo` is the one a caller may follow with a query, since the
// server may have acted on a request whose answer never came.
// `Limite`: the answer was longer than the request's bound (or did not fit in memory).
enum class FalhaHttpsTipo { Conexao, Tls, Tempo, Limite, Outra };

class FalhaHttps : public Failure {
public:
    FalhaHttps(FalhaHttpsTipo tipo, const QString& mensagem, const QString& detalhes)
        : Failure(mensagem, detalhes), tipo_(tipo) {}
    FalhaHttpsTipo tipo() const { return tipo_; }

private:
    FalhaHttpsTipo tipo_;
};

// Runs one request to its end (blocking); throws FalhaHttps when no whole answer came, whatever
// went wrong underneath (memory included). Any HTTP status is an answer: the caller reads it.
RespostaHttps ExecutaHttps(const RequisicaoHttps& requisicao);

} // namespace tulvar::net
