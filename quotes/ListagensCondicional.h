#pragma once

#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QString>

// The consignment reports' dot-matrix listings: the framed banner of the listings
// (parties/ListagemMatricial.h) with a page break past line 56, condensed rows each under a
// dash line, the total where the report has one, and "Tulvar" at the foot. The rows are those of
// the report's query (ConsultasRelatorioCondicional.h).

namespace tulvar::quotes {

struct TCabecalhoCondicional {
    QString empresa;
    QString titulo; // the screen's caption
    // "Código: 7   Cliente: MARIA"; empty on the goods-out report, which has no filter line.
    QString filtro;
};

void ImprimirCondicionalPorProduto(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                                   const db::Result& linhas);
void ImprimirCondicionalPorCliente(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                                   const db::Result& condicionais);
void ImprimirCondicionalPorVendedor(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                                    const db::Result& condicionais);
void ImprimirCondicionalNaRua(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                              const db::Result& linhas);

} // namespace tulvar::quotes
