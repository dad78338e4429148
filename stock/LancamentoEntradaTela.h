#pragma once

// Fills the entry screen's "Lançar" (and Ctrl+L) with the posting and "Estornar" (and Ctrl+E)
// with the reversal: questions and messages through the shell's boxes, the list and its buttons
// refreshed afterwards.
void InstalaLancamentoEntrada();
