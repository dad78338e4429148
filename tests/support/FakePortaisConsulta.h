#pragma once

// The two public portals the fiscal screens drive, on 127.0.0.1 over the HTTPS test server. Both
// keep every request (the server's record) and answer as the real pages do: an ASP.NET form with
// hidden state fields and a session cookie, a captcha, the authority's messages as form pages, and
// the result.

#include "tests/support/ServidorHttpsTeste.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace tulvar::test {

// The fields of a form-urlencoded body (or query).
QHash<QString, QString> CamposFormulario(const QByteArray& corpo);

// The captcha picture of `texto`, drawn (call on the GUI thread) as PNG or JPG.
QByteArray ImagemCaptcha(const QString& texto, const char* formato);

// The national NF-e portal: the full-document form (/portal/consulta.aspx) with its captcha as a
// PNG data address; a post with the right captcha and key is redirected to the result page
// (`htmlResultado`); a wrong captcha, another key or `falha` give the form with the portal's text.
class FakePortalNFe {
public:
    enum class Modo { Normal, Falha, Ilegivel, Mudo };
    FakePortalNFe(const CertificadosTeste& certificados, QByteArray htmlResultado, QString chave);
    ~FakePortalNFe();

    QString base() const { return servidor_->base(); }
    QList<PedidoHttpTeste> pedidos() const { return servidor_->pedidos(); }
    QString captcha() const;
    void defineCaptcha(const QString& texto); // GUI thread
    void defineModo(Modo m);
    // The hidden fields of the form page, as served.
    static inline const QString kViewState = QStringLiteral("dDwtMTI3OTMzNDM4NDs7Pg==");
    static inline const QString kValidacao = QStringLiteral("/wEdAAMH7GkmpTQxZ1Mv");

private:
    RespostaHttpTeste responde(const PedidoHttpTeste& p);
    QByteArray formulario(const QString& mensagem) const;

    QByteArray resultado_;
    QString chave_;
    mutable std::mutex mutex_;
    QString captcha_;
    QByteArray png_;
    Modo modo_ = Modo::Normal;
    std::unique_ptr<ServidorHttpsTeste> servidor_;
};

// The state's public CF-e query: the form (ConsultaPublicaCfe.aspx) whose captcha is a JPG
// address on the same host, served only on the form's session; a post with the right captcha and
// a key registered gives the answer page (cancelled or not, with a frame at another address and
// an image and a style sheet of its own); the three messages otherwise.
class FakeConsultaSat {
public:
    enum class Modo { Normal, Indisponivel };
    explicit FakeConsultaSat(const CertificadosTeste& certificados);
    ~FakeConsultaSat();

    QString host() const;            // "127.0.0.1:<port>"
    static QString PaginaConsulta(); // the query page's path
    QList<PedidoHttpTeste> pedidos() const { return servidor_->pedidos(); }
    QString captcha() const;
    void defineCaptcha(const QString& texto); // GUI thread
    void defineModo(Modo m);
    // A receipt the query knows, by its key as typed (with its separators); `cancelado` gives
    // the cancelled answer, `textoCancelamento` the text its cancellation line shows.
    void cadastra(const QString& chaveComSeparadores, bool cancelado,
                  const QString& textoCancelamento = QStringLiteral("CF-e CANCELADO"));

private:
    RespostaHttpTeste responde(const PedidoHttpTeste& p);
    QByteArray formulario(const QString& mensagem) const;
    QByteArray resposta(const QString& chave, bool cancelado, const QString& texto) const;

    mutable std::mutex mutex_;
    QString captcha_;
    QByteArray jpg_;
    Modo modo_ = Modo::Normal;
    QHash<QString, std::pair<bool, QString>> cupons_;
    std::unique_ptr<ServidorHttpsTeste> servidor_;
};

} // namespace tulvar::test
