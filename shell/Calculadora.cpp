/*
 * Runs a calculator that works from left to right with one accumulator and one pending operation.
 * Digits edit the text in Visor; an operator key first has Calcula apply the pending Opr to Result
 * and Visor, then becomes the pending one itself. Mode tells whether the next digit extends the
 * number or starts a new one, and Start holds operators back until something was entered. Calcula
 * also writes the tape, before the display is overwritten.
 */
#include "shell/Calculadora.h"

#include "platform/core/Format.h"

using tulvar::Decimal;
using tulvar::Int128;
using tulvar::Rounding;

namespace {
const QString kNum = QStringLiteral("Num");
const QString kEqual = QStringLiteral("Equal");
const QString kPercent = QStringLiteral("Percent");

// Keeps a result within the carried decimals.
Decimal ajusta(const Decimal& v) {
    const Decimal r =
        v.scale() > TCalculadora::kCasas ? v.rounded(TCalculadora::kCasas, Rounding::HalfEven) : v;
    return r.normalized();
}

// Returns the root rounded down. For 10 the start is 4, the next step gives 3, and 3 again ends
// the loop. The start must not be below the root, since the loop stops at the first value that
// does not fall.
Int128 raizInteira(Int128 n) {
    if (n < 2)
        return n;
    // Newton's iteration from a power of two at or above the root.
    Int128 x = 1;
    while (x * x < n)
        x *= 2;
    for (;;) {
        const Int128 y = (x + n / x) / 2;
        if (y >= x)
            return x;
        x = y;
    }
}
} // namespace

TCalculadora::TCalculadora() {
    LimpaFita();
}

// Calling an empty std::function would throw, so an unset Beep is skipped.
void TCalculadora::beep() const {
    if (Beep)
        Beep();
}

QString TCalculadora::Formata(const Decimal& valor) {
    const Decimal v = valor.normalized();
    return tulvar::formatDecimalPlain(v, v.scale(), Rounding::HalfEven);
}

Decimal TCalculadora::Le(const QString& texto) {
    // A text with a dot is refused even if the parser would take it.
    if (const auto d = tulvar::parseScreenDecimal(texto); d && !texto.contains(u'.'))
        return *d;
    throw ECalculadora(QStringLiteral("'%1' não é um valor numérico válido").arg(texto));
}

Decimal TCalculadora::Raiz(const Decimal& valor) {
    if (valor.isNegative())
        throw ECalculadora(QStringLiteral("Operação de ponto flutuante inválida"));
    const Decimal x = valor.normalized();
    // As many decimals as the 128-bit mantissa allows, up to the carried ones.
    static constexpr Int128 limite = Int128::fromWords(std::int64_t(1) << 60, 0); // 2^124
    // The root of n times 10^(2 x casas) has casas decimals. For 2 with 15 decimals, n is 2 x
    // 10^30 and its root 1414213562373095, read as 1,414213562373095. A large value does not fit
    // with that many, so the loop retries with one decimal less: 10^8 gets its root at 14.
    for (int casas = kCasas; casas >= 0; --casas) {
        Decimal y = x;
        if (y.scale() > 2 * casas)
            y = y.rounded(2 * casas, Rounding::HalfEven);
        Int128 n = y.mantissa();
        bool cabe = true;
        for (int e = y.scale(); e < 2 * casas && cabe; ++e) {
            // Tested before multiplying, so that n itself never passes the limit.
            if (n > limite / 10)
                cabe = false;
            n *= 10;
        }
        if (!cabe)
            continue;
        const Int128 r = raizInteira(n);
        // The Decimal below is built from a 64-bit mantissa, so a larger root also costs a
        // decimal.
        if (r > INT64_MAX)
            continue;
        return Decimal(std::int64_t(r), casas).normalized();
    }
    throw ECalculadora(QStringLiteral("Valor fora do alcance da calculadora"));
}

void TCalculadora::PreencheFita() {
    QString simbolo;
    if (Opr == u"BtnAdic" || Opr == kNum)
        simbolo = QStringLiteral("+");
    else if (Opr == u"BtnSub")
        simbolo = QStringLiteral("-");
    else if (Opr == u"BtnMult")
        simbolo = QStringLiteral("x");
    else if (Opr == u"BtnDiv")
        simbolo = QStringLiteral("/");
    else if (Opr == u"BtnReciproca")
        simbolo = QStringLiteral("1/x");
    else if (Opr == u"BtnRaiz")
        simbolo = QStringLiteral("R");
    else if (Opr == u"BtnIgual")
        simbolo = QStringLiteral("=");
    else
        return; // "Equal", "Percent": no line
    if (LinhaAtual > kLinhasFita - 1)
        LimpaFita();
    // LimpaFita leaves one blank line fewer than the tape holds, so the last one is appended here.
    while (Fita.size() <= LinhaAtual)
        Fita << QString();
    while (FitaDigitos.size() <= LinhaAtual)
        FitaDigitos << QString();
    Fita[LinhaAtual] = Visor;
    FitaDigitos[LinhaAtual] = simbolo;
    ++LinhaAtual;
}

