/*
 * Computes what falls due on each day of a period and lays it out as a landscape table with
 * totals. ConsultaFluxoCaixa writes one row per day into a scratch table and reads them back in
 * date order. The report without arguments only describes the page; the overload with data sets
 * the period text and binds the rows to the view that the cells and totals read.
 */
#include "cash/RelatorioFluxoCaixa.h"

#include "cash/TabelaTrabalhoCaixa.h"
#include "parties/QuadroRelatorio.h"
#include "platform/core/Format.h"

using namespace tulvar::report;
using tulvar::parties::FormatoDinheiro;

namespace tulvar::cash {

db::Result ConsultaFluxoCaixa(db::Connection& c, const Periodo& p, int estacaoTrabalho) {
    // Must live until the final SELECT has run, as the table goes away with this object.
    TabelaTrabalhoCaixa tmp(
        c, QStringLiteral("TMP_FLUXOCAIXA"), estacaoTrabalho,
        QStringLiteral("DIA INTEGER, MES INTEGER, ANO INTEGER, PAGAR NUMERIC(14,2) DEFAULT 0, "
                       "RECEBER NUMERIC(14,2) DEFAULT 0, CHEQUE_PRE NUMERIC(14,2) DEFAULT 0, "
                       "SALDO NUMERIC(14,2) DEFAULT 0"));
    // Every day of the calendar, each of the three sums by due date joined to it once.
    c.exec(
        QStringLiteral(
            "INSERT INTO %1 (dia, mes, ano, pagar, receber, cheque_pre, saldo) SELECT "
            "CAST(extract(day FROM g.d) AS integer), CAST(extract(month FROM g.d) AS integer), "
            "CAST(extract(year FROM g.d) AS integer), coalesce(pg.v, 0), coalesce(rc.v, 0), coalesce(ch.v, "
            "0), coalesce(rc.v, 0) - (coalesce(pg.v, 0) + coalesce(ch.v, 0)) FROM (SELECT CAST(s AS date) "
            "AS d FROM generate_series(CAST(:pDe AS date), CAST(:pAte AS date), interval '1 day') s) g "
            "LEFT JOIN (SELECT vencimento AS d, sum(coalesce(valor, 0)) AS v FROM receber WHERE recebido = "
            "'N' AND vencimento BETWEEN :pDe AND :pAte GROUP BY vencimento) rc ON rc.d = g.d LEFT JOIN "
            "(SELECT vencimento AS d, sum(coalesce(valor, 0)) AS v FROM pagar WHERE pago = 'N' AND "
            "vencimento BETWEEN :pDe AND :pAte GROUP BY vencimento) pg ON pg.d = g.d LEFT JOIN (SELECT "
            "data_cheque AS d, sum(coalesce(valor, 0)) AS v FROM lancamentos_banco WHERE cheque > 0 AND "
            "baixa = 'N' AND data_cheque BETWEEN :pDe AND :pAte GROUP BY data_cheque) ch ON ch.d = g.d")
            .arg(tmp.nome()),
        {{QStringLiteral("pDe"), p.de}, {QStringLiteral("pAte"), p.ate}});
    return c.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ano, mes, dia").arg(tmp.nome()));
}

QString PeriodoFluxo(const Periodo& p) {
    return QStringLiteral("P E R Í O D O   D E   ") + formatDate(p.de) + QStringLiteral("   A T É   ") +
           formatDate(p.ate);
}

namespace {

// The data band, the sums and bind must all use this one view name.
const QString kVista = QStringLiteral("tabela");

// "(,0.00)": an outflow always within parentheses; ",0.00;(,0.00)": only a negative amount.
QString formata(const Decimal& v, bool saida) {
    // The sign is dropped before formatting and shown only by the parentheses, so an outflow of 30
    // and a balance of -30 look the same, and an outflow of 0 is bracketed too.
    const QString t = FormatoDinheiro().apply(v.abs());
    return saida || v.isNegative() ? u'(' + t + u')' : t;
}

Expr campo(const QString& col, bool saida) {
    return calc(
        [col, saida](const Context& c) { return formata(c.decimal(col).value_or(Decimal()), saida); });
}

Expr total(const QString& col, bool saida) {
    return calc([col, saida](const Context& c) { return formata(c.sum(kVista, col, Scope::Report), saida); });
}

struct Coluna {
    const char* titulo;
    const char* coluna;
    bool saida;
};
// Heading, detail and footer loop over this table with the same widths, which keeps the three in
// line. A new amount needs an entry here and a column in the scratch table.
constexpr Coluna kValores[] = {{"PAGAR", "pagar", true},
                               {"RECEBER", "receber", false},
                               {"CHEQUE PRÉ", "cheque_pre", true},
                               {"SALDO", "saldo", false}};
constexpr double kData = 22;
constexpr double kValor = 50;

} // namespace

Report RelatorioFluxoCaixa() {
    Report r(QStringLiteral("RelatorioFluxoCaixa"));
    PageLayout& p = r.addPage(PageSize::a4Landscape());
    const double w = p.bodyWidth();
    Band cab(38);
    cab << box(0, 0, w, 11)
        << text(lit(QStringLiteral("C O N T R O L E   D E   F L U X O   D E   C A I X A")), 0, 2, w, 8)
               .font(arial(18, true))
               .center()
        << box(0, 13, w, 10)
        << text(param(QStringLiteral("PERIODO")), 0, 15, w, 7).font(arial(16, true)).center();
    double x = 0;
    for (const char* t : {"ANO", "MÊS", "DIA"}) {
        cab << text(lit(QString::fromUtf8(t)), x, 28, kData - 1, 5).font(arial(10, true)).center();
        x += kData;
    }
    for (const Coluna& c : kValores) {
        cab << text(lit(QString::fromUtf8(c.titulo)), x, 28, kValor - 1, 5).font(arial(10, true)).right();
        x += kValor;
    }
    cab << hline(0, 34, w);
    p.add(cab);

    Band dia(6);
    // Starts again from the left edge, so that the cells fall under the headings placed above.
    x = 0;
    for (const char* col : {"ano", "mes", "dia"}) {
        dia << text(field(QString::fromLatin1(col)), x, 0.5, kData - 1, 5).font(arial(10)).center();
        x += kData;
    }
    Band rodape(12);
    rodape << hline(0, 0.5, w)
           << text(lit(QStringLiteral("TOTAL")), 0, 2, 3 * kData, 8).font(arial(18, true));
    for (const Coluna& c : kValores) {
        const QString col = QString::fromLatin1(c.coluna);
        Element v = text(campo(col, c.saida), x + 8, 0.5, kValor - 9, 5).font(arial(10)).right();
        // Only the balance is coloured. Zero and a null value count as not negative and come out
        // blue.
        if (col == QLatin1String("saldo"))
            v.colourIf([col](const Context& ctx) {
                return ctx.decimal(col).value_or(Decimal()).isNegative() ? QColor(Qt::red) : QColor(Qt::blue);
            });
        dia << text(lit(QStringLiteral("R$")), x, 0.5, 8, 5).font(arial(10)) << v;
        // The hidden sum makes the engine keep the column's total for the formatted one beside it.
        rodape << text(sumOf(kVista, col, Format()), x, 3.5, 1, 1).visibleIf([](const Context&) {
            return false;
        }) << text(lit(QStringLiteral("R$")), x, 3.5, 8, 5).font(arial(10, true))
               << text(total(col, c.saida), x + 8, 3.5, kValor - 9, 5).font(arial(10, true)).right();
        x += kValor;
    }
    p.add(DataBand(kVista).withDetail(dia));
    p.add(rodape);
    return r;
}

// The rows are moved into the report, so the caller must not rely on `dias` afterwards.
Report RelatorioFluxoCaixa(db::Result&& dias, const Periodo& p) {
    Report r = RelatorioFluxoCaixa();
    r.setParam(QStringLiteral("PERIODO"), PeriodoFluxo(p));
    r.bind(kVista, std::move(dias));
    return r;
}

} // namespace tulvar::cash
