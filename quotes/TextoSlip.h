#pragma once

#include "catalogue/ProdutoCadastro.h"
#include "platform/core/Decimal.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

#include <QDate>
#include <QString>

// The field formats of the consignment's text slips (48 columns): a text trimmed and padded to
// the left or right, money "#,##0.00", a quantity's shortest text, a date dd/MM/yyyy.
namespace tulvar::quotes::slip {

inline const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLargura = 48;

inline QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}
// No trailing zero decimals, a comma, no thousands dots.
inline QString Quantidade(const Decimal& v) {
    return FormatoGeral(v);
}
inline QString L(const QString& t, int n) {
    return TextoAEsquerda(t.trimmed(), n);
}
inline QString R(const QString& t, int n) {
    return TextoADireita(t.trimmed(), n);
}
inline QString Data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

} // namespace tulvar::quotes::slip
