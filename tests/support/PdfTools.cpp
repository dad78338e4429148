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
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(
            QString(program + u' ' + args.join(u' ') + u": " + QString::fromUtf8(p.readAllStandardError()))
                .toStdString());
    return p.readAllStandardOutput();
}
} // namespace

QStringList pdfPages(const QString& path) {
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdftotext"),
                              {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
    // Ligatures the fonts draw ("ﬁ") read back as their letters, as a search in a viewer finds them.
    QString letters;
    letters.reserve(text.size());
    for (QChar c : text)
        letters += c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06
                       ? QString(c).normalized(QString::NormalizationForm_KC)
                       : QString(c);
    QStringList pages = letters.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QList<QSizeF> pdfPageSizesMm(const QString& path) {
    const QString info = QString::fromUtf8(
        run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                        QStringLiteral("100000"), path}));
    QList<QSizeF> out;
    static const QRegularExpression re(
        QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+)\s+x\s+([\d.]+)\s+pts)"));
    auto it = re.globalMatch(info);
    while (it.hasNext()) {
        const auto m = it.next();
        out.append(QSizeF(m.captured(1).toDouble() * 25.4 / 72.0, m.captured(2).toDouble() * 25.4 / 72.0));
    }
    return out;
}

QImage pdfPageImage(const QString& path, int page, int dpi) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), path, base});
    return QImage(base + QStringLiteral(".png"));
}

QStringList sortedWords(const QString& text) {
    QStringList w = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    w.sort();
    return w;
}

} // namespace tulvar::test
