/*
 * Holds at most one registry job and feeds it bytes: openDoc must come first, then sendData or
 * sendBytes as often as needed, then closeDoc.
 */
#include "platform/print/RawPrinter.h"

namespace tulvar::print {

RawPrinter::RawPrinter(QString printerName) : printerName_(printerName.trimmed()) {}

RawPrinter::~RawPrinter() {
    if (!job_)
        return;
    try {
        std::unique_ptr<PrintJob> job = std::move(job_);
        job->finish();
    } catch (const PrintError&) {
        // Destructors do not throw; closeDoc reports.
    }
}

void RawPrinter::openDoc(const QString& title) {
    if (job_)
        throw PrintError(QStringLiteral("Já existe uma impressão em andamento."));
    const QString name = printerName_.isEmpty() ? PrinterRegistry::instance().defaultPrinter() : printerName_;
    job_ = PrinterRegistry::instance().openJob(name, title);
}

void RawPrinter::sendData(const QString& text) {
    sendBytes(printerBytes(text, false));
}

void RawPrinter::sendBytes(const QByteArray& bytes) {
    if (!job_)
        throw PrintError(QStringLiteral("A impressão não foi iniciada."));
    job_->write(bytes);
}

void RawPrinter::closeDoc() {
    if (!job_)
        return;
    // The job leaves the member before finish runs, so when finish throws, isOpen is already false
    // and openDoc can start a new job.
    std::unique_ptr<PrintJob> job = std::move(job_);
    job->finish();
}

} // namespace tulvar::print
