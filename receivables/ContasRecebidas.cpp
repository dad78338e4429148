/*
 * Collects what customers paid in a period into a temporary table and reads it back in the chosen
 * order. Two inserts run over the same join of installments and cash movements: one takes the full
 * settlements, the other the partial payments. Both share one parameter list and one filter text,
 * so customer and salesperson narrow them alike. The object's life is the table's life: the
 * constructor makes it, `preenche` adds rows without clearing earlier ones, `le` reads, and the
 * destructor drops it.
 */
#include "receivables/ContasRecebidas.h"

namespace tulvar::receivables {

namespace {

// The movement's line of an installment, the movement live; the customer and the salesperson
// when chosen.
QString Filtros(const FiltroContasRecebidas& f, db::Params& p) {
    // Each piece starts with " AND", so the text only fits after an existing WHERE condition. A
    // parameter is appended only together with the text that names it, which keeps the bound list
    // and the statement in step.
    QString sql;
    if (f.cliente) {
        sql += QStringLiteral(" AND r.codigo_cliente = :pCli");
        p.append({QStringLiteral("pCli"), *f.cliente});
    }
    if (f.vendedor) {
        sql += QStringLiteral(" AND c1.codigo_vendedor = :pVen");
        p.append({QStringLiteral("pVen"), *f.vendedor});
    }
    return sql;
}

// The inner joins leave out an installment without a movement line and repeat one that has
// several, once per line. The text ends inside the WHERE so that both passes can go on with "
// AND"; the aliases r, c2 and c1 are used by them and by `Filtros`.
const char* const kJuncao = " FROM receber r"
                            " INNER JOIN caimov2 c2 ON r.lancamento = c2.lanc_receber"
                            " INNER JOIN caimov1 c1 ON c1.lancamento = c2.lancamento"
                            " WHERE c1.estornado = 'N'";

} // namespace

TabelaContasRecebidas::TabelaContasRecebidas(db::Connection& c) : c_(c), hold_(c) {
    // A table left by a run whose connection failed before its drop.
    c_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + nome());
    // `abc` as wide as the installment's; `ordem` keeps the filling order for rows that tie.
    c_.exec(QStringLiteral(
        "CREATE TEMPORARY TABLE contas_recebidas (data_recebimento date, lancamento integer, emissao date, "
        "vencimento date, documento integer, abc varchar(6), codigo_cliente integer, "
        "nome_cliente varchar(100), valor numeric(14,2), valor_recebimento numeric(14,2), "
        "parcial varchar(1), valor_parcial numeric(14,2), ordem serial)"));
}

TabelaContasRecebidas::~TabelaContasRecebidas() {
    try {
        c_.exec(QStringLiteral("DROP TABLE IF EXISTS ") + nome());
    } catch (...) {
        // The session is gone or its transaction failed: the table went with it.
    }
}

QString TabelaContasRecebidas::nome() {
    // The `pg_temp` prefix keeps the drops and inserts on the session's own table, even if a
    // permanent one has the same name.
    return QStringLiteral("pg_temp.contas_recebidas");
}

void TabelaContasRecebidas::preenche(const FiltroContasRecebidas& f) {
    const QString colunas =
        QStringLiteral(" (data_recebimento, lancamento, emissao, vencimento, documento, abc, "
                       "codigo_cliente, nome_cliente, valor, valor_recebimento");
    db::Params p{{QStringLiteral("pDe"), f.periodo.de}, {QStringLiteral("pAte"), f.periodo.ate}};
    const QString filtros = Filtros(f, p);
    // The amount follows the sign of the movement: an installment of 100.00 with a movement of
    // -100.00 is stored as -100.00 in both columns. `parcial` and `valor_parcial` stay null here.
    c_.exec(QStringLiteral("INSERT INTO ") + nome() + colunas +
                QStringLiteral(") SELECT r.data_recebimento, c2.lancamento, r.emissao, r.vencimento, "
                               "r.documento, r.abc, r.codigo_cliente, r.nome_cliente, "
                               "COALESCE(CASE WHEN c2.valor < 0 THEN r.valor * -1 ELSE r.valor END, 0), "
                               "COALESCE(c2.valor, 0)") +
                QLatin1String(kJuncao) +
                QStringLiteral(" AND r.data_recebimento BETWEEN :pDe AND :pAte AND c2.abc <> '*'") + filtros +
                QStringLiteral(" ORDER BY c2.pk"),
            p);
    // Added only now because the first insert has no `:pParc`; the other parameters serve both.
    p.append({QStringLiteral("pParc"), QStringLiteral("*")});
    c_.exec(QStringLiteral("INSERT INTO ") + nome() + colunas +
                QStringLiteral(", parcial, valor_parcial) SELECT c2.data, c2.lancamento, r.emissao, "
                               "r.vencimento, r.documento, r.abc, r.codigo_cliente, r.nome_cliente, "
                               "COALESCE(c2.tmp_valor, 0), COALESCE(c2.valor, 0), :pParc, c2.valor") +
                QLatin1String(kJuncao) +
                QStringLiteral(" AND c2.data BETWEEN :pDe AND :pAte AND c2.abc = '*'") + filtros +
                QStringLiteral(" ORDER BY c2.pk"),
            p);
}

db::Result TabelaContasRecebidas::le(OrdemRecebidas ordem) const {
    // Full settlements were inserted first and so have the lower `ordem`: when the sort columns
    // tie they come before the partial payments.
    const QString por = ordem == OrdemRecebidas::DataRecebimento
                            ? QStringLiteral("data_recebimento, nome_cliente")
                        : ordem == OrdemRecebidas::CodigoCliente ? QStringLiteral("codigo_cliente")
                                                                 : QStringLiteral("nome_cliente");
    return c_.exec(QStringLiteral("SELECT data_recebimento, lancamento, emissao, vencimento, documento, abc, "
                                  "codigo_cliente, nome_cliente, valor, valor_recebimento, parcial, "
                                  "valor_parcial FROM ") +
                   nome() + QStringLiteral(" ORDER BY ") + por + QStringLiteral(", ordem"));
}

db::Result ConsultaContasRecebidas(db::Connection& c, const FiltroContasRecebidas& f) {
    TabelaContasRecebidas t(c);
    t.preenche(f);
    return t.le(f.ordem);
}

} // namespace tulvar::receivables
