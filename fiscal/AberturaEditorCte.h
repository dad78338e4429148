#pragma once

#include <QtGlobal>

#include <optional>

class TFrmEmitirCte;
class TFrmMenu;

// The CT-e editor over the main window: its station, store and installation folder.
TFrmEmitirCte* CriaEditorCte(TFrmMenu& m);
// Opens the editor as the CT-e manager does, created when it is not open: empty for a new CT-e
// (none), or on CT-e `numero` shown read-only until "Alterar".
TFrmEmitirCte* AbreCteNoEditor(TFrmMenu& m, std::optional<qint64> numero);
