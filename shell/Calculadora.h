#pragma once

#include "platform/core/Failure.h"

#include "platform/core/Decimal.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// The desk calculator's arithmetic and paper tape, apart from its window. Values are exact
// decimals; a quotient or a root is carried to 15 decimals (halves to even), which the display
// then shows in its shortest form with the decimal comma.

// A failed operation (the root of a negative number, a display that is not a number, a value
// beyond the calculator's range): the accumulator keeps its value.
class ECalculadora : public tulvar::Failure {
public:
    explicit ECalculadora(const QString& message) : tulvar::Failure(message) {}
};

class TCalculadora {
public:
    enum class Modes { Num, Operand, Comma };

    // Decimals carried by a quotient or a root.
    static constexpr int kCasas = 15;
    // Lines the tape holds before the next entry clears it.
    static constexpr int kLinhasFita = 15;

    tulvar::Decimal Result;
    QString Opr = QStringLiteral("Num");
    Modes Mode = Modes::Num;
    bool Start = true;
    QString Val;
    QString xStr;
    // The display's text.
    QString Visor = QStringLiteral("0");
    // The tape: values and operation symbols, line by line; LinhaAtual is the next line.
    QStringList Fita;
    QStringList FitaDigitos;
    int LinhaAtual = 0;

    // The window's beep and message box.
    std::function<void()> Beep;
    std::function<void(const QString&)> Mensagem;

    TCalculadora();

    // A digit "0" to "9".
    void Digito(QChar digito);
    void Virgula();
    // "BtnDiv", "BtnMult", "BtnSub", "BtnAdic", "BtnIgual". By a key the pending operation is
    // applied even right after another operation.
    void Operacao(const QString& botao, bool porTeclado = false);
    // "BtnRaiz" or "BtnReciproca".
    void Funcao(const QString& botao);
    void Porcentagem();
    void Sinal();
    void Backspace();
    void CE();
    void C();
    // Applies the pending operation to the displayed number.
    void Calcula();
    void PreencheFita();
    void LimpaFita();
    // Closing the window.
    void Fechar();

    // The display in the calculator's number form: shortest, decimal comma, no thousands.
    static QString Formata(const tulvar::Decimal& valor);
    static tulvar::Decimal Le(const QString& texto);
    static tulvar::Decimal Raiz(const tulvar::Decimal& valor);

private:
    void beep() const;
    void Enter();
};
