#pragma once

#include "platform/report/Page.h"
#include "platform/report/Report.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;

namespace tulvar::report {

// Draws laid-out pages on any QPainter device; `pxPerMm` maps the page's millimetres to the
// device (the device's own resolution gives the fonts their point sizes).
class PagePainter {
public:
    void paint(QPainter& p, const Page& page, double pxPerMm, const QPointF& origin = {});
    // The page as a picture at `dpi`, for the preview.
    QImage toImage(const Page& page, double dpi);

private:
    const QImage& picture(const QString& path);
    const QFont& font(const FontSpec& spec);
    QHash<QString, QImage> pictures_;
    QList<QPair<FontSpec, QFont>> fonts_;
};

// PDF through QPdfWriter, one page at a time.
void writePdf(Report& report, const QString& path);
// To a printer set up by the caller (page size follows each page of the report).
void print(Report& report, QPrinter& printer);
// Straight to the current printer, with no dialog. Throws ReportError when there is none.
void printDirect(Report& report);
// Straight to the named printer, with no dialog and no status window: a printer of the system, or
// one of the program's printers (a queue's pages go to its queue, a file, folder or device gets
// the pages as a PDF document). Empty: the system's default printer. Throws ReportError when
// there is no such printer.
void printDirect(Report& report, const QString& printerName);
// The preview window "Visualização Da Impressão", maximised; returns when it is closed.
void preview(Report& report, QWidget* parent = nullptr);

// What the output dialog "Opções De Impressão" asked for.
enum class Destination { Printer, Preview, File };
struct OutputChoice {
    Destination destination = Destination::Preview;
    QString fileName; // the PDF of Destination::File
    int copies = 1;
    bool collate = true;
    bool duplex = false;
    QString printerName; // empty: the current printer
};

// Pages already laid out (the preview's), to a PDF file or a printer.
void writePdf(const PageDump& pages, const QString& path, const QString& title);
void print(const PageDump& pages, QPrinter& printer, const QString& title);
// To the output chosen in code; a preview choice does nothing.
void output(const PageDump& pages, const OutputChoice& choice, const QString& title);

// Shows the output dialog and returns the choice, or nothing when cancelled. Tests install
// their own chooser so that no dialog waits for a hand.
using OutputChooser = std::function<std::optional<OutputChoice>(const Report&, QWidget*)>;
OutputChooser setOutputChooser(OutputChooser chooser);
// The preview, replaceable the same way (tests look at the pages instead of a window).
using PreviewHandler = std::function<void(Report&, QWidget*)>;
PreviewHandler setPreviewHandler(PreviewHandler handler);
// Printing straight to a printer, replaceable the same way: tests take the laid-out pages and the
// name of the printer they were meant for.
using DirectPrintHandler = std::function<void(const PageDump& pages, const QString& printerName)>;
DirectPrintHandler setDirectPrintHandler(DirectPrintHandler handler);

// Runs the report the way the report screens do: the dialog "Opções De Impressão", then the
// preview, the printer or the PDF file chosen there. Returns false when the user cancelled.
bool execute(Report& report, QWidget* parent = nullptr);
// Runs it to the output chosen in code (no dialog).
void output(Report& report, const OutputChoice& choice, QWidget* parent = nullptr);

} // namespace tulvar::report
