#pragma once

// The return of a booked sale's marked lines: the goods go back into stock and each line's value
// is settled on the sale's open installments, on purchase credit (with a credit voucher when the
// station uses them), on credit for the part paid by card, or by a cash refund. The plan is made
// from the rows as read and every question is answered before the transaction takes its locks;
// the transaction then checks that the rows are still those of the plan.

#include "cash/MovimentoCaixa.h"
#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tulvar::sales {

extern const char* const kDadosAlterados;
extern const char* const kErroInesperadoDevolucao;

// Who returns, where and when.
struct TContextoDevolucao {
    int estacao = 1;
    QDate hoje;
    QString usuario; // the logged-in user, named in the stock history's reason and on the refund
    std::optional<qint64> codigoUsuario;
    QString carimbo; // the stock history's `nome_usuario` (CarimboUsuario of the user panel)
    bool controlarCreditoPdv = false;
    bool reabriu = false; // the manager reopened an earlier cash day
};

// The customer who receives the purchase credit.
struct TClienteCredito {
    std::optional<qint64> codigo;
    QString nome;
    bool operator==(const TClienteCredito&) const = default;
};

// What the return asks of its screen, before the transaction: the other customer of the credit
// (nothing: none confirmed), the open cash session of a refund (false: refused, the check said
// why) and the refund dialog on the prepared movement (false: cancelled).
struct TPerguntasDevolucao {
    std::function<std::optional<TClienteCredito>()> outroCliente;
    std::function<bool()> caixaAberto;
    std::function<bool(TCaimov1& movimento)> devolucao;
};

// Splits every marked line of the sale whose returned quantity is below its quantity into the
// kept part and the returned part (a new line), with their size/colour and lot rows, in one
// transaction that stays whatever the return does next. A marked quantity above the line's
// refuses before anything is stored: the refusal's text.
std::optional<QString> DivideLinhasDevolvidas(db::Connection& c, qint64 numero, const TContextoDevolucao& k);

enum class TResultadoDevolucao {
    Nada,      // nothing to return, or the user said No: only the split may have been stored
    Efetuada,  // committed
    Cancelada, // the refund was cancelled or no cash session takes it
    Alterada,  // another station changed the sale meanwhile
};
struct TDevolucaoFeita {
    TResultadoDevolucao resultado = TResultadoDevolucao::Nada;
    std::optional<qint64> vale; // the credit voucher of the return, when vouchers are on
};

// `devolucaoClick` without its window: the split, the questions, the transaction and the
// messages. A database failure is thrown with nothing of the return stored (the split stays).
TDevolucaoFeita DevolveItens(db::Connection& c, qint64 numero, const TContextoDevolucao& k,
                             const TPerguntasDevolucao& perguntas);

} // namespace tulvar::sales
