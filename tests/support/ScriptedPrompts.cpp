/*
 * Installs itself as the handler of the program's message and input boxes and answers each one
 * from the front of a single queue of steps. The expect calls append steps, and the two handlers
 * compare what is shown with the first step. A departure is noted as text and answered as a
 * dismissal, so the calling code goes on running. The final problem list is those notes plus the
 * steps still queued.
 */
#include "tests/support/ScriptedPrompts.h"

#include <QtGlobal>

namespace tulvar::test {

ScriptedPrompts::ScriptedPrompts() {
    // Both lambdas hold this object's address, so the handlers must be replaced before it is
    // destroyed.
    previous_ = ui::setPromptHandler([this](const ui::PromptRequest& r) { return answer(r); });
    previousInput_ = ui::setInputHandler([this](const ui::InputRequest& r) { return answerInput(r); });
}

ScriptedPrompts::~ScriptedPrompts() {
    ui::setPromptHandler(std::move(previous_));
    ui::setInputHandler(std::move(previousInput_));
}

ScriptedPrompts& ScriptedPrompts::expectInput(const QString& caption, const QString& prompt,
                                              const QString& text, std::optional<QString> typed) {
    Step s;
    // The caption goes into `text` too, since the messages about a skipped or leftover step print
    // only that field.
    s.text = caption;
    s.input = true;
    s.request = {caption, prompt, text};
    s.typed = std::move(typed);
    script_.append(s);
    return *this;
}

std::optional<QString> ScriptedPrompts::answerInput(const ui::InputRequest& r) {
    const QString seen =
        QStringLiteral("input box \"%1\" / \"%2\" / \"%3\"").arg(r.caption, r.prompt, r.text);
    // An unexpected input box consumes nothing: a message step at the front still waits for its
    // own prompt.
    if (script_.isEmpty() || !script_.first().input) {
        problems_ << QStringLiteral("unexpected ") + seen;
        return std::nullopt;
    }
    const Step s = script_.takeFirst();
    if (s.request.caption != r.caption || s.request.prompt != r.prompt || s.request.text != r.text) {
        problems_ << seen + QStringLiteral(" shown where \"%1\" / \"%2\" / \"%3\" was expected")
                                .arg(s.request.caption, s.request.prompt, s.request.text);
        return std::nullopt;
    }
    return s.typed;
}

ScriptedPrompts& ScriptedPrompts::expect(const QString& text, ui::PromptAnswer a) {
    Step s;
    s.text = text;
    s.answer = a;
    script_.append(s);
    return *this;
}

ScriptedPrompts& ScriptedPrompts::expectContaining(const QString& part, ui::PromptAnswer a) {
    Step s;
    s.text = part;
    s.contains = true;
    s.answer = a;
    script_.append(s);
    return *this;
}

ui::PromptAnswer ScriptedPrompts::answer(const ui::PromptRequest& r) {
    shown_.append(r);
    if (script_.isEmpty()) {
        problems_ << QStringLiteral("unexpected prompt \"%1\": \"%2\"").arg(r.caption, r.text);
        qWarning("unexpected prompt: %s", qPrintable(r.text));
        return ui::PromptAnswer::Escape;
    }
    if (script_.first().input) {
        problems_ << QStringLiteral("prompt \"%1\" shown where input box \"%2\" was expected")
                         .arg(r.text, script_.first().text);
        // Here the input step is dropped, unlike the opposite case in answerInput, so the next box
        // is compared with the step after it.
        script_.removeFirst();
        return ui::PromptAnswer::Escape;
    }
    const Step s = script_.takeFirst();
    const bool match = s.contains ? r.text.contains(s.text) : r.text == s.text;
    if (!match) {
        problems_ << QStringLiteral("prompt \"%1\" shown where \"%2\" was expected").arg(r.text, s.text);
        return ui::PromptAnswer::Escape;
    }
    return s.answer;
}

QStringList ScriptedPrompts::problems() const {
    // Works on a copy, so repeated calls don't add the leftover steps twice.
    QStringList p = problems_;
    for (const Step& s : script_)
        p << QStringLiteral("expected prompt \"%1\" was never shown").arg(s.text);
    return p;
}

} // namespace tulvar::test
