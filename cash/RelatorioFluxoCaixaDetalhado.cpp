/*
 * Gathers a detailed cash flow day by day and lays it out as a landscape report.
 * ConsultaFluxoCaixaDetalhado fills a scratch table with one row per calendar day, then three more
 * with the supplier payments, sangrias and suprimentos of those days, and reads all four back in
 * calendar order. The day rows must exist before the detail lines, because each line stores its
 * day's key. The report side is a template over four views; the overload taking data sets the
 * parameters and binds the results to them.
 */
#include "cash/RelatorioFluxoCaixaDetalhado.h"

#include "cash/CartaoCaixa.h"
#include "cash/RelatorioFluxoCaixa.h"
#include "cash/TabelaTrabalhoCaixa.h"
#include "parties/QuadroRelatorio.h"

#include <limits>

using namespace tulvar::report;
using tulvar::parties::FormatoDinheiro;

namespace tulvar::cash {

namespace {

// The day table's amounts, in its column order.
constexpr const char* kColunasDia[] = {"pagar",
                                       "pago",
                                       "receber",
                                       "recebido",
                                       "saldo_inicial",
                                       "movimento_dia",
                                       "saldo_final",
                                       "total_cheque_receber",
                                       "total_outros_entrada_vista",
                                       "total_cartao_entrada_vista",
                                       "total_cheque_entrada_vista",
                                       "total_ticket_entrada_vista",
                                       "total_dinheiro_entrada_vista",
                                       "total_entrada_vista",
                                       "total_dinheiro_entrada_prazo",
                                       "total_cartao_entrada_prazo",
                                       "total_cheque_entrada_prazo",
                                       "total_outros_entrada_prazo",
                                       "total_ticket_entrada_prazo",
                                       "total_entrada_prazo",
                                       "total_outros_vendas_vista",
                                       "total_cartao_vendas_vista",
                                       "total_cheque_vendas_vista",
                                       "total_ticket_vendas_vista",
                                       "total_dinheiro_vendas_vista",
                                       "total_vendas_vista",
                                       "total_vendas_prazo",
                                       "total_vendas",
                                       "total_outros_recebimento",
                                       "total_cartao_recebimento",
                                       "total_cheque_recebimento",
                                       "total_ticket_recebimento",
                                       "total_dinheiro_recebimento",
                                       "total_recebimento",
                                       "total_despesas_fixas",
                                       "total_outros_despesas",
                                       "lucro_bruto",
                                       "lucro_liquido"};

const QString kValores = QStringLiteral("DINHEIRO NUMERIC(14,2) DEFAULT 0, CHEQUE NUMERIC(14,2) DEFAULT 0, "
                                        "CARTAO NUMERIC(14,2) DEFAULT 0, TICKET "
                                        "NUMERIC(14,2) DEFAULT 0, OUTROS NUMERIC(14,2) DEFAULT 0, TOTAL "
                                        "NUMERIC(14,2) DEFAULT 0, HISTORICO VARCHAR(100)");
// Opens each detail table: fk holds the pk of the day row, while the line's own pk keeps the order
// of insertion. The text ends in a comma, so more columns must follow.
const QString kDia =
    QStringLiteral("PK SERIAL PRIMARY KEY, FK INTEGER, DIA INTEGER, MES INTEGER, ANO INTEGER, ");

// Derives the table from kColunasDia, so a name added there becomes a column here and an entry in
// the insert list, and needs its expression at the same position in `valores`.
QString colunasDia() {
    QString s = QStringLiteral("PK SERIAL PRIMARY KEY, DIA INTEGER, MES INTEGER, ANO INTEGER");
    for (const char* c : kColunasDia)
        s += QStringLiteral(", %1 NUMERIC(14,2) DEFAULT 0").arg(QLatin1String(c));
    return s;
}

// Sums by date of one table's rows in the period: `data` the date column, `colunas` the sums.
QString porData(const QString& nome, const QString& colunas, const QString& origem, const QString& data) {
    // `origem` must already contain a WHERE, because an AND follows it, and an OR inside it would
    // need its own parentheses. For rc the text becomes "rc AS (SELECT vencimento AS d, ... FROM
    // receber WHERE recebido = 'N' AND vencimento BETWEEN ...". Grouping leaves one row per date,
    // which later lets the joins keep one row per day.
    return QStringLiteral("%1 AS (SELECT %4 AS d, %2 FROM %3 AND %4 BETWEEN :pDe AND :pAte GROUP BY %4)")
        .arg(nome, colunas, origem, data);
}

// The five means of a sale or receipt: cash (less change unless `semTroco`), ticket, others,
// cheque (post-dated and current) and card.
QString meios(bool semTroco) {
    // The change comes off cash alone: a sale paid with 100 in cash and 20 given back counts as
    // 80. Null amounts count as 0.
    return QStringLiteral(
               "sum(coalesce(dinheiro, 0))%1 AS dinheiro, sum(coalesce(ticket, 0)) AS ticket, "
               "sum(coalesce(outros, 0)) AS outros, sum(coalesce(cheque_pre, 0) + coalesce(cheque_bom, "
               "0)) AS cheque, sum(coalesce(cartao, 0)) AS cartao")
        .arg(semTroco ? QString() : QStringLiteral(" - sum(coalesce(troco, 0))"));
}

// The day lines of the cash movements of `condicao`, each line a group of `grupo`, joined to the
// day rows of `dias`: fk, dia, mes, ano, the group's columns, the six amounts and the history.
void detalhes(db::Connection& c, const QString& tabela, const QString& dias, const QString& colunas,
              const QString& grupo, const QString& condicao, bool semTroco, const db::Params& params) {
    // `colunas` and `grupo` pair up by position and must list the same items in the same order.
    // The history is part of the grouping: payments of 30 and 20 with the same supplier, expense
    // and history on one day become one line of 50, otherwise two lines. The join reads the day
    // rows, so `dias` must be filled first. `condicao` stands between ANDs, so an OR in it needs
    // parentheses.
    c.exec(
        QStringLiteral(
            "INSERT INTO %1 (fk, dia, mes, ano, %2, dinheiro, cheque, cartao, ticket, outros, total, "
            "historico) "
            "SELECT t.pk, t.dia, t.mes, t.ano, %3, sum(coalesce(m.dinheiro, 0))%6, "
            "sum(coalesce(m.cheque_pre, 0)), "
            "sum(coalesce(m.cartao, 0)), sum(coalesce(m.ticket, 0)), sum(coalesce(m.outros, 0)), "
            "sum(coalesce(m.total, 0)), m.historico FROM caimov1 m JOIN %4 t ON make_date(t.ano, t.mes, "
            "t.dia) = "
            "m.data WHERE m.estornado = 'N' AND %5 AND m.data BETWEEN :pDe AND :pAte GROUP BY t.pk, t.dia, "
            "t.mes, t.ano, %3, m.historico ORDER BY t.pk, %3, m.historico")
            .arg(tabela, colunas, grupo, dias, condicao,
                 semTroco ? QString() : QStringLiteral(" - sum(coalesce(m.troco, 0))")),
        params);
}

} // namespace

// Runs in five steps and reports 1 to 5 to `etapa`, if one is given: scratch tables created, day
// rows stored, detail lines stored, net profit computed, results read back. A step that throws
// ends the run before its number is sent.
FluxoCaixaDetalhado ConsultaFluxoCaixaDetalhado(db::Connection& c, const Periodo& p, int estacao,
                                                const std::function<void(int)>& etapa) {
    int feitas = 0;
    const auto feito = [&] {
        if (etapa)
            etapa(++feitas);
    };
    // The four objects must live until the last SELECT below. On leaving the function they are
    // destroyed in reverse order, the detail tables before the day table.
    TabelaTrabalhoCaixa dias(c, QStringLiteral("TMP_FLUXOCAIXA"), estacao, colunasDia());
    TabelaTrabalhoCaixa saidas(c, QStringLiteral("TMP_FLUXOCAIXA_SAIDAS"), estacao,
                               kDia +
                                   QStringLiteral("CODIGO_FORNECEDOR INTEGER, FORNECEDOR VARCHAR(100), "
                                                  "CODIGO_DESPESA INTEGER, DESPESA VARCHAR(100), ") +
                                   kValores);
    TabelaTrabalhoCaixa sangrias(c, QStringLiteral("TMP_FLUXOCAIXA_SAIDAS_SANGRIAS"), estacao,
                                 kDia + QStringLiteral("CODIGO_DESPESA INTEGER, DESPESA VARCHAR(100), ") +
                                     kValores);
    TabelaTrabalhoCaixa suprimentos(c, QStringLiteral("TMP_FLUXOCAIXA_ENTRADAS_SUPRIMENTOS"), estacao,
                                    kDia + QStringLiteral("CODIGO_RECEITA INTEGER, RECEITA VARCHAR(100), ") +
                                        kValores);
    feito();

    // Card money by the day the acquirer credits it, from the rows of the look-back window.
    const int janela = DiasJanelaCartao(c, estacao);
    SelecaoCartao s;
    s.de = p.de.addDays(-janela);
    s.ate = p.ate;
    s.estacaoDe = 0;
    s.estacaoAte = std::numeric_limits<int>::max();
    s.origem = OrigemCartao::Venda;
    const PeriodoCartao periodoCartao = PeriodoCartao::Intervalo(p.de, p.ate, estacao, estacao);
    const CartaoPorLinha cartaoVendas =
        ConsultaCartaoPorLinha(VariantesCartao::FluxoDetalhado, periodoCartao, s);
    s.origem = OrigemCartao::Recebimento;
    const CartaoPorLinha cartaoRecebimentos =
        ConsultaCartaoPorLinha(VariantesCartao::FluxoDetalhado, periodoCartao, s);
    // Both selections take the same parameters.
    const db::Params& params = cartaoVendas.params;

    // Leaves the condition open: each use appends its own test, and porData adds the dates.
    // Reversed movements thus stay out of all sums built on it.
    const QString vivo = QStringLiteral("caimov1 WHERE estornado = 'N' AND ");
    // An entry may read only those before it, so the order matters. An operation G movement with
    // an expense goes to pago if it has a supplier and to sg if it has none, never to both. The
    // left joins from g keep days without movement, with amounts of 0. Cards and cheques of sales
    // and receipts are not added from vv and rec to the entries, because cartao_prazo and
    // cheque_baixado bring them in on the day of credit or clearing; adding both would count them
    // twice.
    const QStringList ctes = {
        porData(QStringLiteral("rc"), QStringLiteral("sum(coalesce(valor, 0)) AS v"),
                QStringLiteral("receber WHERE recebido = 'N'"), QStringLiteral("vencimento")),
        porData(QStringLiteral("pg"), QStringLiteral("sum(coalesce(valor, 0)) AS v"),
                QStringLiteral("pagar WHERE pago = 'N'"), QStringLiteral("vencimento")),
        porData(QStringLiteral("pago"), QStringLiteral("sum(coalesce(total, 0)) AS v"),
                vivo + QStringLiteral("operacao = 'G' AND codigo_fornecedor > 0 AND codigo_despesa > 0"),
                QStringLiteral("data")),
        porData(QStringLiteral("sg"), QStringLiteral("sum(coalesce(total, 0)) AS v"),
                vivo + QStringLiteral(
                           "operacao = 'G' AND codigo_despesa > 0 AND coalesce(codigo_fornecedor, 0) = 0"),
                QStringLiteral("data")),
        porData(QStringLiteral("rec"), meios(false), vivo + QStringLiteral("operacao = 'R'"),
                QStringLiteral("data")),
        porData(QStringLiteral("sp"), meios(true), vivo + QStringLiteral("operacao = 'U'"),
                QStringLiteral("data")),
        porData(QStringLiteral("vv"), meios(false),
                QStringLiteral("vendas1 WHERE tipo = 'V' AND lancado = 'S'"), QStringLiteral("emissao")),
        porData(QStringLiteral("vp"), QStringLiteral("sum(coalesce(total, 0)) AS v"),
                QStringLiteral("vendas1 WHERE tipo = 'P' AND lancado = 'S'"), QStringLiteral("emissao")),
        // The cheques of booked sales and of live receipts: cleared on the day, or due on it.
        QStringLiteral(
            "ch AS (SELECT t.baixa, CASE WHEN t.baixa = 'S' THEN t.data_baixa ELSE t.vencimento END AS d, "
            "coalesce(t.valor, 0) AS v FROM vendas5 t JOIN vendas1 v ON v.numero = t.numero WHERE v.lancado "
            "= "
            "'S' UNION ALL SELECT t.baixa, CASE WHEN t.baixa = 'S' THEN t.data_baixa ELSE t.vencimento END, "
            "coalesce(t.valor, 0) FROM caimov5 t JOIN caimov1 m ON m.lancamento = t.lancamento WHERE "
            "m.estornado = 'N')"),
        QStringLiteral(
            "chd AS (SELECT d, sum(v) FILTER (WHERE baixa = 'S') AS baixado, sum(v) FILTER (WHERE "
            "coalesce(baixa, 'N') = 'N') AS receber FROM ch WHERE d BETWEEN :pDe AND :pAte GROUP BY d)"),
        // Expected card credits, and the installments not anticipated on their due dates (once per
        // document and value).
        QStringLiteral(
            "ct AS (SELECT d, sum(v) AS v FROM (SELECT credito AS d, valor AS v FROM (%1) a UNION ALL SELECT "
            "credito, valor FROM (%2) b UNION ALL SELECT vencimento, valor FROM (SELECT DISTINCT t.numero, "
            "t.valor, t.vencimento FROM vendas4 t JOIN vendas1 v ON v.numero = t.numero WHERE v.lancado = "
            "'S' "
            "AND v.antecipacao = 'N') i UNION ALL SELECT vencimento, valor FROM (SELECT DISTINCT "
            "t.lancamento, "
            "t.valor, t.vencimento FROM caimov4 t JOIN caimov1 m ON m.lancamento = t.lancamento WHERE "
            "m.estornado = 'N' AND m.antecipacao = 'N') j) x WHERE d BETWEEN :pDe AND :pAte GROUP BY d)")
            .arg(cartaoVendas.sql, cartaoRecebimentos.sql),
        QStringLiteral(
            "g AS (SELECT CAST(s AS date) AS d FROM generate_series(CAST(:pDe AS date), CAST(:pAte AS "
            "date), interval '1 day') s)"),
        QStringLiteral(
            "b AS (SELECT g.d, coalesce(pg.v, 0) AS pagar, coalesce(pago.v, 0) AS pago, coalesce(rc.v, 0) AS "
            "receber, coalesce(sg.v, 0) AS sangria, coalesce(chd.receber, 0) AS cheque_receber, "
            "coalesce(vv.dinheiro, 0) AS vv_dinheiro, coalesce(vv.ticket, 0) AS vv_ticket, "
            "coalesce(vv.outros, "
            "0) AS vv_outros, coalesce(vv.cheque, 0) AS vv_cheque, coalesce(vv.cartao, 0) AS vv_cartao, "
            "coalesce(sp.dinheiro, 0) AS sp_dinheiro, coalesce(sp.ticket, 0) AS sp_ticket, "
            "coalesce(sp.outros, "
            "0) AS sp_outros, coalesce(sp.cheque, 0) AS sp_cheque, coalesce(sp.cartao, 0) AS sp_cartao, "
            "coalesce(rec.dinheiro, 0) AS rec_dinheiro, coalesce(rec.ticket, 0) AS rec_ticket, "
            "coalesce(rec.outros, 0) AS rec_outros, coalesce(rec.cheque, 0) AS rec_cheque, "
            "coalesce(rec.cartao, "
            "0) AS rec_cartao, coalesce(vp.v, 0) AS prazo, coalesce(chd.baixado, 0) AS cheque_baixado, "
            "coalesce(ct.v, 0) AS cartao_prazo FROM g LEFT JOIN rc ON rc.d = g.d LEFT JOIN pg ON pg.d = g.d "
            "LEFT "
            "JOIN pago ON pago.d = g.d LEFT JOIN sg ON sg.d = g.d LEFT JOIN rec ON rec.d = g.d LEFT JOIN sp "
            "ON "
            "sp.d = g.d LEFT JOIN vv ON vv.d = g.d LEFT JOIN vp ON vp.d = g.d LEFT JOIN chd ON chd.d = g.d "
            "LEFT "
            "JOIN ct ON ct.d = g.d)"),
        QStringLiteral(
            "e AS (SELECT b.*, vv_dinheiro + sp_dinheiro AS dinheiro_vista, vv_outros + sp_outros AS "
            "outros_vista, "
            "vv_dinheiro + sp_dinheiro + vv_outros + sp_outros + sp_cartao + sp_cheque AS entrada_vista, "
            "rec_dinheiro + rec_outros + cartao_prazo + cheque_baixado AS entrada_prazo FROM b)"),
        QStringLiteral(
            "m AS (SELECT e.*, entrada_vista + entrada_prazo - (pago + sangria) AS movimento FROM e)"),
        // The running balance, exact, from the opening floats of the first day's sessions.
        QStringLiteral("a AS (SELECT coalesce(sum(abertura_total), 0) AS v FROM caixa WHERE data = :pDe)"),
        QStringLiteral("f AS (SELECT m.*, a.v + coalesce(sum(m.movimento) OVER (ORDER BY m.d ROWS BETWEEN "
                       "UNBOUNDED PRECEDING AND 1 PRECEDING), 0) AS saldo_inicial FROM m, a)")};
    QStringList colunas{QStringLiteral("dia"), QStringLiteral("mes"), QStringLiteral("ano")};
    for (const char* col : kColunasDia)
        colunas << QString::fromLatin1(col);
    // Paired with `colunas` by position alone: 3 date parts, then 38 amounts in the order of
    // kColunasDia. The twelfth and thirteenth amounts, 0 and dinheiro_vista, for example, go to
    // total_ticket_entrada_vista and total_dinheiro_entrada_vista. recebido takes only cash and
    // others while total_recebimento takes all five means, so receipts of 50 in cash and 30 by
    // card give 50 and 80.
    const QStringList valores{
        QStringLiteral("CAST(extract(day FROM d) AS integer)"),
        QStringLiteral("CAST(extract(month FROM d) AS integer)"),
        QStringLiteral("CAST(extract(year FROM d) AS integer)"),
        QStringLiteral("pagar"),
        QStringLiteral("pago"),
        QStringLiteral("receber"),
        QStringLiteral("rec_dinheiro + rec_outros"),
        QStringLiteral("saldo_inicial"),
        QStringLiteral("movimento"),
        QStringLiteral("saldo_inicial + movimento"),
        QStringLiteral("cheque_receber"),
        QStringLiteral("outros_vista"),
        QStringLiteral("sp_cartao"),
        QStringLiteral("sp_cheque"),
        QStringLiteral("0"),
        QStringLiteral("dinheiro_vista"),
        QStringLiteral("entrada_vista"),
        QStringLiteral("rec_dinheiro"),
        QStringLiteral("cartao_prazo"),
        QStringLiteral("cheque_baixado"),
        QStringLiteral("rec_outros"),
        QStringLiteral("0"),
        QStringLiteral("entrada_prazo"),
        QStringLiteral("vv_outros"),
        QStringLiteral("vv_cartao"),
        QStringLiteral("vv_cheque"),
        QStringLiteral("vv_ticket"),
        QStringLiteral("vv_dinheiro"),
        QStringLiteral("vv_dinheiro + vv_ticket + vv_cheque + vv_outros + vv_cartao"),
        QStringLiteral("prazo"),
        QStringLiteral("vv_dinheiro + vv_ticket + vv_cheque + vv_outros + vv_cartao + prazo"),
        QStringLiteral("rec_outros"),
        QStringLiteral("rec_cartao"),
        QStringLiteral("rec_cheque"),
        QStringLiteral("rec_ticket"),
        QStringLiteral("rec_dinheiro"),
        QStringLiteral("rec_dinheiro + rec_ticket + rec_cheque + rec_outros + rec_cartao"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0"),
        QStringLiteral("0")};
    // With opening floats of 100 and movements of 50, -20 and 30, saldo_inicial runs 100, 150, 130
    // and saldo_final 150, 130, 160: each day opens with the closing of the day before. Only
    // sessions dated pDe supply the floats, and without them the balance starts at 0. Inserting in
    // date order makes pk follow the calendar, on which reading the details by fk relies.
    c.exec(QStringLiteral("WITH %1 INSERT INTO %2 (%3) SELECT %4 FROM f ORDER BY d")
               .arg(ctes.join(QStringLiteral(", ")), dias.nome(), colunas.join(QStringLiteral(", ")),
                    valores.join(QStringLiteral(", "))),
           params);
    feito();

    const db::Params periodo{{QStringLiteral("pDe"), p.de}, {QStringLiteral("pAte"), p.ate}};
    // The condition repeats that of pago, so that a day's lines add up to its `pago` column; the
    // two must change together.
    detalhes(c, saidas.nome(), dias.nome(),
             QStringLiteral("codigo_fornecedor, fornecedor, codigo_despesa, despesa"),
             QStringLiteral("m.codigo_fornecedor, m.nome_fornecedor, m.codigo_despesa, m.nome_despesa"),
             QStringLiteral("m.operacao = 'G' AND m.codigo_fornecedor > 0 AND m.codigo_despesa > 0"), false,
             periodo);
    // The condition repeats that of sg. The day table has no column for this sum, although it is
    // taken off the day's movement, so these lines are where it can be seen.
    detalhes(
        c, sangrias.nome(), dias.nome(), QStringLiteral("codigo_despesa, despesa"),
        QStringLiteral("m.codigo_despesa, m.nome_despesa"),
        QStringLiteral("m.operacao = 'G' AND m.codigo_despesa > 0 AND coalesce(m.codigo_fornecedor, 0) = 0"),
        false, periodo);
    // With true no change is deducted from cash, as in the sp sums of the day rows.
    detalhes(c, suprimentos.nome(), dias.nome(), QStringLiteral("codigo_receita, receita"),
             QStringLiteral("m.codigo_receita, m.nome_receita"), QStringLiteral("m.operacao = 'U'"), true,
             periodo);
    feito();

    // The cost is summed per sale in a subquery, so a sale with several items still counts its
    // total once: 100 with 2 items at 30 and 1 at 10 leaves 30. A sale without items counts in
    // full, and a period without sales gives 0.
    FluxoCaixaDetalhado f;
    // Booked sales only: a sale's total less the cost of its items.
    f.lucroLiquido =
        c.exec(QStringLiteral("SELECT coalesce(sum(v.total - coalesce((SELECT sum(coalesce(i.custo_un, "
                              "0) * coalesce(i.qtd, 0)) FROM vendas2 i WHERE i.numero = v.numero), 0)), "
                              "0) FROM vendas1 v WHERE v.lancado = 'S' AND v.emissao BETWEEN :pDe AND "
                              ":pAte"),
               periodo)
            .decimal(0, 0)
            .value_or(Decimal());
    feito();
    f.dias = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ano, mes, dia").arg(dias.nome()));
    f.saidas = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY fk, pk").arg(saidas.nome()));
    f.sangrias = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY fk, pk").arg(sangrias.nome()));
    f.suprimentos = c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY fk, pk").arg(suprimentos.nome()));
    // Takes the closing balance of the last day, which depends on the date order of the SELECT
    // above. When De is after Até there are no rows and the member keeps its default.
    if (!f.dias.isEmpty())
        f.saldoFinal = f.dias.decimal(f.dias.rows() - 1, QStringLiteral("saldo_final")).value_or(Decimal());
    feito();
    return f;
}

// Puts the sign before the currency: the amount is formatted without it, so -5 becomes a minus,
// "R$ " and the formatted 5. Cells and parameters both go through here and look alike.
QString ReaisFluxo(const Decimal& v) {
    const QString t = QStringLiteral("R$ ") + FormatoDinheiro().apply(v.abs());
    return v.isNegative() ? u'-' + t : t;
}

namespace {

// A null amount prints as zero, not as an empty cell. The name is captured by value because the
// expression is evaluated after this call has returned.
Expr reais(const QString& col) {
    return calc([col](const Context& c) { return ReaisFluxo(c.decimal(col).value_or(Decimal())); });
}

Element rotulo(const QString& t, double x, double y, double w, double pt = 7) {
    return text(lit(t), x, y, w, 4).font(arial(pt, true));
}

Element valor(const Expr& e, double x, double y, double w, double pt = 7) {
    return text(e, x, y, w, 4).font(arial(pt)).right();
}

// A row of captions over a row of values, in columns of `largura` from `x`.
void linhaValores(Band& b, double x, double y, double largura, const QList<std::pair<QString, Expr>>& colunas,
                  const QString& titulo = {}) {
    // The title stands left of the columns, level with the values, so `x` has to leave room for
    // it: with x at 40 it gets 39. The whole row covers y to y + 8.
    if (!titulo.isEmpty()) {
        b << rotulo(titulo, 0, y + 4, x - 1, 8);
    }
    for (const auto& [t, e] : colunas) {
        b << rotulo(t, x, y, largura - 1).right() << valor(e, x, y + 4, largura - 1);
        x += largura;
    }
}

// Builds names on one pattern: "entrada_vista" with "dinheiro" reads total_dinheiro_entrada_vista.
// A suffix works only if kColunasDia has all five means for it, as it has for the four used below.
QList<std::pair<QString, Expr>> meiosDe(const char* sufixo) {
    QList<std::pair<QString, Expr>> l;
    const std::pair<const char*, const char*> m[] = {{"DINHEIRO", "dinheiro"},
                                                     {"CARTÃO", "cartao"},
                                                     {"CHEQUE", "cheque"},
                                                     {"TICKET", "ticket"},
                                                     {"OUTROS", "outros"}};
    for (const auto& [t, col] : m)
        l.append({QString::fromUtf8(t),
                  reais(QStringLiteral("total_%1_%2").arg(QLatin1String(col), QLatin1String(sufixo)))});
    return l;
}

// A day's detail lines under their caption (printed only when the day has lines).
DataBand detalhe(const QString& vista, const QString& titulo, const QList<std::pair<QString, Expr>>& ids,
                 double w) {
    Band cab(10);
    Band det(4.5);
    cab << rotulo(titulo, 0, 0.5, 80, 8);
    double x = 0;
    for (const auto& [t, e] : ids) {
        cab << rotulo(t, x, 5, 59);
        det << text(e, x, 0.2, 59, 4).font(arial(7));
        x += 60;
    }
    // The six amounts share what the identifying columns of 60 leave: on a body of 270, three of
    // them leave 90, or 15 for each amount, and two leave 150, or 25.
    const double lw = (w - x) / 6;
    const std::pair<const char*, const char*> valores[] = {{"DINHEIRO", "dinheiro"}, {"CARTÃO", "cartao"},
                                                           {"CHEQUE", "cheque"},     {"TICKET", "ticket"},
                                                           {"OUTROS", "outros"},     {"TOTAL", "total"}};
    for (const auto& [t, col] : valores) {
        cab << rotulo(QString::fromUtf8(t), x, 5, lw - 1).right();
        det << valor(reais(QString::fromLatin1(col)), x, 0.2, lw - 1);
        x += lw;
    }
    // Pairs each line's fk with the pk of its day, the link that detalhes stored.
    return DataBand(vista)
        .withHeader(cab, false)
        .withDetail(det)
        .linkedTo(QStringLiteral("Tabela"), QStringLiteral("pk"), QStringLiteral("fk"));
}

} // namespace

// Describes the page without data: its cells read the views Tabela, Suprimentos, Saidas and
// Sangrias and three parameters, which the other overload supplies. A column renamed in the
// scratch tables must be renamed here too.
Report RelatorioFluxoCaixaDetalhado() {
    Report r(QStringLiteral("RelatorioFluxoCaixaDetalhado"));
    PageLayout& p = r.addPage(PageSize::a4Landscape());
    const double w = p.bodyWidth();
    const auto codigoNome = [](const char* codigo, const char* nome) {
        return field(QString::fromLatin1(codigo)) + lit(QStringLiteral(" - ")) +
               field(QString::fromLatin1(nome));
    };

    Band dia(64);
    dia << text(lit(QStringLiteral("C O N T R O L E   D E   F L U X O   D E   C A I X A")), 0, 0, w, 8)
               .font(arial(18, true))
               .center()
        << text(param(QStringLiteral("PERIODO")), 0, 8, w, 7).font(arial(16, true)).center();
    double x = 0;
    for (const auto& [t, col] : {std::pair{"ANO", "ano"}, std::pair{"MÊS", "mes"}, std::pair{"DIA", "dia"}}) {
        dia << rotulo(QString::fromUtf8(t), x, 17, 13).right()
            << text(field(QString::fromLatin1(col)), x, 21, 13, 4).font(arial(7)).right();
        x += 14;
    }
    linhaValores(dia, x, 17, (w - x) / 8,
                 {{QStringLiteral("SALDO INICIAL"), reais(QStringLiteral("saldo_inicial"))},
                  {QStringLiteral("MOVIMENTO DO DIA"), reais(QStringLiteral("movimento_dia"))},
                  {QStringLiteral("TOTAL Á PAGAR"), reais(QStringLiteral("pagar"))},
                  {QStringLiteral("TOTAL PAGO"), reais(QStringLiteral("pago"))},
                  {QStringLiteral("TOTAL Á RECEBER"), reais(QStringLiteral("receber"))},
                  {QStringLiteral("TOTAL RECEBIDO"), reais(QStringLiteral("recebido"))},
                  {QStringLiteral("SALDO FINAL"), reais(QStringLiteral("saldo_final"))}});
    QList<std::pair<QString, Expr>> vista = meiosDe("entrada_vista");
    vista.append({QStringLiteral("TOTAL"), reais(QStringLiteral("total_entrada_vista"))});
    QList<std::pair<QString, Expr>> prazo = meiosDe("entrada_prazo");
    prazo.append({QStringLiteral("TOTAL"), reais(QStringLiteral("total_entrada_prazo"))});
    // Six columns from 40 on, for five means and the total. The rows start at 29 and 39 and are 8
    // high, so they fit between the rules at 27 and 49.
    const double lw = (w - 40) / 6;
    dia << hline(0, 27, w);
    linhaValores(dia, 40, 29, lw, vista, QStringLiteral("Entradas À Vista"));
    linhaValores(dia, 40, 39, lw, prazo, QStringLiteral("Entradas À Prazo"));
    dia << hline(0, 49, w);

    DataBand dias(QStringLiteral("Tabela"));
    dias.withDetail(dia);
    dias.child(detalhe(QStringLiteral("Suprimentos"), QStringLiteral("Suprimentos"),
                       {{QStringLiteral("CÓDIGO/RECEITA"), codigoNome("codigo_receita", "receita")},
                        {QStringLiteral("HISTÓRICO"), field(QStringLiteral("historico"))}},
                       w));
    dias.child(detalhe(QStringLiteral("Saidas"), QStringLiteral("Saídas Fornecedores"),
                       {{QStringLiteral("CÓDIGO/FORNECEDOR"), codigoNome("codigo_fornecedor", "fornecedor")},
                        {QStringLiteral("CÓDIGO/DESPESA"), codigoNome("codigo_despesa", "despesa")},
                        {QStringLiteral("HISTÓRICO"), field(QStringLiteral("historico"))}},
                       w));
    dias.child(detalhe(QStringLiteral("Sangrias"), QStringLiteral("Sangrias"),
                       {{QStringLiteral("CÓDIGO/DESPESA"), codigoNome("codigo_despesa", "despesa")},
                        {QStringLiteral("HISTÓRICO"), field(QStringLiteral("historico"))}},
                       w));
    Band informacoes(24);
    QList<std::pair<QString, Expr>> vendas = meiosDe("vendas_vista");
    vendas.append({QStringLiteral("TOTAL À VISTA"), reais(QStringLiteral("total_vendas_vista"))});
    vendas.append({QStringLiteral("TOTAL À PRAZO"), reais(QStringLiteral("total_vendas_prazo"))});
    vendas.append({QStringLiteral("TOTAL VENDAS"), reais(QStringLiteral("total_vendas"))});
    QList<std::pair<QString, Expr>> recebimentos = meiosDe("recebimento");
    recebimentos.append({QStringLiteral("TOTAL RECEBIMENTO"), reais(QStringLiteral("total_recebimento"))});
    // Eight columns, for the five means and three totals of sales. The receipts need only six but
    // use the same width, which keeps the means of both rows in line.
    const double lv = (w - 40) / 8;
    linhaValores(informacoes, 40, 1, lv, vendas, QStringLiteral("Informações Vendas"));
    linhaValores(informacoes, 40, 11, lv, recebimentos, QStringLiteral("Informações Recebimentos"));
    informacoes << hline(0, 22, w, 0.5);
    dias.child(informacoes);
    p.add(dias);

    // The general totaliser: each day's value once.
    const QString t = QStringLiteral("Tabela");
    // Calling somaReais also notes the view and column here, and the last loop turns the notes
    // into hidden sums. `geral` must therefore be built before that loop, and a total read in
    // another way would have to be noted as well.
    QList<std::pair<QString, QString>> somas;
    const auto somaReais = [&somas](const QString& vista, const QString& col) {
        somas.append({vista, col});
        return calc([vista, col](const Context& c) { return ReaisFluxo(c.sum(vista, col, Scope::Report)); });
    };
    // SALDO FINAL is a parameter because running balances cannot be added: closings of 150, 130
    // and 160 end at 160, not 440. LUCRO LIQUIDO is one too, as its query covers the whole period
    // at once.
    const QList<std::pair<const char*, Expr>> geral = {
        {" Á PAGAR", somaReais(t, QStringLiteral("pagar"))},
        {" PAGO", somaReais(t, QStringLiteral("pago"))},
        {"Á RECEBER", somaReais(t, QStringLiteral("receber"))},
        {"RECEBIDO", somaReais(t, QStringLiteral("recebido"))},
        {"SALDO FINAL", param(QStringLiteral("PSaldoFinal"))},
        {"LUCRO BRUTO", somaReais(t, QStringLiteral("total_vendas"))},
        {"LUCRO LIQUIDO", param(QStringLiteral("PLucroLiquido"))},
        {"ENTRADAS À VISTA", somaReais(t, QStringLiteral("total_entrada_vista"))},
        {"ENTRADAS À PRAZO", somaReais(t, QStringLiteral("total_entrada_prazo"))},
        {"SUPRIMENTOS", somaReais(QStringLiteral("Suprimentos"), QStringLiteral("total"))},
        {"SAIDAS FORNECEDORES", somaReais(QStringLiteral("Saidas"), QStringLiteral("total"))},
        {"SANGRIAS", somaReais(QStringLiteral("Sangrias"), QStringLiteral("total"))},
        {"VENDAS DINHEIRO", somaReais(t, QStringLiteral("total_dinheiro_vendas_vista"))},
        {"VENDAS CARTAO", somaReais(t, QStringLiteral("total_cartao_vendas_vista"))},
        {"VENDAS CHEQUE", somaReais(t, QStringLiteral("total_cheque_vendas_vista"))},
        {"VENDAS TICKET", somaReais(t, QStringLiteral("total_ticket_vendas_vista"))},
        {"VENDAS OUTROS", somaReais(t, QStringLiteral("total_outros_vendas_vista"))},
        {"TOTAL VENDAS À VISTA", somaReais(t, QStringLiteral("total_vendas_vista"))},
        {"TOTAL VENDAS À PRAZO", somaReais(t, QStringLiteral("total_vendas_prazo"))},
        {"RECEBTO DINHEIRO", somaReais(t, QStringLiteral("total_dinheiro_recebimento"))},
        {"RECEBTO CARTAO", somaReais(t, QStringLiteral("total_cartao_recebimento"))},
        {"RECEBTO CHEQUE", somaReais(t, QStringLiteral("total_cheque_recebimento"))},
        {"RECEBTO TICKET", somaReais(t, QStringLiteral("total_ticket_recebimento"))},
        {"RECEBTO OUTROS", somaReais(t, QStringLiteral("total_outros_recebimento"))},
        {"TOTAL RECEBTO", somaReais(t, QStringLiteral("total_recebimento"))}};
    Band totalizador(12 + 5.5 * 9);
    totalizador << text(lit(QStringLiteral("T O T A L I Z A D O R  G E R A L")), 0, 1, w, 8)
                       .font(arial(16, true))
                       .center();
    const double coluna = w / 3;
    // Fills three columns of nine from top to bottom: entry 12 goes to column 12 / 9 = 1 and row
    // 12 % 9 = 3, at 11 + 5.5 * 3 = 27.5. The 25 entries leave two places free; from the 28th on,
    // a fourth column would start at the right edge of the body.
    for (int i = 0; i < geral.size(); ++i) {
        const double cx = coluna * (i / 9);
        const double cy = 11 + 5.5 * (i % 9);
        totalizador << rotulo(QString::fromUtf8(geral[i].first), cx, cy, 45, 8)
                    << valor(geral[i].second, cx + 45, cy, coluna - 50, 8).bold();
    }
    // Hidden sums make the engine keep the totals the formatted ones above read.
    for (const auto& [vista, col] : somas)
        totalizador << text(sumOf(vista, col, Format()), 0, 0, 1, 1).visibleIf([](const Context&) {
            return false;
        });
    p.add(totalizador);
    return r;
}

// All four results are moved out of `dados`, so the caller must not rely on them afterwards. The
// two amounts go in as finished text, since their cells print the parameter as it is.
Report RelatorioFluxoCaixaDetalhado(FluxoCaixaDetalhado&& dados, const Periodo& p) {
    Report r = RelatorioFluxoCaixaDetalhado();
    r.setParam(QStringLiteral("PERIODO"), PeriodoFluxo(p));
    r.setParam(QStringLiteral("PLucroLiquido"), ReaisFluxo(dados.lucroLiquido));
    r.setParam(QStringLiteral("PSaldoFinal"), ReaisFluxo(dados.saldoFinal));
    r.bind(QStringLiteral("Tabela"), std::move(dados.dias));
    r.bind(QStringLiteral("Saidas"), std::move(dados.saidas));
    r.bind(QStringLiteral("Sangrias"), std::move(dados.sangrias));
    r.bind(QStringLiteral("Suprimentos"), std::move(dados.suprimentos));
    return r;
}

} // namespace tulvar::cash
