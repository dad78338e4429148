/*
 * Imitates two public query sites over local HTTPS, the NF-e portal and the SAT receipt query,
 * each as a form page with hidden state, a session cookie and a captcha picture. A GET hands out
 * the form and the cookie; a POST is checked for the captcha first and the access key second, and
 * a failed check returns the form with a message and status 200. The NF-e portal then redirects to
 * a result page, while the SAT query answers at once. The test sets captchas and modes from its
 * own thread, so each class guards them with a mutex that responde() holds for the whole request.
 */
#include "tests/support/FakePortaisConsulta.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>

namespace tulvar::test {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

RespostaHttpTeste Html(const QByteArray& corpo, QList<QPair<QByteArray, QByteArray>> cabecalhos = {}) {
    RespostaHttpTeste r;
    r.tipo = "text/html; charset=utf-8";
    r.corpo = corpo;
    r.cabecalhos = std::move(cabecalhos);
    return r;
}

// The request path still has its query; "/portal/consulta.aspx?tipoConsulta=completa" is compared
// as "/portal/consulta.aspx".
QString Caminho(const PedidoHttpTeste& p) {
    return QString::fromUtf8(p.caminho).section(u'?', 0, 0);
}

// Each text is both what Set-Cookie sends and what is later looked for in the Cookie header, so
// the two uses cannot drift apart. The session is the same for each visitor.
const QByteArray kSessaoNFe = "ASP.NET_SessionId=nfe4711";
const QByteArray kSessaoSat = "ASP.NET_SessionId=sat0815";

} // namespace

// Decodes a form body into names and values. A piece without "=" is skipped, and a repeated name
// keeps its last value.
QHash<QString, QString> CamposFormulario(const QByteArray& corpo) {
    QHash<QString, QString> r;
    for (const QByteArray& par : corpo.split('&')) {
        const qsizetype i = par.indexOf('=');
        if (i < 0)
            continue;
        QByteArray v = par.mid(i + 1);
        // Must come before the percent decoding: "a%2Bb+c" has to become "a+b c", and in the other
        // order the encoded plus would turn into a blank too.
        v.replace('+', ' ');
        r.insert(QUrl::fromPercentEncoding(par.left(i)), QUrl::fromPercentEncoding(v));
    }
    return r;
}

// Draws the text with a real font over crossing lines, so a person can read it too. Drawing text
// with QPainter needs a running QGuiApplication.
QByteArray ImagemCaptcha(const QString& texto, const char* formato) {
    QImage img(180, 50, QImage::Format_RGB32);
    img.fill(QColor(235, 240, 220));
    QPainter p(&img);
    for (int i = 0; i < 12; ++i)
        p.drawLine(i * 17, 0, 180 - i * 11, 50);
    QFont f = p.font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(30, 60, 120));
    p.drawText(img.rect(), Qt::AlignCenter, texto);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return dados;
}

// ---- the NF-e portal

FakePortalNFe::FakePortalNFe(const CertificadosTeste& c, QByteArray htmlResultado, QString chave)
    : resultado_(std::move(htmlResultado)), chave_(std::move(chave)) {
    // The text and its picture must exist before the server starts, since the first request may
    // come at once.
    defineCaptcha(S("AB12CD"));
    servidor_ =
        std::make_unique<ServidorHttpsTeste>(c, [this](const PedidoHttpTeste& p) { return responde(p); });
}

FakePortalNFe::~FakePortalNFe() {
    // Ends the server before the other members are destroyed, whatever their order, because its
    // handler reaches them through this.
    servidor_.reset();
}

QString FakePortalNFe::captcha() const {
    std::lock_guard<std::mutex> t(mutex_);
    return captcha_;
}

void FakePortalNFe::defineCaptcha(const QString& texto) {
    // The picture is drawn outside the lock, which only covers the swap. Text and picture change
    // under one lock, so a page cannot show one text while the check expects another.
    const QByteArray png = ImagemCaptcha(texto, "PNG");
    std::lock_guard<std::mutex> t(mutex_);
    captcha_ = texto;
    png_ = png;
}

