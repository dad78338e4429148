#pragma once

// The SAT's own commands of the main window: "Consultar SAT" (whether the station's SAT answers)
// and the cancellation of the last SAT sale, which no menu item offers.

class TFrmMenu;

// "Sat Em Operação" when the device answers 8000, "Falha na Comunicação com o SAT" otherwise.
// A failure of the device itself reaches the caller.
void ConsultarStatusOperacional1Click(TFrmMenu& menu);

// The station's last SAT sale cancelled (fiscal/CancelamentoUltimaVendaSat.h): the reversal of the
// sale that carries its CF-e, or the lone CF-e cancelled with "Venda Cancelada" and its extract.
// Any failure is shown as a warning and nothing else happens.
void CancalarltimaVenda1Click(TFrmMenu& menu);
