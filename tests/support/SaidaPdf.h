#pragma once

#include "platform/report/Render.h"

#include <QString>

namespace tulvar::test {

// While it lives, every print the user would send through the print dialog goes to the PDF file
// `arquivo` instead (the last print overwrites it).
class SaidaPdf {
public:
    explicit SaidaPdf(const QString& arquivo)
        : anterior_(report::setOutputChooser([arquivo](const report::Report&, QWidget*) {
              report::OutputChoice o;
              o.destination = report::Destination::File;
              o.fileName = arquivo;
              return std::optional<report::OutputChoice>(o);
          })) {}
    ~SaidaPdf() { report::setOutputChooser(anterior_); }
    SaidaPdf(const SaidaPdf&) = delete;
    SaidaPdf& operator=(const SaidaPdf&) = delete;

private:
    report::OutputChooser anterior_;
};

} // namespace tulvar::test