void TCalculadora::LimpaFita() {
    Fita.clear();
    FitaDigitos.clear();
    for (int i = 0; i < kLinhasFita - 1; ++i) {
        Fita << QString();
        FitaDigitos << QString();
    }
    LinhaAtual = 0;
}

void TCalculadora::Calcula() {
    // Comes first, while Visor still holds the typed operand and Opr the operation about to be
    // applied to it.
    PreencheFita();
    const Decimal d = Le(Visor);
    // The work is done on a copy, so an exception leaves Result and Visor as they were.
    Decimal r = Result;
    bool divisaoPorZero = false;
    try {
        // In 2 + 3 =, the "+" adds 2 to the zero accumulator under "Num", and the "=" adds 3 under
        // "BtnAdic", giving 5. "Equal" and "Percent" match no branch, so the accumulator is shown
        // again.
        if (Opr == kNum || Opr == u"BtnAdic")
            r = ajusta(Result + d);
        else if (Opr == u"BtnSub")
            r = ajusta(Result - d);
        else if (Opr == u"BtnMult")
            r = ajusta(Result * d);
        else if (Opr == u"BtnDiv" || Opr == u"BtnReciproca") {
            const Decimal dividendo = Opr == u"BtnDiv" ? Result : Decimal::fromInt(1);
            if (d.isZero())
                divisaoPorZero = true;
            else
                r = dividendo.divided(d, kCasas, Rounding::HalfEven).normalized();
        } else if (Opr == u"BtnRaiz")
            r = Raiz(d);
        else if (Opr == u"BtnIgual")
            r = d;
    } catch (const tulvar::DecimalError&) {
        throw ECalculadora(QStringLiteral("Valor fora do alcance da calculadora"));
    }
    // Division by zero does not throw: the accumulator and the display go to zero and the entry
    // carries on.
    if (divisaoPorZero) {
        Result = Decimal();
        if (Mensagem)
            Mensagem(QStringLiteral("Divisão por Zero !"));
        beep();
    } else {
        Result = r;
    }
    Visor = Formata(Result);
}

void TCalculadora::Enter() {
    switch (Mode) {
    case Modes::Num:
        Visor = Visor == u"0" ? Val : Visor + Val;
        break;
    case Modes::Comma:
        Visor += Val;
        break;
    case Modes::Operand:
        Visor = Val;
        break;
    }
    Start = false;
    Mode = Modes::Num;
}

void TCalculadora::Digito(QChar digito) {
    Val = QString(digito);
    Enter();
}

void TCalculadora::Virgula() {
    if (Visor.contains(u',')) {
        beep();
        return;
    }
    Mode = Modes::Comma;
    Visor += u',';
    Start = false;
}

void TCalculadora::Operacao(const QString& botao, bool porTeclado) {
    xStr = botao;
    if (Start) {
        beep();
        return;
    }
    // After 5 +, a second "+" by mouse only replaces the pending operation, while by key it adds
    // the displayed 5 and gives 10.
    if (porTeclado || Mode != Modes::Operand)
        Calcula();
    Mode = Modes::Operand;
    Opr = botao;
}

// Works on the displayed number at once, taking the place of the pending operation. Before any
// entry it calculates nothing.
void TCalculadora::Funcao(const QString& botao) {
    xStr = botao;
    if (!Start) {
        Mode = Modes::Operand;
        Opr = botao;
        Calcula();
    }
    Mode = Modes::Num;
    Opr = kEqual;
}

void TCalculadora::Porcentagem() {
    if (Start) {
        beep();
        return;
    }
    // With 200 pending and 10 typed, the display becomes 0,1 and the multiplication below gives
    // 20.
    Visor = Formata(Le(Visor) * Decimal(1, 2));
    Mode = Modes::Operand;
    Opr = QStringLiteral("BtnMult");
    Calcula();
    Mode = Modes::Num;
    Opr = kPercent;
}

// Edits the text only; Result is untouched until the next calculation.
void TCalculadora::Sinal() {
    if (Visor == u"0") {
        beep();
        return;
    }
    Visor = Visor.startsWith(u'-') ? Visor.mid(1) : QString(u'-' + Visor);
}

void TCalculadora::Backspace() {
    if (Visor.size() < 2) {
        Visor = QStringLiteral("0");
        beep();
        return;
    }
    Visor.chop(1);
}

// Result, Start and the tape are kept.
void TCalculadora::CE() {
    Visor = QStringLiteral("0");
    Mode = Modes::Num;
    Opr = kNum;
}

// Also empties the accumulator and sets Start, so operators beep until a new entry; the tape
// stays.
void TCalculadora::C() {
    Visor = QStringLiteral("0");
    Result = Decimal();
    Mode = Modes::Num;
    Opr = kNum;
    Start = true;
}

// Visor is kept, so a number left there is added to zero by the next calculation.
void TCalculadora::Fechar() {
    Result = Decimal();
    Mode = Modes::Num;
    Opr = kNum;
}
