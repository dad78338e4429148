/*
 * Ties the three-way choice to the code box: the button group's checked id is the only state kept,
 * the toggle handler enables or disables the box from it, and situacao turns it into the value the
 * queries take.
 */
#include "payables/JanelaListaFixas.h"

#include "parties/CampoCodigoNome.h"
#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

using namespace tulvar;
using namespace tulvar::payables;

TJanelaListaFixas::TJanelaListaFixas(const QString& caption, QWidget* parent, db::Connection* conexao)
    : TJanelaRelatorioReceber(caption, parent, conexao) {
    auto* caixa = new QGroupBox(QStringLiteral("Selecionar.."), this);
    caixa->setObjectName(QStringLiteral("selecionar"));
    selecionar =
        opcoes(caixa, {QStringLiteral("Todas"), QStringLiteral("Ativas"), QStringLiteral("Desativas")}, 3);
    grade->addWidget(caixa, kPrimeiraLinha, 0, 1, 4);
    // A change of choice toggles two buttons, one off and one on; reacting only to the one going
    // on runs the handler once.
    ui::connectGuarded(selecionar, &QButtonGroup::idToggled, this, [this](int, bool ligado) {
        if (ligado)
            selecionarPropertiesEditValueChanged();
    });
}

void TJanelaListaFixas::showEvent(QShowEvent* e) {
    TJanelaRelatorioReceber::showEvent(e);
    // Checking a button that is already checked emits nothing, so the handler is called directly
    // in that case; otherwise setChecked reaches it through the signal.
    if (selecionar->checkedId() == 0)
        selecionarPropertiesEditValueChanged();
    else
        selecionar->button(0)->setChecked(true);
    selecionar->checkedButton()->setFocus();
}

void TJanelaListaFixas::selecionarPropertiesEditValueChanged() {
    const bool todas = selecionar->checkedId() == 0;
    campoCodigo->setEnabled(!todas);
    if (todas)
        campoCodigo->nome->setText(QStringLiteral("TODAS"));
}

SituacaoFixa TJanelaListaFixas::situacao() const {
    switch (selecionar->checkedId()) {
    case 1:
        return SituacaoFixa::Ativas;
    case 2:
        return SituacaoFixa::Desativas;
    default:
        return SituacaoFixa::Todas;
    }
}

std::optional<qint64> TJanelaListaFixas::codigoDigitado(const TCampoCodigoNome& campo) {
    const QString t = campo.codigo->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Text that is not a number gives 0, not an absent code: "12a" becomes 0, while blanks alone
    // give nullopt.
    return t.toLongLong();
}
