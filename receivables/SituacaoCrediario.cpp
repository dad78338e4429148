/*
 * Sums the open installments of `receber` into three amounts and lays them out for two outputs, a
 * dot-matrix listing and a page report. The query gives one row, which the caller passes to the
 * listing or binds to the report as `tabela`. The three column names in the SQL tie the parts
 * together: both outputs look the sums up by them, so a renamed column has to change in all three
 * places.
 */
#include "receivables/SituacaoCrediario.h"

#include "parties/ListagemMatricial.h"
#include "parties/QuadroRelatorio.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

using namespace tulvar::report;

namespace tulvar::receivables {

namespace {

// A result without rows and a null amount both come out as zero, so the line is still printed.
// Ties round to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38.
QString Dinheiro(const db::Result& r, const char* coluna) {
    return formatDecimal(r.rows() > 0 ? r.decimal(0, QLatin1String(coluna)).value_or(Decimal()) : Decimal(),
                         2, Rounding::HalfEven);
}

QString Linha(const QString& rotulo, const db::Result& r, const char* coluna) {
    // The widths 40, 18 and 14 make a line of 72 columns. The period label is the longest:
    // "Período De: 01/01/2024 Até: 31/01/2024" takes 38 of its 40.
    return TextoAEsquerda(rotulo, 40) + TextoAEsquerda(QStringLiteral("Valor A Receber: "), 18) +
           TextoADireita(Dinheiro(r, coluna), 14);
}

} // namespace

db::Result ConsultaSituacaoCrediario(db::Connection& c, const DatasSituacaoCrediario& d) {
    // SUM over no rows is null, hence the COALESCE. BETWEEN takes in both ends while the outer two
    // comparisons leave their date out: with `tras` and `frente` both on the 10th, an installment
    // due on the 10th is in neither outer sum. One with a null due date is in none of the three.
    return c.exec(
        QStringLiteral(
            "SELECT "
            "(SELECT COALESCE(SUM(valor), 0) FROM receber WHERE recebido = :pN AND vencimento < :pTras) "
            "AS receber_tras, "
            "(SELECT COALESCE(SUM(valor), 0) FROM receber WHERE recebido = :pN AND vencimento BETWEEN :pDe "
            "AND :pAte) AS receber_periodo, "
            "(SELECT COALESCE(SUM(valor), 0) FROM receber WHERE recebido = :pN AND vencimento > :pFrente) "
            "AS receber_frente"),
        {{QStringLiteral("pN"), QStringLiteral("N")},
         {QStringLiteral("pTras"), d.tras},
         {QStringLiteral("pDe"), d.de},
         {QStringLiteral("pAte"), d.ate},
         {QStringLiteral("pFrente"), d.frente}});
}

void ImprimirSituacaoCrediario(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                               const TextosSituacaoCrediario& t, const db::Result& tabela) {
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    // Each sum and the blank line after it; the last blank line is the footer's own.
    parties::ImprimirListagem(
        printer, cab,
        {{Linha(QStringLiteral("Para Trás De: ") + t.tras, tabela, "receber_tras"), QString()},
         {Linha(QStringLiteral("Período De: ") + t.de + QStringLiteral(" Até: ") + t.ate, tabela,
                "receber_periodo"),
          QString()},
         {Linha(QStringLiteral("Para Frente De: ") + t.frente, tabela, "receber_frente")}});
}

Report RelatorioSituacaoCrediario() {
    Report r(QStringLiteral("RelatorioSituacaoCrediario"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    const Format dinheiro = parties::FormatoDinheiro().zeroWhenEmpty();
    // The label runs from 0 to 110, the caption from 115 to 155, and the amount is right-aligned
    // in the last 35 of the body, so the two stay apart only while the body is at least 190 wide.
    const auto linha = [&](double y, const Expr& rotulo, const char* coluna) {
        return QList<Element>{
            text(rotulo, 0, y, 110, 5).font(arial(10, true)),
            text(lit(QStringLiteral("Valor A Receber")), 115, y, 40, 5).font(arial(10, true)),
            text(field(QStringLiteral("tabela"), QString::fromLatin1(coluna), dinheiro), w - 35, y, 35, 5)
                .font(arial(10, true))
                .right()};
    };
    // The rows start at 2, 10 and 18 and are 5 high, so the last ends at 23, inside the band's 30.
    Band corpo(30, QStringLiteral("Corpo"));
    for (const QList<Element>& l :
         {linha(2, lit(QStringLiteral("Para Trás De ")) + param(QStringLiteral("pTras")), "receber_tras"),
          linha(10,
                lit(QStringLiteral("Perído De ")) + param(QStringLiteral("pDe")) +
                    lit(QStringLiteral(" Até ")) + param(QStringLiteral("pAte")),
                "receber_periodo"),
          linha(18, lit(QStringLiteral("Para Frente De ")) + param(QStringLiteral("pFrente")),
                "receber_frente")})
        for (const Element& e : l)
            corpo << e;
    p.add(corpo);
    return r;
}

} // namespace tulvar::receivables
