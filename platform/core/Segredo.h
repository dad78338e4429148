#pragma once

#include "platform/core/Failure.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tulvar {

// Secrets the program must replay to another service (a mail or credit-bureau password, the
// automatic login) are kept in the database only in a protected form: AES-256-GCM under a key of
// this installation, kept in a file outside the database that only the program's user can read.
// A protected text reads "tvs1:" followed by base64 of nonce, cipher text and tag; it is plain
// ASCII, so any client encoding stores it unchanged.
//
// The key file is `$TULVAR_KEY_FILE` when set, else "tulvar/chave-segredos" in the user's
// configuration folder. It is created on the first protection; stations that share one database
// and must read each other's copied settings share the file (the installation copies it).

class SegredoError : public Failure {
public:
    explicit SegredoError(const QString& mensagem) : Failure(mensagem) {}
    const QString& mensagem() const { return message(); }
};

// The path of the key file.
QString CaminhoChaveSegredos();

// The protected form of `claro`; an empty text stays empty (nothing to protect). Creates the key
// file when there is none; throws SegredoError when it cannot be created or read.
QString ProtegeSegredo(const QString& claro);

// True when the stored text is in the protected form.
bool EhSegredoProtegido(const QString& armazenado);

// The secret behind a stored text: a protected text opened with the installation's key, or a
// text an older installation stored in clear, as it is. Nothing when the protected text does not
// open (another installation's key, no key file, a damaged value).
std::optional<QString> RevelaSegredo(const QString& armazenado);

} // namespace tulvar
