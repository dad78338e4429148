#pragma once

#include "platform/core/Failure.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tulvar::print {

// A printer that cannot be opened, written or closed. The text is the Portuguese message the
// user sees.
class PrintError : public Failure {
public:
    explicit PrintError(const QString& message) : Failure(message) {}
};

// Where a printer's bytes go.
enum class SinkKind {
    CupsQueue, // a CUPS queue taking the bytes as they are (lp -d <queue> -o raw)
    Device,    // a device file: a serial, parallel or USB printer port
    File,      // a file the bytes of every job are appended to
    Folder,    // a folder that receives each job as a file of its own
};

// What a printer makes of a receipt with pictures: a receipt printer takes ESC/POS with raster
// pictures, a text printer (dot-matrix, 40 columns) only text, a page printer page reports.
enum class PrinterModel { Receipt, Text, Page };

struct Printer {
    QString name;
    SinkKind kind = SinkKind::File;
    QString target; // the queue name, the device path, the file or the folder
    PrinterModel model = PrinterModel::Receipt;
    int columns = 48; // characters across its paper: 48 on 80 mm, 32 on 58 mm
};

// One print job on one printer. Device and file jobs write as the bytes come; a queue or a
// folder receives the whole job when it is finished.
class PrintJob {
public:
    virtual ~PrintJob();
    virtual void write(const QByteArray& bytes) = 0;
    // Hands the job over; throws PrintError when the printer refuses it.
    virtual void finish() = 0;
};

// The printers this program knows by name, and the program's own default printer. Printers come
// from the printer file (`filePath()`), one section per printer:
//
//   [Impressoras]
//   Padrao=Balcao
//   [Balcao]
//   Tipo=cups            ; cups | dispositivo | arquivo | pasta
//   Destino=epson_lx300
//   Modelo=texto         ; bobina (the default) | texto | pagina
//   Colunas=48           ; 48 (the default) or 32 on 58 mm paper
//
// and from `addPrinter`. Switching the default printer changes only this program: no other
// program's printing moves with it.
class PrinterRegistry {
public:
    static PrinterRegistry& instance();

    // `$TULVAR_PRINTERS_FILE` when set, else "impressoras.ini" in the user's Tulvar folder.
    static QString filePath();
    // Reads the printer file again (a missing file means no printers). Throws IniError when it
    // cannot be read. The default becomes the file's "Padrao" when it names a known printer.
    void load();
    void load(const QString& path);

    void addPrinter(const Printer& printer); // a printer of the same name is replaced
    void removePrinter(const QString& name);
    void clear();

    // Names as registered, in order.
    QStringList printers() const;
    // Looked up trimmed and without regard to case.
    std::optional<Printer> printer(const QString& name) const;
    bool hasPrinter(const QString& name) const { return printer(name).has_value(); }

    // The program's default printer; empty when no printer is known. While none was chosen it is
    // the first printer registered.
    QString defaultPrinter() const;
    // Makes a known printer the default and answers true; an unknown name changes nothing.
    bool setDefaultPrinter(const QString& name);
    // Whether a default was chosen (by the file or setDefaultPrinter) and is still known.
    bool hasChosenDefault() const { return printer(default_).has_value(); }

    // Opens a job on the named printer (empty: the default). Throws PrintError when there is no
    // such printer or it cannot be opened.
    std::unique_ptr<PrintJob> openJob(const QString& printerName, const QString& title) const;

private:
    PrinterRegistry() = default;
    std::vector<Printer> printers_;
    QString default_;
};

// Makes a printer the program's default for as long as it lives and puts the previous default
// back when it ends, on every path out (errors included). An empty or unknown name changes
// nothing.
class DefaultPrinterSwitch {
public:
    explicit DefaultPrinterSwitch(const QString& printerName);
    ~DefaultPrinterSwitch();
    DefaultPrinterSwitch(const DefaultPrinterSwitch&) = delete;
    DefaultPrinterSwitch& operator=(const DefaultPrinterSwitch&) = delete;

    bool switched() const { return switched_; }

private:
    QString previous_;
    bool switched_ = false;
};

// Text for a printer: one byte per character in Latin-1. Characters outside Latin-1 become
// their plain equivalent or "?". With `foldAccents` the accented letters become their plain
// letters ("Descrição" -> "Descricao"), for printers left in their own character table;
// other signs ("§", "º") keep their Latin-1 byte.
QByteArray printerBytes(const QString& text, bool foldAccents);
QString foldAccents(const QString& text);

} // namespace tulvar::print
