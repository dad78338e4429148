#include "platform/net/Https.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tulvar::net {

namespace {

void IniciaCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Recebe(char* dados, size_t tamanho, size_t n, void* destino) {
    static_cast<QByteArray*>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

FalhaHttpsTipo TipoDe(CURLcode c) {
    switch (c) {
    case CURLE_OPERATION_TIMEDOUT:
        return FalhaHttpsTipo::Tempo;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return FalhaHttpsTipo::Conexao;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CIPHER:
        return FalhaHttpsTipo::Tls;
    default:
        return FalhaHttpsTipo::Outra;
    }
}

QString MensagemDe(FalhaHttpsTipo t) {
    switch (t) {
    case FalhaHttpsTipo::Tempo:
        return QStringLiteral("O servidor não respondeu no tempo esperado.");
    case FalhaHttpsTipo::Conexao:
        return QStringLiteral("Não foi possível conectar ao servidor.");
    case FalhaHttpsTipo::Tls:
        return QStringLiteral("A conexão segura com o servidor falhou.");
    case FalhaHttpsTipo::Outra:
        break;
    }
    return QStringLiteral("A comunicação com o servidor falhou.");
}

// What the engine holds after a request, the session's cookies from then on.
void GuardaCookies(CURL* h, SessaoHttps& sessao) {
    curl_slist* lista = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_COOKIELIST, &lista) != CURLE_OK)
        return;
    sessao.cookies.clear();
    for (curl_slist* l = lista; l; l = l->next)
        sessao.cookies.append(QByteArray(l->data));
    curl_slist_free_all(lista);
}

} // namespace

RespostaHttps ExecutaHttps(const RequisicaoHttps& r) {
    IniciaCurl();
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c)
        throw FalhaHttps(FalhaHttpsTipo::Outra, MensagemDe(FalhaHttpsTipo::Outra),
                         QStringLiteral("curl_easy_init"));
    CURL* h = c.get();
    const QByteArray url = r.url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(r.tempoConexaoMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(r.tempoTotalMs));
    const QByteArray raizes = r.arquivoRaizesConfiaveis.toLocal8Bit();
    if (!raizes.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, raizes.constData());
    curl_blob cert{};
    curl_blob chave{};
    if (!r.certificadoCliente.vazio()) {
        cert.data = const_cast<char*>(r.certificadoCliente.certificadoPem.constData());
        cert.len = size_t(r.certificadoCliente.certificadoPem.size());
        cert.flags = CURL_BLOB_COPY;
        chave.data = const_cast<char*>(r.certificadoCliente.chavePem.constData());
        chave.len = size_t(r.certificadoCliente.chavePem.size());
        chave.flags = CURL_BLOB_COPY;
        curl_easy_setopt(h, CURLOPT_SSLCERT_BLOB, &cert);
        curl_easy_setopt(h, CURLOPT_SSLCERTTYPE, "PEM");
        curl_easy_setopt(h, CURLOPT_SSLKEY_BLOB, &chave);
        curl_easy_setopt(h, CURLOPT_SSLKEYTYPE, "PEM");
    }
    curl_slist* cabecalhos = nullptr;
    for (const auto& [nome, valor] : r.cabecalhos)
        cabecalhos = curl_slist_append(cabecalhos, QByteArray(nome + ": " + valor).constData());
    // No "Expect: 100-continue" round trip before the body.
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guarda(cabecalhos, &curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos);
    if (r.metodo == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.corpo.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(r.corpo.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    if (r.redirecionamentos > 0) {
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(r.redirecionamentos));
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    if (r.sessao) {
        // An empty file name turns the cookie engine on without reading any file.
        curl_easy_setopt(h, CURLOPT_COOKIEFILE, "");
        for (const QByteArray& linha : std::as_const(r.sessao->cookies))
            curl_easy_setopt(h, CURLOPT_COOKIELIST, linha.constData());
    }
    RespostaHttps resposta;
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Recebe);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &resposta.corpo);
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    const CURLcode rc = curl_easy_perform(h);
    if (r.sessao)
        GuardaCookies(h, *r.sessao);
    if (rc != CURLE_OK) {
        const FalhaHttpsTipo t = TipoDe(rc);
        throw FalhaHttps(t, MensagemDe(t),
                         r.url + QStringLiteral(": ") +
                             QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc)));
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    resposta.status = int(status);
    char* tipo = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo)
        resposta.tipoConteudo = tipo;
    char* final = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &final) == CURLE_OK && final)
        resposta.urlFinal = QString::fromUtf8(final);
    return resposta;
}

} // namespace tulvar::net
