/*
 * Reads and moves the sequence that numbers the CT-es, refusing a start that would run into
 * numbers already stored.
 */
#include "fiscal/NumeracaoCte.h"

#include "platform/core/Failure.h"

namespace cte {

qint64 NumeracaoAtualCte(tulvar::db::Connection& c) {
    return c.exec(QStringLiteral("select last_value from cte_numero_seq"))
        .integerOr(0, QStringLiteral("last_value"), 0);
}

void AlteraNumeracaoCte(tulvar::db::Connection& c, qint64 valor) {
    // Tested first, since zero would also fail the query's condition and be reported as a number
    // already in use.
    if (valor < 1)
        throw tulvar::Failure(QStringLiteral("Informe um número de CTe maior que zero."));
    // setval(…, false): the next number drawn is the value itself, as a restart gives it.
    const auto r = c.exec(QStringLiteral("select setval('cte_numero_seq', :pNum, false) "
                                         "where :pNum > (select coalesce(max(numero), 0) from cte)"),
                          {{QStringLiteral("pNum"), valor}});
    // No row means the condition was false and setval did not run: with 120 as the highest number,
    // 120 is refused and 121 accepted.
    if (r.rows() == 0)
        throw tulvar::Failure(QStringLiteral("Já existe CTe com número igual ou superior a este"));
}

QString MensagemNumeracaoCte(qint64 valor) {
    return QStringLiteral("O Valor atual da Sequencia dos CTes foi alterado para ") + QString::number(valor);
}

} // namespace cte
