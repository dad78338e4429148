/*
 * Lets the user pick one of the station's certificates and hands back its serial number.
 * SelecionarCertificado() refuses an empty list, runs the dialog and reads serieEscolhida() once
 * it is accepted. The grid holds only texts; the choice goes from the current row back to the
 * certificate at the same position in the list.
 */
#include "platform/fiscal/SeletorCertificado.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tulvar::fiscal {

TSeletorCertificado::TSeletorCertificado(const QList<CertificadoA1>& certificados, QWidget* parent)
    : QDialog(parent), grade_(new QTableWidget(this)), certificados_(certificados) {
    setObjectName(QStringLiteral("TSeletorCertificado"));
    setWindowTitle(QStringLiteral("Selecione o certificado digital"));
    grade_->setObjectName(QStringLiteral("grdCertificados"));
    grade_->setColumnCount(4);
    grade_->setHorizontalHeaderLabels({QStringLiteral("Titular"), QStringLiteral("Número de série"),
                                       QStringLiteral("Válido de"), QStringLiteral("Válido até")});
    // Row i shows certificate i. serieEscolhida() relies on this, so sorting the grid would return
    // the wrong serial.
    grade_->setRowCount(int(certificados.size()));
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    for (int i = 0; i < certificados.size(); ++i) {
        const CertificadoA1& c = certificados.at(i);
        const QStringList campos = {c.titular(), c.serie(), c.validoDe().toString(formato),
                                    c.validoAte().toString(formato)};
        for (int j = 0; j < campos.size(); ++j)
            grade_->setItem(i, j, new QTableWidgetItem(campos.at(j)));
    }
    grade_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Preselects the first row, so OK pressed at once already has a choice.
    if (!certificados.isEmpty())
        grade_->selectRow(0);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->setObjectName(QStringLiteral("btnsSeletor"));
    ui::connectGuarded(botoes, &QDialogButtonBox::accepted, this, [this] { accept(); });
    ui::connectGuarded(botoes, &QDialogButtonBox::rejected, this, [this] { reject(); });
    // A double click makes its row current and then counts as OK.
    ui::connectGuarded(grade_, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    auto* l = new QVBoxLayout(this);
    l->addWidget(grade_);
    l->addWidget(botoes);
    resize(640, 300);
}

QString TSeletorCertificado::serieEscolhida() const {
    // currentRow() is -1 when no cell is current; that gives an empty serial.
    const int linha = grade_->currentRow();
    return linha >= 0 && linha < certificados_.size() ? certificados_.at(linha).serie() : QString();
}

std::optional<QString> SelecionarCertificado(QWidget* parent, const QList<CertificadoA1>& certificados) {
    if (certificados.isEmpty())
        throw FalhaCertificado(QStringLiteral("Nenhum certificado digital está instalado nesta estação."));
    ui::Modal<TSeletorCertificado> d(certificados, parent);
    // Cancelling and closing the dialog both give nullopt. `d` is tested after exec() because it
    // is dereferenced next.
    if (d.exec() != QDialog::Accepted || !d)
        return std::nullopt;
    // An empty serial identifies no certificate and counts as no choice.
    const QString s = d->serieEscolhida();
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

} // namespace tulvar::fiscal
