#pragma once

// What a customer still holds of a consignment, in one text for every reader (the sale's pull and
// the consignment reports), so that they can never count it differently. The lines are read as
// `c2` (condicional2) and their header as `c1` (condicional1).
//
// A line is open while it is not closed, or while part of its quantity was neither returned nor
// sold: a line closed with goods still out counts as out. A quantity left empty counts as 0.

namespace tulvar::pos {

#define TULVAR_QTD_CONDICIONAL_NA_RUA "(COALESCE(c2.qtd, 0) - COALESCE(c2.qtd_devolvida, 0))"
#define TULVAR_LINHA_CONDICIONAL_ABERTA "(c2.devolvido = 'N' OR " TULVAR_QTD_CONDICIONAL_NA_RUA " > 0)"

// The quantity still out, and its value at the unit price handed out.
inline constexpr char kQtdCondicionalNaRua[] = TULVAR_QTD_CONDICIONAL_NA_RUA;
inline constexpr char kValorCondicionalNaRua[] =
    "(COALESCE(c2.valor_un, 0) * " TULVAR_QTD_CONDICIONAL_NA_RUA ")";
// The line itself is open.
inline constexpr char kLinhaCondicionalAberta[] = TULVAR_LINHA_CONDICIONAL_ABERTA;
// The line is out with the customer: open, and its consignment booked.
inline constexpr char kLinhaCondicionalNaRua[] = "(c1.lancado = 'S' AND " TULVAR_LINHA_CONDICIONAL_ABERTA ")";

} // namespace tulvar::pos
