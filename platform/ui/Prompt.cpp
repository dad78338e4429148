#include "platform/ui/Prompt.h"

#include "platform/ui/Modal.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace tulvar::ui {

namespace {
PromptHandler& handler() {
    static PromptHandler h;
    return h;
}
InputHandler& inputHandler() {
    static InputHandler h;
    return h;
}

// The input box, as wide as the desktop needs to draw its caption whole: the caption in bold (as
// title bars draw it) and room for the title bar's icon and its buttons. Sized to its field alone
// it showed "WebS... mento". Its layout sets its own minimum size, so the width is given on showing.
class CaixaTexto final : public QInputDialog {
public:
    using QInputDialog::QInputDialog;
    void larguraParaTitulo(const QString& caption) {
        QFont f = font();
        f.setBold(true);
        const QFontMetrics fm(f);
        largura_ = fm.horizontalAdvance(caption) + 8 * fm.height();
    }

protected:
    void showEvent(QShowEvent* e) override {
        QInputDialog::showEvent(e);
        if (width() < largura_)
            resize(largura_, height());
    }

private:
    int largura_ = 0;
};

QMessageBox::StandardButton toStandard(PromptButton b) {
    switch (b) {
    case PromptButton::Ok:
        return QMessageBox::Ok;
    case PromptButton::Cancel:
        return QMessageBox::Cancel;
    case PromptButton::Yes:
        return QMessageBox::Yes;
    case PromptButton::No:
        return QMessageBox::No;
    case PromptButton::Abort:
        return QMessageBox::Abort;
    case PromptButton::Retry:
        return QMessageBox::Retry;
    case PromptButton::Ignore:
        return QMessageBox::Ignore;
    case PromptButton::None:
        break;
    }
    return QMessageBox::NoButton;
}

PromptAnswer fromStandard(int b) {
    switch (b) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Abort:
        return PromptAnswer::Abort;
    case QMessageBox::Retry:
        return PromptAnswer::Retry;
    case QMessageBox::Ignore:
        return PromptAnswer::Ignore;
    default:
        return PromptAnswer::Escape;
    }
}

// One showing of the box; nothing when the parent went while the box waited, which took the box
// along (the box lives behind a guarded pointer, so it is not freed a second time).
std::optional<PromptAnswer> show(const PromptRequest& r, QWidget* parent) {
    Modal<QMessageBox> box(parent);
    box->setWindowTitle(r.caption);
    box->setTextFormat(Qt::PlainText); // a message is never markup, whatever it quotes
    box->setText(displayText(r.text));
    if (!r.details.isEmpty())
        box->setDetailedText(r.details);
    switch (r.icon) {
    case PromptIcon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    case PromptIcon::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case PromptIcon::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case PromptIcon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    case PromptIcon::None:
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (int bit = 1; bit <= int(PromptButton::Ignore); bit <<= 1)
        if (r.buttons & bit)
            buttons |= toStandard(PromptButton(bit));
    box->setStandardButtons(buttons);
    if (r.defaultButton != PromptButton::None)
        box->setDefaultButton(toStandard(r.defaultButton));
    if (r.escapeButton != PromptButton::None)
        box->setEscapeButton(toStandard(r.escapeButton));
    // Portuguese captions on the standard buttons.
    struct {
        QMessageBox::StandardButton b;
        const char16_t* t;
    } captions[] = {{QMessageBox::Yes, u"&Sim"},        {QMessageBox::No, u"&Não"},
                    {QMessageBox::Cancel, u"Cancelar"}, {QMessageBox::Abort, u"&Abortar"},
                    {QMessageBox::Retry, u"&Repetir"},  {QMessageBox::Ignore, u"&Ignorar"}};
    for (const auto& c : captions)
        if (QAbstractButton* btn = box->button(c.b))
            btn->setText(QString::fromUtf16(c.t));
    const int result = box.exec();
    if (!box)
        return std::nullopt;
    if (box->clickedButton() == nullptr)
        return PromptAnswer::Escape;
    // Esc on a box with an escape button "clicks" it; report it as Escape so callers can tell.
    return fromStandard(result);
}
} // namespace

PromptHandler setPromptHandler(PromptHandler h) {
    PromptHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

bool hasPromptHandler() {
    return bool(handler());
}

QString displayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

PromptAnswer ask(const PromptRequest& r, QWidget* parent) {
    if (handler())
        return handler()(r);
    QPointer<QWidget> owner = parent;
    for (;;) {
        // Without a parent of the caller's, the window in front: often the splash, which is
        // released while the first boxes of the main window are still to come.
        QWidget* over = owner ? owner.data() : QApplication::activeWindow();
        if (const std::optional<PromptAnswer> answer = show(r, over))
            return *answer;
        // The window under the box went before the user answered: the question stands, over
        // whatever window is in front now.
        owner = nullptr;
    }
}

InputHandler setInputHandler(InputHandler h) {
    InputHandler old = std::move(inputHandler());
    inputHandler() = std::move(h);
    return old;
}

std::optional<QString> askText(const InputRequest& r, QWidget* parent) {
    if (inputHandler())
        return inputHandler()(r);
    Modal<CaixaTexto> box(parent ? parent : QApplication::activeWindow());
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(r.caption);
    box->setLabelText(r.prompt);
    box->setTextValue(r.text);
    box->setOkButtonText(QStringLiteral("OK"));
    box->setCancelButtonText(QStringLiteral("Cancelar"));
    box->larguraParaTitulo(r.caption);
    if (box.exec() != QDialog::Accepted || !box)
        return std::nullopt;
    return box->textValue();
}

} // namespace tulvar::ui
