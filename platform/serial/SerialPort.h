#pragma once

#include "platform/core/Failure.h"

#include <QByteArray>
#include <QString>

// A serial port of the machine, raw bytes, no parity, one stop bit: what the devices on a counter
// (the checkout scale) speak. POSIX terminals underneath.

namespace tulvar::serial {

class SerialError : public Failure {
public:
    using Failure::Failure;
};

struct PortSettings {
    QString port = QStringLiteral("COM3"); // "COM3" as the settings files name it, or a device path
    int baud = 2400;
    int dataBits = 8; // 5 to 8
};

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens and sets the port up; a missing port, a speed the terminal does not know or data bits
    // outside 5..8 fail with SerialError, leaving it closed.
    void open(const PortSettings& s);
    void close() noexcept;
    bool isOpen() const { return fd_ >= 0; }

    // Drops what the device sent before (an answer nobody waited for).
    void discardInput();
    void write(const QByteArray& bytes);
    // Reads until `terminator` arrives (kept in the result) or `timeoutMs` pass; returns what came.
    QByteArray readUntil(char terminator, int timeoutMs);

    // The device behind a port name: "COM3" (any case) is the third serial line of the machine,
    // "/dev/ttyS2"; a path is taken as it is.
    static QString deviceName(const QString& port);

private:
    int fd_ = -1;
};

} // namespace tulvar::serial
