/*
 * Runs a modal dialog whose line edits report each keystroke to a callback while the buttons only
 * record how the dialog ended. Cancelling therefore takes nothing back: the caller has to read
 * `Confirma` and undo the lines itself if it wants that.
 */
#include "shell/DialogoObservacoes.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// The window flags ask for a title bar without a close button, leaving the buttons and, where
// allowed, Esc as the ways out.
TDialogoObservacoes::TDialogoObservacoes(const QString& nome, const QStringList& atuais,
                                         std::function<void(int, const QString&)> grava, bool escFecha,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), escFecha_(escFecha) {
    setObjectName(nome);
    setWindowTitle(QStringLiteral("Observação"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    for (int i = 0; i < kLinhas; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("obs%1").arg(i + 1));
        e->setMaxLength(kTamanho);
        e->setMinimumWidth(360);
        // `value` gives an empty string past the end, so a list shorter than four lines is fine.
        e->setText(atuais.value(i));
        v->addWidget(e);
        obs[size_t(i)] = e;
        tulvar::ui::connectGuarded(e, &QLineEdit::textEdited, this,
                                   [grava, i](const QString& texto) { grava(i + 1, texto); });
    }
    auto* botoes = new QHBoxLayout;
    Confirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    Confirmar->setObjectName(QStringLiteral("Confirmar"));
    Cancelar = new QPushButton(QStringLiteral("C&ancelar"), this);
    Cancelar->setObjectName(QStringLiteral("Cancelar"));
    for (QPushButton* b : {Confirmar, Cancelar}) {
        // Buttons in a `QDialog` are auto-default, so without this Enter in a line edit could
        // press one.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    tulvar::ui::connectGuarded(Confirmar, &QPushButton::clicked, this, [this] {
        Confirma = true;
        accept();
    });
    tulvar::ui::connectGuarded(Cancelar, &QPushButton::clicked, this, [this] {
        Confirma = false;
        reject();
    });
}

TDialogoObservacoes::~TDialogoObservacoes() {
    // Runs while the child widgets still exist, since the base class deletes them after this body.
    tulvar::ui::markClosing(this);
}

void TDialogoObservacoes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    tulvar::ui::centerOnScreen(this);
    obs[0]->setFocus();
}

void TDialogoObservacoes::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        if (tulvar::ui::enterMovesOn(this, e))
            return;
        // Swallowed here because `QDialog` would otherwise reject the dialog on Esc.
        if (e->key() == Qt::Key_Escape && !escFecha_)
            return;
        QDialog::keyPressEvent(e);
    });
}
