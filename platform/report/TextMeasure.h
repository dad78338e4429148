#pragma once

#include "platform/report/Report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

#include <memory>

namespace tulvar::report {

// The fonts of a report as drawn on every device: sizes in points, measures in millimetres
// taken at a fine resolution so that the preview, the printer and the PDF break lines alike.
class TextMeasure {
public:
    static constexpr double kDpi = 1200.0;
    static QFont font(const FontSpec& spec);       // at its point size, for painting
    static QFont layoutFont(const FontSpec& spec); // at kDpi pixels, for measuring

    double lineHeight(const FontSpec& spec);
    double width(const QString& text, const FontSpec& spec);
    // The text broken into lines no wider than `widthMm`, at blanks where it can and inside a
    // word only when the word alone is wider. Line breaks in the text are kept.
    QStringList wrap(const QString& text, const FontSpec& spec, double widthMm);

private:
    const QFontMetricsF& metrics(const FontSpec& spec);
    QHash<QString, std::shared_ptr<QFontMetricsF>> cache_;
};

} // namespace tulvar::report
