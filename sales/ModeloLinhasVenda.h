#pragma once

#include "shell/ModeloLinhas.h"

// A stored sale's lines (items, services) in their window's grid: the shell's editable rows.
namespace tulvar::sales {
using TModeloLinhasVenda = ::TModeloLinhas;
using TDelegadoLinhasVenda = ::TDelegadoLinhas;
using ::AbandonaEdicao;
using ::GravaTextoMudado;
} // namespace tulvar::sales
