#pragma once

#include "platform/core/Decimal.h"

#include <QDateTime>
#include <QString>

#include <array>

// The amounts a cashier counts by means of payment at the opening, a withdrawal or a supply, and
// what the three vouchers share.

// The six means, in the order of the screens and the vouchers.
enum class TMeioCaixa { Dinheiro, ChequeBom, ChequePre, Cartao, Ticket, Outros };
inline constexpr std::array<TMeioCaixa, 6> kMeiosCaixa = {TMeioCaixa::Dinheiro,  TMeioCaixa::ChequeBom,
                                                          TMeioCaixa::ChequePre, TMeioCaixa::Cartao,
                                                          TMeioCaixa::Ticket,    TMeioCaixa::Outros};

struct TMeiosCaixa {
    std::array<tulvar::Decimal, 6> valores{};

    tulvar::Decimal& operator[](TMeioCaixa m) { return valores[size_t(m)]; }
    const tulvar::Decimal& operator[](TMeioCaixa m) const { return valores[size_t(m)]; }
    // The sum of the six.
    tulvar::Decimal total() const;
};

// An amount as typed into a means box, in centavos (halves to even): what is shown, summed, sent
// to the fiscal printer and stored is one value. Empty or unreadable text is 0.
tulvar::Decimal ValorDigitadoCaixa(const QString& texto);

// A withdrawal or supply may be confirmed only when its total, rounded to centavos (halves to
// even), is above 0.
bool ValorMovimentoValido(const tulvar::Decimal& total);

// Who and where a voucher is printed for.
struct TDadosComprovanteCaixa {
    QString empresa, endereco, telefone; // the company identity of the main window
    QString usuario;                     // the logged-in user's name
    QDateTime agora;                     // the program's date and time
};
