#pragma once

#include <QList>
#include <QString>

#include <optional>

class QPrinter;

namespace tulvar::ui {

// An installed printer: a queue of the system's printing service, or a file-backed printer whose
// output goes to a file (tests, and a workstation that prints to a file).
struct PrinterEntry {
    QString name;
    bool fileBacked = false;
    QString outputFile; // file-backed only
};

// The printers the program knows and the program's own default printer. Choosing a default
// here changes it for this program only: other programs and the system's setting are left alone,
// so a print that switches printers cannot leave the user's desktop on another printer.
class Printers {
public:
    // The system's printers (in the system's order, unless hidden), then the file-backed ones in
    // the order they were added. File-backed printers are also read once from
    // $TULVAR_FILE_PRINTERS ("Name=/path/file;Other=/path/other").
    static QList<PrinterEntry> installed();
    // By name, trimmed, without regard to case.
    static std::optional<PrinterEntry> find(const QString& name);

    // The program's default: the one chosen with setDefault while it is still installed, else the
    // system's default printer; empty when there is none.
    static QString defaultName();
    // Makes an installed printer the program's default; false (nothing changed) for another name.
    // An empty name forgets the program's choice (back to the system's default).
    static bool setDefault(const QString& name);

    static void addFilePrinter(const QString& name, const QString& outputFile);
    static void removeFilePrinter(const QString& name);
    // Whether the system's printers are listed (tests hide them to see only their own).
    static void setSystemPrintersVisible(bool visible);
    // Forgets the file-backed printers and the program's choice of default.
    static void reset();

    // Points a QPrinter at the named installed printer; a file-backed printer gets a PDF written
    // to its file. False when the name is not installed.
    static bool configure(QPrinter& printer, const QString& name);
};

} // namespace tulvar::ui
