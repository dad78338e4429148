/*
 * Lays out a small report screen with a group of radio buttons for the order and the confirm and
 * cancel buttons. Confirming calls the virtual confirmarClick(), where the derived list reads the
 * choice through porNome().
 */
#include "parties/JanelaRelatorioLista.h"

#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TJanelaRelatorioLista::TJanelaRelatorioLista(const QString& caption, const QString& nomeOrdem,
                                             const QString& tituloOrdem, QWidget* parent,
                                             tulvar::db::Connection* conexao, const QStringList& itens)
    : TJanelaRelatorio(caption, parent, conexao) {
    auto* l = new QVBoxLayout(this);
    auto* caixa = new QGroupBox(tituloOrdem, this);
    auto* lc = new QVBoxLayout(caixa);
    Ordem = new QButtonGroup(this);
    Ordem->setObjectName(nomeOrdem);
    // Each button's id is its index in `itens`, and porNome() relies on id 1 being the second
    // option. Button 0 is checked below without a test, so the list needs at least one entry.
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], caixa);
        b->setObjectName(nomeOrdem + QString::number(i));
        Ordem->addButton(b, i);
        lc->addWidget(b);
    }
    Ordem->button(0)->setChecked(true);
    l->addWidget(caixa);
    // Has to run before the next lines, as both button pointers are null until this call sets
    // them.
    l->addLayout(botoesConfirmaCancela(Confirmar, Cancelar));
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    tulvar::ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { confirmarClick(); });
}

bool TJanelaRelatorioLista::porNome() const {
    return Ordem->checkedId() == 1;
}

void TJanelaRelatorioLista::focaOrdem() {
    // A button is always checked here: the constructor checks the first one and a QButtonGroup is
    // exclusive by default.
    Ordem->checkedButton()->setFocus();
}