void FakePortalNFe::defineModo(Modo m) {
    std::lock_guard<std::mutex> t(mutex_);
    modo_ = m;
}

// Reads png_ without locking: the caller, responde(), already holds mutex_, and locking a
// std::mutex twice in one thread is not allowed. The picture travels inside the page as a data
// address, so the client makes no second request for it.
QByteArray FakePortalNFe::formulario(const QString& mensagem) const {
    const QString html =
        S("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Consulta Completa</title>"
          "<script src=\"/portal/scripts/consulta.js\"></script></head><body>"
          "<form name=\"aspnetForm\" method=\"post\" action=\"./consulta.aspx?tipoConsulta=completa\" "
          "id=\"aspnetForm\">"
          "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"%1\" />"
          "<input type=\"hidden\" name=\"__EVENTVALIDATION\" id=\"__EVENTVALIDATION\" value=\"%2\" />"
          "<h1>Consulta da NF-e</h1><p class=\"erro\">%3</p>"
          "<label>Chave de Acesso</label>"
          "<input name=\"ctl00$ContentPlaceHolder1$txtChaveAcessoCompleta\" type=\"text\" maxlength=\"54\" "
          "id=\"ctl00_ContentPlaceHolder1_txtChaveAcessoCompleta\" />"
          "<img id=\"ctl00_ContentPlaceHolder1_imgCaptcha\" src=\"data:image/png;base64,%4\" />"
          "<input name=\"ctl00$ContentPlaceHolder1$txtCaptcha\" type=\"text\" "
          "id=\"ctl00_ContentPlaceHolder1_txtCaptcha\" />"
          "<input type=\"submit\" name=\"ctl00$ContentPlaceHolder1$btnConsultar\" value=\"Continuar\" "
          "id=\"ctl00_ContentPlaceHolder1_btnConsultar\" />"
          "<input type=\"submit\" name=\"ctl00$ContentPlaceHolder1$btnLimpar\" value=\"Limpar\" />"
          "</form></body></html>")
            .arg(kViewState, kValidacao, mensagem, QString::fromLatin1(png_.toBase64()));
    return html.toUtf8();
}

RespostaHttpTeste FakePortalNFe::responde(const PedidoHttpTeste& p) {
    std::lock_guard<std::mutex> t(mutex_);
    const QString caminho = Caminho(p);
    // Mudo and Ilegivel come before the routing, so they also affect the first GET and the result
    // page.
    if (modo_ == Modo::Mudo) {
        RespostaHttpTeste r;
        r.silencio = true;
        return r;
    }
    if (modo_ == Modo::Ilegivel) {
        RespostaHttpTeste r;
        r.tipo = "application/octet-stream";
        // The length is given because the text holds zero bytes: 8 bytes and 3 zeros make 11, and
        // without it the array would stop at the first zero.
        r.corpo = QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
        return r;
    }
    if (caminho == u"/portal/consultaCompleta.aspx") {
        // A client that loses the cookie between the form and the redirect gets the form again,
        // with the expired-session message, in place of the result.
        if (!p.cabecalho("Cookie").contains(kSessaoNFe))
            return Html(formulario(S("Sessão expirada.")));
        return Html(resultado_);
    }
    if (caminho != u"/portal/consulta.aspx") {
        RespostaHttpTeste r;
        r.status = 404;
        return r;
    }
    // Falha is tested only after this, so in that mode the form still opens and the failure shows
    // on sending it.
    if (p.metodo != "POST")
        return Html(formulario(QString()), {{"Set-Cookie", kSessaoNFe + "; path=/; secure"}});
    const QHash<QString, QString> f = CamposFormulario(p.corpo);
    if (modo_ == Modo::Falha)
        return Html(
            formulario(S("A seguinte falha ocorreu: Falha inesperada. O sistema pode estar momentaneamente "
                         "indisponível ou ocorreu um erro pontual.")));
    // With both fields wrong, only the captcha is reported. The comparison is exact, case
    // included, and a failed try keeps the same captcha until defineCaptcha() changes it.
    if (f.value(S("ctl00$ContentPlaceHolder1$txtCaptcha")) != captcha_)
        return Html(formulario(S("Código da Imagem inválido. Tente novamente.")));
    // The key must arrive just as given to the constructor; blanks between its digits would make
    // it differ.
    if (f.value(S("ctl00$ContentPlaceHolder1$txtChaveAcessoCompleta")) != chave_)
        return Html(formulario(S("Chave de acesso inválida. A chave de acesso deve ter 44 dígitos.")));
    RespostaHttpTeste r;
    r.status = 302;
    // The client is expected to follow with its cookie. The query part plays no role in the
    // routing, as Caminho() cuts it off.
    r.cabecalhos = {{"Location", "/portal/consultaCompleta.aspx?tipoConteudo=XbSeqxE8pl8="}};
    return r;
}

