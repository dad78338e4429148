/*
 * Backs the contact panel with free functions that the window calls one by one. Links and local
 * pages each pass their own checks and then meet in one shared, replaceable opener, the only state
 * kept here. A contact message is checked field by field, addressed and laid out as HTML, but
 * sending it is left to the caller. The support settings come from an ini file, and without that
 * file all of them stay empty.
 */
#include "shell/ContatoSuporte.h"

#include "platform/core/IniFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

using namespace tulvar;

TContatoSuporte CarregaContatoSuporte(const QString& pastaExecutavel) {
    IniFile ini(QDir(pastaExecutavel).filePath(QStringLiteral("Suporte.ini")));
    TContatoSuporte c;
    if (!ini.exists())
        return c;
    ini.load();
    const QString s = QStringLiteral("Suporte");
    c.contato_site_link = ini.value(s, QStringLiteral("contato_site_link")).trimmed();
    c.contato_facebook_link = ini.value(s, QStringLiteral("contato_facebook_link")).trimmed();
    c.contato_youtube_link = ini.value(s, QStringLiteral("contato_youtube_link")).trimmed();
    c.contato_email = ini.value(s, QStringLiteral("contato_email")).trimmed();
    c.contato_novidades_link = ini.value(s, QStringLiteral("contato_novidades_link")).trimmed();
    c.contato_chat_link = ini.value(s, QStringLiteral("contato_chat_link")).trimmed();
    return c;
}

QString LinkContato(const QString& parceiro, const QString& suporte) {
    return parceiro.trimmed().isEmpty() ? suporte.trimmed() : parceiro.trimmed();
}

namespace {
// The opener is a function-local static, built on first use, and the returned reference lets
// `SetUrlOpener` swap it in place.
UrlOpener& opener() {
    static UrlOpener o = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    return o;
}
} // namespace

// Returns the previous opener so that the caller can put it back. An empty function brings back
// the desktop one, so `opener()` never holds an empty `std::function`, which would throw when
// called.
UrlOpener SetUrlOpener(UrlOpener o) {
    if (!o)
        o = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    return std::exchange(opener(), std::move(o));
}

bool AbreEndereco(const QString& endereco) {
    // Strict mode rejects malformed text instead of repairing it. An address typed without its
    // scheme parses as a relative path with no host, so the next test refuses it.
    const QUrl url(endereco.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
        return false;
    return opener()(url);
}

bool AbrePaginaLocal(const QUrl& pagina) {
    // `isFile` also turns down folders, which would pass as existing local paths.
    if (!pagina.isValid() || !pagina.isLocalFile() || !QFileInfo(pagina.toLocalFile()).isFile())
        return false;
    return opener()(pagina);
}

// The fields are checked in the form's order and the first failure ends the check, so the user
// gets one warning at a time. The form's initial texts, such as "Seu Nome", count as not filled
// in.
QString ValidaMensagemContato(const QString& nome, const QString& eemail, const QString& assunto,
                              const QString& mensagem, QString* campo) {
    auto falta = [&](const QString& nomeCampo, const char16_t* aviso) {
        if (campo)
            *campo = nomeCampo;
        return QString::fromUtf16(aviso);
    };
    if (nome.isEmpty() || nome == QStringLiteral("Seu Nome"))
        return falta(QStringLiteral("nome"), u"Digite o seu nome para continuar !");
    if (eemail.isEmpty() || eemail == QStringLiteral("Seu Email"))
        return falta(QStringLiteral("eemail"), u"Digite o seu email para continuar !");
    if (assunto.isEmpty() || assunto == QStringLiteral("Assunto"))
        return falta(QStringLiteral("assunto"), u"Digite o seu assunto para continuar !");
    if (mensagem.isEmpty())
        return falta(QStringLiteral("MMmensagem"), u"Digite uma mensagem para continuar !");
    // Clears a field name left from an earlier failed check.
    if (campo)
        campo->clear();
    return QString();
}

QString DestinatariosContato(const QString& contato_email, const QString& parceiro_email) {
    if (parceiro_email.trimmed().isEmpty())
        return contato_email;
    return contato_email + u';' + parceiro_email.trimmed();
}

QString CorpoMensagemContato(const QString& assunto, const QString& nome, const QString& eemail,
                             const QString& mensagem, const QDateTime& envio) {
    // Inserts the value as it comes, so the caller must escape typed text first.
    auto linha = [](const QString& rotulo, const QString& valor) {
        return QString(u"<tr><td width=\"150\"><b>" + rotulo + u"</b></td><td width=\"500\" align=\"left\">" +
                       valor + u"</td></tr>");
    };
    QString texto = mensagem;
    // Brings line ends to "\n" before the split below; otherwise "\r\n" would be joined again as
    // "\r\r\n". For example, "a\r\nb\nc" ends up as "a\r\nb\r\nc".
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString data = envio.date().toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
                         envio.time().toString(QStringLiteral("HH:mm:ss"));
    return u"<font face=\"courier New\"><table width=\"500\" border=\"1\" style=\"border-collapse: "
           u"collapse\">"
           u"<tr><td colspan=\"2\" bgcolor=\"#CCCCCC\">Informações</td></tr>" +
           linha(QStringLiteral("Assunto"), assunto.toHtmlEscaped()) +
           linha(QStringLiteral("Nome"), nome.toHtmlEscaped()) +
           linha(QStringLiteral("Email"), eemail.toHtmlEscaped()) +
           linha(QStringLiteral("Mensagem"),
                 texto.split(u'\n').join(QStringLiteral("\r\n")).toHtmlEscaped()) +
           linha(QStringLiteral("Data do envio"), data) +
           u"</table><h4><b>Email enviado diretamente do Tulvar</b></h4></font>";
}

QString NomeProgramaSuporte() {
#ifdef Q_OS_WIN
    return QStringLiteral("suporte.exe");
#else
    return QStringLiteral("suporte");
#endif
}

bool IniciaSuporteRemoto(const QString& pastaExecutavel) {
    const QString programa = QDir(pastaExecutavel).filePath(NomeProgramaSuporte());
    const QFileInfo fi(programa);
    // The file test comes first because a folder can also count as executable.
    if (!fi.isFile() || !fi.isExecutable())
        return false;
    // The started program outlives this one and gets its own folder as working directory.
    return QProcess::startDetached(fi.absoluteFilePath(), {}, fi.absolutePath());
}

// When no row matches both station and store, nothing is updated and no error is raised.
void DesativaNovidades(db::Connection& conexao, int estacao, int loja) {
    conexao.exec(
        QStringLiteral(
            "UPDATE parametros_nota SET exibir_novidades = :pN WHERE estacao = :pEst AND loja = :pLoja"),
        {{QStringLiteral("pN"), QStringLiteral("N")},
         {QStringLiteral("pEst"), estacao},
         {QStringLiteral("pLoja"), loja}});
}
