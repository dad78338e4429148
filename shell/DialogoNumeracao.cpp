/*
 * Builds the window shared by the numbering dialogs and leaves storing the number to the derived
 * class. A confirmed number goes from the spin edit to `Confirma`, and the window closes only if
 * that call returns.
 */
#include "shell/DialogoNumeracao.h"

#include "platform/ui/Guard.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <limits>

using namespace tulvar;

TDialogoNumeracao::TDialogoNumeracao(const QString& objeto, const QString& titulo, const QString& rotulo,
                                     const QString& nota, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objeto);
    setWindowTitle(titulo);
    auto* g = new QGridLayout(this);
    valor_atual = new QSpinBox(this);
    valor_atual->setObjectName(QStringLiteral("valor_atual"));
    // Starting at 1 keeps zero and negative numbers from ever reaching `Confirma`.
    valor_atual->setRange(1, std::numeric_limits<int>::max());
    auto* r = new QLabel(rotulo, this);
    r->setBuddy(valor_atual);
    g->addWidget(r, 0, 0, 1, 2);
    g->addWidget(valor_atual, 1, 0, 1, 2);
    g->addWidget(new QLabel(nota, this), 2, 0, 1, 2);
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    g->addWidget(Confirmar, 3, 0);
    g->addWidget(Cancelar, 3, 1);
    ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] { ConfirmarClick(); });
    ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] { close(); });
}

void TDialogoNumeracao::ConfirmarClick() {
    // Commits text still being typed, so that `value()` does not return the number from before the
    // edit.
    valor_atual->interpretText();
    // An exception here skips `close()`, which is what keeps the window open after a refusal.
    Confirma(valor_atual->value());
    close();
}

// Receives the keys that the focused control leaves unhandled. Enter only moves the focus, so it
// does not confirm a number by itself.
void TDialogoNumeracao::keyPressEvent(QKeyEvent* e) {
    ui::guarded([&] {
        if (e->key() == Qt::Key_Escape)
            close();
        else if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            focusNextChild();
        else
            QWidget::keyPressEvent(e);
    });
}