// ---- the SAT query

FakeConsultaSat::FakeConsultaSat(const CertificadosTeste& c) {
    defineCaptcha(S("K7P2"));
    servidor_ =
        std::make_unique<ServidorHttpsTeste>(c, [this](const PedidoHttpTeste& p) { return responde(p); });
}

FakeConsultaSat::~FakeConsultaSat() {
    // Stops the requests first, for the same reason as in the NF-e portal.
    servidor_.reset();
}

QString FakeConsultaSat::host() const {
    // The port is known only once the server exists, so tests must ask for it here and not assume
    // a number.
    return QStringLiteral("127.0.0.1:%1").arg(servidor_->porta());
}

QString FakeConsultaSat::PaginaConsulta() {
    return S("/COMSAT/Public/ConsultaPublica/ConsultaPublicaCfe.aspx");
}

QString FakeConsultaSat::captcha() const {
    std::lock_guard<std::mutex> t(mutex_);
    return captcha_;
}

void FakeConsultaSat::defineCaptcha(const QString& texto) {
    const QByteArray jpg = ImagemCaptcha(texto, "JPG");
    std::lock_guard<std::mutex> t(mutex_);
    captcha_ = texto;
    jpg_ = jpg;
}

void FakeConsultaSat::defineModo(Modo m) {
    std::lock_guard<std::mutex> t(mutex_);
    modo_ = m;
}

void FakeConsultaSat::cadastra(const QString& chave, bool cancelado, const QString& texto) {
    std::lock_guard<std::mutex> t(mutex_);
    // Registering a key again replaces its earlier state, so a test can turn a valid receipt into
    // a cancelled one between two queries.
    cupons_.insert(chave, {cancelado, texto});
}

QByteArray FakeConsultaSat::formulario(const QString& mensagem) const {
    // The captcha address keeps its "~/" as plain text. Resolved against the page's folder it
    // becomes "/COMSAT/Public/ConsultaPublica/~/imagemDinamica.aspx", the very path responde()
    // serves, so the two must change together.
    return S("<html><head><title>Consulta Pública CF-e</title></head><body>\n"
             "<form name=\"aspnetForm\" method=\"post\" action=\"ConsultaPublicaCfe.aspx\" "
             "id=\"aspnetForm\">\n"
             "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"sat-estado-1\" />\n"
             "<img src=\"/COMSAT/Imagens/logo.png\" alt=\"SEFAZ\" />\n"
             "<span id=\"conteudo_lblMensagem\">%1</span>\n"
             "<input name=\"ctl00$conteudo$txtChaveAcesso\" type=\"text\" id=\"conteudo_txtChaveAcesso\" />\n"
             "<img src=\"~/imagemDinamica.aspx?tmstp=638401\" id=\"conteudo_imgCaptcha\" />\n"
             "<input name=\"ctl00$conteudo$txtCaptcha\" type=\"text\" id=\"conteudo_txtCaptcha\" />\n"
             "<input type=\"submit\" name=\"ctl00$conteudo$btnConsultar\" value=\"Consultar\" "
             "id=\"conteudo_btnConsultar\" />\n"
             "</form></body></html>")
        .arg(mensagem)
        .toUtf8();
}

