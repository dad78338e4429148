/*
 * Produces the same short statement in two forms: text sent straight to a `TextPrinter`, and a
 * page report laid out on an equal 48-column grid. The two queries split the open installments at
 * one date, and their results feed either form, as arguments for the text and as bound views for
 * the report. Use the same `hoje` for both queries, or an installment can show up twice or be
 * missed. Column widths are repeated in the rules, the text rows and the report bands, so a change
 * to one has to reach the others.
 */
#include "receivables/ExtratoSimplificado.h"

#include "parties/QuadroRelatorio.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "receivables/CamposListagem.h"
#include "receivables/ExtratoContasCliente.h"
#include "shell/funcoes_texto.h"

using namespace tulvar::report;
using tulvar::print::TextPrinter;

namespace tulvar::receivables {

namespace {

const QString kTracos = QString(48, QLatin1Char('-'));
// Groups of 20 and 14 with a blank between, 35 columns, as in the rows of 21 + 14.
const QString kReguaAVencer = QStringLiteral("-------------------- --------------");
// Groups of 17, 14 and 15 with blanks between, 48 columns, as in the rows of 18 + 14 + 16.
const QString kReguaVencidas = QStringLiteral("----------------- -------------- ---------------");

// The `%1` takes the comparison operator. With ">=" in one query and "<" in the other, an
// installment due on the date itself counts as not yet due, and none falls in both. One without a
// due date falls in neither, since a comparison with NULL isn't true.
const QString kSql =
    QStringLiteral("FROM receber WHERE codigo_cliente = :pCod AND recebido = :pN AND vencimento %1 "
                   "CAST(:pData AS date) ORDER BY vencimento, lancamento");

} // namespace

db::Result ConsultaParcelasAVencer(db::Connection& c, qint64 cliente, const QDate& hoje) {
    return c.exec(QStringLiteral("SELECT vencimento, COALESCE(valor, 0) AS valor ") +
                      kSql.arg(QStringLiteral(">=")),
                  {{QStringLiteral("pCod"), cliente},
                   {QStringLiteral("pN"), QStringLiteral("N")},
                   {QStringLiteral("pData"), hoje}});
}

db::Result ConsultaParcelasVencidas(db::Connection& c, qint64 cliente, const Decimal& juros,
                                    const QDate& hoje) {
    // Each piece gets its own `arg` before they are joined, because both use `%1`: joined first, a
    // single `arg` would put the interest expression in place of the operator too. `:pData` is
    // bound once and serves both the interest and the due-date test.
    return c.exec(QStringLiteral("SELECT vencimento, COALESCE(valor, 0) AS valor, COALESCE(valor, 0) + %1 AS "
                                 "valor_com_juros ")
                          .arg(JurosAteAData()) +
                      kSql.arg(QStringLiteral("<")),
                  {{QStringLiteral("pCod"), cliente},
                   {QStringLiteral("pN"), QStringLiteral("N")},
                   {QStringLiteral("pJuros"), QVariant::fromValue(juros)},
                   {QStringLiteral("pData"), hoje}});
}

QString TextoClienteSimplificado(qint64 cliente, const QString& nome) {
    // The code comes ahead of the name, so a long name loses its end and the code stays.
    return TextoAEsquerda(
        QStringLiteral("Cliente: ") + QString::number(cliente) + QStringLiteral(" - ") + nome.trimmed(), 48);
}

void ImprimirExtratoSimplificado(TextPrinter& printer, const QString& nomeEmpresa,
                                 const QString& textoCliente, const db::Result& aVencer,
                                 const db::Result& vencidas) {
    printer.beginDoc();
    auto& fonte = printer.font();
    // Sets size and weight again for each line, because the title below switches the shared font
    // to bold and default size; text printed without this helper would keep whatever the last line
    // left.
    const auto condensado = [&](const QString& l) {
        fonte.size = TextPrinter::FontSize::Condensed;
        fonte.bold = false;
        printer.print(0, l);
    };
    condensado(kTracos);
    printer.newLine();
    condensado(TextoAoCentro(nomeEmpresa, 48));
    printer.newLine();
    fonte.size = TextPrinter::FontSize::Default;
    fonte.bold = true;
    // Centred in 28 columns and not 48, as the default size is wider than the condensed one.
    printer.print(0, TextoAoCentro(QStringLiteral("Extrato Simplificado"), 28));
    printer.newLine();
    condensado(TextoAoCentro(QStringLiteral("Sem Valor Fiscal"), 48));
    printer.newLine();
    // Read once, so the date and the time belong to the same moment even around midnight.
    const QDateTime agora = Clock::now();
    condensado(
        TextoAEsquerda(QStringLiteral("Data: ") + formatDate(agora.date()), 20) +
        TextoADireita(QStringLiteral("Hora: ") + agora.time().toString(QStringLiteral("HH:mm:ss")), 28));
    printer.newLine();
    condensado(TextoAEsquerda(textoCliente, 48));
    printer.newLine();
    // The test covers heading, rows and total together, so an empty section leaves no stray rule
    // or zero total. The overdue section below has its own test, and either can appear alone.
    if (!aVencer.isEmpty()) {
        condensado(QStringLiteral("Parcelas A Vencer    Valor"));
        condensado(kReguaAVencer);
        Decimal total;
        for (int i = 0; i < aVencer.rows(); ++i) {
            const Decimal v = aVencer.decimalOr(i, QStringLiteral("valor"));
            total += v;
            // 21 columns for the date and 14 for the amount, which ends under the last dash of the
            // rule.
            condensado(TextoAEsquerda(DataDaLinha(aVencer, i, QStringLiteral("vencimento")), 21) +
                       TextoADireita(Dinheiro(v), 14));
        }
        condensado(kReguaAVencer);
        condensado(TextoAEsquerda(QStringLiteral("Total A Vencer"), 21) + TextoADireita(Dinheiro(total), 14));
        printer.newLine();
    }
    if (!vencidas.isEmpty()) {
        condensado(QStringLiteral("Parcelas Vencidas Valor Normal   Valor Com Juros"));
        condensado(kReguaVencidas);
        // `comJuros` adds up amounts that already include the face value: a row of 100,00 with
        // 2,00 of interest adds 100,00 to the first total and 102,00 to the second.
        Decimal valor, comJuros;
        for (int i = 0; i < vencidas.rows(); ++i) {
            const Decimal v = vencidas.decimalOr(i, QStringLiteral("valor"));
            const Decimal j = vencidas.decimalOr(i, QStringLiteral("valor_com_juros"));
            valor += v;
            comJuros += j;
            condensado(TextoAEsquerda(DataDaLinha(vencidas, i, QStringLiteral("vencimento")), 18) +
                       TextoADireita(Dinheiro(v), 14) + TextoADireita(Dinheiro(j), 16));
        }
        condensado(kReguaVencidas);
        condensado(TextoAEsquerda(QStringLiteral("Total"), 18) + TextoADireita(Dinheiro(valor), 14) +
                   TextoADireita(Dinheiro(comJuros), 16));
        printer.newLine();
    }
    condensado(kTracos);
    printer.newLine(12);
    printer.endDoc(true);
}

// Only lays out the page. Whoever runs it has to bind the views `tabela` and `Tabela2` and set the
// parameters `pEmpresa`, `pCabecalho` and `pObs`.
Report RelatorioExtratoSimplificado() {
    Report r(QStringLiteral("RelatorioExtratoSimplificado"));
    PageLayout& p = r.addPage(PageSize::mm(102, 280));
    // The strip's 48 Courier columns fill its width.
    p.margins = Margins{0, 5, 0, 5};
    const double w = p.bodyWidth();
    // The unit of the grid: a 102 mm body gives 2.125 mm a column.
    const double col = w / 48;
    const FontSpec fonte = courier(10);
    // Places text by columns, from `de` up to but not including `ate`. The amount at 21 to 35
    // starts at 44.625 mm and is 29.75 mm wide, the same place as in the text form.
    const auto linha = [&](const Expr& e, double y, int de = 0, int ate = 48) {
        return text(e, de * col, y, (ate - de) * col, 4.5).font(fonte);
    };
    // Empty amounts show as zero, in line with the COALESCE in the queries.
    const Format dinheiro = parties::FormatoDinheiro().zeroWhenEmpty();

    Band cab(36, QStringLiteral("Cabecalho"));
    cab << linha(lit(kTracos), 0) << linha(param(QStringLiteral("pEmpresa")), 5).center()
        << linha(param(QStringLiteral("pCabecalho")), 10).font(courier(14)).center()
        << linha(lit(QStringLiteral("Sem Valor Fiscal")), 16).center()
        << linha(lit(QStringLiteral("Data: ")) + var(Variable::DateShort), 21, 0, 24)
        << linha(lit(QStringLiteral("Hora: ")) + var(Variable::TimeLong), 21, 24, 48).right()
        << linha(param(QStringLiteral("pObs")), 27).center();
    p.add(cab);

    Band cabAVencer(10);
    cabAVencer << linha(lit(QStringLiteral("Parcelas A Vencer    Valor")), 0)
               << linha(lit(kReguaAVencer), 4.5);
    Band detAVencer(4.5);
    detAVencer << linha(field(QStringLiteral("vencimento"), Format::shortDate()), 0, 0, 21)
               << linha(field(QStringLiteral("valor"), dinheiro), 0, 21, 35).right();
    Band rodAVencer(14);
    rodAVencer << linha(lit(kReguaAVencer), 0) << linha(lit(QStringLiteral("Total A Vencer")), 4.5, 0, 21)
               << linha(sum(QStringLiteral("valor"), dinheiro, Scope::Band), 4.5, 21, 35).right();
    // Bands print in the order they are added, so the section not yet due has to be added before
    // the overdue one.
    DataBand aVencer(QStringLiteral("tabela"));
    aVencer.withHeader(cabAVencer, false).withDetail(detAVencer).withFooter(rodAVencer);
    p.add(aVencer);

    Band cabVencidas(10);
    cabVencidas << linha(lit(QStringLiteral("Parcelas Vencidas Valor Normal   Valor Com Juros")), 0)
                << linha(lit(kReguaVencidas), 4.5);
    Band detVencidas(4.5);
    // The limits 18, 32 and 48 are the running sums of the text form's widths 18, 14 and 16; the
    // footer uses them again so that totals sit under their columns.
    detVencidas << linha(field(QStringLiteral("vencimento"), Format::shortDate()), 0, 0, 18)
                << linha(field(QStringLiteral("valor"), dinheiro), 0, 18, 32).right()
                << linha(field(QStringLiteral("valor_com_juros"), dinheiro), 0, 32, 48).right();
    Band rodVencidas(14);
    rodVencidas << linha(lit(kReguaVencidas), 0) << linha(lit(QStringLiteral("Total")), 4.5, 0, 18)
                << linha(sum(QStringLiteral("valor"), dinheiro, Scope::Band), 4.5, 18, 32).right()
                << linha(sum(QStringLiteral("valor_com_juros"), dinheiro, Scope::Band), 4.5, 32, 48).right();
    DataBand vencidas(QStringLiteral("Tabela2"));
    vencidas.withHeader(cabVencidas, false).withDetail(detVencidas).withFooter(rodVencidas);
    p.add(vencidas);

    // A band of its own after both sections, so the closing rule doesn't depend on either having
    // rows.
    Band fim(6);
    fim << linha(lit(kTracos), 0);
    p.add(fim);
    Band rodape(7);
    rodape << text(pageOfTotal(), 0, 1, w, 5).font(arial(12, true)).center();
    p.pageFooter = rodape;
    return r;
}

} // namespace tulvar::receivables
