#pragma once

#include "pos/LancamentoVenda.h"

class TFrmInclusaoVendas;

// Between the sale screen and the booking: the screen's state handed over, the station's devices
// and printing, and the screen's fields set back once the booking is over. The payment step calls
// `LancarVendaTela` after the payment dialog has closed.

namespace tulvar::pos {

// `origem` names the screen that handed over the table or room in `NumeroMesa` (the table and room
// screens set it with the number); `consumoApartamentoAberto` whether the room consumption window
// is open.
TVendaTela EstadoLancamento(TFrmInclusaoVendas& f, TOrigemMesa origem, bool consumoApartamentoAberto = false);
// The station's SAT device (when it has one) and the installed printing; the recovery file beside
// the program.
TServicosLancamento ServicosLancamento(TFrmInclusaoVendas& f);
// The screen's fields after the booking; a committed sale shows the first page of lines.
void AplicaLancamento(TFrmInclusaoVendas& f, const TVendaTela& v);

// The three above around `LancarVenda`; the result as the booking gives it (the error, too).
TResultadoLancamento LancarVendaTela(TFrmInclusaoVendas& f, const TEntradaLancamento& entrada,
                                     TOrigemMesa origem = TOrigemMesa::Desconhecida);
// The same with the station's services changed by `ajusta` first.
TResultadoLancamento LancarVendaTela(TFrmInclusaoVendas& f, const TEntradaLancamento& entrada,
                                     TOrigemMesa origem,
                                     const std::function<void(TServicosLancamento&)>& ajusta);

} // namespace tulvar::pos
