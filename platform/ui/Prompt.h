#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace tulvar::ui {

// Every message box and modal question of the program passes through here, so that tests can
// answer them and read their texts, and an unexpected one fails a test instead of blocking it.
enum class PromptIcon { None, Information, Warning, Error, Question };

enum class PromptButton {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 4,
    No = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64
};

struct PromptRequest {
    // A constructor with every member defaulted, so callers name only the leading ones they need.
    PromptRequest(PromptIcon icon_ = PromptIcon::Information, QString caption_ = QString(),
                  QString text_ = QString(), int buttons_ = int(PromptButton::Ok),
                  PromptButton defaultButton_ = PromptButton::Ok,
                  PromptButton escapeButton_ = PromptButton::None, QString details_ = QString())
        : icon(icon_), caption(std::move(caption_)), text(std::move(text_)), buttons(buttons_),
          defaultButton(defaultButton_), escapeButton(escapeButton_), details(std::move(details_)) {}

    PromptIcon icon;
    QString caption;
    QString text;
    int buttons; // PromptButton values or-ed
    PromptButton defaultButton;
    PromptButton escapeButton; // the answer to Esc; None: the box's own rule
    QString details;           // shown behind the box's "details" button (a server's own text)
};

// The answer; Escape when the user closed the box with Esc or its close button.
enum class PromptAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore, Escape };

using PromptHandler = std::function<PromptAnswer(const PromptRequest&)>;

// Shows the request (a QMessageBox unless a handler is installed) and returns the answer.
PromptAnswer ask(const PromptRequest& request, QWidget* parent = nullptr);

// Installs a handler in place of the real message boxes; returns the previous one.
PromptHandler setPromptHandler(PromptHandler handler);
// True while a handler stands in for the boxes: a modal window of its own (the error window)
// then asks through the handler instead of blocking on a window nobody answers.
bool hasPromptHandler();

// A one-line text question: the box's title, the prompt above the field and the field's starting
// text.
struct InputRequest {
    QString caption;
    QString prompt;
    QString text;
};
using InputHandler = std::function<std::optional<QString>(const InputRequest&)>;

// Shows the input box (unless a handler is installed); the text on OK, nothing on Cancel or Esc.
std::optional<QString> askText(const InputRequest& request, QWidget* parent = nullptr);
// Installs a handler in place of the real input box; returns the previous one.
InputHandler setInputHandler(InputHandler handler);

// The text as a box shows it: a carriage return, as the callers write it between lines, starts
// a new line ("\r\n" counts once).
QString displayText(const QString& text);

} // namespace tulvar::ui
