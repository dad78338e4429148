#pragma once

// The SAT menu's own command ("Consultar SAT"): whether the station's SAT answers.

class TFrmMenu;

// "Sat Em Operação" when the device answers 8000, "Falha na Comunicação com o SAT" otherwise.
// A failure of the device itself reaches the caller.
void ConsultarStatusOperacional1Click(TFrmMenu& menu);
