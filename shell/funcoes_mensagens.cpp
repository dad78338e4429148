/*
 * Turns each message into a request for the prompt of platform/ui. The notices share one helper,
 * which drops the answer because OK is their only button; the question is the one box whose answer
 * reaches the caller.
 */
#include "shell/funcoes_mensagens.h"

#include "platform/ui/Prompt.h"

using namespace tulvar::ui;

namespace {
void show(PromptIcon icon, const QString& caption, const QString& text) {
    ask(PromptRequest{icon, caption, text, int(PromptButton::Ok), PromptButton::Ok, PromptButton::Ok});
}
} // namespace

void Alerta(const QString& mensagem) {
    show(PromptIcon::Warning, QStringLiteral("Atenção"), mensagem);
}
void Alerta(const QString& mensagem, const QString& Caption) {
    show(PromptIcon::Warning, Caption, mensagem);
}
void Aviso(const QString& mensagem) {
    show(PromptIcon::Information, QStringLiteral("Aviso"), mensagem);
}
void Aviso(const QString& mensagem, const QString& Caption) {
    show(PromptIcon::Information, Caption, mensagem);
}
void Erro(const QString& mensagem) {
    show(PromptIcon::Error, QStringLiteral("Erro"), mensagem);
}
void Erro(const QString& mensagem, const QString& Caption) {
    show(PromptIcon::Error, Caption, mensagem);
}

bool Pergunta(const QString& mensagem, const QString& Caption) {
    // The buttons are bit flags joined into an int, hence the casts.
    const PromptAnswer a = ask(PromptRequest{PromptIcon::Question, Caption, mensagem,
                                             int(PromptButton::Yes) | int(PromptButton::No),
                                             PromptButton::Yes, PromptButton::None});
    // Compared with Yes rather than against No, so an answer that is neither of the two also gives
    // false.
    return a == PromptAnswer::Yes;
}
bool Pergunta(const QString& mensagem) {
    return Pergunta(mensagem, QStringLiteral("Pergunta"));
}
