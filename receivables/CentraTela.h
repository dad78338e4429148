#pragma once

class QWidget;

// Places a screen shown as a child window of the main window in the middle of the main window's
// client area, the first time it is shown; a screen shown on its own stays where it is.
void CentraNaAreaMDI(QWidget* tela);
