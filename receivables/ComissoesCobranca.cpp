/*
 * Two queries over `receber` feed a report that prints each late receipt with its commission and,
 * beneath it, the customer's late installments. Both queries share one condition and the same base
 * parameters, so the two results describe the same installments for the same filter. The report
 * finds their rows by the names `DataView1` and `DataView2` and joins them by `codigo_cliente`.
 */
#include "receivables/ComissoesCobranca.h"

#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;
using tulvar::parties::Campo;
using tulvar::parties::Rotulo;

namespace tulvar::receivables {

namespace {

// An installment settled exactly `:D` days late is left out, while both ends of the period count:
// with 10 days, 11 qualifies and 10 does not.
const char* const kCondicoes = " FROM receber WHERE recebido = 'S' AND dias_atraso > :D"
                               " AND data_recebimento BETWEEN :De AND :Ate";

db::Params Parametros(const FiltroComissoesCobranca& f) {
    return {{QStringLiteral("D"), f.diasAtraso},
            {QStringLiteral("De"), f.periodo.de},
            {QStringLiteral("Ate"), f.periodo.ate}};
}

} // namespace

db::Result ConsultaComissoesCobranca(db::Connection& c, const FiltroComissoesCobranca& f) {
    db::Params p = Parametros(f);
    // The percentage is added only here, because the installments' query has no `:P`.
    p.append({QStringLiteral("P"), QVariant::fromValue(f.percentual)});
    // The commission is rounded row by row: 250.50 at 5 percent is 12.525, which ROUND on numeric
    // takes to 12.53.
    return c.exec(
        QStringLiteral("SELECT lancamento, codigo_cliente, nome_cliente, data_recebimento, "
                       "valor_recebido, ROUND(valor_recebido * CAST(:P AS numeric) / 100, 2) AS valor") +
            QLatin1String(kCondicoes) +
            QStringLiteral(" ORDER BY data_recebimento, nome_cliente, lancamento"),
        p);
}

db::Result ConsultaParcelasComissoes(db::Connection& c, const FiltroComissoesCobranca& f) {
    return c.exec(QStringLiteral("SELECT codigo_cliente, vencimento, abc, dias_atraso, data_recebimento") +
                      QLatin1String(kCondicoes) + QStringLiteral(" ORDER BY vencimento, lancamento"),
                  Parametros(f));
}

Report RelatorioComissoesCobranca() {
    Report r(QStringLiteral("RelatorioComissoesCobranca2"));
    PageLayout& p = r.addPage(PageSize::a4());
    const double w = p.bodyWidth();
    const Format dinheiro = parties::FormatoDinheiro().zeroWhenEmpty();
    Band cab(30);
    cab << text(param(QStringLiteral("Pcabecalho")), 0, 0, w, 13).font(arial(28))
        << text(param(QStringLiteral("Pobs")), w / 2, 15, w / 2, 5).font(arial(10)).right()
        << Rotulo("Nome", 0, 23, 90) << Rotulo("Recebimento", 98, 23, 26)
        << Rotulo("Valor Recebido", 127, 23, 30).right() << Rotulo("Valor Comissão", 160, 23, 30).right()
        << hline(0, 29, w, 0.2);
    Band recebimento(7);
    recebimento << hline(0, 0.3, w, 0.1) << Campo(QStringLiteral("codigo_cliente"), 0, 1, 16).bold()
                << Campo(QStringLiteral("nome_cliente"), 17, 1, 78).bold()
                << Campo(QStringLiteral("data_recebimento"), 98, 1, 26, Format::shortDate())
                << Campo(QStringLiteral("valor_recebido"), 127, 1, 30, dinheiro).right()
                << Campo(QStringLiteral("valor"), 160, 1, 30, dinheiro).right();
    Band parcela(5.5);
    parcela << text(lit(QStringLiteral("Parc. ")) + field(QStringLiteral("abc")) +
                        lit(QStringLiteral(" / Venc. ")) +
                        field(QStringLiteral("vencimento"), Format::shortDate()),
                    2, 0.3, w / 3 - 4, 5)
                   .font(arial(8));
    Band regua(1.5);
    regua << hline(0, 0.7, w, 0.1);
    DataBand parcelas(QStringLiteral("DataView2"));
    // The link is by customer and not by `lancamento`, so a customer with two receipts gets the
    // full set of qualifying installments under both.
    parcelas.withDetail(parcela).across(3).withFooter(regua).linkedTo(
        QStringLiteral("DataView1"), QStringLiteral("codigo_cliente"), QStringLiteral("codigo_cliente"));
    DataBand recebimentos(QStringLiteral("DataView1"));
    recebimentos.withHeader(cab).withDetail(recebimento).child(parcelas);
    // Keeps the report from coming out blank when the period has no receipts.
    recebimentos.printWhenEmpty = true;
    p.add(recebimentos);
    return r;
}

} // namespace tulvar::receivables
