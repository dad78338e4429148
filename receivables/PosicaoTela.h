#pragma once

class QWidget;

// Where a receivables screen stands when it is shown: in the frame of the main window's client
// area when it has one, else on the screen.
namespace tulvar::receivables {

// As large as the client area (or the screen), from its top-left corner.
void EncheArea(QWidget* tela);
// Centred in the client area (or on the screen); one larger than the room keeps its top-left
// corner inside it.
void CentraNaArea(QWidget* tela);
// At the top-left corner of the client area (or of the screen).
void NoCantoDaArea(QWidget* tela);

} // namespace tulvar::receivables
