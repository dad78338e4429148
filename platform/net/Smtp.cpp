/*
 * Sends one ready-made message over SMTP with libcurl and reports whether it went, how far it got
 * and why it failed. EnviaSmtp checks the server and the addresses before it connects, then sets
 * up one curl handle for a single blocking transfer. While that runs, curl calls back twice over:
 * LeMensagem feeds it the message and Acompanha watches its commands to record the stage reached.
 * Motivo turns a curl error into the text shown to the user. Failures come back in ResultadoSmtp.
 */
#include "platform/net/Smtp.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace tulvar::net {

namespace {

void IniciaCurl() {
    // Senders on several threads may arrive here together; call_once lets one of them do the
    // process-wide setup while the others wait.
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A host name or address as it may stand in the URL: nothing that could change the URL's meaning.
bool ServidorValido(const QString& s) {
    // Refuses "/", "@", "?" and blanks, which would end or split the host part of the URL. The
    // colon is let through for IPv6 addresses, which EnviaSmtp then puts in brackets.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char(':'))
            return false;
    return true;
}

// An address for the envelope: no blanks, brackets or control characters, one "@".
bool EnderecoValido(const QString& e) {
    // The address is later wrapped in "<" and ">" on an SMTP command line, where a bracket or a
    // line break would end it early.
    if (e.count(QLatin1Char('@')) != 1 || e.startsWith(QLatin1Char('@')) || e.endsWith(QLatin1Char('@')))
        return false;
    for (QChar c : e)
        if (c.unicode() <= 0x20 || c == QLatin1Char('<') || c == QLatin1Char('>') || c.unicode() == 0x7f)
            return false;
    return true;
}

struct Leitura {
    const QByteArray* dados;
    qsizetype pos = 0;
};

// Curl calls this repeatedly until the message is used up. A 40000-byte message read through a
// 16384-byte buffer goes out as 16384, 16384 and 7232 bytes; with nothing left it returns 0, which
// means end of data.
size_t LeMensagem(char* buffer, size_t tamanho, size_t n, void* p) {
    auto* l = static_cast<Leitura*>(p);
    const size_t resta = size_t(l->dados->size() - l->pos);
    const size_t k = std::min(resta, tamanho * n);
    std::memcpy(buffer, l->dados->constData() + l->pos, k);
    l->pos += qsizetype(k);
    return k;
}

// Follows the commands the client sends to know whether the connection stage is over. Only the
// command's first word is looked at: the login's own lines are never kept.
int Acompanha(CURL*, curl_infotype tipo, char* dados, size_t tamanho, void* p) {
    if (tipo != CURLINFO_HEADER_OUT)
        return 0;
    auto* etapa = static_cast<EtapaSmtp*>(p);
    auto comeca = [&](const char* palavra) {
        // The data carries its own length and need not end in a zero, so the length is checked
        // before the comparison.
        const size_t n = std::strlen(palavra);
        return tamanho >= n && strncasecmp(dados, palavra, n) == 0;
    };
    // MAIL is watched as well as AUTH because a session without a login goes straight to the
    // envelope.
    if (comeca("AUTH") || comeca("MAIL"))
        *etapa = EtapaSmtp::Envio;
    return 0;
}

QString Motivo(CURLcode c, const char* detalhe) {
    QString base;
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
        base = QStringLiteral("servidor não encontrado");
        break;
    case CURLE_COULDNT_CONNECT:
        base = QStringLiteral("não foi possível conectar ao servidor");
        break;
    case CURLE_OPERATION_TIMEDOUT:
        base = QStringLiteral("o servidor não respondeu a tempo");
        break;
    // Arises when CURLUSESSL_ALL is set and the server does not offer STARTTLS.
    case CURLE_USE_SSL_FAILED:
        base = QStringLiteral("o servidor não oferece conexão segura (STARTTLS) e o envio da senha sem "
                              "criptografia não é permitido nesta instalação");
        break;
    case CURLE_SSL_CONNECT_ERROR:
        base = QStringLiteral("falha na conexão segura (TLS)");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        base = QStringLiteral("o certificado do servidor não é válido para este endereço");
        break;
    case CURLE_LOGIN_DENIED:
        base = QStringLiteral("usuário ou senha recusados pelo servidor");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        base = QStringLiteral("o servidor recusou ou interrompeu o envio");
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        base = QStringLiteral("resposta inesperada do servidor");
        break;
    default:
        base = QString::fromUtf8(curl_easy_strerror(c));
        break;
    }
    // Curl's own detail, when it left one, follows the Portuguese reason in parentheses.
    const QString d = QString::fromUtf8(detalhe).trimmed();
    return d.isEmpty() ? base : base + QStringLiteral(" (") + d + QStringLiteral(")");
}

// Frees the recipient list on every way out of EnviaSmtp, including the early returns; freeing a
// null list does nothing.
struct Lista {
    curl_slist* l = nullptr;
    ~Lista() { curl_slist_free_all(l); }
};

} // namespace

