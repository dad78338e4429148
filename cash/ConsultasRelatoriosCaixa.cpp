/*
 * Builds and runs the queries behind the cash reports: withdrawals, supplies, sales and receipts,
 * closings, summed cash figures and the simplified movement. Most of them take their dates from
 * `periodo`, and those with a station or shift choice add the conditions of `filtro`, which
 * extends the SQL text and the parameter list together. Column lists kept in one place feed
 * `somas`, so that the names a report reads and the sums the database computes come from the same
 * source. ConsultaMovimentoSimplificado goes further than one query: it takes the totals of
 * ConsultaTotaisMovimento, adds the card credits expected by CalculaCartao and the installments
 * falling due, and finishes the sums in memory.
 */
#include "cash/ConsultasRelatoriosCaixa.h"

#include "cash/CartaoCaixa.h"

using namespace tulvar;

namespace tulvar::cash {

namespace {

// Both dates are included wherever these parameters meet BETWEEN, so a single day is `de` equal to
// `ate`. A `de` later than `ate` selects no rows.
db::Params periodo(const Periodo& p) {
    return {{QStringLiteral("pDe"), p.de}, {QStringLiteral("pAte"), p.ate}};
}

// The station and shift conditions of a query on `prefixo` (a table alias and its dot, or empty).
QString filtro(const FiltroCaixa& f, db::Params& params, const QString& prefixo = {}) {
    // Each condition starts with AND, so the text it is appended to must already have a WHERE
    // condition. A station of 2 and no shift give " AND estacao = :pEstacao" and the one parameter
    // pEstacao = 2; a field left out adds neither text nor parameter, and the query then covers
    // all its values. The text and `params` must go into the same statement.
    QString s;
    if (f.estacao) {
        s += QStringLiteral(" AND ") + prefixo + QStringLiteral("estacao = :pEstacao");
        params.append({QStringLiteral("pEstacao"), *f.estacao});
    }
    if (f.turno) {
        s += QStringLiteral(" AND ") + prefixo + QStringLiteral("turno = :pTurno");
        params.append({QStringLiteral("pTurno"), *f.turno});
    }
    return s;
}

// Reads the first column only and keeps the order the query asked for.
QStringList distintos(db::Connection& c, const QString& sql) {
    const db::Result r = c.exec(sql);
    QStringList l;
    for (int i = 0; i < r.rows(); ++i)
        l << r.text(i, 0).trimmed();
    return l;
}

// "coalesce(sum(x), 0) AS x" for each column, the source column given where it differs.
QString somas(const QList<std::pair<QString, QString>>& colunas) {
    // The source `suprim_total` under the name `suprimento_total` becomes
    // "coalesce(sum(suprim_total), 0) AS suprimento_total". The coalesce is needed because SQL's
    // sum over no rows, or over nulls alone, is null and not 0.
    QStringList s;
    for (const auto& [nome, expr] : colunas)
        s << QStringLiteral("coalesce(sum(%1), 0) AS %2").arg(expr.isEmpty() ? nome : expr, nome);
    return s.join(QStringLiteral(", "));
}

// Gives each name an empty source, which `somas` reads as "sum the column of this very name".
QList<std::pair<QString, QString>> semFonte(const QStringList& l) {
    QList<std::pair<QString, QString>> r;
    for (const QString& c : l)
        r.append({c, QString()});
    return r;
}

const QList<std::pair<QString, QString>>& figurasTotalCaixa() {
    // Built once, on the first call. Three of the names in ColunasTotalCaixa are not summed from a
    // column of the same name: the supply is stored as `suprim_total`, and the two purchase credit
    // totals add a sale part and a receipt part. Those parts are coalesced one by one inside the
    // sum because in SQL null + 5 is null: a row with only a receipt credit of 5 would otherwise
    // add nothing.
    static const QList<std::pair<QString, QString>> f = [] {
        QList<std::pair<QString, QString>> l;
        for (const QString& c : ColunasTotalCaixa()) {
            if (c == QLatin1String("suprimento_total"))
                l.append({c, QStringLiteral("suprim_total")});
            else if (c == QLatin1String("total_credito_compra_gerado"))
                l.append({c, QStringLiteral("coalesce(venda_credito_compra_gerado, 0) + "
                                            "coalesce(receb_credito_compra_gerado, 0)")});
            else if (c == QLatin1String("total_credito_compra_utilizado"))
                l.append({c, QStringLiteral("coalesce(venda_credito_compra_utilizado, 0) + "
                                            "coalesce(receb_credito_compra_utilizado, 0)")});
            else
                l.append({c, QString()});
        }
        return l;
    }();
    return f;
}

// Reads a figure of the first row, with 0 for an empty result or a null column, so that callers
// can do sums without testing.
Decimal valor(const db::Result& r, const QString& col) {
    return r.isEmpty() ? Decimal() : r.decimal(0, col).value_or(Decimal());
}

} // namespace

QStringList EstacoesCaixa(db::Connection& c) {
    return distintos(c, QStringLiteral("SELECT DISTINCT estacao FROM caixa WHERE estacao IS NOT NULL "
                                       "ORDER BY estacao"));
}

QStringList TurnosCaixa(db::Connection& c) {
    // The test also drops rows whose shift is null, since a comparison with null is not true.
    return distintos(c, QStringLiteral("SELECT DISTINCT turno FROM caixa WHERE turno > 0 ORDER BY turno"));
}

std::pair<int, int> FaixaEstacoesCaixa(db::Connection& c) {
    const db::Result r = c.exec(QStringLiteral("SELECT min(estacao), max(estacao) FROM caixa"));
    // An aggregate without GROUP BY yields one row even from an empty table, so row 0 can be read
    // at once. Its null minimum and maximum then become the range 1 to 1.
    return {int(r.integer(0, 0).value_or(1)), int(r.integer(0, 1).value_or(1))};
}

db::Result ConsultaSangrias(db::Connection& c, const Periodo& p, const FiltroCaixa& f) {
    db::Params params = periodo(p);
    // Kept as a statement of its own because `filtro` appends to `params`. C++ does not fix the
    // order in which the arguments of one call are evaluated, so calling it inside exec could pass
    // the list before the filter's parameters are in it.
    const QString cond = filtro(f, params);
    return c.exec(QStringLiteral("SELECT lancamento, data, total, historico, codigo_despesa, nome_despesa "
                                 "FROM caimov1 WHERE operacao = 'G' AND data BETWEEN :pDe AND :pAte "
                                 "AND estornado = 'N'") +
                      cond + QStringLiteral(" ORDER BY data, lancamento"),
                  params);
}

db::Result ConsultaSuprimentos(db::Connection& c, const Periodo& p, const FiltroCaixa& f) {
    db::Params params = periodo(p);
    const QString cond = filtro(f, params);
    // Same shape as the withdrawals, for operation 'U' instead of 'G' and with the customer and
    // revenue columns. Ordering by `lancamento` within the day keeps the rows of one date in a
    // steady order.
    return c.exec(QStringLiteral("SELECT lancamento, data, total, nome_cliente, historico, codigo_receita, "
                                 "nome_receita FROM caimov1 WHERE operacao = 'U' AND data BETWEEN :pDe AND "
                                 ":pAte AND estornado = 'N'") +
                      cond + QStringLiteral(" ORDER BY data, lancamento"),
                  params);
}

const QStringList& ColunasValoresRecebimentos() {
    // Each name must be a column of both `vendas1` and `caimov1`, because
    // ConsultaVendasRecebimentos selects and sums the same list from the two tables.
    static const QStringList l = QStringLiteral("total desconto dinheiro cheque_bom cheque_pre cartao ticket "
                                                "outros troco")
                                     .split(u' ');
    return l;
}

VendasRecebimentos ConsultaVendasRecebimentos(db::Connection& c, const Periodo& p, const FiltroCaixa& f) {
    db::Params params = periodo(p);
    const QString cond = filtro(f, params);
    const QString valores = ColunasValoresRecebimentos().join(QStringLiteral(", "));
    // This text and the next hold everything from FROM onwards. Each is used twice, for the listed
    // rows and for the totals, so a condition changed here changes both and the totals keep
    // matching the rows above them.
    const QString vendas = QStringLiteral("FROM vendas1 WHERE emissao BETWEEN :pDe AND :pAte AND tipo = 'V' "
                                          "AND lancado = 'S'") +
                           cond;
    const QString recebimentos = QStringLiteral("FROM caimov1 WHERE data BETWEEN :pDe AND :pAte AND "
                                                "estornado = 'N' AND operacao = 'R'") +
                                 cond;
    VendasRecebimentos r;
    r.vendas =
        c.exec(QStringLiteral("SELECT numero, emissao, codigo_cliente, nome_cliente, %1, estacao, turno ")
                       .arg(valores) +
                   vendas + QStringLiteral(" ORDER BY emissao, estacao, turno, numero"),
               params);
    r.recebimentos =
        c.exec(QStringLiteral("SELECT lancamento, data, codigo_cliente, nome_cliente, %1, estacao, turno ")
                       .arg(valores) +
                   recebimentos + QStringLiteral(" ORDER BY data, estacao, turno, lancamento"),
               params);
    QStringList total;
    for (const QString& col : ColunasValoresRecebimentos())
        total << QStringLiteral("r.%1 + v.%1 AS %1").arg(col);
    // Each inner SELECT is an aggregate and yields exactly one row, so pairing `r` with `v` gives
    // one row of totals. The coalesce in `somas` matters for the addition: sales of 100 with no
    // receipts give 0 + 100, where a null side would make the total null.
    const QString soma = somas(semFonte(ColunasValoresRecebimentos()));
    r.totais =
        c.exec(QStringLiteral("SELECT ") + total.join(QStringLiteral(", ")) +
                   QStringLiteral(" FROM (SELECT %1 %2) r, (SELECT %1 %3) v").arg(soma, recebimentos, vendas),
               params);
    return r;
}

Fechamentos ConsultaFechamentos(db::Connection& c, const Periodo& p, const FiltroCaixa& f) {
    db::Params params = periodo(p);
    // Besides the conditions, this text carries the FROM clause, so the list of stations and the
    // list of cash registers come from the same rows. Rows with a shift of 0 or null are left out
    // of both.
    const QString cond =
        QStringLiteral(" FROM caixa WHERE data BETWEEN :pDe AND :pAte AND turno > 0") + filtro(f, params);
    QStringList valores;
    // Null amounts are read as 0 under their own names; the seller columns added later keep their
    // nulls.
    for (const char* col : {"abertura_total", "suprim_total", "sangria_total", "venda_total", "dinheiro",
                            "cartao", "fechamento", "total_movimentacao", "desconto", "total_venda_prazo"})
        valores << QStringLiteral("coalesce(%1, 0) AS %1").arg(QLatin1String(col));
    Fechamentos r;
    r.estacoes = c.exec(
        QStringLiteral("SELECT DISTINCT estacao") + cond + QStringLiteral(" ORDER BY estacao"), params);
    r.caixas = c.exec(QStringLiteral("SELECT estacao, turno, data, ") + valores.join(QStringLiteral(", ")) +
                          QStringLiteral(", codigo_vendedor, nome_vendedor") + cond +
                          QStringLiteral(" ORDER BY data, estacao, turno, numero"),
                      params);
    return r;
}

db::Result ConsultaFechamentoAnterior(db::Connection& c, const QDate& de) {
    // Picks the highest `numero` among the days strictly before `de`: with register 41 on the 8th
    // and 42 on the 9th, a report from the 10th gets the closing of 42. When nothing precedes
    // `de`, max is null, the equality matches no row and the result is empty.
    return c.exec(
        QStringLiteral("SELECT data, coalesce(fechamento, 0) AS fechamento FROM caixa WHERE numero = "
                       "(SELECT max(numero) FROM caixa WHERE data < :pDe)"),
        {{QStringLiteral("pDe"), de}});
}

db::Result ConsultaAcumuladoCaixas(db::Connection& c, const Periodo& p) {
    // The names on the left are those the caller reads, those on the right the stored columns
    // where they differ. Unlike ConsultaFechamentos, this sum has no shift condition and takes
    // every row of the period, and it yields one row even when there is none.
    const QString s = somas({{QStringLiteral("abertura_total"), {}},
                             {QStringLiteral("sangria_total"), {}},
                             {QStringLiteral("suprimento_total"), QStringLiteral("suprim_total")},
                             {QStringLiteral("dinheiro"), {}},
                             {QStringLiteral("cheque_bom"), {}},
                             {QStringLiteral("cheque_pre"), {}},
                             {QStringLiteral("fp"), QStringLiteral("farmacia_popular")},
                             {QStringLiteral("cartao"), {}},
                             {QStringLiteral("ticket"), {}},
                             {QStringLiteral("outros"), {}},
                             {QStringLiteral("troco"), {}},
                             {QStringLiteral("fechamento"), {}}});
    return c.exec(QStringLiteral("SELECT ") + s +
                      QStringLiteral(" FROM caixa WHERE data BETWEEN :pDe AND :pAte"),
                  periodo(p));
}

const QStringList& ColunasTotalCaixa() {
    // These are the names of the result columns in the three queries built on `figurasTotalCaixa`.
    // A name added here is summed from the `caixa` column of that name, unless a source for it is
    // also added there.
    static const QStringList l =
        QStringLiteral("abertura_total sangria_total suprimento_total venda_total receb_total dinheiro "
                       "cheque_bom cheque_pre cartao ticket outros troco juros desconto fechamento "
                       "total_movimentacao total_devolucao total_cartao_cai total_cheque_pre_cai "
                       "total_venda_prazo total_credito_compra_gerado total_credito_compra_utilizado")
            .split(u' ');
    return l;
}

db::Result ConsultaTotalCaixaPeriodo(db::Connection& c, const Periodo& p) {
    return c.exec(QStringLiteral("SELECT ") + somas(figurasTotalCaixa()) +
                      QStringLiteral(" FROM caixa WHERE data BETWEEN :pDe AND :pAte"),
                  periodo(p));
}

db::Result ConsultaCaixasDetalhados(db::Connection& c, const Periodo& p) {
    // Any state other than 'S' and 'N' passes through as stored, and null stays null. The grouping
    // names `caixa.fechado` with its table because the CASE text in the output has the same name
    // as the stored column.
    return c.exec(
        QStringLiteral("SELECT data, numero, estacao, CASE fechado WHEN 'S' THEN 'SIM' WHEN 'N' THEN "
                       "'NÃO' ELSE fechado END AS fechado, ") +
            somas(figurasTotalCaixa()) +
            QStringLiteral(" FROM caixa WHERE data BETWEEN :pDe AND :pAte GROUP BY data, numero, "
                           "estacao, caixa.fechado ORDER BY data, estacao, numero"),
        periodo(p));
}

db::Result ConsultaCaixasDoDia(db::Connection& c, const QDate& dia) {
    // The figures are those of ConsultaCaixasDetalhados for one day, but `fechado` comes as stored
    // and not as SIM or NÃO, so callers must test for 'S' and 'N'.
    return c.exec(QStringLiteral("SELECT data, numero, estacao, fechado, ") + somas(figurasTotalCaixa()) +
                      QStringLiteral(" FROM caixa WHERE data = :Data GROUP BY data, numero, estacao, fechado "
                                     "ORDER BY estacao, numero"),
                  {{QStringLiteral("Data"), dia}});
}

db::Result ConsultaTotaisMovimento(db::Connection& c, const Periodo& p, int estacaoDe, int estacaoAte) {
    // A range of stations replaces the optional filter here; one station is the same number at
    // both ends.
    db::Params params = periodo(p);
    params.append({QStringLiteral("pEstDe"), estacaoDe});
    params.append({QStringLiteral("pEstAte"), estacaoAte});
    // A sale counts once however many of its installments were received. The means of a refund
    // ("D") leave the drawer as a withdrawal's do: the closing takes both away, and so do these
    // sums, so that the report's cash agrees with the closing's drawer for the same days.
    return c.exec(
        QStringLiteral(
            "WITH v AS (SELECT coalesce(sum(dinheiro), 0) AS dinheiro, coalesce(sum(cheque_bom), 0) AS "
            "cheque_bom, coalesce(sum(ticket), 0) AS ticket, coalesce(sum(outros), 0) AS outros, "
            "coalesce(sum(troco), 0) AS troco, coalesce(sum(desconto), 0) AS desconto FROM vendas1 v1 "
            "WHERE v1.estacao BETWEEN :pEstDe AND :pEstAte AND v1.lancado = 'S' AND v1.emissao BETWEEN :pDe "
            "AND :pAte AND "
            "EXISTS (SELECT 1 FROM receber r WHERE r.documento = v1.numero AND r.recebido = 'S')), "
            "m AS (SELECT "
            "coalesce(sum(dinheiro) FILTER (WHERE operacao NOT IN ('G', 'D')), 0) AS dinheiro, "
            "coalesce(sum(dinheiro) FILTER (WHERE operacao IN ('G', 'D')), 0) AS dinheiro_saida, "
            "coalesce(sum(cheque_bom) FILTER (WHERE operacao NOT IN ('G', 'D')), 0) AS cheque_bom, "
            "coalesce(sum(cheque_bom) FILTER (WHERE operacao IN ('G', 'D')), 0) AS cheque_bom_saida, "
            "coalesce(sum(ticket) FILTER (WHERE operacao NOT IN ('G', 'D')), 0) AS ticket, "
            "coalesce(sum(ticket) FILTER (WHERE operacao IN ('G', 'D')), 0) AS ticket_saida, "
            "coalesce(sum(outros) FILTER (WHERE operacao NOT IN ('G', 'D')), 0) AS outros, "
            "coalesce(sum(outros) FILTER (WHERE operacao IN ('G', 'D')), 0) AS outros_saida, "
            "coalesce(sum(cartao) FILTER (WHERE operacao = 'U'), 0) AS cartao, "
            "coalesce(sum(cheque_pre) FILTER (WHERE operacao = 'U'), 0) AS cheque_pre, "
            "coalesce(sum(cartao) FILTER (WHERE operacao = 'G'), 0) AS cartao_g, "
            "coalesce(sum(cheque_pre) FILTER (WHERE operacao = 'G'), 0) AS cheque_pre_g, "
            "coalesce(sum(troco) FILTER (WHERE operacao <> 'G'), 0) AS troco, "
            "coalesce(sum(desconto) FILTER (WHERE operacao <> 'G'), 0) AS desconto, "
            "coalesce(sum(juro_recebimento) FILTER (WHERE operacao <> 'G'), 0) AS juros, "
            "coalesce(sum(total) FILTER (WHERE operacao = 'U'), 0) AS suprimento, "
            "coalesce(sum(total) FILTER (WHERE operacao = 'G'), 0) AS sangria, "
            "coalesce(sum(total), 0) AS total FROM caimov1 WHERE estacao BETWEEN :pEstDe AND :pEstAte AND "
            "data BETWEEN :pDe "
            "AND :pAte AND estornado = 'N'), "
            "x AS (SELECT coalesce(sum(abertura_dinheiro), 0) AS dinheiro, "
            "coalesce(sum(abertura_cheque_bom), "
            "0) AS cheque_bom, coalesce(sum(abertura_ticket), 0) AS ticket, coalesce(sum(abertura_outros), "
            "0) "
            "AS outros, coalesce(sum(abertura_total), 0) AS total FROM caixa WHERE estacao BETWEEN :pEstDe "
            "AND :pEstAte AND "
            "data BETWEEN :pDe AND :pAte) "
            "SELECT v.dinheiro + m.dinheiro + x.dinheiro - (v.troco + m.troco + m.dinheiro_saida) AS "
            "dinheiro, "
            "v.cheque_bom + m.cheque_bom + x.cheque_bom - m.cheque_bom_saida AS cheque_bom, "
            "v.ticket + m.ticket + x.ticket - m.ticket_saida AS ticket, "
            "v.outros + m.outros + x.outros - m.outros_saida AS outros, m.cartao, m.cheque_pre, "
            "v.troco + m.troco AS troco, v.desconto + m.desconto AS desconto, m.juros, m.suprimento, "
            "m.sangria, m.total + m.suprimento + x.total - m.sangria AS total, m.cartao_g, m.cheque_pre_g "
            "FROM v, m, x"),
        params);
}

MovimentoSimplificado ConsultaMovimentoSimplificado(db::Connection& c, const Periodo& p, int estacao) {
    MovimentoSimplificado m;
    m.tabela = ConsultaTotaisMovimento(c, p, estacao, estacao);

    // A payment made before the period may be credited inside it, so the rows are sought from as
    // many days earlier as the slowest settlement takes. With 30 days and a period starting on 31
    // May, rows from 1 May on are evaluated. `periodoCartao` keeps the real period, so an early
    // row counts only if its credit date falls inside.
    const int dias = DiasJanelaCartao(c, estacao);
    const PeriodoCartao periodoCartao = PeriodoCartao::Intervalo(p.de, p.ate, estacao, estacao);
    Decimal cartao;
    for (const OrigemCartao origem : {OrigemCartao::Venda, OrigemCartao::Recebimento}) {
        SelecaoCartao s;
        s.origem = origem;
        s.de = p.de.addDays(-dias);
        s.ate = p.ate;
        s.estacaoDe = s.estacaoAte = estacao;
        // Both restrictions are lifted, so every card row and every kind of movement is evaluated.
        // This variant has no installment ranges, so a sale in installments adds nothing through
        // CalculaCartao; installments enter through `vendas4` below.
        s.somenteAVista = false;
        s.somenteRecebimentos = false;
        cartao += CalculaCartao(c, VariantesCartao::MovimentoSimplificado, periodoCartao, s).valor;
    }
    // The same sale and value listed twice is one installment.
    const auto vencendo = [&](const QString& tabela) {
        return c
            .exec(QStringLiteral(
                      "SELECT coalesce(sum(valor), 0) FROM (SELECT DISTINCT t.numero, t.valor FROM %1 "
                      "t JOIN vendas1 v ON v.numero = t.numero WHERE v.estacao = :pEstacao AND "
                      "v.lancado = 'S' AND t.vencimento = :pDe) d")
                      .arg(tabela),
                  {{QStringLiteral("pEstacao"), estacao}, {QStringLiteral("pDe"), p.de}})
            .decimal(0, 0)
            .value_or(Decimal());
    };
    m.cartaoCai = cartao + vencendo(QStringLiteral("vendas4"));
    m.chequeCai = vencendo(QStringLiteral("vendas5"));
    // From here on the figures are taken from the row read at the start, where an absent value
    // counts as 0.
    m.cartaoSacado = valor(m.tabela, QStringLiteral("cartao_g"));
    m.chequeSacado = valor(m.tabela, QStringLiteral("cheque_pre_g"));
    const Decimal cartaoPeriodo = valor(m.tabela, QStringLiteral("cartao"));
    const Decimal chequePeriodo = valor(m.tabela, QStringLiteral("cheque_pre"));
    // What was supplied in the period plus what falls due, less what was withdrawn: 100 supplied,
    // 40 due and 30 withdrawn leave 110.
    m.cartao = cartaoPeriodo + m.cartaoCai - m.cartaoSacado;
    m.cheque = chequePeriodo + m.chequeCai - m.chequeSacado;
    // This equals cash, cheques, tickets and others plus `m.cartao` and `m.cheque`. The first four
    // arrive with withdrawals and refunds already taken off by the query, so only card and
    // pre-dated cheques have their withdrawals subtracted here; taking them off the others as well
    // would count them twice.
    m.total = valor(m.tabela, QStringLiteral("dinheiro")) + valor(m.tabela, QStringLiteral("cheque_bom")) +
              (m.cartaoCai - m.cartaoSacado) + (m.chequeCai - m.chequeSacado) +
              valor(m.tabela, QStringLiteral("ticket")) + valor(m.tabela, QStringLiteral("outros")) +
              cartaoPeriodo + chequePeriodo;
    return m;
}

} // namespace tulvar::cash
