#pragma once

#include <QString>

namespace tulvar::users {

// Passwords of users are kept only as salted PBKDF2-HMAC-SHA256 hashes, in one text:
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
QString HashSenha(const QString& senha);

struct ConferenciaSenha {
    bool confere = false;
    // The stored form is an older one (a clear password of an existing installation, or fewer
    // iterations than today's): store HashSenha(senha) in its place.
    bool refazer = false;
};

// Compares in constant time. A stored text that is no hash of ours is a clear password kept by
// an older installation: it is accepted when it matches, and then asks to be re-stored hashed.
ConferenciaSenha ConfereSenha(const QString& senha, const QString& armazenada);

// True when the stored text is one of our hashes.
bool EhHashSenha(const QString& armazenada);

} // namespace tulvar::users
