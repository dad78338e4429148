#pragma once

#include "platform/ui/Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tulvar::test {

// Answers the program's message boxes from a script while it lives. Each expected prompt names
// the text it must show (exactly, or a part of it with `contains`) and the answer to give. A
// prompt that was not expected, or one whose text differs, is recorded and answered Escape, so
// the test fails at verify() instead of blocking on a box nobody can see. Input boxes are scripted
// in the same order with `expectInput` (an unexpected one is answered as cancelled).
class ScriptedPrompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    ScriptedPrompts& expect(const QString& text, ui::PromptAnswer answer = ui::PromptAnswer::Ok);
    ScriptedPrompts& expectContaining(const QString& part, ui::PromptAnswer answer = ui::PromptAnswer::Ok);
    // An input box with this title, prompt and starting text, answered with `typed` (nothing:
    // cancelled).
    ScriptedPrompts& expectInput(const QString& caption, const QString& prompt, const QString& text,
                                 std::optional<QString> typed);

    // Every prompt shown so far, in order.
    const QList<ui::PromptRequest>& shown() const { return shown_; }
    // Failures: unexpected prompts, wrong texts, expected prompts never shown.
    QStringList problems() const;
    // QVERIFY-friendly: true when the script was followed exactly.
    bool verify() const { return problems().isEmpty(); }

private:
    struct Step {
        QString text;
        bool contains = false;
        ui::PromptAnswer answer = ui::PromptAnswer::Ok;
        bool input = false;
        ui::InputRequest request;
        std::optional<QString> typed;
    };
    ui::PromptAnswer answer(const ui::PromptRequest& r);
    std::optional<QString> answerInput(const ui::InputRequest& r);

    QList<Step> script_;
    QList<ui::PromptRequest> shown_;
    QStringList problems_;
    ui::PromptHandler previous_;
    ui::InputHandler previousInput_;
};

} // namespace tulvar::test

// Every scripted prompt was asked, in order, and no other: the problems are the failure's text.
#define CONFERE(prompts)                                                                                     \
    QVERIFY2((prompts).verify(), qPrintable((prompts).problems().join(QStringLiteral("; "))))
