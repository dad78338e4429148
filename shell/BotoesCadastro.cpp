/*
 * Builds the button row of a register and words its hints. One local helper makes every button,
 * and the caller gets back plain pointers. No signal or shortcut is connected here, so the clicks
 * and the keys named in the captions are left to the caller.
 */
#include "shell/BotoesCadastro.h"

#include <QHBoxLayout>
#include <QPushButton>

BotoesCadastro CriaBotoesCadastro(QHBoxLayout* painel, const char* incluir, const char* excluir,
                                  const char* alterar, const char* salvar, const char* abandonar,
                                  int alturaMinima) {
    // Each button is created without a parent; the widget that holds the layout becomes its parent
    // and deletes it. The order of the calls below is the order on screen.
    const auto botao = [&](const char* nome, const QString& texto, const QString& dica, bool habilitado) {
        auto* b = new QPushButton(texto);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setEnabled(habilitado);
        if (alturaMinima > 0)
            b->setMinimumHeight(alturaMinima);
        painel->addWidget(b);
        return b;
    };
    BotoesCadastro b;
    b.incluir =
        botao(incluir, QStringLiteral(" &Incluir - [F2] "), QStringLiteral("Incluir Novo Registro"), true);
    b.excluir =
        botao(excluir, QStringLiteral("&Excluir - [F3] "), QStringLiteral("Excluir Registro Atual"), true);
    b.alterar =
        botao(alterar, QStringLiteral("&Alterar - [F4]"), QStringLiteral("Alterar Registro Atual"), true);
    b.salvar = botao(salvar, QStringLiteral("&Salvar - [F7]"),
                     QStringLiteral("Salvar Inclusão Ou Alteração Do Registro"), false);
    // The mnemonic sits on the "b" because Alt+A already belongs to Alterar.
    b.abandonar = botao(abandonar, QStringLiteral("[F8] - A&bandonar"),
                        QStringLiteral("Abandonar Inclusão Ou Alteração Do Registro"), false);
    return b;
}

// Replaces the combined wording set at creation, which neither hint function brings back.
void DicasInclusao(QPushButton* salvar, QPushButton* abandonar) {
    salvar->setToolTip(QStringLiteral("Salvar Inclusão Do Novo Registro"));
    abandonar->setToolTip(QStringLiteral("Abandonar Inclusão Do Novo Registro"));
}

void DicasAlteracao(QPushButton* salvar, QPushButton* abandonar) {
    salvar->setToolTip(QStringLiteral("Salvar Alteração Do Registro Atual"));
    abandonar->setToolTip(QStringLiteral("Abandonar Alteração Do Registro Atual"));
}
