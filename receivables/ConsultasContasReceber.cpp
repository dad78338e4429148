/*
 * Assembles SQL text piece by piece for the open installments in receber and runs it through the
 * connection. ConsultaContasReceber starts from the parameters of the updated-value expression,
 * then adds conditions in step with their parameters and puts the ORDER BY last. The fragments
 * assume the aliases r for receber and c for clientes, so they fit only a query that declares
 * both. The summary and the seller list write their own conditions and sum or list stored data
 * without interest.
 */
#include "receivables/ConsultasContasReceber.h"

namespace tulvar::receivables {

namespace {

// Subtracting two dates in PostgreSQL gives whole days: due on the 10th and today the 15th gives
// 5, and a date still ahead gives a negative number. A query using this text must bind :pHoje.
const QString kDias = QStringLiteral("(cast(:pHoje as date) - r.vencimento)");

} // namespace

int CasasValorAtual(const parties::ParametrosJuros& j) {
    return j.tipo_rec_parc == QLatin1String("N") ? 1 : 2;
}

// Interest and fine have separate grace periods, both compared strictly, so a row exactly at its
// grace limit is not charged. Once past it, interest counts all the days since the due date. With
// valor 100, 10 days late, 3 a month, a fine of 2 and no grace days, interest is 100 * (10 * 3 /
// 30) / 100 = 1 and the result is 103.
QString ExpressaoValorAtual() {
    // Interest runs from the due date on the whole value at one thirtieth of the monthly rate a
    // day; the fine is a flat share of the value. PostgreSQL's numeric keeps it exact and its
    // ROUND takes halves away from zero.
    const QString juros =
        QStringLiteral("(r.valor * ((%1 * cast(:pJurosMensal as numeric)) / cast(30 as numeric)) / 100)")
            .arg(kDias);
    const QString multa = QStringLiteral("(r.valor * cast(:pJurosMulta as numeric) / cast(100 as numeric))");
    // The case with both charges must come first, because either single test would also match it
    // and drop the other charge. A null due date fails the three tests and yields valor unrounded.
    return QStringLiteral(
               "cast(case when %1 > cast(:pDiasCarencia as integer) and %1 > cast(:pDiasCarenciaMulta as "
               "integer) then round(r.valor + %2 + %3, cast(:pRound as integer)) "
               "when %1 > cast(:pDiasCarencia as integer) then round(r.valor + %2, cast(:pRound as integer)) "
               "when %1 > cast(:pDiasCarenciaMulta as integer) then round(r.valor + %3, cast(:pRound as "
               "integer)) else r.valor end as numeric)")
        .arg(kDias, juros, multa);
}

db::Params ParametrosValorAtual(const parties::ParametrosJuros& j, const QDate& hoje) {
    // The names must match the placeholders in ExpressaoValorAtual. pHoje also serves the
    // days-late columns and the overdue condition, so it is bound once here.
    return {{QStringLiteral("pHoje"), hoje},
            {QStringLiteral("pDiasCarencia"), j.dias_carencia},
            {QStringLiteral("pDiasCarenciaMulta"), j.dias_carencia_multa},
            {QStringLiteral("pJurosMensal"), QVariant::fromValue(j.juros_mensal)},
            {QStringLiteral("pJurosMulta"), QVariant::fromValue(j.juros_multa)},
            {QStringLiteral("pRound"), CasasValorAtual(j)}};
}

// A parameter is appended only together with the text that uses it, which keeps the SQL and p in
// step. Blank text counts as not given.
QString CondicaoEstadoCidade(const QString& estado, const QString& cidade, db::Params& p) {
    if (estado.trimmed().isEmpty())
        return {};
    QString sql = QStringLiteral(" AND c.nome_estado = :pUf");
    p.append({QStringLiteral("pUf"), estado.trimmed()});
    if (!cidade.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND c.nome_cidade = :pCidade");
        p.append({QStringLiteral("pCidade"), cidade.trimmed()});
    }
    return sql;
}

QString OrdemDasContas(OrdemContas ordem) {
    switch (ordem) {
    case OrdemContas::Vencimento:
        return QStringLiteral(" ORDER BY r.vencimento, r.nome_cliente, r.codigo_cliente, r.emissao");
    case OrdemContas::Cliente:
        return QStringLiteral(" ORDER BY r.nome_cliente, r.codigo_cliente, r.vencimento, r.emissao");
    case OrdemContas::Bairro:
        return QStringLiteral(
            " ORDER BY c.bairro, r.nome_cliente, r.vencimento, r.codigo_cliente, r.emissao");
    // The seller ordering shares the fallback below, by due date and customer name; the seller is
    // not a sort key here.
    case OrdemContas::Vendedor:
        break;
    }
    return QStringLiteral(" ORDER BY r.vencimento, r.nome_cliente");
}

db::Result ConsultaContasReceber(db::Connection& c, const FiltroContasReceber& f,
                                 const parties::ParametrosJuros& j, const QDate& hoje) {
    db::Params p = ParametrosValorAtual(j, hoje);
    p.append({QStringLiteral("pN"), QStringLiteral("N")});
    QString sql =
        QStringLiteral("SELECT %1 as dias_atraso, r.lancamento, r.codigo_cliente, r.emissao, r.vencimento, "
                       "r.abc, r.valor, %1 as dias_atraso_1, %2 as valor_atual, c.telefone, c.endereco, "
                       "c.celular, c.numero, c.bairro, c.telefone_empresa, c.receber, c.vincula_vendedor, "
                       "c.nome_vendedor, r.nome_cliente, r.documento, r.historico as tipo "
                       "FROM receber r, clientes c")
            .arg(kDias, ExpressaoValorAtual());
    // This table has to enter the FROM list before the WHERE is written. Its join condition is
    // added further down under the same flag; without it each installment would pair with every
    // fixed revenue.
    if (f.receitasFixas)
        sql += QStringLiteral(", receitasfixas rf");
    sql += QStringLiteral(" WHERE r.recebido = :pN and r.codigo_cliente = c.codigo");
    if (f.semSpc)
        sql += QStringLiteral(" and c.spc = 'N'");
    // Overdue includes installments due today, which show 0 days late. The period branch includes
    // both of its end dates.
    if (f.vencidas) {
        sql += QStringLiteral(" AND (r.vencimento <= cast(:pHoje as date))");
    } else {
        sql += QStringLiteral(" AND (r.vencimento BETWEEN :pDe AND :pAte)");
        p.append({QStringLiteral("pDe"), f.periodo.de});
        p.append({QStringLiteral("pAte"), f.periodo.ate});
    }
    if (f.cliente) {
        sql += QStringLiteral(" AND r.codigo_cliente = :wCOD");
        p.append({QStringLiteral("wCOD"), *f.cliente});
    }
    if (f.receitasFixas) {
        sql += QStringLiteral(" AND r.id_receitafixa = rf.id");
        // Department and selection take effect only inside this branch, since they refer to rf.
        if (f.departamento) {
            sql += QStringLiteral(" AND rf.codigo_departamento = :wRF");
            p.append({QStringLiteral("wRF"), *f.departamento});
        }
        if (f.selecao == SelecaoReceitas::Ativas)
            sql += QStringLiteral(" AND rf.ativo = 'S'");
        else if (f.selecao == SelecaoReceitas::Desativas)
            sql += QStringLiteral(" AND rf.ativo = 'N'");
    }
    sql += CondicaoEstadoCidade(f.estado, f.cidade, p);
    sql += OrdemDasContas(f.ordem);
    return c.exec(sql, p);
}

db::Result ConsultaResumoContas(db::Connection& c, const parties::Periodo& emissao,
                                const FiltroContasReceber& f) {
    db::Params p{{QStringLiteral("de"), emissao.de}, {QStringLiteral("ate"), emissao.ate}};
    QString sql = QStringLiteral("select codigo_cliente, nome_cliente, sum(valor) as valor from receber "
                                 "where recebido = 'N' and emissao between :de and :ate");
    if (!f.estado.trimmed().isEmpty()) {
        // This query has no clientes in its FROM list, so CondicaoEstadoCidade cannot be used. The
        // subselect looks up the state for each installment without joining, so the rows being
        // summed are not multiplied.
        sql += QStringLiteral(" AND (select nome_estado from clientes where codigo = codigo_cliente) = :pUf");
        p.append({QStringLiteral("pUf"), f.estado.trimmed()});
        if (!f.cidade.trimmed().isEmpty()) {
            sql += QStringLiteral(
                " AND (select nome_cidade from clientes where codigo = codigo_cliente) = :pCidade");
            p.append({QStringLiteral("pCidade"), f.cidade.trimmed()});
        }
    }
    sql += QStringLiteral(" group by codigo_cliente, nome_cliente");
    sql += f.ordem == OrdemContas::Cliente ? QStringLiteral(" order by nome_cliente")
                                           : QStringLiteral(" order by codigo_cliente");
    return c.exec(sql, p);
}

db::Result ConsultaVendedoresContas(db::Connection& c) {
    // The join yields a seller once per matching installment, hence the distinct. Joining vendas1
    // adds no column; it only keeps installments whose documento_vendas has a sale.
    return c.exec(QStringLiteral("SELECT distinct c.vincula_vendedor, ve.nome "
                                 "FROM receber r, clientes c, vendas1 v, vendedores ve "
                                 "WHERE r.recebido = 'N' and r.codigo_cliente = c.codigo and "
                                 "r.documento_vendas = v.documento and ve.codigo = c.vincula_vendedor "
                                 "order by ve.nome"));
}

} // namespace tulvar::receivables
