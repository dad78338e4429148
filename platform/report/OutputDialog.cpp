/*
 * Builds the print options dialog and turns its widgets into an OutputChoice. The constructor
 * creates the controls and selects the starting destination, then updateState keeps the enabled
 * fields in step with the radio buttons. The two button handlers write their results back into the
 * widgets and printerName_, and choice reads that same state. accept keeps the dialog open while
 * the chosen destination lacks its file or printer name, so choice should be read after
 * acceptance.
 */
#include "platform/report/OutputDialog.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"
#include "platform/ui/Prompt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tulvar::report {

OutputDialog::OutputDialog(QWidget* parent, Destination initial) : QDialog(parent) {
    setObjectName(QStringLiteral("OutputDialog"));
    setWindowTitle(QStringLiteral("Opções De Impressão"));
    auto* lay = new QVBoxLayout(this);

    auto* destino = new QGroupBox(QStringLiteral("Destino"), this);
    auto* dl = new QVBoxLayout(destino);
    rbImpressora_ = new QRadioButton(QStringLiteral("Impressora"), destino);
    rbImpressora_->setObjectName(QStringLiteral("rbImpressora"));
    rbVisualizar_ = new QRadioButton(QStringLiteral("Visualizar"), destino);
    rbVisualizar_->setObjectName(QStringLiteral("rbVisualizar"));
    rbArquivo_ = new QRadioButton(QStringLiteral("Arquivo (PDF)"), destino);
    rbArquivo_->setObjectName(QStringLiteral("rbArquivo"));
    dl->addWidget(rbImpressora_);
    dl->addWidget(rbVisualizar_);
    // The file radio button sits in a nested row but has the same parent as the other two, and Qt
    // makes radio buttons exclusive by parent, not by layout.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(rbArquivo_);
    edtArquivo_ = new QLineEdit(destino);
    edtArquivo_->setObjectName(QStringLiteral("edtArquivo"));
    fileRow->addWidget(edtArquivo_, 1);
    auto* btnArquivo = new QPushButton(QStringLiteral("..."), destino);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    fileRow->addWidget(btnArquivo);
    dl->addLayout(fileRow);
    lay->addWidget(destino);

    auto* impressora = new QGroupBox(QStringLiteral("Impressora"), this);
    auto* il = new QFormLayout(impressora);
    const QPrinterInfo def = QPrinterInfo::defaultPrinter();
    // An empty printerName_ is the mark for "no printer" that accept tests; the "(nenhuma)" text
    // exists only in the label.
    printerName_ = def.isNull() ? QString() : def.printerName();
    lblImpressora_ =
        new QLabel(printerName_.isEmpty() ? QStringLiteral("(nenhuma)") : printerName_, impressora);
    lblImpressora_->setObjectName(QStringLiteral("lblImpressora"));
    auto* btnConfigurar = new QPushButton(QStringLiteral("Configurar Impressora"), impressora);
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    auto* pr = new QHBoxLayout;
    pr->addWidget(lblImpressora_, 1);
    pr->addWidget(btnConfigurar);
    il->addRow(QStringLiteral("Nome:"), pr);
    spnCopias_ = new QSpinBox(impressora);
    spnCopias_->setObjectName(QStringLiteral("spnCopias"));
    // Raising the minimum to 1 also moves the spin box from its default value of 0 to 1.
    spnCopias_->setRange(1, 999);
    il->addRow(QStringLiteral("Cópias:"), spnCopias_);
    chkAgrupar_ = new QCheckBox(QStringLiteral("Agrupar cópias"), impressora);
    chkAgrupar_->setObjectName(QStringLiteral("chkAgrupar"));
    chkAgrupar_->setChecked(true);
    il->addRow(chkAgrupar_);
    chkDuplex_ = new QCheckBox(QStringLiteral("Frente e verso"), impressora);
    chkDuplex_->setObjectName(QStringLiteral("chkDuplex"));
    il->addRow(chkDuplex_);
    lay->addWidget(impressora);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    lay->addWidget(buttons);

    // The toggled signals are not connected yet, so this selection does not run updateState; the
    // explicit call at the end of the constructor does.
    switch (initial) {
    case Destination::Printer:
        rbImpressora_->setChecked(true);
        break;
    case Destination::File:
        rbArquivo_->setChecked(true);
        break;
    case Destination::Preview:
        rbVisualizar_->setChecked(true);
        break;
    }
    tulvar::ui::connectGuarded(buttons, &QDialogButtonBox::accepted, this, &OutputDialog::accept);
    tulvar::ui::connectGuarded(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    tulvar::ui::connectGuarded(btnConfigurar, &QPushButton::clicked, this, &OutputDialog::btnConfigurarClick);
    tulvar::ui::connectGuarded(btnArquivo, &QPushButton::clicked, this, &OutputDialog::btnArquivoClick);
    // Changing the destination toggles two buttons, so updateState runs twice; it only reads the
    // current state, which makes the repeat harmless.
    for (QRadioButton* rb : {rbImpressora_, rbVisualizar_, rbArquivo_})
        tulvar::ui::connectGuarded(rb, &QRadioButton::toggled, this, &OutputDialog::updateState);
    updateState();
}

// Disabled fields keep their values, so switching destination and back loses nothing. The "..."
// and printer set-up buttons stay enabled throughout, because using them successfully selects the
// matching destination.
void OutputDialog::updateState() {
    edtArquivo_->setEnabled(rbArquivo_->isChecked());
    const bool printer = rbImpressora_->isChecked();
    spnCopias_->setEnabled(printer);
    chkAgrupar_->setEnabled(printer);
    chkDuplex_->setEnabled(printer);
}

// Seeds a temporary QPrinter from the widgets, lets the print dialog edit it, and copies the
// result back only on acceptance. Cancelling leaves this dialog as it was.
void OutputDialog::btnConfigurarClick() {
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName_.isEmpty())
        printer.setPrinterName(printerName_);
    printer.setCopyCount(spnCopias_->value());
    printer.setCollateCopies(chkAgrupar_->isChecked());
    printer.setDuplex(chkDuplex_->isChecked() ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
    // The dialog works on printer through a pointer, so printer is declared first and outlives it.
    ui::Modal<QPrintDialog> dlg(&printer, this);
    dlg->setWindowTitle(QStringLiteral("Configurar Impressora"));
    if (dlg.exec() != QDialog::Accepted || !dlg)
        return;
    printerName_ = printer.printerName();
    lblImpressora_->setText(printerName_);
    // The spin box also caps the value at its maximum: a count of 1200 would be stored as 999.
    spnCopias_->setValue(std::max(1, printer.copyCount()));
    chkAgrupar_->setChecked(printer.collateCopies());
    // The check box holds just on or off, so a long-side or short-side choice is reduced to "on"
    // and goes back as DuplexAuto next time.
    chkDuplex_->setChecked(printer.duplex() != QPrinter::DuplexNone);
    // Selecting the printer fires toggled if it was not already selected, which enables the copy,
    // collate and duplex fields.
    rbImpressora_->setChecked(true);
}

void OutputDialog::btnArquivoClick() {
    const QString f = ui::chooseSaveFile(this, QStringLiteral("Salvar Como"), edtArquivo_->text(),
                                         QStringLiteral("Arquivos PDF (*.pdf)"));
    // An empty result keeps both the previous file name and the previous destination.
    if (!f.isEmpty()) {
        edtArquivo_->setText(f);
        rbArquivo_->setChecked(true);
    }
}

void OutputDialog::accept() {
    tulvar::ui::guarded([&] {
        // Trimming makes a name of spaces count as missing. The name is checked only for the file
        // destination, so a blank field does not block printing or preview.
        if (rbArquivo_->isChecked() && edtArquivo_->text().trimmed().isEmpty()) {
            ui::ask({ui::PromptIcon::Warning, QStringLiteral("Atenção"),
                     QStringLiteral("Informe o nome do arquivo !")},
                    this);
            edtArquivo_->setFocus();
            // Returning before QDialog::accept leaves the dialog open with the entries intact.
            return;
        }
        if (rbImpressora_->isChecked() && printerName_.isEmpty()) {
            ui::ask({ui::PromptIcon::Warning, QStringLiteral("Atenção"),
                     QStringLiteral("Nenhuma impressora instalada !")},
                    this);
            return;
        }
        QDialog::accept();
    });
}

OutputChoice OutputDialog::choice() const {
    OutputChoice c;
    // Preview is the fallback when neither of the other two buttons is checked.
    c.destination = rbImpressora_->isChecked() ? Destination::Printer
                    : rbArquivo_->isChecked()  ? Destination::File
                                               : Destination::Preview;
    c.fileName = edtArquivo_->text().trimmed();
    // The suffix is added only for the file destination and ignores case: "vendas" becomes
    // "vendas.pdf", "vendas.PDF" stays, and "vendas.txt" becomes "vendas.txt.pdf".
    if (c.destination == Destination::File &&
        !c.fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        c.fileName += QStringLiteral(".pdf");
    // Copies, collation and duplex are filled in for every destination, even while their fields
    // are disabled.
    c.copies = spnCopias_->value();
    c.collate = chkAgrupar_->isChecked();
    c.duplex = chkDuplex_->isChecked();
    c.printerName = printerName_;
    return c;
}

} // namespace tulvar::report
