/*
 * Holds the text and address rules for querying the NF-e and SAT portals, with no window or
 * navigation of its own. Settings become query addresses, typed keys and captchas are checked
 * before sending, and a loaded page's text is sorted into error, result and captcha clearing. A
 * SAT answer can then be cut out of its page, tested for cancellation and kept in a file. The
 * functions share no state; bad settings and typing come back as values, while a bad picture or
 * file raises Failure.
 */
#include "fiscal/ConsultaPortais.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/ImpressoraFiscal.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace tulvar::fiscal {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// A setting's address: https and a host, nothing else.
bool EnderecoValido(const QUrl& u) {
    return u.isValid() && u.scheme() == u"https" && !u.host().isEmpty();
}

} // namespace

QString EnderecoConsultaNFe(const TInstalacaoFiscal& i, QString* falta) {
    const QUrl base(i.EnderecoPortalNFe, QUrl::StrictMode);
    QString f;
    // Only the first missing setting is named, the address before the content type.
    if (!EnderecoValido(base))
        f = S("[PortalNFe] Endereco");
    else if (i.TipoConteudoPortalNFe.isEmpty())
        f = S("[PortalNFe] TipoConteudo");
    if (!f.isEmpty()) {
        if (falta)
            *falta = f;
        return {};
    }
    QUrl u = base;
    u.setPath(S("/portal/consulta.aspx"));
    QUrlQuery q;
    q.addQueryItem(S("tipoConsulta"), S("completa"));
    q.addQueryItem(S("tipoConteudo"), i.TipoConteudoPortalNFe);
    u.setQuery(q);
    return u.toString();
}

QString CaminhoCaptchaSat() {
    return S("/COMSAT/Public/ConsultaPublica/~/imagemDinamica.aspx?tmstp=");
}

QString EnderecoConsultaSat(const TInstalacaoFiscal& i, QString* falta) {
    const QUrl u(S("https://") + i.HostConsultaSat +
                     S("/COMSAT/Public/ConsultaPublica/ConsultaPublicaCfe.aspx"),
                 QUrl::StrictMode);
    // A slash is refused because "host/x" would still parse as a valid address, with "/x" pushed
    // in front of the query page's path.
    if (i.HostConsultaSat.isEmpty() || i.HostConsultaSat.contains(u'/') || !EnderecoValido(u)) {
        if (falta)
            *falta = S("[ConsultaSAT] Host");
        return {};
    }
    return u.toString();
}

// The first matching message wins for erro, while resultado and limpaCaptcha are judged apart from
// it. The unavailable-system message, for one, sets erro without asking for the captcha to be
// cleared.
PaginaPortal AnalisaPaginaNFe(const QString& texto) {
    PaginaPortal p;
    const QString captcha = S("Código da Imagem inválido. Tente novamente.");
    if (texto.contains(captcha))
        p.erro = S("Captcha digitado incorretamente!");
    else if (texto.contains(S("Chave de acesso inválida. A chave de acesso deve ter 44 dígitos.")))
        p.erro = S("Chave de acesso inválida!");
    else if (texto.contains(
                 S("A seguinte falha ocorreu: Falha inesperada. O sistema pode estar momentaneamente "
                   "indisponível ou ocorreu um erro pontual.")))
        p.erro = S("O sistema pode estar momentaneamente indisponível!");
    p.resultado = texto.contains(S("CNPJ"));
    // The portal's own wrong-captcha text clears the field too: the picture is a new one.
    p.limpaCaptcha = texto.contains(captcha) ||
                     texto.contains(S("texto digitado não confere com o texto exibido na imagem")) ||
                     texto.contains(S("Chave de acesso inválida")) ||
                     texto.contains(S("Cupom temporariamente"));
    return p;
}

