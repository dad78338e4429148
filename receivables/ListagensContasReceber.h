#pragma once

// The receivables report's three dot-matrix listings: by due date, by customer, and by customer
// with the district. They walk the report's rows in their order and print the installment's own
// value, with a subtotal per group, the total and the listing frame's signature line.

#include "parties/ListagemMatricial.h"
#include "platform/db/Connection.h"
#include "platform/print/TextPrinter.h"

#include <QString>

namespace tulvar::receivables {

// Listing by due date (1), by customer (2) and by customer with the district (3).
enum class ListagemContas { Vencimento = 1, Cliente = 2, Bairro = 3 };

struct CabecalhoContas {
    QString NomeEmpresa;
    QString Titulo;       // the screen's caption
    QString TextoPeriodo; // "Período De: 01/03/2026   Até: 31/03/2026"
};

// The page is fed before a row once the current line passes this one.
inline constexpr int kUltimaLinhaContas = 56;

// The banner of the receivables listings: company and caption, the period, in normal size and
// bold, the lines under it condensed; the page fed before a row past `ultimaLinha`.
parties::CabecalhoListagem BannerContas(const CabecalhoContas& cab, int ultimaLinha);

// Before each row: the page fed and the banner at the top of a page. True when the group's
// heading is due: at the top of every page (after the banner's blank line), or when `grupoNovo`
// (after a blank line of its own).
bool AntesDaLinhaContas(parties::TListagemMatricial& listagem, bool grupoNovo, int ultimaLinha);

// The whole listing as one job on `printer`, which the caller has set up and named. `tabela`
// holds the rows of the report's main query. False when the user gave up in the print dialog:
// nothing was printed.
bool ImprimirListagemContas(print::TextPrinter& printer, ListagemContas tipo, const CabecalhoContas& cab,
                            const db::Result& tabela);

} // namespace tulvar::receivables
