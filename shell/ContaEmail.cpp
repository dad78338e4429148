/*
 * Reads mail accounts from two sources: the station's settings row, which yields a complete
 * account or nothing, and an ini file, whose values are laid over built-in defaults. Both pass the
 * stored password through `RevelaSegredo`, and one that cannot be revealed becomes empty.
 */
#include "shell/ContaEmail.h"

#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "shell/ParametrosEstacao.h"

#include <QDir>

using namespace tulvar;

std::optional<TContaEmail> ContaEmailEstacao(const TParametros& p) {
    const auto porta = p.integer(QStringLiteral("email_port"));
    TContaEmail c;
    c.servidor = p.text(QStringLiteral("email_host"));
    c.email = p.text(QStringLiteral("email_user"));
    c.senha = RevelaSegredo(p.text(QStringLiteral("email_pass"))).value_or(QString());
    // A password that could not be revealed is blank by now, so it rejects the account just as a
    // missing one does.
    if (c.servidor.trimmed().isEmpty() || c.email.trimmed().isEmpty() || c.senha.trimmed().isEmpty() ||
        !porta)
        return std::nullopt;
    c.porta = int(*porta);
    // Null counts as 1, the same default as in the struct.
    c.ssl = int(p.integer(QStringLiteral("email_SSL")).value_or(1));
    c.nome = p.text(QStringLiteral("emitente_nomefantasia"));
    return c;
}

TConfigEmail CarregaConfigEmail(const QString& pastaExecutavel) {
    TConfigEmail c;
    // Set before the file is looked for, so that a missing file still returns these.
    c.padrao.porta = 26;
    c.padrao.ssl = 1;
    c.padrao.nome = QStringLiteral("Tulvar");
    IniFile ini(QDir(pastaExecutavel).filePath(QStringLiteral("Email.ini")));
    if (!ini.exists())
        return c;
    ini.load();
    const QString s = QStringLiteral("Email");
    auto valor = [&](const char* chave) { return ini.value(s, QLatin1String(chave)).trimmed(); };
    c.padrao.servidor = valor("email_padrao_host");
    bool ok = false;
    // An empty or non-numeric entry keeps the default: "587" gives 587, "abc" leaves 26.
    if (const int porta = valor("email_padrao_port").toInt(&ok); ok)
        c.padrao.porta = porta;
    if (const int ssl = valor("email_padrao_ssl").toInt(&ok); ok)
        c.padrao.ssl = ssl;
    c.padrao.email = valor("email_padrao_user");
    c.padrao.senha = RevelaSegredo(ini.value(s, QStringLiteral("email_padrao_pass"))).value_or(QString());
    if (!valor("email_padrao_nome").isEmpty())
        c.padrao.nome = valor("email_padrao_nome");
    // Upper-casing lets "s" count as "S"; anything else means no.
    c.permiteLoginSemCriptografia = valor("permite_login_sem_criptografia").toUpper() == QLatin1String("S");
    c.certificadosConfiaveis = valor("certificados_confiaveis");
    return c;
}
