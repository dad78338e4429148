// Lays out and writes a long report of simple rows to PDF: bench_report [pages] [pdf|dump].
// Prints the time taken and the peak resident memory, which should stay flat as the page count
// grows (pages are painted as they come; only the preview keeps them).

#include "platform/report/Page.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace tulvar;
using namespace tulvar::report;

namespace {
// Reads the process's peak resident memory from Linux's /proc, in kB. Where that file can't be
// opened or has no such line, the result is -1.
long peakKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   12345 kB" loses its six-character label and the padding, and the
    // first word left, 12345, is the number.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Counts the pages and lets each one go, so the layout mode doesn't hold them in memory.
class Count final : public PageSink {
public:
    void page(const Page&) override { ++n; }
    int n = 0;
};
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Text that isn't a number becomes 0 here, which gives a report without rows.
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
    // Any second argument other than "dump" means PDF, as does leaving it out.
    const bool pdf = argc <= 2 || QByteArray(argv[2]) != "dump";
    constexpr int perPage = 50;

    auto rows = std::make_shared<TableSource>(
        QStringList{QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("valor")});
    // The default of 2,000 pages makes 100,000 rows. Values grow by one cent: 12.34, 12.35 and so
    // on.
    for (int i = 0; i < pages * perPage; ++i)
        rows->addRow({qint64(i + 1), QStringLiteral("Cliente número %1").arg(i + 1),
                      QVariant::fromValue(Decimal(1234 + i, 2))});

    Report r(QStringLiteral("Bench"));
    PageLayout& p = r.addPage(PageSize::a4());
    p.pageHeader = Band(12);
    p.pageHeader << text(param(QStringLiteral("pEmpresa")), 0, 0, 190, 6).font(arial(12, true))
                 << hline(0, 8, 190);
    p.pageFooter = Band(8);
    p.pageFooter << text(pageOfTotal(), 0, 2, 190, 5).center();
    // This name must be the one given to bind below, and the field names in the bands must be the
    // source's columns.
    DataBand d(QStringLiteral("tabela"));
    d.withHeader(
        Band(6).add(shadedBox(0, 0, 190, 6)).add(text(lit("Código Nome Valor"), 2, 0.5, 100, 5).bold()));
    // Fifty rows of height 5 take 250; with the page header (12), page footer (8) and column
    // header (6) that is 276 of A4's 297 mm, before margins. Changing a height also changes how
    // many pages perPage really yields.
    Band det(5);
    det << text(field(QStringLiteral("codigo")), 2, 0, 20, 5)
        << text(field(QStringLiteral("nome")), 25, 0, 100, 5)
        << text(field(QStringLiteral("valor"), Format::number(QStringLiteral("#,##0.00"))), 130, 0, 40, 5)
               .right();
    d.withDetail(det);
    d.withFooter(Band(6).add(
        text(lit("Total: ") + sum(QStringLiteral("valor"), Format::number(QStringLiteral("#,##0.00"))), 100,
             0, 70, 5)
            .right()));
    p.add(d);
    r.setParam(QStringLiteral("pEmpresa"), QStringLiteral("Loja Exemplo"));
    r.bind(QStringLiteral("tabela"), rows);

    // Taken once the rows exist, so their memory is in both figures. The peak can't fall, so the
    // difference is what the run added to it.
    const long before = peakKb();
    QElapsedTimer t;
    t.start();
    int made = 0;
    QTemporaryDir dir;
    if (pdf) {
        writePdf(r, dir.filePath(QStringLiteral("bench.pdf")));
        // The PDF path has no sink to count with, so this repeats the requested number; the layout
        // path reports a real count.
        made = pages;
    } else {
        Count c;
        r.run(c);
        made = c.n;
    }
    std::printf("%s: %d pages requested, %d made, %.2f s, peak memory %ld kB (%ld kB before the run)\n",
                pdf ? "pdf" : "layout", pages, made, double(t.elapsed()) / 1000.0, peakKb(), before);
    return 0;
}
