/*
 * Shows the certificates in a modal grid and returns the serial number of the chosen row. The
 * constructor builds an empty grid; SelecionarCertificadoNFE fills it, runs the dialog and reads
 * the answer back from the first column. The order of the columns is therefore shared by the
 * headers, the widths and the row values, and the serial has to stay first.
 */
#include "nfe/SelecionarCertificadoNFE.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TfrSelecionarCertificado::TfrSelecionarCertificado(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frSelecionarCertificado"));
    setWindowTitle(QStringLiteral("Selecione o Certificado"));
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setColumnCount(5);
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Num.Série"), QStringLiteral("Razão Social"),
                                            QStringLiteral("CNPJ"), QStringLiteral("Validade"),
                                            QStringLiteral("Certificadora")});
    // The widths add up to 820, which fits the dialog's 860.
    const int larguras[] = {220, 250, 120, 80, 150};
    for (int i = 0; i < 5; ++i)
        StringGrid1->setColumnWidth(i, larguras[i]);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->setObjectName(QStringLiteral("Botoes"));
    tulvar::ui::connectGuarded(botoes, &QDialogButtonBox::accepted, this, [this] { accept(); });
    tulvar::ui::connectGuarded(botoes, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // A double click on a cell answers like OK.
    tulvar::ui::connectGuarded(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(StringGrid1);
    l->addWidget(botoes);
    resize(860, 300);
}

std::optional<QString> SelecionarCertificadoNFE(QWidget* parent,
                                                const QList<tulvar::fiscal::CertificadoA1>& lista) {
    tulvar::ui::Modal<TfrSelecionarCertificado> d(parent);
    QTableWidget* grade = d->StringGrid1;
    for (const tulvar::fiscal::CertificadoA1& c : lista) {
        // Skipped certificates make row numbers differ from list positions: with the second of
        // three left out, row 1 is the third. That is why the serial is read from the grid and not
        // from `lista`.
        if (c.cnpj().isEmpty())
            continue;
        const int i = grade->rowCount();
        // The row must exist before setItem, which only fills cells inside the table; the table
        // then owns the items.
        grade->setRowCount(i + 1);
        const QStringList campos = {c.serie(), c.titular(), c.cnpj(),
                                    c.validoAte().toString(QStringLiteral("dd/MM/yyyy")), c.emissor()};
        for (int j = 0; j < campos.size(); ++j)
            grade->setItem(i, j, new QTableWidgetItem(campos.at(j)));
    }
    // With the first row selected, OK works without a click.
    if (grade->rowCount() > 0)
        grade->selectRow(0);
    // `d` is tested again after exec, before its grid is read.
    if (d.exec() != QDialog::Accepted || !d)
        return std::nullopt;
    const int linha = d->StringGrid1->currentRow();
    // OK on an empty grid has no current row and counts as no choice.
    if (linha < 0)
        return std::nullopt;
    return d->StringGrid1->item(linha, 0)->text();
}
