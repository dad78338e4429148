/*
 * Plays the company query service for tests, with a captcha conversation that has to be followed
 * in order. A request for the captcha opens a conversation and redirects to its picture, and the
 * query must then send back both the cookie and the text. Requests run in responde() on the
 * server's thread while the test calls the public methods from its own, so the shared state is
 * guarded by one mutex. Tests read the expected text from captchaAtual() instead of reading the
 * picture.
 */
#include "tests/support/FakeConsultaCnpj.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace tulvar::test {

namespace {

// A picture that differs with the text (no fonts: the server's thread has no GUI of its own).
QByteArray Png(const QString& texto) {
    // Each character paints a block 20 pixels wide, one every 30 pixels from x = 10. Six fit: the
    // sixth ends at 10 + 5 × 30 + 19 = 179, the last column. The captcha texts made below have
    // four.
    QImage img(180, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int i = 0; i < texto.size(); ++i)
        for (int x = 0; x < 20; ++x)
            for (int y = 10; y < 40; ++y)
                img.setPixel(10 + i * 30 + x, y, qRgb(texto[i].unicode() * 3 % 256, 40 * i % 256, 90));
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return dados;
}

RespostaHttpTeste Json(int status, const QJsonObject& o) {
    RespostaHttpTeste r;
    r.status = status;
    r.tipo = "application/json; charset=utf-8";
    r.corpo = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

} // namespace

FakeConsultaCnpj::FakeConsultaCnpj(const CertificadosTeste& c) {
    QJsonObject e;
    e.insert(QStringLiteral("tipo"), QStringLiteral("MATRIZ"));
    e.insert(QStringLiteral("razao_social"), QStringLiteral("EMPRESA  TESTE   LTDA"));
    e.insert(QStringLiteral("abertura"), QStringLiteral("15/03/2005"));
    e.insert(QStringLiteral("fantasia"), QStringLiteral("LOJA TESTE"));
    e.insert(QStringLiteral("logradouro"), QStringLiteral("RUA DAS FLORES"));
    e.insert(QStringLiteral("numero"), QStringLiteral("12"));
    e.insert(QStringLiteral("complemento"), QStringLiteral("SALA 3"));
    e.insert(QStringLiteral("bairro"), QStringLiteral("CENTRO"));
    e.insert(QStringLiteral("municipio"), QStringLiteral("SANTA LUZIA"));
    e.insert(QStringLiteral("uf"), QStringLiteral("MG"));
    e.insert(QStringLiteral("cep"), QStringLiteral("33010-000"));
    e.insert(QStringLiteral("situacao"), QStringLiteral("ATIVA"));
    e.insert(QStringLiteral("cnae_principal"), QStringLiteral("47.89-0-99 - Comércio varejista"));
    e.insert(QStringLiteral("cnaes_secundarios"), QJsonArray{QStringLiteral("47.51-2-01 - Informática"),
                                                             QStringLiteral("95.11-8-00 - Reparação")});
    empresas_.insert(QString::fromLatin1(kCnpj), e);
    // The server starts last because its handler reads the companies, and a request may arrive as
    // soon as it listens. It is also the last member declared, so it is destroyed before the state
    // the handler uses.
    servidor_ =
        std::make_unique<ServidorHttpsTeste>(c, [this](const PedidoHttpTeste& p) { return responde(p); });
}

QString FakeConsultaCnpj::endereco() const {
    return servidor_->base() + QStringLiteral("/cnpj/");
}

QString FakeConsultaCnpj::captchaAtual() const {
    std::lock_guard<std::mutex> t(mutex_);
    return captchaAtual_;
}

int FakeConsultaCnpj::captchasServidos() const {
    std::lock_guard<std::mutex> t(mutex_);
    return captchas_;
}

QStringList FakeConsultaCnpj::consultas() const {
    std::lock_guard<std::mutex> t(mutex_);
    return consultas_;
}

void FakeConsultaCnpj::cadastra(const QString& cnpj, const QJsonObject& empresa) {
    std::lock_guard<std::mutex> t(mutex_);
    empresas_.insert(cnpj, empresa);
}

void FakeConsultaCnpj::respondeCom(const QByteArray& corpo) {
    // Changes made here hold from the next request on, as a request being answered keeps the lock
    // to its end.
    std::lock_guard<std::mutex> t(mutex_);
    respostaFixa_ = corpo;
}

RespostaHttpTeste FakeConsultaCnpj::responde(const PedidoHttpTeste& p) {
    std::lock_guard<std::mutex> t(mutex_);
    QString cookie;
    // A header such as "a=1; conversa=c3" is cut at the semicolons and trimmed; mid(9) skips
    // "conversa=" and leaves "c3". Without that cookie the text stays empty and matches no
    // conversation.
    for (const QByteArray& c : p.cabecalho("Cookie").split(';'))
        if (c.trimmed().startsWith("conversa="))
            cookie = QString::fromLatin1(c.trimmed().mid(9));
    if (p.metodo == "GET" && p.caminho == "/cnpj/captcha") {
        // A new conversation; the picture itself is one redirect away.
        const QString id = QStringLiteral("c%1").arg(++captchas_);
        // The counter was raised on the line above, so the first text is K07M and the fifteenth
        // K05M (105 % 100, padded to two digits). A text comes back only after 100 captchas.
        captchaAtual_ = QStringLiteral("K%1M").arg(captchas_ * 7 % 100, 2, 10, QLatin1Char('0'));
        sessoes_.insert(id, captchaAtual_);
        RespostaHttpTeste r;
        r.status = 302;
        r.cabecalhos = {{"Set-Cookie", "conversa=" + id.toLatin1() + "; Path=/cnpj; HttpOnly; Secure"},
                        {"Location", "/cnpj/captcha.png"}};
        return r;
    }
    if (p.metodo == "GET" && p.caminho == "/cnpj/captcha.png") {
        // The picture is found by the cookie, so a client that drops cookies on the redirect is
        // refused here. Fetching it does not use up the conversation.
        if (!sessoes_.contains(cookie))
            return Json(403, {{QStringLiteral("erro"), QStringLiteral("sem conversa")}});
        RespostaHttpTeste r;
        r.tipo = "image/png";
        r.corpo = Png(sessoes_.value(cookie));
        return r;
    }
    if (p.metodo == "POST" && p.caminho == "/cnpj/consulta") {
        const QUrlQuery f(QString::fromUtf8(p.corpo));
        const QString cnpj = f.queryItemValue(QStringLiteral("cnpj"), QUrl::FullyDecoded);
        const QString captcha = f.queryItemValue(QStringLiteral("captcha"), QUrl::FullyDecoded);
        // Recorded before the checks, so refused queries are listed too.
        consultas_ << cnpj + u'|' + captcha + u'|' + cookie;
        // A fixed answer comes before the captcha check and leaves the conversation unspent.
        if (!respostaFixa_.isEmpty()) {
            RespostaHttpTeste r;
            r.tipo = "application/json";
            r.corpo = respostaFixa_;
            return r;
        }
        // A captcha serves one query of its own conversation.
        const QString esperado = sessoes_.take(cookie);
        // take() has already removed the conversation, so a wrong text costs it as well and the
        // client must fetch a new captcha. The empty test matters for an unknown cookie: without
        // it, an empty captcha would equal the empty expected text and pass.
        if (esperado.isEmpty() || esperado != captcha)
            return Json(403, {{QStringLiteral("erro"), QStringLiteral("Captcha inválido")}});
        // An unknown company is reported only after a right captcha, which is then spent.
        if (!empresas_.contains(cnpj))
            return Json(404, {{QStringLiteral("erro"), QStringLiteral("CNPJ não encontrado")}});
        return Json(200, {{QStringLiteral("empresa"), empresas_.value(cnpj)}});
    }
    return Json(404, {{QStringLiteral("erro"), QStringLiteral("não encontrado")}});
}

} // namespace tulvar::test
