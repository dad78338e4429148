#pragma once

// The quick ways into the most used screens: the toolbar along the top of the main window, the
// wallpaper's popup menu and the two labels of the goods check. Almost every control stands for
// a menu item and works by clicking that item, so it opens its screen with the item's gate, log
// line and single instance.

#include <QString>

class QToolBar;
class TFrmMenu;

// Builds the main menu tree, the toolbar `ToolBar1` and the popup `PopupMenu1`'s items, and
// binds the two goods-check labels; runs while the main window is built, before its creation.
void MontaMenusJanela(TFrmMenu& menu);

// The toolbar of the main window (nullptr before MontaMenusJanela).
QToolBar* BarraFerramentas(TFrmMenu& menu);

// After each login, once the rights and the business-type menus were applied: each button takes
// the enabled state of its menu item; "Iniciar Os" follows the item of the business type (1 and
// 2) and keeps its state for any other; "Iniciar Orçamento", "Solicitar Acesso Remoto" and
// "Encerrar Sistema" never change.
void HabilitaBarraFerramentas(TFrmMenu& menu);

// The after-login work of the menus, in order: the business-type branch menus, then the
// toolbar. The login sequence calls it once the user's rights were applied to the menu.
void AplicaMenusAposLogin(TFrmMenu& menu);

// The business type of the selected store (`tipo` of ConfiguracoesSistema), 0 when unknown.
int TipoNegocio(TFrmMenu& menu);
