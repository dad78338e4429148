#include "stock/DialogoEntrada.h"

#include "platform/ui/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

TDialogoEntrada::~TDialogoEntrada() {
    tulvar::ui::markClosing(this);
}

void TDialogoEntrada::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        if (tecla(e))
            return;
        if (e->modifiers() & ~Qt::KeypadModifier) {
            QDialog::keyPressEvent(e);
            return;
        }
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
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
