/*
 * Collection notices start from a station's work table of debtors, where ticks decide who is
 * notified, and are then read in three queries that apply the same customer filters. The list is
 * created, filled and ticked first; the queries read the ticks through a subselect, so they need
 * the table to exist. SQL fragments and their parameters are built side by side, and a fragment
 * works only when its names are bound in the same Params.
 */
#include "receivables/ConsultasCobranca.h"

#include "platform/db/Pesquisa.h"

#include "platform/core/Format.h"
#include "receivables/ConsultasContasReceber.h"

namespace tulvar::receivables {

namespace {

// Date minus date is a whole number of days; a query using this must name `receber` as `r` and
// bind `pHoje`.
const QString kAtraso = QStringLiteral("(cast(:pHoje as date) - r.vencimento)");

// The latest due date that counts as overdue: with 10 days on 20 March it is 10 March, included.
QString limite() {
    return QStringLiteral("cast(:pLimite as date)");
}

// The customers of a run, on `c`: ticked in the station's list, in the state, city and district
// chosen. With `comAtraso`, also owing an installment overdue by the days (the queries over
// `receber r` already read only such rows).
QString CondicaoClientes(const FiltroCobranca& f, const QDate& hoje, bool comAtraso, db::Params& p) {
    QString sql = QStringLiteral(" AND c.codigo IN (SELECT codigo_cliente FROM %1 WHERE gerar)")
                      .arg(TabelaCobranca(f.estacao));
    sql += CondicaoEstadoCidade(f.estado, f.cidade, p);
    if (!f.bairro.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND c.bairro = :pBairro");
        p.append({QStringLiteral("pBairro"), f.bairro.trimmed()});
    }
    if (comAtraso)
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM receber a WHERE a.codigo_cliente = c.codigo AND "
                              "a.recebido = 'N' AND a.vencimento <= %1)")
                   .arg(limite());
    // Bound even without `comAtraso`, because ConsultaVencidasCobranca uses limite() in its own
    // WHERE; callers must not bind `pLimite` again.
    p.append({QStringLiteral("pLimite"), hoje.addDays(-f.diasVencido)});
    return sql;
}

} // namespace

QString TabelaCobranca(int estacao) {
    return db::stationTable(QStringLiteral("TMPCOBRANCA"), QString::number(estacao));
}

void CriaTabelaCobranca(db::Connection& c, int estacao) {
    const QString t = TabelaCobranca(estacao);
    c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
    c.exec(
        QStringLiteral("CREATE TABLE %1 (CODIGO_CLIENTE BIGINT, NOME VARCHAR(250), GERAR BOOLEAN)").arg(t));
}

void CarregaClientesCobranca(db::Connection& c, int estacao, int diasVencido, const QDate& hoje) {
    const QString t = TabelaCobranca(estacao);
    c.exec(QStringLiteral("DELETE FROM %1").arg(t));
    // EXISTS instead of a join keeps a customer with several overdue installments to one row.
    c.exec(
        QStringLiteral("INSERT INTO %1 (codigo_cliente, nome, gerar) SELECT c.codigo, c.nome, true FROM "
                       "clientes c WHERE EXISTS (SELECT 1 FROM receber r WHERE r.codigo_cliente = c.codigo "
                       "AND r.recebido = 'N' AND r.vencimento <= cast(:pLimite as date))")
            .arg(t),
        {{QStringLiteral("pLimite"), hoje.addDays(-diasVencido)}});
}

PesquisaCobranca PesquisaClientesCobranca(int estacao, const QString& texto) {
    PesquisaCobranca p;
    p.sql = QStringLiteral("SELECT gerar, codigo_cliente, nome FROM %1").arg(TabelaCobranca(estacao));
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return p;
    if (const std::optional<Decimal> n = parseScreenDecimal(t)) {
        // Compared as numeric, so a number with decimals finds no customer instead of failing on
        // an integer conversion.
        p.sql += QStringLiteral(" WHERE codigo_cliente = cast(:pCodigo as numeric)");
        p.params.append({QStringLiteral("pCodigo"), QVariant::fromValue(*n)});
    } else {
        p.sql += QStringLiteral(" WHERE nome LIKE :pNome") + QLatin1String(tulvar::db::kLikeEscape);
        p.params.append({QStringLiteral("pNome"), tulvar::db::likePattern(t, tulvar::db::Like::Contem)});
    }
    return p;
}

void MarcaClienteCobranca(db::Connection& c, int estacao, qint64 codigo, bool gerar) {
    c.exec(QStringLiteral("UPDATE %1 SET gerar = :pGerar WHERE codigo_cliente = :pCodigo")
               .arg(TabelaCobranca(estacao)),
           {{QStringLiteral("pGerar"), gerar}, {QStringLiteral("pCodigo"), codigo}});
}

void MarcaTodosCobranca(db::Connection& c, int estacao, bool gerar) {
    c.exec(QStringLiteral("UPDATE %1 SET gerar = :pGerar").arg(TabelaCobranca(estacao)),
           {{QStringLiteral("pGerar"), gerar}});
}

bool HaClienteMarcado(db::Connection& c, int estacao) {
    return !c.exec(QStringLiteral("SELECT 1 FROM %1 WHERE gerar LIMIT 1").arg(TabelaCobranca(estacao)))
                .isEmpty();
}