PaginaPortal AnalisaPaginaSat(const QString& texto) {
    PaginaPortal p;
    const bool captcha = texto.contains(S("texto digitado não confere com o texto exibido na imagem"));
    const bool chave = texto.contains(S("Chave de acesso inválida"));
    const bool cupom = texto.contains(S("Cupom temporariamente"));
    // When several texts are present the captcha message comes first, then the key, then the
    // coupon; any of the three clears the captcha.
    if (captcha)
        p.erro = S("Captcha digitado incorretamente!");
    else if (chave)
        p.erro = S("Chave de acesso inválida!");
    else if (cupom)
        p.erro = S("Cupom temporariamente indisponível, consulte mais tarde.");
    p.resultado = texto.contains(S("CNPJ:"));
    p.limpaCaptcha = captcha || chave || cupom;
    return p;
}

QString ChaveSemSeparadores(const QString& texto) {
    return texto.trimmed().remove(u'-');
}

// Reports one fault at a time, the key before the captcha. campoChave false with a message means
// the captcha field is at fault. A blank captcha leaves limpa false, as there is nothing to clear;
// with tamanho 6, "ab12" sets it.
ConferenciaConsulta ConfereChaveCaptcha(const QString& chaveDigitada, const QString& captcha, int tamanho) {
    ConferenciaConsulta c;
    if (ChaveSemSeparadores(chaveDigitada).size() != 44) {
        c.erro = S("A chave deve conter 44 (quarenta e quatro) caracteres!");
        c.campoChave = c.limpa = true;
    } else if (captcha.trimmed().isEmpty()) {
        c.erro = S("Captcha não informado!");
    } else if (captcha.trimmed().size() != tamanho) {
        c.erro = tamanho == 6 ? S("Captcha deve conter 6 (seis) caracteres!")
                              : S("Captcha deve conter 4 (quatro) caracteres!");
        c.limpa = true;
    }
    return c;
}

QByteArray CaptchaPng(const QString& src) {
    // The 22 characters skipped are the length of "data:image/png;base64,". Decoding stops at the
    // first invalid character instead of skipping it, so a damaged source gives no picture.
    const auto r = QByteArray::fromBase64Encoding(src.mid(22).trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!r || r.decoded.isEmpty())
        throw Failure(S("A página do portal não trouxe a imagem do captcha."));
    return r.decoded;
}

QString RecortaRespostaCfe(const QString& html) {
    const QString inicio = S("<TABLE cellSpacing=0 cellPadding=0 align=center border=0>");
    // The closing line differs when the page carries the cancellation label, so the end marker is
    // chosen before the cut starts.
    const QString fim = html.contains(S("conteudo_lblCfeCancelamento"))
                            ? S("<DIV style=\"FONT-WEIGHT: bold\"></DIV></DIV><BR>")
                            : S("<DIV>&nbsp; </DIV><BR>");
    QStringList saida;
    bool copiando = false;
    for (QString linha : html.split(u'\n')) {
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        const QString aparada = linha.trimmed();
        if (!copiando) {
            // The trimmed line must equal the marker exactly; the same table with other
            // attributes, or with more text on its line, does not start the copy.
            if (aparada != inicio)
                continue;
            copiando = true;
            // The opening table is written with align=left in place of the page's center; the
            // lines after it are kept as they came, indentation included.
            saida << S("<TABLE cellSpacing=0 cellPadding=0 align=left border=0>");
            continue;
        }
        saida << linha;
        // The end line is already in the output when the loop stops. If it never appears, the copy
        // runs to the end of the page.
        if (aparada == fim)
            break;
    }
    return saida.join(S("\r\n"));
}

bool CfeCancelado(const QString& texto) {
    return texto.toLower().contains(S("cancela"));
}

void GravaTextoAnsi(const QString& arquivo, const QString& texto) {
    const QByteArray b = ParaCP1252(texto);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the earlier file as it was. Comparing the size catches a short write.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit())
        throw Failure(S("Não foi possível gravar o arquivo %1.").arg(arquivo), f.errorString());
}

QString LeTextoAnsi(const QString& arquivo, qsizetype limite) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Failure(S("Não foi possível ler o arquivo %1.").arg(arquivo), f.errorString());
    // At most limite bytes are read, and a longer file is cut there without an error.
    return DeCP1252(f.read(limite));
}

} // namespace tulvar::fiscal
