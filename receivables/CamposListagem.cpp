/*
 * Receivables listings get their amounts, dates and page headings written here, with the heading
 * printed only at the top of a page.
 */
#include "receivables/CamposListagem.h"

#include "platform/core/Format.h"

namespace tulvar::receivables {

QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

QString DataDaLinha(const db::Result& r, int linha, const QString& coluna) {
    const auto d = r.date(linha, coluna);
    return d ? formatDate(*d) : QString();
}

void CabecalhoExtrato(parties::TListagemMatricial& banner, const std::function<void()>& abaixo,
                      const QStringList& colunas) {
    print::TextPrinter& p = banner.Impressora();
    // The page check comes first, so that a page ejected here gets its heading in the same call.
    if (p.currentLine() > parties::CabecalhoListagem().UltimaLinhaDaPagina)
        p.newPage();
    if (p.currentLine() != 1)
        return;
    p.font().size = print::TextPrinter::FontSize::Default;
    banner.ImprimirCabecalhoRelatorio();
    p.font().bold = true;
    abaixo();
    p.font().bold = false;
    // Condensed stays in force for the rows printed next.
    p.font().size = print::TextPrinter::FontSize::Condensed;
    for (const QString& c : colunas)
        p.print(0, c);
}

} // namespace tulvar::receivables
