#pragma once

#include "platform/print/PrinterRegistry.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace tulvar::print {

// A raw print job: text with the printer's own escape sequences, sent to a printer as it is,
// one Latin-1 byte per character ("§" as A7h, "º" as BAh), of any length.
class RawPrinter {
public:
    // Empty name: the program's default printer at the time the document opens.
    explicit RawPrinter(QString printerName = QString());
    // A document still open is ended (handed to the printer as it stands).
    ~RawPrinter();
    RawPrinter(const RawPrinter&) = delete;
    RawPrinter& operator=(const RawPrinter&) = delete;

    // Opens the job titled `title`. Throws PrintError when the printer cannot be opened.
    void openDoc(const QString& title);
    // Characters outside Latin-1 become their plain equivalent or "?". Throws PrintError.
    void sendData(const QString& text);
    void sendBytes(const QByteArray& bytes);
    // Ends the job. Throws PrintError when the printer refuses it.
    void closeDoc();
    bool isOpen() const { return job_ != nullptr; }
    const QString& printerName() const { return printerName_; }

private:
    QString printerName_;
    std::unique_ptr<PrintJob> job_;
};

} // namespace tulvar::print
