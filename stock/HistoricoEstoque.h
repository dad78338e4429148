#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The stock history: the rows of the stock change log chosen by product and period, and the
// coupon number a clerk types into one of them.
namespace tulvar::estoque {

struct FiltroHistorico {
    std::optional<qint64> codigo;
    // The period counts only when both ends are given; both days are included.
    std::optional<QDate> de, ate;
};

// The log's rows the filter chooses, without an order (the grid orders them by `lancamento`).
struct ConsultaHistorico {
    QString sql;
    db::Params params;
};
ConsultaHistorico SqlHistorico(const FiltroHistorico& f);

// A typed coupon: a whole number that `cupom` (INTEGER) holds, or an empty text for none. Nothing
// when the text is neither ("Cupom inválido!").
struct CupomDigitado {
    std::optional<qint32> numero;
};
std::optional<CupomDigitado> LeCupom(const QString& texto);
inline const QString kCupomInvalido = QStringLiteral("Cupom inv\u00e1lido!");

// Sets (or clears) the coupon of the log row `lancamento`, and nothing else of it.
void GravaCupomHistorico(db::Connection& c, qint64 lancamento, std::optional<qint32> cupom);

} // namespace tulvar::estoque
