#pragma once

#include <QtGlobal>

#include <optional>

class TFrmEmitirCte;
class TFrmGerenciarCte;
class TFrmMenu;

// The CT-e editor over the main window: its station, store and installation folder. What it
// stores reaches the manager's list when the manager is open.
TFrmEmitirCte* CriaEditorCte(TFrmMenu& m);
// Opens the editor as the CT-e manager does, created when it is not open: empty for a new CT-e
// (none), or on CT-e `numero` shown read-only until "Alterar". An editor in the middle of a CT-e
// is only brought forward.
TFrmEmitirCte* AbreCteNoEditor(TFrmMenu& m, std::optional<qint64> numero);

// The CT-e manager of the menu item "Gerenciar CTe".
TFrmGerenciarCte* CriaGerenciadorCte(TFrmMenu& m);

// The CT-e status service the status screen of the menu item "Verificar Status" asks, over the
// main window's settings row: the NF-e certificate chooser, the CT-e authority of the row.
void InstalaStatusServicoCte();
