#pragma once

#include "platform/report/Render.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace tulvar::report {

// "Opções De Impressão": where the report goes (printer, preview or a PDF file), copies,
// collation, duplex and the printer's own set-up.
class OutputDialog : public QDialog {
    Q_OBJECT
public:
    explicit OutputDialog(QWidget* parent = nullptr, Destination initial = Destination::Preview);
    OutputChoice choice() const;

private:
    void btnConfigurarClick();
    void btnArquivoClick();
    void accept() override;
    void updateState();

    QRadioButton* rbImpressora_;
    QRadioButton* rbVisualizar_;
    QRadioButton* rbArquivo_;
    QLineEdit* edtArquivo_;
    QSpinBox* spnCopias_;
    QCheckBox* chkAgrupar_;
    QCheckBox* chkDuplex_;
    QLabel* lblImpressora_;
    QString printerName_;
};

} // namespace tulvar::report
