/*
 * Drives one port, shared by the whole program, through calls that answer an int: a PrintError
 * caught here becomes 0 and its message is kept for UltimoErroPorta. Each of the four port calls
 * first looks for a scripted result and, finding one, returns it without touching the job.
 * Otherwise IniciaPorta opens the job, FormataTX and ComandoTX write to it through sendToPort, and
 * FechaPorta finishes it.
 */
#include "platform/print/ReceiptPrinter.h"

#include "platform/print/PrinterRegistry.h"

#include <QList>

#include <memory>

namespace tulvar::print {

namespace {

struct Scripted {
    ReceiptCall call;
    int result;
    int times;
};

// A success or a scripted result does not clear lastError, so it describes the latest real
// failure, not the latest call.
struct Port {
    std::unique_ptr<PrintJob> job;
    QString lastError;
    QList<Scripted> script;
};

Port& port() {
    static Port p;
    return p;
}

// The scripted result of this call, when one is waiting.
bool scripted(ReceiptCall call, int& result) {
    QList<Scripted>& s = port().script;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].call != call)
            continue;
        result = s[i].result;
        // With times 2 the first match leaves 1, the second leaves 0 and removes the entry.
        // Results for one call come out in the order they were scripted.
        if (--s[i].times <= 0)
            s.removeAt(i);
        return true;
    }
    return false;
}

int closePort() {
    Port& p = port();
    if (!p.job)
        return 1;
    std::unique_ptr<PrintJob> job = std::move(p.job);
    try {
        job->finish();
        return 1;
    } catch (const PrintError& e) {
        p.lastError = e.message();
        return 0;
    }
}

int sendToPort(const QByteArray& bytes) {
    Port& p = port();
    if (!p.job) {
        p.lastError = QStringLiteral("A porta de comunicação não está aberta.");
        return 0;
    }
    try {
        p.job->write(bytes);
        return 1;
    } catch (const PrintError& e) {
        p.lastError = e.message();
        return 0;
    }
}

} // namespace

int IniciaPorta(const QString& porta) {
    int result = 0;
    if (scripted(ReceiptCall::IniciaPorta, result))
        return result;
    closePort();
    Port& p = port();
    try {
        if (!PrinterRegistry::instance().hasPrinter(porta))
            throw PrintError(QStringLiteral("A porta \"%1\" não está configurada.").arg(porta.trimmed()));
        p.job = PrinterRegistry::instance().openJob(porta, QStringLiteral("Tulvar"));
        // Reset, then character table 16 (WPC1252, whose letters are Latin-1's).
        p.job->write(QByteArray("\x1B@\x1Bt\x10", 5));
        return 1;
    } catch (const PrintError& e) {
        // The open may have worked and the first write failed; dropping the job keeps a failed
        // call from leaving an open port.
        p.job.reset();
        p.lastError = e.message();
        return 0;
    }
}

int FechaPorta() {
    int result = 0;
    if (scripted(ReceiptCall::FechaPorta, result))
        return result;
    return closePort();
}

int FormataTX(const QString& texto, int tipoLetra, int italico, int sublinhado, int expandido,
              int enfatizado) {
    int result = 0;
    if (scripted(ReceiptCall::FormataTX, result))
        return result;
    Q_UNUSED(italico);
    // ESC ! n: bit 0 the small font, bit 3 emphasised, bit 5 double width, bit 7 underline.
    char mode = 0;
    if (tipoLetra == 1)
        mode |= 0x01;
    if (enfatizado)
        mode |= 0x08;
    if (expandido)
        mode |= 0x20;
    if (sublinhado)
        mode |= char(0x80);
    // The mode byte goes out with every text, so attributes do not carry over: expanded and
    // emphasised give 0x28, and a plain text after it sends 0, which ends both.
    QByteArray bytes("\x1B!", 2);
    bytes += mode;
    bytes += printerBytes(texto, false);
    return sendToPort(bytes);
}

int ComandoTX(const QByteArray& comando, int tamanho) {
    int result = 0;
    if (scripted(ReceiptCall::ComandoTX, result))
        return result;
    // left() would quietly cut an overlong count to the whole array, so the length is checked
    // first.
    if (tamanho < 0 || tamanho > comando.size()) {
        port().lastError = QStringLiteral("Tamanho do comando inválido.");
        return 0;
    }
    return sendToPort(comando.left(tamanho));
}

QString UltimoErroPorta() {
    return port().lastError;
}

void scriptReceiptPrinterResult(ReceiptCall call, int result, int times) {
    port().script.append(Scripted{call, result, qMax(1, times)});
}

void clearReceiptPrinterScript() {
    port().script.clear();
}

} // namespace tulvar::print
