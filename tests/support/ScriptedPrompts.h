#pragma once

#include "platform/ui/Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tulvar::test {

// Answers the program's message boxes from a script while it lives. Each expected prompt names
// the text it must show (exactly, or a part of it with `contains`) and the answer to give. A
// prompt that was not expected, or one whose text differs, is recorded and answered Escape, so
// the test fails at verify() instead of blocking on a box nobody can see.
class ScriptedPrompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

    ScriptedPrompts& expect(const QString& text, ui::PromptAnswer answer = ui::PromptAnswer::Ok);
    ScriptedPrompts& expectContaining(const QString& part, ui::PromptAnswer answer = ui::PromptAnswer::Ok);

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
    };
    ui::PromptAnswer answer(const ui::PromptRequest& r);

    QList<Step> script_;
    QList<ui::PromptRequest> shown_;
    QStringList problems_;
    ui::PromptHandler previous_;
};

} // namespace tulvar::test

// Every scripted prompt was asked, in order, and no other: the problems are the failure's text.
#define CONFERE(prompts)                                                                                     \
    QVERIFY2((prompts).verify(), qPrintable((prompts).problems().join(QStringLiteral("; "))))
