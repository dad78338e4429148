#include "receivables/CamposListagem.h"

#include "platform/core/Format.h"

namespace tulvar::receivables {

QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

QString DataDaLinha(const db::Result& r, int linha, const QString& coluna) {
    const auto d = r.date(linha, coluna);
    return d ? formatDate(*d) : QString();
}

} // namespace tulvar::receivables
