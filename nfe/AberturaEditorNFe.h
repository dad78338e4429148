#pragma once

#include <QtGlobal>

class TFrmEmitirNFE;
class TFrmMenu;

// The NF-e editor over the main window: its station, store, appearance, DANFE settings and
// toolbar.
TFrmEmitirNFE* CriaEditorNFe(TFrmMenu& m);
// Opens the editor on a note of the selected store, as the NF-e manager does: created when it is
// not open, the note shown read-only until "Alterar".
TFrmEmitirNFE* AbreNotaNoEditor(TFrmMenu& m, qint64 numero);
