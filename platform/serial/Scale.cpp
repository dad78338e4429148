/*
 * Asks the checkout scale for its weight and turns the framed answer into a Decimal. readWeight
 * does the whole exchange after activate: it drops old input, sends the request, reads up to ETX
 * and hands the bytes to parseAnswer. Silence or a malformed answer gives nothing, but a failed
 * write leaves as SerialError.
 */
#include "platform/serial/Scale.h"

namespace tulvar::serial {

namespace {
constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEnq = 0x05;

bool Digitos(const QByteArray& b) {
    for (char ch : b)
        if (ch < '0' || ch > '9')
            return false;
    return !b.isEmpty();
}
} // namespace

void Scale::activate() {
    port_.open(settings);
}

void Scale::deactivate() noexcept {
    port_.close();
}

QByteArray Scale::request(ScaleModel) {
    return QByteArray(1, kEnq);
}

std::optional<Decimal> Scale::parseAnswer(ScaleModel m, const QByteArray& answer) {
    // The last STX counts, so a broken frame ahead of it is ignored. For STX "01250" ETX the body
    // is the 7 - 0 - 2 = 5 bytes between.
    const qsizetype ini = answer.lastIndexOf(kStx);
    if (ini < 0 || !answer.endsWith(kEtx))
        return std::nullopt;
    const QByteArray corpo = answer.mid(ini + 1, answer.size() - ini - 2);
    if (m == ScaleModel::Toledo) {
        if (corpo.size() != 5 || !Digitos(corpo))
            return std::nullopt;
        return Decimal(corpo.toLongLong(), 3);
    }
    if (corpo.size() != 6 || corpo.at(2) != '.' || !Digitos(corpo.left(2)) || !Digitos(corpo.mid(3)))
        return std::nullopt;
    return Decimal(corpo.left(2).toLongLong() * 1000 + corpo.mid(3).toLongLong(), 3);
}

std::optional<Decimal> Scale::readWeight(int timeoutMs) {
    if (!port_.isOpen())
        return std::nullopt;
    port_.discardInput();
    port_.write(request(model));
    return parseAnswer(model, port_.readUntil(kEtx, timeoutMs));
}

} // namespace tulvar::serial
