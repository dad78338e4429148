/*
 * Turns report pages into a screen image, a PDF file or a print job. Report::run pushes pages into
 * a PageSink: DeviceSink paints each one as it comes, while preview collects them first and opens
 * PreviewWindow. PagePainter does the drawing in both cases, scaling millimetres to pixels.
 * execute obtains a choice and output dispatches on it; the PageDump overloads take stored pages
 * and skip the run. Static handlers, when set, replace the output dialog, the preview and direct
 * printing.
 */
#include "platform/report/Render.h"

#include "platform/print/PrinterRegistry.h"
#include "platform/report/OutputDialog.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/TextMeasure.h"
#include "platform/ui/Modal.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace tulvar::report {

namespace {

int alignFlags(Align a) {
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Qt wants the size in portrait and the turn as an orientation, so a 297 x 210 mm page becomes 210
// x 297 with Landscape. Margins are zero because item positions count from the paper's corner.
QPageLayout pageLayoutFor(const PageSize& s) {
    const bool landscape = s.widthMm > s.heightMm;
    const QSizeF portrait = landscape ? QSizeF(s.heightMm, s.widthMm) : QSizeF(s.widthMm, s.heightMm);
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Shows "Gerando Página N" while pages are made for an output the user is waiting for.
class Status {
public:
    explicit Status(QWidget* parent) {
        // Widgets need a QApplication. Without one label_ stays null and page() does nothing, so a
        // run can go on without a window.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        box_ = std::make_unique<QWidget>(parent, Qt::Dialog);
        box_->setObjectName(QStringLiteral("Status"));
        box_->setWindowTitle(QStringLiteral("Status"));
        auto* lay = new QVBoxLayout(box_.get());
        label_ = new QLabel(box_.get());
        label_->setMinimumWidth(220);
        lay->addWidget(label_);
        box_->show();
    }
    void page(int n) {
        // Lets pages 1, 11, 21 and so on through, one redraw in ten pages.
        if (!label_ || n % 10 != 1)
            return;
        label_->setText(
            QStringLiteral("Gerando Página %p").replace(QStringLiteral("%p"), QString::number(n)));
        // The run blocks the event loop, so pending repaints are handled here. User input is held
        // back, or a click could start another action in mid-run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    std::unique_ptr<QWidget> box_;
    QLabel* label_ = nullptr;
};

// Paints each page on a printer or PDF writer as it comes, so memory stays flat however long
// the report is.
template <class Device> class DeviceSink final : public PageSink {
public:
    DeviceSink(Device& d, Status* status) : d_(d), status_(status) {}
    void page(const Page& pg) override {
        if (status_)
            status_->page(pg.number);
        // Painting begins with the first page, since the layout must be set before begin() and the
        // size is known only now. Without pages the painter stays inactive, which finish() checks.
        if (!painter_.isActive()) {
            d_.setPageLayout(pageLayoutFor(pg.size));
            if (!painter_.begin(&d_))
                throw ReportError(QStringLiteral("Não foi possível iniciar a impressão"));
        } else {
            // A changed layout applies from the next page, so it is set before newPage().
            if (!(pg.size == last_))
                d_.setPageLayout(pageLayoutFor(pg.size));
            d_.newPage();
        }
        last_ = pg.size;
        pp_.paint(painter_, pg, d_.resolution() / 25.4);
    }
    void finish() {
        if (painter_.isActive())
            painter_.end();
    }

private:
    Device& d_;
    Status* status_;
    QPainter painter_;
    PagePainter pp_;
    PageSize last_;
};

OutputChooser& chooser() {
    static OutputChooser c;
    return c;
}
PreviewHandler& previewHandler() {
    static PreviewHandler h;
    return h;
}
DirectPrintHandler& directPrintHandler() {
    static DirectPrintHandler h;
    return h;
}

void setUpPrinter(QPrinter& printer, const OutputChoice& choice) {
    // info is null both for an unknown name and when there is no default printer; either way the
    // job stops before the printer is changed.
    const QPrinterInfo info = choice.printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                           : QPrinterInfo::printerInfo(choice.printerName);
    if (info.isNull())
        throw ReportError(QStringLiteral("Nenhuma impressora padrão instalada"));
    printer.setPrinterName(info.printerName());
    printer.setCopyCount(std::max(1, choice.copies));
    printer.setCollateCopies(choice.collate);
    printer.setDuplex(choice.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
}

void writePdfWithStatus(Report& report, const QString& path, Status* status) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Tulvar"));
    writer.setTitle(report.name());
    // Declared after the writer, so if the run throws, the painter is ended before its device is
    // destroyed.
    DeviceSink<QPdfWriter> sink(writer, status);
    report.run(sink);
    sink.finish();
}

void printWithStatus(Report& report, QPrinter& printer, Status* status) {
    printer.setFullPage(true);
    printer.setDocName(report.name());
    DeviceSink<QPrinter> sink(printer, status);
    report.run(sink);
    sink.finish();
}

} // namespace

// Draws items in list order, so later ones cover earlier ones. A position becomes origin + mm * k:
// at 96 dpi k is about 3.78, and 10 mm lands at 37.8 pixels. The painter's state is restored at
// the end, as DeviceSink reuses one painter for its pages.
void PagePainter::paint(QPainter& p, const Page& page, double k, const QPointF& origin) {
    auto map = [&](const QRectF& r) {
        return QRectF(origin.x() + r.x() * k, origin.y() + r.y() * k, r.width() * k, r.height() * k);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const PageItem& item : page.items) {
        if (const auto* t = std::get_if<TextItem>(&item)) {
            if (!t->visible || t->text.isEmpty())
                continue;
            p.setFont(font(t->font));
            p.setPen(t->colour);
            // Each item is a single line; TextDontClip lets text wider than its rectangle run on
            // instead of being cut.
            p.drawText(map(t->rect),
                       alignFlags(t->align) | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine, t->text);
        } else if (const auto* l = std::get_if<LineItem>(&item)) {
            QPen pen(l->colour);
            // Keeps thin rules at least one pixel wide: 0.2 mm is 0.76 pixels at 96 dpi and
            // becomes 1, but about 4.7 at 600 dpi.
            pen.setWidthF(std::max(1.0, l->penMm * k));
            pen.setStyle(l->style);
            p.setPen(pen);
            p.drawLine(QPointF(origin.x() + l->line.x1() * k, origin.y() + l->line.y1() * k),
                       QPointF(origin.x() + l->line.x2() * k, origin.y() + l->line.y2() * k));
        } else if (const auto* b = std::get_if<BoxItem>(&item)) {
            const QRectF r = map(b->rect);
            if (b->fill.isValid())
                p.fillRect(r, b->fill);
            // Without this test the one-pixel minimum would give a border to a box that has none.
            if (b->penMm > 0) {
                QPen pen(b->colour);
                pen.setWidthF(std::max(1.0, b->penMm * k));
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
        } else if (const auto* img = std::get_if<ImageItem>(&item)) {
            const QImage& pic = picture(img->path);
            if (pic.isNull())
                continue;
            const QRectF r = map(img->rect);
            QSizeF s = pic.size();
            // Fits the picture into its box undistorted, from the top left: 200 x 100 pixels in a
            // 100 x 100 box is drawn 100 x 50.
            s.scale(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.topLeft(), s), pic);
        } else if (const auto* bc = std::get_if<BarcodeItem>(&item)) {
            for (const QRectF& bar : bc->bars)
                p.fillRect(map(bar), Qt::black);
        }
    }
    p.restore();
}

QImage PagePainter::toImage(const Page& page, double dpi) {
    const double k = dpi / 25.4;
    QImage img(QSize(int(page.size.widthMm * k + 0.5), int(page.size.heightMm * k + 0.5)),
               QImage::Format_RGB32);
    // Fonts have point sizes, which become pixels through the image's own resolution. Without
    // these two calls text would not follow the zoom.
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    QPainter p(&img);
    paint(p, page, k);
    return img;
}

// Builds a font on first use and finds it by its spec later. The reference holds until another
// font is added, since the list may move its contents; paint() uses it at once.
const QFont& PagePainter::font(const FontSpec& spec) {
    for (const auto& f : fonts_)
        if (f.first == spec)
            return f.second;
    fonts_.append({spec, TextMeasure::font(spec)});
    return fonts_.last().second;
}

// Reads a file once per painter, however many pages show it. A failed load is kept as a null image
// and not retried.
const QImage& PagePainter::picture(const QString& path) {
    auto it = pictures_.find(path);
    if (it == pictures_.end())
        it = pictures_.insert(path, QImage(path));
    return *it;
}

void writePdf(Report& report, const QString& path) {
    writePdfWithStatus(report, path, nullptr);
}

void print(Report& report, QPrinter& printer) {
    printWithStatus(report, printer, nullptr);
}

void writePdf(const PageDump& pages, const QString& path, const QString& title) {
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Tulvar"));
    writer.setTitle(title);
    DeviceSink<QPdfWriter> sink(writer, nullptr);
    // Feeds the stored pages to the sink in place of Report::run, so nothing is laid out again.
    for (const Page& p : pages.pages)
        sink.page(p);
    sink.finish();
}

void print(const PageDump& pages, QPrinter& printer, const QString& title) {
    printer.setFullPage(true);
    printer.setDocName(title);
    DeviceSink<QPrinter> sink(printer, nullptr);
    for (const Page& p : pages.pages)
        sink.page(p);
    sink.finish();
}

void output(const PageDump& pages, const OutputChoice& choice, const QString& title) {
    switch (choice.destination) {
    case Destination::Preview:
        return;
    case Destination::File:
        if (choice.fileName.trimmed().isEmpty())
            throw ReportError(QStringLiteral("Informe o nome do arquivo"));
        writePdf(pages, choice.fileName, title);
        return;
    case Destination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, choice);
        print(pages, printer, title);
        return;
    }
    }
}

void printDirect(Report& report) {
    printDirect(report, QString());
}

// Looks the name up among the system's printers and in the program's registry. A system printer,
// or the queue behind a program printer, gets painted pages; failing that, a program printer gets
// PDF bytes.
void printDirect(Report& report, const QString& printerName) {
    const QString nome = printerName.trimmed();
    QPrinterInfo info = nome.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nome);
    const std::optional<print::Printer> programa =
        nome.isEmpty() ? std::nullopt : print::PrinterRegistry::instance().printer(nome);
    // The handler takes over before the check for a printer, so it is also called when none was
    // found, with the trimmed name as destination.
    if (directPrintHandler()) {
        const QString destino = programa ? programa->name : (info.isNull() ? nome : info.printerName());
        directPrintHandler()(report.dump(), destino);
        return;
    }
    if (programa && programa->kind == print::SinkKind::CupsQueue)
        info = QPrinterInfo::printerInfo(programa->target);
    if (!info.isNull()) {
        QPrinter printer(info, QPrinter::HighResolution);
        print(report, printer);
        return;
    }
    if (!programa)
        throw ReportError(nome.isEmpty() ? QStringLiteral("Nenhuma impressora padrão instalada")
                                         : QStringLiteral("Impressora não encontrada: ") + nome);
    // A printer of the program that takes bytes: the pages as one PDF document.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw ReportError(QStringLiteral("Não foi possível preparar a impressão"));
    const QString arquivo = pasta.filePath(QStringLiteral("impressao.pdf"));
    // The writer is destroyed by the time this returns, so the file is complete before it is read
    // back. The temporary folder is deleted when this function ends.
    writePdf(report, arquivo);
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível preparar a impressão"));
    std::unique_ptr<print::PrintJob> job =
        print::PrinterRegistry::instance().openJob(programa->name, report.name());
    job->write(f.readAll());
    job->finish();
}

