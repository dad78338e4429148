/*
 * Holds the program's database connection and works out its settings, and hands out the next
 * number of a column for each store. Settings are resolved in layers: the defaults are copied,
 * switches overwrite them, and BD.ini fills only what no switch set. The connection calls back
 * into ConexaoBeforeConnect, so a changed BD.ini takes effect at the next connect.
 */
#include "startup/uBancoDados.h"

#include "platform/core/IniFile.h"
#include "platform/ui/Guard.h"

#include <QDir>
#include <QFileInfo>

using tulvar::IniFile;
using tulvar::db::ConnectionSettings;

TBancoDados* BancoDados = nullptr;

namespace {
const QString kSection = QStringLiteral("BancoDados");

// Spaces around the number are accepted. A blank text throws as well, which can happen only with
// the switch, because blank values from BD.ini never get this far.
int toPort(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw ConnectionSettingsError(
            QStringLiteral("'%1' não é um valor inteiro válido para a porta").arg(text).toStdString());
    return v;
}
} // namespace

ConnectionSettings ResolveConnectionSettings(const QStringList& args, const QString& iniPath,
                                             const ConnectionSettings& defaults) {
    ConnectionSettings s = defaults;
    // True means that no switch has set the value, so BD.ini may still supply it. An empty switch
    // value counts as set: -pw followed by "" keeps the password empty whatever BD.ini says.
    bool fHost = true, fDb = true, fPw = true, fUser = true, fPort = true;

    // Every position is examined, values included: "-ip -bd x" sets the host to "-bd" and then
    // the database to "x". A switch in the last position has no value and is ignored.
    for (int k = 0; k + 1 < args.size(); ++k) {
        const QString& a = args[k];
        const QString& v = args[k + 1];
        if (a == u"-ip") {
            s.host = v;
            fHost = false;
        } else if (a == u"-bd") {
            s.database = v;
            fDb = false;
        } else if (a == u"-pw") {
            s.password = v;
            fPw = false;
        } else if (a == u"-ub") {
            s.user = v;
            fUser = false;
        } else if (a == u"-pt") {
            s.port = toPort(v);
            fPort = false;
        }
    }

    IniFile ini(iniPath);
    if (ini.exists()) {
        ini.load();
        // Only the blank test trims; the value is applied as read. Since apply runs only when the
        // flag is still set, an invalid Porta does no harm when -pt is given.
        auto take = [&](const QString& key, bool flag, auto apply) {
            const QString v = ini.value(kSection, key);
            if (flag && !v.trimmed().isEmpty())
                apply(v);
        };
        take(QStringLiteral("IP Servidor"), fHost, [&](const QString& v) { s.host = v; });
        take(QStringLiteral("Nome Banco Dados"), fDb, [&](const QString& v) { s.database = v; });
        take(QStringLiteral("Senha"), fPw, [&](const QString& v) { s.password = v; });
        take(QStringLiteral("Usuario"), fUser, [&](const QString& v) { s.user = v; });
        take(QStringLiteral("Porta"), fPort, [&](const QString& v) { s.port = toPort(v); });
    } else {
        // The new file does not affect this call, which returns the switches over the defaults.
        ini.setValue(kSection, QStringLiteral("IP Servidor"), QString());
        ini.setValue(kSection, QStringLiteral("Nome Banco Dados"), QString());
        ini.setValue(kSection, QStringLiteral("Usuario"), QString());
        ini.setValue(kSection, QStringLiteral("Senha"), QString());
        ini.setValue(kSection, QStringLiteral("Porta"), QStringLiteral("5432"));
        ini.save();
    }
    return s;
}

TBancoDados::TBancoDados(QStringList arguments, QString exeDir)
    : arguments_(std::move(arguments)), exeDir_(std::move(exeDir)) {
    defaults.user = QStringLiteral("postgres");
    defaults.port = 5432;
    Conexao.setBeforeConnect([this] { return ConexaoBeforeConnect(); });
    previousCleanup_ = tulvar::ui::setFailureCleanup([this] { Conexao.recoverAfterFailure(); });
}

TBancoDados::~TBancoDados() {
    // The installed cleanup captures this object, so it must be replaced before the connection
    // goes away.
    tulvar::ui::setFailureCleanup(std::move(previousCleanup_));
}

QString TBancoDados::iniPath() const {
    return QDir(exeDir_).filePath(QStringLiteral("BD.ini"));
}

ConnectionSettings TBancoDados::ConexaoBeforeConnect() {
    try {
        return ResolveConnectionSettings(arguments_, iniPath(), defaults);
    } catch (const tulvar::IniError& e) {
        throw ConnectionSettingsError(e.what());
    }
}

void TBancoDados::Conectar() {
    Conexao.open(ConexaoBeforeConnect());
}

qint64 TBancoDados::GeraSequencia(const QString& NomeTabela, const QString& Coluna, int Loja) {
    return ::GeraSequencia(Conexao, NomeTabela, Coluna, Loja);
}

// The lock must come before the MAX, so that a waiting station reads the number its predecessor
// committed. The key uses the trimmed, lower-case name, so "VENDAS1" and "vendas1" share one lock.
// A largest value of 41 gives 42; an empty result gives 0 + 1.
qint64 GeraSequencia(tulvar::db::Connection& conexao, const QString& NomeTabela, const QString& Coluna,
                     int Loja) {
    const QString tabela = tulvar::db::identifier(NomeTabela);
    const QString coluna = tulvar::db::identifier(Coluna);
    conexao.exec(
        QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(:wT), :wL)"),
        {{QStringLiteral("wT"), QString(QStringLiteral("GeraSequencia:") + NomeTabela.trimmed().toLower())},
         {QStringLiteral("wL"), Loja}});
    const auto r = conexao.exec(QStringLiteral("SELECT MAX(") + coluna + QStringLiteral(") AS SEQ FROM ") +
                                    tabela + QStringLiteral(" WHERE LOJA = :wL"),
                                {{QStringLiteral("wL"), Loja}});
    return r.integer(0, QStringLiteral("SEQ")).value_or(0) + 1;
}
