#include "tests/support/ScriptedPrompts.h"

#include <QtGlobal>

namespace tulvar::test {

ScriptedPrompts::ScriptedPrompts() {
    previous_ = ui::setPromptHandler([this](const ui::PromptRequest& r) { return answer(r); });
}

ScriptedPrompts::~ScriptedPrompts() {
    ui::setPromptHandler(std::move(previous_));
}

ScriptedPrompts& ScriptedPrompts::expect(const QString& text, ui::PromptAnswer a) {
    script_.append(Step{text, false, a});
    return *this;
}

ScriptedPrompts& ScriptedPrompts::expectContaining(const QString& part, ui::PromptAnswer a) {
    script_.append(Step{part, true, a});
    return *this;
}

ui::PromptAnswer ScriptedPrompts::answer(const ui::PromptRequest& r) {
    shown_.append(r);
    if (script_.isEmpty()) {
        problems_ << QStringLiteral("unexpected prompt \"%1\": \"%2\"").arg(r.caption, r.text);
        qWarning("unexpected prompt: %s", qPrintable(r.text));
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
    QStringList p = problems_;
    for (const Step& s : script_)
        p << QStringLiteral("expected prompt \"%1\" was never shown").arg(s.text);
    return p;
}

} // namespace tulvar::test
