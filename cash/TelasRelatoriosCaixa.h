#pragma once

class TFrmMenu;

// Registers the cash report screens on their menu items.
void RegistraTelasRelatoriosCaixa();

// "Relatório De Movimento De Caixa (Simplificado)": the closings report in a pharmacy (business
// type 4), the station's simplified movement report elsewhere.
constexpr int kTipoFarmacia = 4;
void AbreRelatorioMovimentoSimplificado(TFrmMenu& menu, const class QAction* item);
