#pragma once

#include "shell/PesquisaDadosDelegado.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class TPesquisaDados;

namespace tulvar::pos {

// The sale's grids put the shared lookup editor on their code cells.
using TDelegadoPesquisaVenda = ::TDelegadoPesquisa;

class TModeloGradeVenda;
class TTabelaVenda;

// What a code cell's lookup chose: the code, and the grid line it goes into.
struct TEscolhaPesquisaVenda {
    qint64 codigo = 0;
    int linha = -1;
};

// Runs the lookup `p` over the grid: the cell's edit is dropped first, and a grid without lines
// gets one from `incluiLinha` for the chosen code; the current line, else the last. Nothing when
// the operator chose nothing.
std::optional<TEscolhaPesquisaVenda> EscolheNaPesquisa(TPesquisaDados& p, TTabelaVenda* g,
                                                       TModeloGradeVenda* m,
                                                       const std::function<void()>& incluiLinha);

} // namespace tulvar::pos
