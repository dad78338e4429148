#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace tulvar {

// The one base of every failure the program raises on purpose. `message()` is what the user
// reads, in Portuguese; `details()` keeps what lies behind it (a server's or a library's own
// text) for the error box's details, never as the whole message.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message, const QString& details = QString());
    // UTF-8 texts, for the rules that build their message as a literal.
    explicit Failure(const char* message);
    explicit Failure(const std::string& message);

    const QString& message() const { return message_; }
    const QString& details() const { return details_; }

private:
    QString message_;
    QString details_;
};

} // namespace tulvar
