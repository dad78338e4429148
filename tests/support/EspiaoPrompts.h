#pragma once

#include "platform/ui/Prompt.h"

#include <functional>

namespace tulvar::test {

// Lets a test look at the program's state at the moment each message box is shown, then hands the
// box on to the handler installed before it (a ScriptedPrompts made earlier answers it).
class EspiaoPrompts {
public:
    explicit EspiaoPrompts(std::function<void(const ui::PromptRequest&)> ve) {
        anterior_ = ui::setPromptHandler([this, ve = std::move(ve)](const ui::PromptRequest& r) {
            ve(r);
            return anterior_ ? anterior_(r) : ui::PromptAnswer::Escape;
        });
    }
    ~EspiaoPrompts() { ui::setPromptHandler(std::move(anterior_)); }
    EspiaoPrompts(const EspiaoPrompts&) = delete;
    EspiaoPrompts& operator=(const EspiaoPrompts&) = delete;

private:
    ui::PromptHandler anterior_;
};

} // namespace tulvar::test
