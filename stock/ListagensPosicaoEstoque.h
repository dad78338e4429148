#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QString>

// The 80-column dot-matrix listings of the stock reports screen: the shared frame with the
// company and the screen's caption, each report's column heading and dash lines, one line per
// row followed by the dash line, the total line, and no signature line at the end.
namespace tulvar::estoque {

// Report 1 over the rows of LePosicaoEstoque (a grade summary `tmp_grade`, when read, follows the
// name).
void ImprimirPosicaoEstoque(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                            const db::Result& tabela);
// Report 2 "Com Estoque" and report 5: the stock rounded to a whole number.
void ImprimirComEstoque(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                        const db::Result& tabela);
// Report 2 "Sem Estoque", in the default size.
void ImprimirSemEstoque(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                        const db::Result& tabela);
// Report 4.
void ImprimirPontoPedido(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                         const db::Result& tabela);

} // namespace tulvar::estoque