// Whether interest and fine apply is decided by the days since the due date, while the interest
// itself runs from `data_parc` when there is one: due 40 days ago with a partial payment 10 days
// ago passes a 5-day grace and is charged 10 days. The grace days are not deducted from the count.
QString ExpressaoValorAtualCobranca() {
    // P: the days of interest, from the last partial payment when there was one.
    const QString p = QStringLiteral("coalesce(cast(:pHoje as date) - r.data_parc, %1)").arg(kAtraso);
    // The monthly rate is spread over 30 days: 300.00 for 15 days at 6 percent a month is 15 * 6 /
    // 30 = 3 percent, or 9.00.
    const QString juros =
        QStringLiteral("(r.valor * ((%1 * cast(:pJurosMensal as numeric)) / cast(30 as numeric)) / 100)")
            .arg(p);
    const QString multa = QStringLiteral("(r.valor * cast(:pJurosMulta as numeric) / cast(100 as numeric))");
    const QString g = QStringLiteral("cast(:pDiasCarencia as integer)");
    const QString gm = QStringLiteral("cast(:pDiasCarenciaMulta as integer)");
    const QString casas = QStringLiteral("cast(:pRound as integer)");
    // The branch order matters: both charges first, then interest alone, which also catches a
    // partial payment past both graces, then the fine alone. With 9.00 of interest and a 2 percent
    // fine of 6.00, 300.00 becomes 315.00. Within both graces the value is returned without
    // rounding.
    return QStringLiteral(
               "cast(case when %1 > %2 and %1 > %3 and r.data_parc is null then round(r.valor + %4 + "
               "%5, %6) when %1 > %2 then round(r.valor + %4, %6) when %1 > %3 then round(r.valor + "
               "%5, %6) else r.valor end as numeric)")
        .arg(kAtraso, g, gm, juros, multa, casas);
}

db::Params ParametrosValorAtualCobranca(const parties::ParametrosJuros& j, const QDate& hoje) {
    // ConsultaVencidasCobranca relies on this `pHoje` for its `dias_atraso` column too.
    return {{QStringLiteral("pHoje"), hoje},
            {QStringLiteral("pDiasCarencia"), j.dias_carencia},
            {QStringLiteral("pDiasCarenciaMulta"), j.dias_carencia_multa},
            {QStringLiteral("pJurosMensal"), QVariant::fromValue(j.juros_mensal)},
            {QStringLiteral("pJurosMulta"), QVariant::fromValue(j.juros_multa)},
            {QStringLiteral("pRound"), j.tipo_rec_parc == QLatin1String("N") ? 1 : 2}};
}

// The overdue test is repeated although the list was filled by it, since an installment may have
// been received after the list was loaded.
db::Result ConsultaClientesCobranca(db::Connection& c, const FiltroCobranca& f, const QDate& hoje) {
    db::Params p;
    const QString sql =
        QStringLiteral("SELECT c.codigo, c.nome, c.endereco, c.bairro, c.numero, c.nome_cidade, "
                       "c.nome_estado, c.cep, c.telefone, c.celular, c.telefone_empresa FROM "
                       "clientes c WHERE true") +
        CondicaoClientes(f, hoje, true, p) + QStringLiteral(" ORDER BY c.codigo");
    return c.exec(sql, p);
}

db::Result ConsultaVencidasCobranca(db::Connection& c, const FiltroCobranca& f,
                                    const parties::ParametrosJuros& j, const QDate& hoje) {
    db::Params p = ParametrosValorAtualCobranca(j, hoje);
    const QString sql =
        QStringLiteral(
            "SELECT %1 as dias_atraso, r.lancamento, r.codigo_cliente, r.emissao, r.vencimento, r.abc, "
            "r.valor, %2 as valor_atual FROM receber r JOIN clientes c ON c.codigo = r.codigo_cliente "
            "WHERE r.recebido = 'N' AND r.vencimento <= %3")
            .arg(kAtraso, ExpressaoValorAtualCobranca(), limite()) +
        CondicaoClientes(f, hoje, false, p) + QStringLiteral(" ORDER BY r.vencimento, r.lancamento");
    return c.exec(sql, p);
}

// An installment overdue by fewer days than `diasVencido` is in neither result: with 10 days, one
// 3 days late is returned neither here nor by ConsultaVencidasCobranca.
db::Result ConsultaAVencerCobranca(db::Connection& c, const FiltroCobranca& f, const QDate& hoje) {
    db::Params p{{QStringLiteral("pHoje"), hoje}};
    const QString sql =
        QStringLiteral("SELECT (r.vencimento - cast(:pHoje as date)) as dias_faltantes, "
                       "r.lancamento, r.codigo_cliente, r.emissao, r.vencimento, r.abc, r.valor "
                       "FROM receber r JOIN clientes c ON c.codigo = r.codigo_cliente WHERE "
                       "r.recebido = 'N' AND r.vencimento > cast(:pHoje as date)") +
        CondicaoClientes(f, hoje, true, p) + QStringLiteral(" ORDER BY r.vencimento, r.lancamento");
    return c.exec(sql, p);
}

} // namespace tulvar::receivables
