#pragma once

// The return buttons of the items window: the return of the marked lines, its reversal and the
// credit voucher's reprint, installed into `OperacoesItensVenda()`.

class TFrmManutencaoVendas2;

void devolucaoClick(TFrmManutencaoVendas2& f);
void Estorna_DevolucaoClick(TFrmManutencaoVendas2& f);
void imprime_devolucaoClick(TFrmManutencaoVendas2& f);

void InstalaDevolucaoItens();
