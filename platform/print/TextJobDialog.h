#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace tulvar::print {

// The print dialog of text jobs: the printers the program knows, with `preselected` (empty: the
// program's default printer) chosen. The chosen name, or nullopt when the user gives up; with no
// printer known only giving up is possible.
std::optional<QString> chooseTextPrinter(const QString& jobTitle, const QString& preselected = {},
                                         QWidget* parent = nullptr);

// Takes the dialog's place (tests answer it this way). Returns the chooser it replaced; an empty
// one puts the dialog back.
using TextPrinterChooser = std::function<std::optional<QString>(
    const QStringList& printers, const QString& preselected, const QString& jobTitle)>;
TextPrinterChooser setTextPrinterChooser(TextPrinterChooser chooser);

} // namespace tulvar::print
