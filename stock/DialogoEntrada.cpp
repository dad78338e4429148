/*
 * Gives small modal dialogs a common pair of buttons and a common way of treating keys. A key goes
 * first to the dialog's own `tecla`, then Enter is handled here, and the rest is left to QDialog.
 * Button handlers and key handling both run through the guard, and the destructor tells it that
 * the dialog is closing.
 */
#include "stock/DialogoEntrada.h"

#include "platform/ui/Guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

TDialogoEntrada::~TDialogoEntrada() {
    // The derived dialog's members are already gone here, but its child widgets still exist until
    // the base destructors run. The mark must come before those, since a signal sent while the
    // children are deleted could reach a handler that uses them.
    tulvar::ui::markClosing(this);
}

QHBoxLayout* TDialogoEntrada::botoesConfirmaCancela(QPushButton*& confirmar, QPushButton*& cancelar,
                                                    std::function<void()> confirma,
                                                    std::function<void()> cancela) {
    // The row has no parent yet: the caller must add it to the dialog's layout, which then takes
    // over the buttons.
    auto* l = new QHBoxLayout;
    l->addStretch(1);
    confirmar = new QPushButton(QStringLiteral("&Confirmar"));
    confirmar->setObjectName(QStringLiteral("btnConfirmar"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"));
    cancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* b : {confirmar, cancelar}) {
        // Inside a QDialog a push button is autoDefault from the start, which would let Enter
        // press it from another control.
        b->setAutoDefault(false);
        l->addWidget(b);
    }
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, std::move(confirma));
    tulvar::ui::connectGuarded(cancelar, &QPushButton::clicked, this, std::move(cancela));
    return l;
}

void TDialogoEntrada::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        if (tecla(e))
            return;
        // Enter on the numeric keypad carries KeypadModifier, so that one is ignored here;
        // Shift+Enter, for instance, goes on to QDialog.
        if (e->modifiers() & ~Qt::KeypadModifier) {
            QDialog::keyPressEvent(e);
            return;
        }
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Only a button inside this dialog is clicked; with any other focus Enter moves on.
            if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()); b && isAncestorOf(b))
                b->click();
            else
                focusNextChild();
            return;
        default:
            QDialog::keyPressEvent(e);
        }
    });
}