ResultadoSmtp EnviaSmtp(const ContaSmtp& conta, const QStringList& destinatarios, const QString& remetente,
                        const QByteArray& mensagem) {
    ResultadoSmtp r;
    const QString servidor = conta.servidor.trimmed();
    if (!ServidorValido(servidor) || conta.porta <= 0 || conta.porta > 65535) {
        r.motivo = QStringLiteral("servidor ou porta inválidos");
        return r;
    }
    IniciaCurl();
    CURL* h = curl_easy_init();
    if (!h) {
        r.motivo = QStringLiteral("falha ao preparar o cliente de email");
        return r;
    }
    struct Libera {
        CURL* h;
        ~Libera() { curl_easy_cleanup(h); }
    } libera{h};

    // An IPv6 address needs brackets, or its colons would run into the one before the port.
    const QString host =
        servidor.contains(QLatin1Char(':')) ? QLatin1Char('[') + servidor + QLatin1Char(']') : servidor;
    const QByteArray url = (QString::fromLatin1(conta.tlsImplicito ? "smtps://" : "smtp://") + host +
                            QLatin1Char(':') + QString::number(conta.porta))
                               .toUtf8();
    const QByteArray usuario = conta.usuario.trimmed().toUtf8();
    const QByteArray senha = conta.senha.trimmed().toUtf8();
    const QByteArray de = "<" + remetente.trimmed().toUtf8() + ">";
    const QByteArray ca = conta.arquivoCertificadosConfiaveis.toLocal8Bit();
    char erro[CURL_ERROR_SIZE] = {};

    Lista rcpt;
    for (const QString& d : destinatarios) {
        if (!EnderecoValido(d)) {
            // Address errors count as Envio even though nothing has connected yet, so they are not
            // reported as a connection problem. One bad recipient stops the whole sending.
            r.etapa = EtapaSmtp::Envio;
            r.motivo = QStringLiteral("endereço de destinatário inválido: ") + d;
            return r;
        }
        const QByteArray endereco = "<" + d.toUtf8() + ">";
        rcpt.l = curl_slist_append(rcpt.l, endereco.constData());
    }
    if (!EnderecoValido(remetente.trimmed())) {
        r.etapa = EtapaSmtp::Envio;
        r.motivo = QStringLiteral("endereço do remetente inválido");
        return r;
    }
    if (!rcpt.l) {
        r.etapa = EtapaSmtp::Envio;
        r.motivo = QStringLiteral("nenhum destinatário informado");
        return r;
    }

    Leitura leitura{&mensagem};
    // Curl keeps only the addresses of `leitura`, `etapa` and `erro`, so all three must stay alive
    // while the transfer runs. `etapa` stays at Conexao until Acompanha sees a login or an
    // envelope command.
    EtapaSmtp etapa = EtapaSmtp::Conexao;
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps curl from using signals for its timeouts, which would not work with sendings on
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(conta.tempoConexaoMs));
    // Ends the transfer when it stays under 1 byte per second for tempoSemRespostaS seconds. No
    // limit on the total time is set, so a large message on a slow line can still finish.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(conta.tempoSemRespostaS));
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file, curl's default roots stay in use.
    if (!ca.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, ca.constData());
    // TRY goes on in plain text when the server has no STARTTLS; ALL fails before the login is
    // sent. With smtps the connection is already encrypted, so neither is needed.
    if (!conta.tlsImplicito)
        curl_easy_setopt(h, CURLOPT_USE_SSL,
                         long(conta.permiteLoginSemCriptografia ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    // Curl does not copy this list, so `rcpt` has to outlive the transfer.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.l);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(mensagem.size()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &LeMensagem);
    curl_easy_setopt(h, CURLOPT_READDATA, &leitura);
    // Acompanha is only called in verbose mode; having a callback also keeps the trace off stderr.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &Acompanha);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &etapa);

    const CURLcode c = curl_easy_perform(h);
    if (c == CURLE_OK) {
        r.enviado = true;
        r.etapa = EtapaSmtp::Envio;
        return r;
    }
    // A refused login is always Envio. Otherwise the last stage seen counts: a timeout before AUTH
    // gives Conexao, a recipient refused after MAIL gives Envio.
    r.etapa = c == CURLE_LOGIN_DENIED ? EtapaSmtp::Envio : etapa;
    r.motivo = Motivo(c, erro);
    return r;
}

} // namespace tulvar::net
