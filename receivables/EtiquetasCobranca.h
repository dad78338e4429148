#pragma once

// Address labels for the collection letters: one six-line print job per customer with an
// installment due in a period (received or not), on the dot-matrix label printer.

#include "parties/ConsultasRelatorioClientes.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QString>

#include <functional>

namespace tulvar::receivables {

// Each customer once (`codigo`, `nome`, `endereco`, `bairro`, `nome_cidade`, `nome_estado`,
// `cep`), by code or by name.
db::Result ConsultaEtiquetasCobranca(db::Connection& c, const parties::Periodo& vencimento, bool porNome);

// Draft, 12 characters per inch, condensed, 6 lines per inch, 80 columns
// by 66 lines, no automatic page break.
void ConfigurarImpressoraEtiquetas(print::TextPrinter& p);

// The positioning tests while `pergunta` says yes ("Deseja Fazer Teste De Posicionamento ?", then
// "... Novamente ?"), each six lines of 40 "x", then one label job per row. The print dialog comes
// before the first job only. `avanca` runs after each label. False when the user gave up in the
// dialog: nothing more is printed.
bool ImprimirEtiquetasCobranca(print::TextPrinter& p, const db::Result& clientes,
                               const std::function<bool(const QString&)>& pergunta,
                               const std::function<void()>& avanca = {});

} // namespace tulvar::receivables