void preview(Report& report, QWidget* parent) {
    if (previewHandler()) {
        previewHandler()(report, parent);
        return;
    }
    PageDump pages;
    {
        // The inner block closes the status window before the preview opens.
        Status status(parent);
        struct Keep final : PageSink {
            PageDump& d;
            Status& s;
            Keep(PageDump& dd, Status& ss) : d(dd), s(ss) {}
            void page(const Page& p) override {
                s.page(p.number);
                d.pages.append(p);
            }
        } keep(pages, status);
        report.run(keep);
    }
    ui::Modal<PreviewWindow> w(report, std::move(pages), parent);
    w->showMaximized();
    w.exec();
}

OutputChooser setOutputChooser(OutputChooser c) {
    // Returns the previous chooser so the caller can restore it; an empty one brings the dialog
    // back. The two setters below follow the same pattern.
    return std::exchange(chooser(), std::move(c));
}

PreviewHandler setPreviewHandler(PreviewHandler h) {
    return std::exchange(previewHandler(), std::move(h));
}

DirectPrintHandler setDirectPrintHandler(DirectPrintHandler h) {
    return std::exchange(directPrintHandler(), std::move(h));
}

void output(Report& report, const OutputChoice& choice, QWidget* parent) {
    switch (choice.destination) {
    case Destination::Preview:
        preview(report, parent);
        return;
    case Destination::File: {
        if (choice.fileName.trimmed().isEmpty())
            throw ReportError(QStringLiteral("Informe o nome do arquivo"));
        Status status(parent);
        writePdfWithStatus(report, choice.fileName, &status);
        return;
    }
    case Destination::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, choice);
        // Created after setUpPrinter, so a missing printer throws before a status window appears.
        Status status(parent);
        printWithStatus(report, printer, &status);
        return;
    }
    }
}

// A cancelled dialog and a chooser that returns nothing both give false before any output starts.
// A ReportError from output passes through to the caller.
bool execute(Report& report, QWidget* parent) {
    std::optional<OutputChoice> choice;
    if (chooser()) {
        choice = chooser()(report, parent);
    } else {
        ui::Modal<OutputDialog> dlg(parent);
        if (dlg.exec() == QDialog::Accepted && dlg)
            choice = dlg->choice();
    }
    if (!choice)
        return false;
    output(report, *choice, parent);
    return true;
}

} // namespace tulvar::report