// Writes the answer in loose markup: upper-case tags, attributes without quotes, a LINK inside the
// table. Its addresses are absolute and carry the server's port, so they lead back to this server.
QByteArray FakeConsultaSat::resposta(const QString& chave, bool cancelado, const QString& texto) const {
    const QString base = S("https://") + host();
    QString html = S("<html><head><title>Consulta Pública CF-e</title></head><BODY>\n"
                     "<IFRAME src=\"%1/COMSAT/Public/Banner/quadro.aspx\"></IFRAME>\n"
                     "<DIV id=conteudo_pnlResultado>\n"
                     "  <TABLE cellSpacing=0 cellPadding=0 align=center border=0>\n"
                     "<LINK rel=stylesheet href=\"%1/COMSAT/estilo.css\">\n"
                     "<TR><TD><IMG src=\"%1/COMSAT/Imagens/selo.png\"></TD></TR>\n"
                     "<TR><TD>Emitente CNPJ: 22.333.444/0001-90</TD></TR>\n"
                     "<TR><TD>Chave de acesso: %2</TD></TR>\n"
                     "<TR><TD>Valor total do CF-e: R$ 15,00</TD></TR>\n"
                     "<TR><TD><A href=\"%1/COMSAT/Public/Detalhe.aspx\">Detalhes</A></TD></TR>\n"
                     "</TABLE>\n")
                       .arg(base, chave);
    // Only a cancelled receipt has the conteudo_lblCfeCancelamento element and shows texto; for a
    // valid one texto is ignored.
    if (cancelado)
        html += S("<SPAN id=conteudo_lblCfeCancelamento>%1</SPAN>\n"
                  "<DIV><DIV style=\"FONT-WEIGHT: bold\"></DIV></DIV><BR>\n"
                  "<DIV>&nbsp; </DIV><BR>\n")
                    .arg(texto);
    else
        html += S("<DIV>&nbsp; </DIV><BR>\n");
    // The footer still lies inside conteudo_pnlResultado, whose closing tag comes after it, so
    // taking the whole panel would include it. Its wording lets a test notice that.
    html += S("<DIV>Rodapé da página que não faz parte da resposta</DIV>\n</DIV></BODY></html>");
    return html.toUtf8();
}

RespostaHttpTeste FakeConsultaSat::responde(const PedidoHttpTeste& p) {
    std::lock_guard<std::mutex> t(mutex_);
    const QString caminho = Caminho(p);
    // Served in both modes, but only to a client that returns the form's cookie; others get 403.
    if (caminho == u"/COMSAT/Public/ConsultaPublica/~/imagemDinamica.aspx") {
        RespostaHttpTeste r;
        if (!p.cabecalho("Cookie").contains(kSessaoSat)) {
            r.status = 403;
            return r;
        }
        r.tipo = "image/jpeg";
        r.corpo = jpg_;
        return r;
    }
    // The frame holds the invalid-key message and a CNPJ of zeros, so a client that mixes the
    // frame's text into the answer would take a good receipt for a refused one.
    if (caminho == u"/COMSAT/Public/Banner/quadro.aspx")
        return Html(
            S("<html><body>Chave de acesso inválida CNPJ: 00.000.000/0000-00</body></html>").toUtf8());
    if (caminho != PaginaConsulta()) {
        RespostaHttpTeste r;
        r.status = 404;
        return r;
    }
    if (p.metodo != "POST")
        return Html(formulario(QString()), {{"Set-Cookie", kSessaoSat + "; path=/; secure"}});
    // Comes before the captcha check, so in this mode even a right captcha gets the unavailable
    // message.
    if (modo_ == Modo::Indisponivel)
        return Html(formulario(S("Cupom temporariamente indisponível")));
    const QHash<QString, QString> f = CamposFormulario(p.corpo);
    if (f.value(S("ctl00$conteudo$txtCaptcha")) != captcha_)
        return Html(formulario(S("O texto digitado não confere com o texto exibido na imagem.")));
    const QString chave = f.value(S("ctl00$conteudo$txtChaveAcesso"));
    // An unregistered key is told apart from a wrong captcha only by the message, since both
    // return the form with status 200.
    if (!cupons_.contains(chave))
        return Html(formulario(S("Chave de acesso inválida")));
    const auto [cancelado, texto] = cupons_.value(chave);
    return Html(resposta(chave, cancelado, texto));
}

} // namespace tulvar::test
