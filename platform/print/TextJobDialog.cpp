/*
 * Asks which printer a text job goes to and answers its name, or nullopt when the user gives up.
 * chooseTextPrinter takes the names and the preselection from the registry, then hands them to a
 * replacement chooser if one is set, else to a modal TextJobDialog. The chooser is shared by the
 * whole program and stays until setTextPrinterChooser is called again, so a caller that sets one
 * for a while must put back the one it received.
 */
#include "platform/print/TextJobDialog.h"

#include "platform/print/PrinterRegistry.h"
#include "platform/ui/Modal.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tulvar::print {

namespace {

// Built at its first use, so a chooser can be set even during static initialisation, whatever the
// order of the files.
TextPrinterChooser& chooser() {
    static TextPrinterChooser c;
    return c;
}

class TextJobDialog : public QDialog {
public:
    TextJobDialog(const QStringList& printers, const QString& preselected, const QString& jobTitle,
                  QWidget* parent)
        : QDialog(parent) {
        setObjectName(QStringLiteral("DialogoImpressaoTexto"));
        setWindowTitle(QStringLiteral("Imprimir"));
        auto* layout = new QVBoxLayout(this);
        auto* form = new QFormLayout;
        auto* documento = new QLabel(jobTitle, this);
        documento->setObjectName(QStringLiteral("lblDocumento"));
        form->addRow(QStringLiteral("Documento:"), documento);
        impressoras_ = new QComboBox(this);
        impressoras_->setObjectName(QStringLiteral("cbImpressora"));
        impressoras_->addItems(printers);
        // This match is exact, which is why the caller passes the name as registered. Without a
        // match the combo box stays on its first entry.
        const qsizetype at = printers.indexOf(preselected);
        if (at >= 0)
            impressoras_->setCurrentIndex(int(at));
        form->addRow(QStringLiteral("Impressora:"), impressoras_);
        layout->addLayout(form);
        if (printers.isEmpty()) {
            auto* aviso = new QLabel(QStringLiteral("Nenhuma impressora configurada."), this);
            aviso->setObjectName(QStringLiteral("lblSemImpressora"));
            layout->addWidget(aviso);
        }
        auto* botoes = new QDialogButtonBox(this);
        auto* imprimir = botoes->addButton(QStringLiteral("&Imprimir"), QDialogButtonBox::AcceptRole);
        imprimir->setObjectName(QStringLiteral("btnImprimir"));
        // Disabled on an empty list, so the dialog cannot be accepted without a printer to return.
        imprimir->setEnabled(!printers.isEmpty());
        imprimir->setDefault(true);
        botoes->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole)
            ->setObjectName(QStringLiteral("btnCancelar"));
        connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(botoes);
    }

    QString escolhida() const { return impressoras_->currentText(); }

private:
    QComboBox* impressoras_;
};

} // namespace

std::optional<QString> chooseTextPrinter(const QString& jobTitle, const QString& preselected,
                                         QWidget* parent) {
    const PrinterRegistry& registry = PrinterRegistry::instance();
    const QStringList printers = registry.printers();
    // The registry finds a name whatever its case and blanks; the list shows it as registered.
    QString inicial = registry.defaultPrinter();
    // A name the registry does not know leaves the default printer preselected.
    if (const auto p = registry.printer(preselected); p)
        inicial = p->name;
    if (chooser())
        return chooser()(printers, inicial, jobTitle);
    ui::Modal<TextJobDialog> dialog(printers, inicial, jobTitle, parent);
    // A parent destroyed while exec runs takes its child dialog with it, so the handle is tested
    // before the choice is read.
    if (dialog.exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    return dialog->escolhida();
}

TextPrinterChooser setTextPrinterChooser(TextPrinterChooser c) {
    return std::exchange(chooser(), std::move(c));
}

} // namespace tulvar::print
