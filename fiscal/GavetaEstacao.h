#pragma once

// The cash drawer of the station ("&Abrir Gaveta", Ctrl+G, and the toolbar button "Abrir Gaveta";
// the sale and the receipt screens trigger the same item). In fiscal-printer mode the printer
// opens it; otherwise the station's receipt printer code decides: "02" pulses it through the
// receipt printer's port, "04" with a drawer on the station sends the pulse as a raw job to the
// program's current printer; any other code does nothing.

#include <QByteArray>
#include <QString>

class TFrmMenu;

// The station's cash settings the drawer reads.
struct TGavetaEstacao {
    QString impressora;   // `impressora`: its first two characters are the printer code
    QString porta;        // `porta`: the receipt printer's port
    QString gaveta;       // `gaveta` "S": warn "Gaveta Aberta !" after the pulse
    QString possuiGaveta; // `possui_gaveta` "S": a drawer hangs on the generic printer
};

// The drawer of a station outside fiscal-printer mode; `titulo` names the raw job.
void AbreGavetaEstacao(const TGavetaEstacao& estacao, const QString& titulo);
// The bytes of the generic printer's drawer pulse, in the order they are sent.
QByteArray BytesGavetaImpressoraGenerica();
// The pulse as one raw job titled `titulo` on the program's current printer.
void Abre_gaveta_ImpressoraGenerica(const QString& titulo);

// The menu item's handler: fiscal-printer mode, else the station's cash settings read afresh
// (the drawer flag from the main window's cash settings).
void MnuAbrirGavetaClick(TFrmMenu& menu);
