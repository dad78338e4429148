/*
 * Looks up a company by its CNPJ at a web service that asks for a captcha. Captcha starts a
 * session and returns the image; Consulta then posts the number with the user's reading of it, and
 * LeEmpresaCnpj turns the JSON answer into an EmpresaCnpj. Both requests are built by requisicao
 * and share sessao_, so Captcha comes first, and calling it again drops the cookies of the
 * conversation under way. Refused or unreadable answers throw FalhaConsultaCnpj, with the
 * technical cause as its second argument.
 */
#include "platform/net/ConsultaCnpj.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace tulvar::net {

namespace {

const QString kIlegivel = QStringLiteral("A resposta do serviço de consulta de CNPJ não pôde ser lida.");

// Accepts a string or a number, since a code may arrive as either; any other JSON type gives an
// empty text. Whole numbers are printed as integers because QString::number on a double keeps six
// significant digits: 12345678 would become "1.23457e+07". Control characters are replaced before
// the trimming and the merging, which then treat them as ordinary blanks: a CR LF inside a text
// becomes two blanks, and one if removerEspacosDuplos is set.
QString Limpo(const QJsonValue& v, bool removerEspacosDuplos) {
    QString t;
    if (v.isString())
        t = v.toString();
    else if (v.isDouble())
        t = v.toDouble() == double(v.toInteger()) ? QString::number(v.toInteger())
                                                  : QString::number(v.toDouble());
    // Line breaks and other control characters of an outside text become blanks.
    for (QChar& c : t)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    t = t.trimmed();
    if (removerEspacosDuplos) {
        static const QRegularExpression brancos(QStringLiteral(" {2,}"));
        t.replace(brancos, QStringLiteral(" "));
    }
    return t;
}

// A field missing from the object reads as an empty text, not as a failure.
QString Texto(const QJsonObject& o, const char* campo, bool removerEspacosDuplos) {
    return Limpo(o.value(QLatin1String(campo)), removerEspacosDuplos);
}

} // namespace

// Only the company name is required; other missing fields stay empty. The function uses no session
// or configuration, so it can be run on a stored answer.
EmpresaCnpj LeEmpresaCnpj(const QByteArray& json, bool removerEspacosDuplos) {
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(json, &erro);
    if (erro.error != QJsonParseError::NoError || !d.isObject())
        throw FalhaConsultaCnpj(kIlegivel, erro.errorString());
    const QJsonObject raiz = d.object();
    // Tested before `empresa`, so that a refusal is reported as such and not as an unreadable
    // answer. The presence of the key is enough, whatever its value.
    if (raiz.contains(QLatin1String("erro")))
        throw FalhaConsultaCnpj(QStringLiteral("O serviço recusou a consulta do CNPJ."),
                                raiz.value(QLatin1String("erro")).toString());
    if (!raiz.value(QLatin1String("empresa")).isObject())
        throw FalhaConsultaCnpj(kIlegivel, QStringLiteral("no company in the answer"));
    const QJsonObject o = raiz.value(QLatin1String("empresa")).toObject();
    const bool r = removerEspacosDuplos;
    EmpresaCnpj e;
    e.tipo = Texto(o, "tipo", r);
    e.razaoSocial = Texto(o, "razao_social", r);
    if (e.razaoSocial.isEmpty())
        throw FalhaConsultaCnpj(kIlegivel, QStringLiteral("no company name in the answer"));
    const QString abertura = Texto(o, "abertura", r);
    e.abertura = QDate::fromString(abertura, QStringLiteral("dd/MM/yyyy"));
    // The date is tried as 31/12/2020 first and then as 2020-12-31. If neither fits, `abertura`
    // stays an invalid QDate and the rest of the answer is still used.
    if (!e.abertura.isValid())
        e.abertura = QDate::fromString(abertura, Qt::ISODate);
    e.fantasia = Texto(o, "fantasia", r);
    e.endereco = Texto(o, "logradouro", r);
    e.numero = Texto(o, "numero", r);
    e.complemento = Texto(o, "complemento", r);
    e.bairro = Texto(o, "bairro", r);
    e.cidade = Texto(o, "municipio", r);
    e.uf = Texto(o, "uf", r).toUpper();
    e.cep = Texto(o, "cep", r);
    e.situacao = Texto(o, "situacao", r);
    e.cnae1 = Texto(o, "cnae_principal", r);
    // A missing or non-array value gives an empty array, hence no secondary codes; blank entries
    // are skipped.
    for (const QJsonValue& v : o.value(QLatin1String("cnaes_secundarios")).toArray()) {
        const QString t = Limpo(v, r);
        if (!t.isEmpty())
            e.cnae2 << t;
    }
    return e;
}

