/*
 * Finds the head-office login through a replaceable source. AcessoMatriz asks the installed
 * function and turns to the ini reader only while none is installed. The reader collects the
 * section's values, returns nothing when an essential one is missing, and writes the file back
 * when it found the password in clear.
 */
#include "shell/AcessoMatriz.h"

#include "platform/core/IniFile.h"
#include "platform/core/Segredo.h"
#include "shell/uFrmMenu.h"

#include <QDir>

using tulvar::IniFile;

namespace {

const QString kSecao = QStringLiteral("Matriz");

// Built on first use, so a source can be installed at any moment of start-up; an empty function
// stands for the ini file.
TFonteAcessoMatriz& Fonte() {
    static TFonteAcessoMatriz f;
    return f;
}

} // namespace

std::optional<TAcessoMatriz> LeAcessoMatrizIni(const QString& caminhoIni) {
    IniFile ini(caminhoIni);
    if (!ini.exists())
        return std::nullopt;
    ini.load();
    TAcessoMatriz a;
    a.banco = ini.value(kSecao, QStringLiteral("Nome Banco Dados")).trimmed();
    const QString usuario = ini.value(kSecao, QStringLiteral("Usuario")).trimmed();
    if (!usuario.isEmpty())
        a.usuario = usuario;
    // An empty port keeps 5432, while "abc", "0" and "70000" throw. This runs before the name and
    // password are checked, so a bad port throws even for an otherwise unconfigured login.
    const QString porta = ini.value(kSecao, QStringLiteral("Porta")).trimmed();
    if (!porta.isEmpty()) {
        bool ok = false;
        a.porta = porta.toInt(&ok);
        if (!ok || a.porta <= 0 || a.porta > 65535)
            throw tulvar::Failure(
                QStringLiteral("'%1' não é um valor inteiro válido para a porta da matriz").arg(porta));
    }
    const QString guardada = ini.value(kSecao, QStringLiteral("Senha"));
    if (a.banco.isEmpty() || guardada.isEmpty())
        return std::nullopt;
    const std::optional<QString> senha = tulvar::RevelaSegredo(guardada);
    if (!senha || senha->isEmpty())
        return std::nullopt;
    a.senha = *senha;
    if (!tulvar::EhSegredoProtegido(guardada)) {
        // Written by hand in clear: from now on kept only protected. A folder the program may not
        // write to keeps the file as it was; the login still works.
        try {
            ini.setValue(kSecao, QStringLiteral("Senha"), tulvar::ProtegeSegredo(a.senha));
            ini.save();
        } catch (const tulvar::IniError&) {
        } catch (const tulvar::SegredoError&) {
        }
    }
    return a;
}

void DefineFonteAcessoMatriz(TFonteAcessoMatriz fonte) {
    Fonte() = std::move(fonte);
}

std::optional<TAcessoMatriz> AcessoMatriz(TFrmMenu& menu) {
    // The installed source has the last word: when it returns nothing, BD.ini is not tried.
    if (Fonte())
        return Fonte()(menu);
    return LeAcessoMatrizIni(QDir(menu.PastaExecutavel()).filePath(QStringLiteral("BD.ini")));
}
