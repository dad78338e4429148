#pragma once

// Fills the entry screen's "Lançar" (and Ctrl+L) with the posting: its question and messages
// through the shell's boxes, the buttons refreshed afterwards.
void InstalaLancamentoEntrada();
