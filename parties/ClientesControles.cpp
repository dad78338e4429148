/*
 * Builds a radio group from caption and value pairs and translates between the checked button and
 * its stored text. A user's click and a value set by code both end in `valorMudou`, by separate
 * routes.
 */
#include "parties/ClientesControles.h"

#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>

EscolhaCliente::EscolhaCliente(const QString& coluna, const QString& titulo, const Itens& itens,
                               QWidget* parent)
    : QGroupBox(titulo, parent) {
    setObjectName(coluna);
    grupo_ = new QButtonGroup(this);
    grupo_->setExclusive(true);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i].first);
        b->setObjectName(coluna + QString::number(i));
        // The button's id is its index in `valores_`, so both must grow in the same order.
        grupo_->addButton(b, i);
        l->addWidget(b);
        valores_ << itens[i].second;
    }
    // idClicked fires for user clicks only, so defineValor emits the change itself without
    // doubling it.
    tulvar::ui::connectGuarded(grupo_, &QButtonGroup::idClicked, this,
                               [this](int id) { Q_EMIT valorMudou(valores_.value(id)); });
}

QString EscolhaCliente::valor() const {
    return grupo_->checkedId() >= 0 ? valores_.value(grupo_->checkedId()) : QString();
}

QString EscolhaCliente::textoEscolhido() const {
    return grupo_->checkedButton() ? grupo_->checkedButton()->text() : QString();
}

void EscolhaCliente::defineValor(const QString& valor) {
    const QString v = valor.trimmed();
    int id = -1;
    for (int i = 0; i < valores_.size(); ++i)
        if (valores_[i].compare(v, Qt::CaseInsensitive) == 0)
            id = i;
    // A Boolean column reads back as "t"/"f".
    if (id < 0 && (v == u"t" || v == u"f"))
        id = valores_.indexOf(v == u"t" ? QStringLiteral("true") : QStringLiteral("false"));
    const QString antes = this->valor();
    if (id < 0) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while clearing.
        grupo_->setExclusive(false);
        for (QAbstractButton* b : grupo_->buttons())
            b->setChecked(false);
        grupo_->setExclusive(true);
    } else {
        grupo_->button(id)->setChecked(true);
    }
    // Setting the value already held emits nothing.
    if (this->valor() != antes)
        Q_EMIT valorMudou(this->valor());
}
