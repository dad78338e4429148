/*
 * Runs poppler's command-line tools on a PDF and turns what they give into text pages, page sizes,
 * an image or words with their place. Each tool is started through run, which throws when it
 * fails, so output of a failed tool is not taken for a result. The tools report lengths in points,
 * 72 to the inch, and these are handed on in millimetres. The checks on words work on the list
 * from pdfWords and start no process.
 */
#include "tests/support/PdfTools.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>

namespace tulvar::test {

namespace {
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // The wait fails both when the program cannot be started and when it takes over 60 seconds.
    // The exception carries the command and the tool's error text.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(
            QString(program + u' ' + args.join(u' ') + u": " + QString::fromUtf8(p.readAllStandardError()))
                .toStdString());
    return p.readAllStandardOutput();
}

QStringList paginasTexto(const QString& path, QStringList opcoes) {
    opcoes << QStringLiteral("-enc") << QStringLiteral("UTF-8") << path << QStringLiteral("-");
    const QString text = QString::fromUtf8(run(QStringLiteral("pdftotext"), opcoes));
    // Ligatures the fonts draw ("ﬁ") read back as their letters, as a search in a viewer finds them.
    QString letters;
    letters.reserve(text.size());
    // Only U+FB00 to U+FB06 are normalised: over the whole text, NFKC would also turn "²" into
    // "2".
    for (QChar c : text)
        letters += c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06
                       ? QString(c).normalized(QString::NormalizationForm_KC)
                       : QString(c);
    // pdftotext ends each page with a form feed, so two pages split into three parts and the empty
    // third is dropped. Only one part goes, so a blank last page keeps its entry.
    QStringList pages = letters.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}
} // namespace

QStringList pdfPages(const QString& path) {
    return paginasTexto(path, {});
}

QStringList pdfLayoutPages(const QString& path) {
    return paginasTexto(path, {QStringLiteral("-layout")});
}

QList<QSizeF> pdfPageSizesMm(const QString& path) {
    // Without a page range pdfinfo prints one "Page size" line with no page number, which the
    // pattern below would not match.
    const QString info = QString::fromUtf8(
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("100000"), path}));
    QList<QSizeF> out;
    static const QRegularExpression re(
        QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+)\s+x\s+([\d.]+)\s+pts)"));
    auto it = re.globalMatch(info);
    while (it.hasNext()) {
        const auto m = it.next();
        // An A4 width of 595.276 points gives 595.276 * 25.4 / 72 = 210 mm.
        out.append(QSizeF(m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0));
    }
    return out;
}

QImage pdfPageImage(const QString& path, int page, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    // With -singlefile no page number is added to the name, so the picture is exactly `base` plus
    // ".png". It is loaded before `dir` goes and removes it.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), path, base});
    return QImage(base + QStringLiteral(".png"));
}

QList<PdfWord> pdfWords(const QString& path) {
    const QString html = QString::fromUtf8(
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
    // One pattern finds page starts and words in document order, so counting the page starts met
    // so far gives each word's page.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page\b|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const double mm = 25.4 / 72.0;
    QList<PdfWord> out;
    int page = 0;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        QString t = m.captured(5);
        // "&amp;" is decoded last: a printed "&lt;" arrives as "&amp;lt;" and would otherwise end
        // up as "<".
        t.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const QPointF a(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm);
        const QPointF b(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm);
        out.append({page, t, QRectF(a, b)});
    }
    return out;
}

QStringList overlappingWords(const QList<PdfWord>& words) {
    QStringList out;
    for (qsizetype i = 0; i < words.size(); ++i)
        for (qsizetype j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            // Words set apart by a space keep more than half a millimetre between them even in
            // small print; closer than that they read as one. Lines above one another may touch.
            const auto perto = [](const QRectF& r) { return r.adjusted(-0.2, 0.3, 0.2, -0.3); };
            // Growing each box by 0.2 mm sideways reports neighbours less than 0.4 mm apart;
            // taking 0.3 mm off top and bottom lets lines overlap by up to 0.6 mm.
            if (a.page == b.page && perto(a.boxMm).intersects(perto(b.boxMm)))
                out << a.text + QStringLiteral(" | ") + b.text;
        }
    return out;
}

QStringList wordsOutside(const QList<PdfWord>& words, double leftMm, double rightMm) {
    QStringList out;
    // A glyph's box may stand a little beyond the pen position it was drawn at.
    constexpr double folga = 0.3;
    for (const PdfWord& w : words) {
        if (w.boxMm.right() > rightMm + folga)
            out << w.text + QStringLiteral(" >");
        if (w.boxMm.left() < leftMm - folga)
            out << QStringLiteral("< ") + w.text;
    }
    return out;
}

bool containsAsWords(const QString& text, const QString& phrase) {
    // The phrase must have white space or the text's edge on both sides, so "Total" is not found
    // in "Total:".
    const QRegularExpression re(QStringLiteral("(?<!\\S)") + QRegularExpression::escape(phrase) +
                                QStringLiteral("(?!\\S)"));
    return text.contains(re);
}

QStringList sortedWords(const QString& text) {
    QStringList w = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    w.sort();
    return w;
}

} // namespace tulvar::test
