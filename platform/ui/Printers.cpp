/*
 * Keeps the printer list and the chosen default in one State shared by the static methods.
 * installed() builds the list afresh on each call and find() searches it; choosing a default and
 * configuring a QPrinter both go through find(), so they agree on what counts as installed.
 */
#include "platform/ui/Printers.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace tulvar::ui {

namespace {
struct State {
    bool envRead = false;
    bool systemVisible = true;
    QList<PrinterEntry> files;
    QString chosenDefault;
};

State& state() {
    static State s;
    if (!s.envRead) {
        s.envRead = true;
        const QString spec = qEnvironmentVariable("TULVAR_FILE_PRINTERS");
        for (const QString& item : spec.split(u';', Qt::SkipEmptyParts)) {
            // The first '=' splits, so a path may hold others; "A=/tmp/a.pdf;=x;B" yields A alone.
            const qsizetype eq = item.indexOf(u'=');
            if (eq > 0)
                s.files.append(PrinterEntry{item.left(eq).trimmed(), true, item.mid(eq + 1).trimmed()});
        }
    }
    return s;
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}
} // namespace

QList<PrinterEntry> Printers::installed() {
    QList<PrinterEntry> out;
    if (state().systemVisible)
        for (const QString& n : QPrinterInfo::availablePrinterNames())
            out.append(PrinterEntry{n, false, QString()});
    out.append(state().files);
    return out;
}

std::optional<PrinterEntry> Printers::find(const QString& name) {
    for (const PrinterEntry& p : installed())
        if (sameName(p.name, name))
            return p;
    return std::nullopt;
}

QString Printers::defaultName() {
    State& s = state();
    // A choice whose printer is missing is passed over but kept, so it counts again once the
    // printer is back.
    if (!s.chosenDefault.isEmpty()) {
        if (const auto p = find(s.chosenDefault))
            return p->name;
    }
    if (s.systemVisible)
        return QPrinterInfo::defaultPrinterName();
    return QString();
}

bool Printers::setDefault(const QString& name) {
    if (name.trimmed().isEmpty()) {
        state().chosenDefault.clear();
        return true;
    }
    const auto p = find(name);
    if (!p)
        return false;
    // The installed spelling is stored: " pdf " finds and keeps "PDF".
    state().chosenDefault = p->name;
    return true;
}

void Printers::addFilePrinter(const QString& name, const QString& outputFile) {
    // Adding a name again replaces its file-backed entry and moves it to the end.
    removeFilePrinter(name);
    state().files.append(PrinterEntry{name.trimmed(), true, outputFile});
}

void Printers::removeFilePrinter(const QString& name) {
    state().files.removeIf([&](const PrinterEntry& p) { return sameName(p.name, name); });
}

void Printers::setSystemPrintersVisible(bool visible) { state().systemVisible = visible; }

void Printers::reset() {
    State& s = state();
    // envRead stays set, so printers from the environment do not come back; systemVisible keeps
    // its value.
    s.files.clear();
    s.chosenDefault.clear();
}

bool Printers::configure(QPrinter& printer, const QString& name) {
    const auto p = find(name);
    if (!p)
        return false;
    if (p->fileBacked) {
        // Set outright, so a file name without .pdf still gets a PDF.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(p->outputFile);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(p->name);
    }
    return true;
}

} // namespace tulvar::ui
