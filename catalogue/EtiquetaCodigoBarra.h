#pragma once

// The small bar-code label of the dot-matrix printer: per copy one document with the product's
// code as a Code 128 bar code, the code, the credit price, the month of printing and the name.

#include "platform/core/Decimal.h"
#include "platform/print/TextPrinter.h"

#include <QDate>
#include <QString>

// The dot-matrix set-up of the labels: draft font, 12 characters per inch, condensed and bold,
// 6 lines per inch, a page of 80 columns and 66 lines with no automatic page break.
void ConfiguraImpressoraEtiqueta(tulvar::print::TextPrinter& impressora);

// The code left in 14, the price "#,##0.00" right in 14, three blanks, "MM/yyyy".
QString LinhaCodigoPrecoEtiqueta(const QString& codigo, const tulvar::Decimal& precoPrazo, const QDate& hoje);

// One label document: two line feeds, the bar code (set A, column 0, two rows, no text), the
// code-and-price line, the name, two line feeds. The labels run on continuous stock, so a
// document ends without a page eject. Throws PrintError.
void ImprimeEtiquetaCodigoBarra(tulvar::print::TextPrinter& impressora, const QString& codigo,
                                const QString& nome, const tulvar::Decimal& precoPrazo, const QDate& hoje);

// The positioning test: six lines of 40 "x". Throws PrintError.
void ImprimeTestePosicionamento(tulvar::print::TextPrinter& impressora);
