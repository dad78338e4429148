/*
 * Runs one blocking HTTPS request through libcurl and turns the outcome into an answer or a
 * FalhaHttps. ExecutaHttps is the entry; Executa builds a fresh curl handle, sets it up from the
 * request, performs the transfer and reads the result. Recebe collects the body under a byte bound
 * and leaves flags in Destino that explain why it stopped. Since no handle survives a request,
 * cookies are loaded from the caller's SessaoHttps before the transfer and written back after it.
 */
#include "platform/net/Https.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>

namespace tulvar::net {

namespace {

// Global initialisation has to come before the first handle and must not run twice at once, so
// concurrent first requests wait here for one call.
void IniciaCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where the body goes, and why it stopped taking it.
struct Destino {
    // Points at the body of the answer being built; it must outlive the transfer.
    QByteArray* corpo;
    qsizetype limite;
    // The two flags keep the reason for a stop, because curl reports either one as the same write
    // error.
    bool passou = false;
    bool semMemoria = false;
};

// Nothing may leave this callback but its answer: taking less than was handed stops the transfer.
size_t Recebe(char* dados, size_t tamanho, size_t n, void* destino) noexcept {
    auto* d = static_cast<Destino*>(destino);
    const size_t total = tamanho * n;
    // The subtraction cannot go negative: the bound starts at zero or more and a chunk is appended
    // only if it fits. With a bound of 10 and 8 bytes held, a chunk of 2 is taken and one of 3
    // stops the transfer.
    if (total > size_t(d->limite - d->corpo->size())) {
        d->passou = true;
        return 0;
    }
    // An exception must not cross curl's C frames, so lack of memory becomes a flag that Executa
    // turns back into bad_alloc.
    try {
        d->corpo->append(dados, qsizetype(total));
    } catch (const std::bad_alloc&) {
        d->semMemoria = true;
        return 0;
    }
    return total;
}

// Whole megabytes print without decimals, others with one and a decimal comma: 4194304 gives "4",
// 1572864 gives "1,5".
QString Megabytes(qsizetype bytes) {
    return QString::number(double(bytes) / (1024 * 1024), 'f', bytes % (1024 * 1024) == 0 ? 0 : 1)
        .replace(u'.', u',');
}

// Sorts curl's codes into the kinds a caller can act on; a code not listed falls into Outra.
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

// The server ended the secure connection with an alert once the client had presented its
// certificate (refused, unknown authority, a signature it does not accept).
bool CertificadoRecusado(CURLcode c, const QString& texto) {
    if (c != CURLE_RECV_ERROR && c != CURLE_SEND_ERROR && c != CURLE_SSL_CONNECT_ERROR)
        return false;
    // Curl has no code of its own for this case, so the error text decides. It relies on OpenSSL's
    // wording; with other wording the failure keeps the plain kind from TipoDe.
    return texto.contains(QStringLiteral("SSL routines")) && texto.contains(QStringLiteral(" alert "));
}

QString MensagemDe(FalhaHttpsTipo t) {
    switch (t) {
    case FalhaHttpsTipo::Tempo:
        return QStringLiteral("O servidor não respondeu no tempo esperado.");
    case FalhaHttpsTipo::Conexao:
        return QStringLiteral("Não foi possível conectar ao servidor.");
    case FalhaHttpsTipo::Tls:
        return QStringLiteral("A conexão segura com o servidor falhou.");
    case FalhaHttpsTipo::Limite:
        return QStringLiteral("A resposta do servidor é grande demais; a transferência foi interrompida.");
    case FalhaHttpsTipo::Outra:
        break;
    }
    return QStringLiteral("A comunicação com o servidor falhou.");
}

// What the engine holds after a request, the session's cookies from then on.
void GuardaCookies(CURL* h, SessaoHttps& sessao) {
    curl_slist* lista = nullptr;
    // If the list cannot be read, the session keeps the cookies it had.
    if (curl_easy_getinfo(h, CURLINFO_COOKIELIST, &lista) != CURLE_OK)
        return;
    // The engine's list already includes the cookies loaded before the request, so it replaces the
    // session's; appending would duplicate them each time.
    sessao.cookies.clear();
    for (curl_slist* l = lista; l; l = l->next)
        sessao.cookies.append(QByteArray(l->data));
    curl_slist_free_all(lista);
}

} // namespace

namespace {

RespostaHttps Executa(const RequisicaoHttps& r) {
    IniciaCurl();
    // The handle is released on every way out, the throws below included.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> c(curl_easy_init(), &curl_easy_cleanup);
    if (!c)
        throw FalhaHttps(FalhaHttpsTipo::Outra, MensagemDe(FalhaHttpsTipo::Outra),
                         QStringLiteral("curl_easy_init"));
    CURL* h = c.get();
    const QByteArray url = r.url.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate also names the host asked for, beyond chaining to a
    // trusted root.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // This sets the lowest version accepted; TLS 1.3 may still be negotiated.
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(r.tempoConexaoMs));
    // Covers the whole transfer, connecting included, so it also bounds the time allowed by the
    // line above.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(r.tempoTotalMs));
    const QByteArray raizes = r.arquivoRaizesConfiaveis.toLocal8Bit();
    if (!raizes.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, raizes.constData());
    curl_blob cert{};
    curl_blob chave{};
    if (!r.certificadoCliente.vazio()) {
        cert.data = const_cast<char*>(r.certificadoCliente.certificadoPem.constData());
        cert.len = size_t(r.certificadoCliente.certificadoPem.size());
        // Curl takes its own copy of the certificate and key. The const_cast is only there because
        // curl_blob has a non-const pointer.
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
    // Curl does not copy the header list, so it has to live until the transfer ends.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> guarda(cabecalhos, &curl_slist_free_all);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos);
    // Any method other than "POST" is sent as a GET and the request's body is ignored.
    if (r.metodo == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // Curl keeps this pointer without copying, so the request's body must stay unchanged until
        // the transfer is over. The explicit size lets the body hold zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, r.corpo.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, long(r.corpo.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    // Curl does not follow redirects unless told to, so with 0 a 302 comes back as the status.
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
    // A negative bound becomes 0; left negative, it would turn into a huge unsigned number in
    // Recebe and lift the limit.
    Destino destino{&resposta.corpo, std::max<qsizetype>(0, r.limiteCorpo)};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &Recebe);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &destino);
    // A length announced past the bound stops the transfer before the body.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(destino.limite));
    char erro[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    const CURLcode rc = curl_easy_perform(h);
    // Done before the throws below, so cookies received by a request that then fails are kept too.
    if (r.sessao)
        GuardaCookies(h, *r.sessao);
    // The flags are tested before the general code; otherwise a body past the bound would be
    // reported as a plain communication failure.
    if (destino.semMemoria)
        throw std::bad_alloc();
    if (destino.passou || rc == CURLE_FILESIZE_EXCEEDED)
        throw FalhaHttps(
            FalhaHttpsTipo::Limite,
            QStringLiteral("A resposta do servidor passou de %1 MB; a transferência foi interrompida.")
                .arg(Megabytes(destino.limite)),
            r.url);
    if (rc != CURLE_OK) {
        // Curl may fail without writing to the buffer; the zeroed first character then selects the
        // general text for the code.
        const QString texto = QString::fromUtf8(erro[0] ? erro : curl_easy_strerror(rc));
        // A server that refuses the client's certificate says so in an alert, which under TLS 1.3
        // the client reads only after its handshake, as a failed transfer.
        if (!r.certificadoCliente.vazio() && CertificadoRecusado(rc, texto))
            throw FalhaHttps(
                FalhaHttpsTipo::Tls,
                QStringLiteral("O servidor recusou a conexão com o certificado digital desta estação."),
                r.url + QStringLiteral(": ") + texto);
        const FalhaHttpsTipo t = TipoDe(rc);
        throw FalhaHttps(t, MensagemDe(t), r.url + QStringLiteral(": ") + texto);
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    resposta.status = int(status);
    // This text belongs to the handle and is copied before the handle goes. It is null when the
    // server sent no Content-Type, and the field stays empty.
    char* tipo = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &tipo) == CURLE_OK && tipo)
        resposta.tipoConteudo = tipo;
    char* final = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &final) == CURLE_OK && final)
        resposta.urlFinal = QString::fromUtf8(final);
    return resposta;
}

} // namespace

// Only bad_alloc is converted, whether it came from Recebe's flag or from an allocation in
// Executa; a FalhaHttps passes through unchanged.
RespostaHttps ExecutaHttps(const RequisicaoHttps& r) {
    try {
        return Executa(r);
    } catch (const std::bad_alloc&) {
        throw FalhaHttps(FalhaHttpsTipo::Limite,
                         QStringLiteral("Não houve memória para a resposta do servidor; a transferência foi "
                                        "interrompida."),
                         r.url);
    }
}

} // namespace tulvar::net
