/*
 * Reports an error message and waits until the user dismisses it. FormErro is the entry point: it
 * either passes the message to an installed prompt handler or builds a TFrmErro, publishes it in
 * FrmErro and runs it modally. Inside the window, Enter only moves the focus, which takes both a
 * key handler on the dialog and a filter on the message box.
 */
#include "shell/uFrmErro.h"

#include "platform/ui/Guard.h"
#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TFrmErro* FrmErro = nullptr;

namespace {
const QString kCaption = QStringLiteral("Erro No Sistema");
// Qt gives the main Enter key and the keypad one different codes, so both are tested.
bool isEnter(const QKeyEvent* k) {
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}
} // namespace

TFrmErro::TFrmErro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmErro"));
    setWindowTitle(kCaption);

    Label1 = new QLabel(QStringLiteral("O Tulvar Encontrou o Seguinte erro"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    Label1->setFont(f);

    msgErro = new QPlainTextEdit(this);
    msgErro->setObjectName(QStringLiteral("msgErro"));
    msgErro->setReadOnly(true);
    // setReadOnly replaces the interaction flags and leaves only mouse selection, so this call
    // must come after it for the keyboard to select text too.
    msgErro->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    msgErro->setTabChangesFocus(true);
    msgErro->setFixedSize(513, 89);
    msgErro->installEventFilter(this);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    cancelar = new QPushButton(QStringLiteral("C&ancelar"), Panel1);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    confirmar = new QPushButton(QStringLiteral("&Confirmar"), Panel1);
    confirmar->setObjectName(QStringLiteral("confirmar"));
    for (QPushButton* b : {cancelar, confirmar}) {
        b->setAutoDefault(false); // Enter moves on, as on every screen; it does not press a button
        b->setDefault(false);
    }
    auto* botoes = new QHBoxLayout(Panel1);
    botoes->addStretch();
    botoes->addWidget(cancelar);
    botoes->addWidget(confirmar);
    tulvar::ui::connectGuarded(cancelar, &QPushButton::clicked, this, &TFrmErro::cancelarClick);
    tulvar::ui::connectGuarded(confirmar, &QPushButton::clicked, this, &TFrmErro::confirmarClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(msgErro);
    layout->addWidget(Panel1);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// If another error window has taken over the global in the meantime, its pointer is left alone.
TFrmErro::~TFrmErro() {
    tulvar::ui::markClosing(this);
    if (FrmErro == this)
        FrmErro = nullptr;
}

void TFrmErro::confirmarClick() {
    close();
}
void TFrmErro::cancelarClick() {
    close();
}

void TFrmErro::keyPressEvent(QKeyEvent* event) {
    tulvar::ui::guarded([&] {
        // Caught before QDialog sees it, since the base class would look for a default button to
        // press.
        if (isEnter(event)) {
            focusNextChild();
            return;
        }
        QDialog::keyPressEvent(event); // Esc closes
    });
}

bool TFrmErro::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        // The focused message box receives keys before the dialog does, so its Enter is
        // intercepted here. Other keys keep their normal handling.
        if (watched == msgErro && event->type() == QEvent::KeyPress &&
            isEnter(static_cast<QKeyEvent*>(event))) {
            focusNextChild();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    });
}

void FormErro(const QString& mensagemerro, const QString& telaocorreuErro) {
    using namespace tulvar::ui;
    // In this branch no window is created, FrmErro is untouched, telaocorreuErro is not passed on
    // and the answer is ignored.
    if (hasPromptHandler()) {
        ask(PromptRequest{PromptIcon::Error, kCaption, mensagemerro,
                          int(PromptButton::Ok) | int(PromptButton::Cancel), PromptButton::None,
                          PromptButton::Cancel});
        return;
    }
    // Disposed of when it returns, also when showing it raised.
    auto janela = std::make_unique<TFrmErro>(nullptr);
    // The global only borrows the pointer; janela owns the window, and its destructor clears the
    // global. Setting WA_DeleteOnClose on this dialog would delete it twice.
    FrmErro = janela.get();
    janela->msgErro->setPlainText(displayText(mensagemerro));
    janela->telaErro = telaocorreuErro;
    janela->exec();
}
