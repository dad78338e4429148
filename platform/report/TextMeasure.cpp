/*
 * Measures text in millimetres and breaks it into lines. FontSpec values become fonts laid out at
 * kDpi pixels to the inch, whose metrics are built once per spec and kept in cache_. lineHeight
 * and width scale pixels to millimetres, while wrap goes the other way and compares in pixels.
 */
#include "platform/report/TextMeasure.h"

namespace tulvar::report {

namespace {
// 25.4 / 1200 is about 0.0212 mm to the pixel, so a box 100 mm wide holds about 4724 pixels.
constexpr double kMmPerPx = 25.4 / TextMeasure::kDpi;

QString specKey(const FontSpec& s) {
    return s.family + u'|' + QString::number(s.pointSize) + u'|' + QString::number(int(s.bold)) +
           QString::number(int(s.italic)) + QString::number(int(s.underline));
}
} // namespace

QFont TextMeasure::font(const FontSpec& spec) {
    QFont f(spec.family);
    f.setPointSizeF(spec.pointSize);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStyleHint(spec.family.contains(QStringLiteral("Courier"), Qt::CaseInsensitive) ? QFont::TypeWriter
                                                                                        : QFont::SansSerif);
    return f;
}

QFont TextMeasure::layoutFont(const FontSpec& spec) {
    QFont f = font(spec);
    // The pixel size replaces the point size set by font(): 10 pt gives 10 / 72 * 1200 = 166.7,
    // rounded to 167. Tiny sizes are held at 1, as Qt refuses a pixel size of 0.
    f.setPixelSize(std::max(1, int(spec.pointSize / 72.0 * kDpi + 0.5)));
    return f;
}

const QFontMetricsF& TextMeasure::metrics(const FontSpec& spec) {
    const QString k = specKey(spec);
    auto it = cache_.find(k);
    if (it == cache_.end())
        it = cache_.insert(k, std::make_shared<QFontMetricsF>(layoutFont(spec)));
    // The reference is to the object behind the shared_ptr, so it stays valid when the hash grows.
    return **it;
}

double TextMeasure::lineHeight(const FontSpec& spec) {
    return metrics(spec).height() * kMmPerPx;
}

double TextMeasure::width(const QString& text, const FontSpec& spec) {
    return metrics(spec).horizontalAdvance(text) * kMmPerPx;
}

QStringList TextMeasure::wrap(const QString& text, const FontSpec& spec, double widthMm) {
    const QFontMetricsF& fm = metrics(spec);
    const double max = widthMm / kMmPerPx;
    QStringList out;
    QString normal = text;
    // CRLF goes first; the other order would turn each one into two line breaks.
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& para : normal.split(u'\n')) {
        QString line;
        // Runs of blanks shrink to one and leading blanks vanish.
        const QStringList words = para.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            out.append(QString());
            continue;
        }
        for (QString word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (fm.horizontalAdvance(candidate) <= max) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty()) {
                out.append(line);
                line.clear();
            }
            // A word wider than the box is cut where it reaches the edge.
            while (fm.horizontalAdvance(word) > max && word.size() > 1) {
                // At least one character is taken even if it is wider than the box, so each pass
                // shortens the word and the loop ends.
                int n = 1;
                while (n < word.size() && fm.horizontalAdvance(word.left(n + 1)) <= max)
                    ++n;
                out.append(word.left(n));
                word = word.mid(n);
            }
            line = word;
        }
        out.append(line);
    }
    // Trailing empty lines of a text ending in a line break take no room.
    while (out.size() > 1 && out.last().isEmpty())
        out.removeLast();
    return out;
}

} // namespace tulvar::report
