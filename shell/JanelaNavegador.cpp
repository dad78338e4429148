/*
 * Shows a small fixed window that names an address, and opens that address when the window is
 * first shown. The constructor only prepares the window; the opening waits for showEvent, and
 * `aberto_` limits it to once.
 */
#include "shell/JanelaNavegador.h"

#include "platform/ui/Guard.h"

#include "shell/ContatoSuporte.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TJanelaNavegador::~TJanelaNavegador() {
    tulvar::ui::markClosing(this);
}

TJanelaNavegador::TJanelaNavegador(QWidget* parent, const QString& titulo, QString endereco)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      endereco_(std::move(endereco)) {
    // Closing deletes the window, so it must be created with new, and pointers to it are invalid
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(titulo);
    layout_ = new QVBoxLayout(this);
    navegador = new QLabel(this);
    navegador->setObjectName(QStringLiteral("navegador"));
    navegador->setWordWrap(true);
    navegador->setAlignment(Qt::AlignCenter);
    navegador->setText(endereco_.isEmpty() ? QString() : u"A página foi aberta no navegador:\n" + endereco_);
    layout_->addWidget(navegador, 1);
    setFixedSize(640, 420);
}

void TJanelaNavegador::showEvent(QShowEvent* e) {
    tulvar::ui::guarded([&] {
        QWidget::showEvent(e);
        // Qt sends a show event each time the window is shown again. The flag is set before the
        // call, so a show event arriving during it does not open the page twice.
        if (!aberto_) {
            aberto_ = true;
            AbreEndereco(endereco_); // a page that cannot be opened is not reported
        }
    });
}

void TJanelaNavegador::keyPressEvent(QKeyEvent* e) {
    tulvar::ui::guarded([&] {
        if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            focusNextChild();
            return;
        }
        QWidget::keyPressEvent(e);
    });
}
