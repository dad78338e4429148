#pragma once

#include "platform/core/Decimal.h"
#include "platform/serial/SerialPort.h"

#include <QByteArray>

#include <optional>

// The checkout scale on a serial port. Both models answer a request byte with the weight framed
// by STX and ETX:
// - Toledo: ENQ; answer STX, five digits of grams ("01250" is 1.250 kg), ETX.
// - Filizola: ENQ; answer STX, the kilograms with three decimals and a point ("01.250"), ETX.
// A weight not yet settled, negative or over the scale's range comes as letters in place of the
// digits ("IIIII", "NNNNN", "SSSSS"): no weight.

namespace tulvar::serial {

enum class ScaleModel { Toledo, Filizola };

class Scale {
public:
    ScaleModel model = ScaleModel::Toledo;
    PortSettings settings; // COM3, 2400 baud, 8 data bits

    // Opens the port with the settings; SerialError when it cannot.
    void activate();
    void deactivate() noexcept;
    bool isActive() const { return port_.isOpen(); }

    // Asks for the weight and waits up to `timeoutMs` for the answer; nothing when the scale is not
    // active, does not answer in time or answers no valid weight.
    std::optional<Decimal> readWeight(int timeoutMs);

    static QByteArray request(ScaleModel m);
    // The weight in kilograms (three decimals) of a complete answer, or nothing.
    static std::optional<Decimal> parseAnswer(ScaleModel m, const QByteArray& answer);

private:
    SerialPort port_;
};

} // namespace tulvar::serial
