/*
 * All constructors end in the QString one, which keeps the message twice: as UTF-8 for `what()`
 * and as QString.
 */
#include "platform/core/Failure.h"

namespace tulvar {

Failure::Failure(const QString& message, const QString& details)
    : std::runtime_error(message.toStdString()), message_(message), details_(details) {}

Failure::Failure(const char* message) : Failure(QString::fromUtf8(message)) {}

Failure::Failure(const std::string& message) : Failure(QString::fromStdString(message)) {}

} // namespace tulvar
