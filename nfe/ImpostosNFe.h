#pragma once

// The taxes of an NF-e's lines and the note's totals, without a window: the profile step that
// copies a tax profile into one line, and the recomputation that gives every line its taxes by
// the one line rule and stores the header totals as their sums.

#include "nfe/RegistroNFe.h"
#include "nfe/RegraLinhaNFe.h"
#include "platform/db/Connection.h"

namespace nfe {

// The tax profile of a number: "select * from configuracao_cfop where codigo = :nCod".
tulvar::db::Result PegaSituacaoTributariaPeloCFOP(tulvar::db::Connection& c, qint64 perfil);

// The profile step on the line `pk` of the store: its profile's codes and rates copied, the
// values that follow at once computed, the rest zeroed. A line without a profile is left alone.
void AtualizaImpostos(tulvar::db::Connection& c, int loja, qint64 pk);

// The subtotals and the note's value from the header's totals and amounts, in the header.
void AtualizaValores1(TCabecalhoNFe& cabecalho);

// The totals recomputation of the open note: its lines read once, each product line given its
// taxes by the line rule, the header totals summed from them, then AtualizaValores1. Only the
// line and header columns whose values changed are written, in one transaction; on any error
// nothing is written and the header in memory stays as it was. Lines without a product are left
// out. The header's typed amounts are taken from `r.Cabecalho()`.
void AtualizaValores(tulvar::db::Connection& c, TRegistroNFe& r, TRegimeNFe regime, int finalidade);

} // namespace nfe
