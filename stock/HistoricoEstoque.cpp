/*
 * Builds the parameterised select over `produtos_estoque`, turns a typed coupon into a 32-bit
 * number or a refusal, and updates the coupon of a log row.
 */
#include "stock/HistoricoEstoque.h"

#include <QStringList>

#include <limits>

namespace tulvar::estoque {

ConsultaHistorico SqlHistorico(const FiltroHistorico& f) {
    ConsultaHistorico q;
    q.sql = QStringLiteral(
        "select lancamento, codigo_produto, nome_produto, un, data, qtd_antiga, qtd_nova, motivo, "
        "nome_usuario, cupom from produtos_estoque");
    // Each condition is added together with its parameters, so no value is bound without its
    // placeholder. Without conditions the `where` is left out and the whole log is selected.
    QStringList onde;
    if (f.de && f.ate) {
        onde << QStringLiteral("data between :pIni and :pFim");
        q.params.append({QStringLiteral("pIni"), *f.de});
        q.params.append({QStringLiteral("pFim"), *f.ate});
    }
    if (f.codigo) {
        onde << QStringLiteral("codigo_produto = :pCod");
        q.params.append({QStringLiteral("pCod"), *f.codigo});
    }
    if (!onde.isEmpty())
        q.sql += QStringLiteral(" where ") + onde.join(QStringLiteral(" and "));
    return q;
}

std::optional<CupomDigitado> LeCupom(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return CupomDigitado{};
    bool ok = false;
    // Read in 64 bits so that the range can be tested before narrowing: "12" gives 12, while "abc"
    // and "2147483648" give nullopt.
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return CupomDigitado{qint32(n)};
}

void GravaCupomHistorico(db::Connection& c, qint64 lancamento, std::optional<qint32> cupom) {
    // The empty QVariant stands for SQL null, which is how a coupon is cleared.
    c.exec(QStringLiteral("update produtos_estoque set cupom = :pCupom where lancamento = :pLanc"),
           {{QStringLiteral("pCupom"), cupom ? QVariant(*cupom) : QVariant()},
            {QStringLiteral("pLanc"), lancamento}});
}

} // namespace tulvar::estoque
