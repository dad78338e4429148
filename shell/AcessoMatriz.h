#pragma once

// The head-office database's login: the database name, user, password and port that the
// head-office checks (and the central export) connect with, on the host the station's
// `exportadados_servidor` names. They are installation settings: until the data-exchange
// settings hold them, they are read from the section "Matriz" of the installation's BD.ini,
// the password kept there only in the protected form of platform/core/Segredo.h.

#include <QString>

#include <functional>
#include <optional>

class TFrmMenu;

struct TAcessoMatriz {
    QString banco;
    QString usuario = QStringLiteral("postgres");
    QString senha;
    int porta = 5432;
};

// The installation's head-office login, or nothing when it is not configured (no database name
// or no password: there is no built-in one). A password written there in clear is rewritten in
// the protected form; one that does not open (another installation's key) counts as missing.
// Throws Failure for a port that is not a whole number.
std::optional<TAcessoMatriz> LeAcessoMatrizIni(const QString& caminhoIni);

// Where the program takes the login from: by default BD.ini beside the program. The
// data-exchange settings replace it when they hold the login.
using TFonteAcessoMatriz = std::function<std::optional<TAcessoMatriz>(TFrmMenu&)>;
void DefineFonteAcessoMatriz(TFonteAcessoMatriz fonte);
std::optional<TAcessoMatriz> AcessoMatriz(TFrmMenu& menu);
