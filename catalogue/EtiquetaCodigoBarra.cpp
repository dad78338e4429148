/*
 * Prints bar-code labels and a positioning test on a text printer, one document per call. The
 * print functions don't set up the printer, so ConfiguraImpressoraEtiqueta has to run before them.
 */
#include "catalogue/EtiquetaCodigoBarra.h"

#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

using tulvar::print::TextPrinter;

void ConfiguraImpressoraEtiqueta(TextPrinter& impressora) {
    impressora.paper() = TextPrinter::Paper{80, 66, false};
    impressora.setQuality(TextPrinter::Quality::Draft);
    impressora.setLineSpacing(TextPrinter::LineSpacing::Lpi6);
    TextPrinter::Font f;
    f.size = TextPrinter::FontSize::Condensed;
    f.pitch = TextPrinter::Pitch::Cpi12;
    f.bold = true;
    impressora.font() = f;
}

// The widths add up to 14 + 14 + 3 + 7 = 38 columns. Half-up rounding makes 2.345 print as 2,35,
// where the half-even rounding of MostraQuantia would show 2,34.
QString LinhaCodigoPrecoEtiqueta(const QString& codigo, const tulvar::Decimal& precoPrazo,
                                 const QDate& hoje) {
    return TextoAEsquerda(codigo, 14) +
           TextoADireita(tulvar::formatDecimal(precoPrazo, 2, tulvar::Rounding::HalfUp), 14) + Space(3) +
           hoje.toString(QStringLiteral("MM")) + u'/' + hoje.toString(QStringLiteral("yyyy"));
}

void ImprimeEtiquetaCodigoBarra(TextPrinter& impressora, const QString& codigo, const QString& nome,
                                const tulvar::Decimal& precoPrazo, const QDate& hoje) {
    impressora.beginDoc();
    impressora.newLine(2);
    impressora.barcode128(0, codigo, 2, false, TextPrinter::Code128Set::A);
    impressora.print(0, LinhaCodigoPrecoEtiqueta(codigo, precoPrazo, hoje));
    impressora.print(0, nome);
    impressora.newLine(2);
    impressora.endDoc(false);
}

// At 6 lines per inch the six lines cover one inch of stock, and their 40 columns are just wider
// than the 38 of the code-and-price line.
void ImprimeTestePosicionamento(TextPrinter& impressora) {
    impressora.beginDoc();
    for (int i = 0; i < 6; ++i)
        impressora.print(0, QString(40, u'x'));
    impressora.endDoc(false);
}
