#pragma once

#include "cash/FechamentoCaixa.h"
#include "cash/JanelaCaixa.h"

#include <functional>
#include <optional>

// What both closing screens share: the session row they show and close, its discount total and
// the steps of a confirmation that are the same on both.
class TJanelaFechamentoCaixa : public TJanelaCaixa {
    Q_OBJECT
public:
    using TJanelaCaixa::TJanelaCaixa;

protected:
    // Whether the session is still open; when it is not (closed from another window or station
    // since the screen was shown) "Caixa Não Está Aberto! Verifique!" and the window closes.
    bool CaixaContinuaAberto();
    // On a fiscal-printer station the question and the printer's day closing; elsewhere the
    // voucher by the printer's code, `bruto` making the one of code "04". False: the closing
    // stops and nothing is written.
    bool FechaDiaOuImprime(const std::function<TComprovante(const TImpressoraCaixa&)>& bruto);
    // Marks the row closed, with its shift when given. False, with the message and the window
    // closed, when it was closed meanwhile.
    bool MarcaFechado(std::optional<int> turno);

    std::optional<TCaixaFechamento> caixa_;
    tulvar::Decimal desconto_;
};