ConsultaCnpj::ConsultaCnpj(ConfigConsultaCnpj config) : config_(std::move(config)) {}

// Holds what both requests have in common; the caller adds method, headers and body. A missing
// address throws a plain Failure, before anything is sent.
RequisicaoHttps ConsultaCnpj::requisicao(const QString& caminho) {
    QString base = config_.endereco.trimmed();
    // `caminho` brings its own leading slash, so those ending the configured address are removed
    // to avoid a double one.
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        throw Failure(QStringLiteral("O endereço do serviço de consulta de CNPJ não está configurado "
                                     "(ConsultaCNPJ.ini, ao lado do programa)."));
    RequisicaoHttps q;
    q.url = base + caminho;
    q.arquivoRaizesConfiaveis = config_.arquivoRaizesConfiaveis;
    q.tempoConexaoMs = config_.tempoConexaoMs;
    q.tempoTotalMs = config_.tempoTotalMs;
    q.limiteCorpo = config_.limiteRespostaBytes;
    // The request points to this object's session and must not outlive it.
    q.sessao = &sessao_;
    q.redirecionamentos = 5;
    return q;
}

QByteArray ConsultaCnpj::Captcha() {
    // A new captcha starts a new conversation.
    sessao_.cookies.clear();
    const RespostaHttps r = ExecutaHttps(requisicao(QStringLiteral("/captcha")));
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The body's leading bytes decide, not the declared content type: an HTML page sent with
    // status 200 is refused. The content type only goes into the failure's details.
    if (r.status != 200 || !r.corpo.startsWith(png))
        throw FalhaConsultaCnpj(
            QStringLiteral("O serviço de consulta de CNPJ não enviou o captcha."),
            QStringLiteral("HTTP %1, %2").arg(r.status).arg(QString::fromLatin1(r.tipoConteudo)));
    return r.corpo;
}

// The reference returned is to resultado_, which the next successful call overwrites; copy it to
// keep it longer.
const EmpresaCnpj& ConsultaCnpj::Consulta(const QString& cnpj, const QString& captcha,
                                          bool removerEspacosDuplos) {
    QString digitos;
    for (const QChar c : cnpj)
        if (c.isDigit())
            digitos += c;
    // Punctuation has been dropped by now, so "12.345.678/0001-95" counts as 14 digits. Only the
    // count is checked, before any request is made.
    if (digitos.size() != 14)
        throw FalhaConsultaCnpj(QStringLiteral("CNPJ inválido."), cnpj);
    QUrlQuery f;
    f.addQueryItem(QStringLiteral("cnpj"), digitos);
    f.addQueryItem(QStringLiteral("captcha"), captcha.trimmed());
    RequisicaoHttps q = requisicao(QStringLiteral("/consulta"));
    q.metodo = "POST";
    q.cabecalhos.append(
        qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));
    q.corpo = f.query(QUrl::FullyEncoded).toUtf8();
    const RespostaHttps r = ExecutaHttps(q);
    if (r.status != 200) {
        // A refusal's own text, when the service gave one.
        QString motivo = QStringLiteral("HTTP %1").arg(r.status);
        // A body that isn't JSON gives a document that is no object, and the reason stays at the
        // status alone, such as "HTTP 503".
        const QJsonDocument d = QJsonDocument::fromJson(r.corpo);
        if (d.isObject() && d.object().value(QLatin1String("erro")).isString())
            motivo += u": " + d.object().value(QLatin1String("erro")).toString();
        throw FalhaConsultaCnpj(QStringLiteral("O serviço recusou a consulta do CNPJ."), motivo);
    }
    // A status of 200 may still carry `erro` or lack the company; LeEmpresaCnpj then throws before
    // the assignment, and resultado_ keeps the previous company.
    resultado_ = LeEmpresaCnpj(r.corpo, removerEspacosDuplos);
    return resultado_;
}

} // namespace tulvar::net
