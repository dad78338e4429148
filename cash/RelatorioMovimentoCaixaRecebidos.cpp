/*
 * Reads the account receipts a station took in a period, with the installments they settled, and
 * lays them out as a master and detail list closed by a totals band. The query function fills one
 * struct; the layout function only names the views Tabela, Tabela1 and tabela2 and the fields it
 * prints. The overload taking the struct builds that layout, sets the amounts as parameters and
 * moves the result sets into the views. View and column names therefore have to agree between the
 * SQL, the layout and the bindings.
 */
#include "cash/RelatorioMovimentoCaixaRecebidos.h"

#include "cash/JanelaRelatorioCaixa.h"
#include "cash/RelatorioMovimentoCaixa2.h"
#include "cash/RelatoriosCaixa.h"
#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;
using tulvar::parties::FormatoDinheiro;
using tulvar::parties::QuadroLista;

namespace tulvar::cash {

MovimentoCaixaRecebidos ConsultaMovimentoCaixaRecebidos(db::Connection& c, const Periodo& p, int estacao) {
    const db::Params params{{QStringLiteral("pDe"), p.de},
                            {QStringLiteral("pAte"), p.ate},
                            {QStringLiteral("pEstacao"), estacao}};
    MovimentoCaixaRecebidos m;
    // A CASE without ELSE gives null when its amount is zero or null, and concat_ws skips nulls,
    // so descricao names just the means used: dinheiro 50 and cartao 30 give "DINHEIRO, CARTÃO".
    // BETWEEN includes both end dates.
    m.recebimentos =
        c.exec(QStringLiteral(
                   "SELECT lancamento, data, codigo_cliente, nome_cliente, total, troco, juros, desconto, "
                   "dinheiro, cheque_bom, cheque_pre, cartao, ticket, outros, codigo_usuario, nome_usuario, "
                   "concat_ws(', ', CASE WHEN dinheiro > 0 THEN 'DINHEIRO' END, CASE WHEN cheque_bom > 0 "
                   "THEN 'CHEQUE BOM' END, CASE WHEN cheque_pre > 0 THEN 'CHEQUE PRÉ' END, CASE WHEN cartao "
                   "> 0 THEN 'CARTÃO' END, CASE WHEN ticket > 0 THEN 'TICKET' END, CASE WHEN outros > 0 THEN "
                   "'OUTROS' END) AS descricao FROM caimov1 WHERE operacao = 'R' AND estornado = 'N' AND "
                   "estacao = :pEstacao AND data BETWEEN :pDe AND :pAte ORDER BY lancamento, data"),
               params);
    // The inner joins leave out a settlement that has no movement or no receivable row. ORDER BY 5
    // means the fifth output column, abc after its translation, so "*" sorts as "PARCIAL"; a
    // column inserted before it would silently change the order.
    m.parcelas =
        c.exec(QStringLiteral(
                   "SELECT c2.lancamento, c1.data, c2.documento, c2.valor, CASE WHEN c2.abc = '*' THEN "
                   "'PARCIAL' ELSE c2.abc END AS abc, c2.lanc_receber, r.vencimento, r.dias_atraso, "
                   "r.data_parc, r.valor_parc, r.valor_t_parc, r.tmp_tiporec, r.tmp_juros FROM caimov2 c2 "
                   "JOIN caimov1 c1 ON c1.lancamento = c2.lancamento JOIN receber r ON r.lancamento = "
                   "c2.lanc_receber WHERE c1.estacao = :pEstacao AND c1.estornado = 'N' AND c1.data "
                   "BETWEEN :pDe AND :pAte ORDER BY c2.lancamento, c1.data, c2.documento, 5"),
               params);
    // The period's sums are those of the station's movement summary.
    m.totais = ConsultaMovimentoSimplificado(c, p, estacao).tabela;

    // The one station is passed as both ends of the station range. CalculaTotalizadores reads
    // m.totais, so the summary above has to be loaded first.
    const ACairMovimento aCair = ConsultaACairMovimento(c, p, estacao, estacao);
    const TotalizadoresMovimento t = CalculaTotalizadores(m.totais, aCair);
    m.cartaoSemFaixa = aCair.cartaoSemFaixa;
    m.cartaoTotal = t.cartaoCai;
    m.chequePre = t.chequeCai;
    m.cartao = t.cartao;
    m.cheque = t.cheque;
    m.total = t.total;
    return m;
}

Report RelatorioMovimentoCaixaRecebidos() {
    Report r(QStringLiteral("RelatorioMovimentoCaixaRecebidos"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    const Format dinheiro = FormatoDinheiro().zeroWhenEmpty();
    const auto rotulo = [](const char* t, double x, double y, double lw) {
        return text(lit(QString::fromUtf8(t)), x, y, lw, 4.5).font(arial(8, true));
    };
    const auto campo = [](const Expr& e, double x, double y, double lw) {
        return text(e, x, y, lw, 4.5).font(arial(8));
    };
    Band cab(17);
    cab << text(lit(QStringLiteral("RECEBIMENTOS")), 0, 0.5, w, 5).font(arial(10, true)).center()
        << rotulo("Lançamento", 0, 6, 20) << rotulo("Codigo/Cliente", 22, 6, 70) << rotulo("Total", 94, 6, 22)
        << rotulo("Descrição", 118, 6, 55) << rotulo("Data", 0, 11, 20) << rotulo("Desconto", 94, 11, 22)
        << hline(0, 16, w);
    // Two text lines of 4.5, at 0.5 and 5.5, fit the height of 11. The x positions repeat those of
    // the captions in cab and have to move with them.
    Band recebimento(11);
    recebimento << campo(field(QStringLiteral("lancamento")), 0, 0.5, 20)
                << campo(field(QStringLiteral("codigo_cliente")) + lit(QStringLiteral(" / ")) +
                             field(QStringLiteral("nome_cliente")),
                         22, 0.5, 70)
                << campo(field(QStringLiteral("total"), dinheiro), 94, 0.5, 22).right()
                << campo(field(QStringLiteral("descricao")), 118, 0.5, 55)
                << campo(field(QStringLiteral("data"), Format::shortDate()), 0, 5.5, 20)
                << campo(field(QStringLiteral("desconto"), dinheiro), 94, 5.5, 22).right()
                << rotulo("Usuario:", 118, 5.5, 14)
                << campo(field(QStringLiteral("nome_usuario")), 132, 5.5, 55);
    Band cabParcelas(5);
    Band parcela(5);
    // Caption, field, width and whether the column is money. The widths add up to 148, so from the
    // indent of 10 the table ends at 158.
    const std::tuple<const char*, const char*, double, bool> colunas[] = {
        {"Documento", "documento", 20, false},
        {"Valor", "valor", 22, true},
        {"Juros", "tmp_juros", 22, true},
        {"ABC", "abc", 18, false},
        {"Vencimento", "vencimento", 22, false},
        {"Dias Atraso", "dias_atraso", 20, false},
        {"Lanc. Receber", "lanc_receber", 24, false}};
    double x = 10;
    for (const auto& [t, col, lw, dinheiroCol] : colunas) {
        const QString c = QString::fromLatin1(col);
        // The money flag decides first, then the field name picks the date format for vencimento;
        // the other columns print unformatted.
        const Format f = dinheiroCol                        ? dinheiro
                         : c == QLatin1String("vencimento") ? Format::shortDate()
                                                            : Format();
        Element e = text(field(c, f), x, 0.3, lw - 1, 4.5).font(arial(8));
        Element h = rotulo(t, x, 0.3, lw - 1);
        // Caption and amount are both set to the right, so that the heading stands over the
        // digits.
        if (dinheiroCol) {
            e.right();
            h.right();
        }
        parcela << e;
        cabParcelas << h;
        x += lw;
    }
    // The link on lancamento puts under each receipt the installments with its own number; both
    // queries must keep selecting that column.
    DataBand parcelas(QStringLiteral("Tabela1"));
    parcelas.withHeader(cabParcelas, false)
        .withDetail(parcela)
        .linkedTo(QStringLiteral("Tabela"), QStringLiteral("lancamento"), QStringLiteral("lancamento"));
    DataBand recebimentos(QStringLiteral("Tabela"));
    recebimentos.withHeader(cab).withDetail(recebimento).child(parcelas);
    p.add(recebimentos);
    p.add(BandaTotalizadoresMovimento(QStringLiteral("tabela2"), w, "Total Juros............."));
    return r;
}

// The five amounts go in by position and are all Decimal, so swapping two would still compile and
// print under the wrong captions. The result sets are moved out of dados, which the caller should
// not read for them afterwards. cartaoSemFaixa is not carried into the report.
Report RelatorioMovimentoCaixaRecebidos(MovimentoCaixaRecebidos&& dados) {
    Report r = RelatorioMovimentoCaixaRecebidos();
    ParametrosTotalizadores(r, {dados.cartaoTotal, dados.chequePre, dados.cartao, dados.cheque, dados.total});
    r.bind(QStringLiteral("Tabela"), std::move(dados.recebimentos));
    r.bind(QStringLiteral("Tabela1"), std::move(dados.parcelas));
    r.bind(QStringLiteral("tabela2"), std::move(dados.totais));
    return r;
}

} // namespace tulvar::cash
