#pragma once

class QApplication;
class QLineEdit;
class QWidget;

// The rules every window of the program gets as a clerk meets it, installed once on the
// application object (the program's start and the tests' application both do):
//
// - A window's own keys win over the main window's menu mnemonics while the focus is inside
//   it: Alt+letter pressed in a screen of the client area goes to the screen first (its own key
//   handler, then a button or label of the screen that carries that mnemonic); only a key the
//   screen leaves goes on to the menu bar. A screen whose frame itself took the focus hands it on
//   to its first control, so the screen's F-keys keep working there.
// - Alt+letter that reaches the main menu chooses the first item of the bar the user sees with
//   that letter, as a click does: an item with a menu opens it, an item without one (the main
//   window's "&Sair") runs. Hidden and disabled items keep no letter.
// - A masked edit puts its cursor at its first free position when it gets the focus, by key, by
//   mouse or by the program; a numeric edit selects its text then, so that typing replaces it.
// - Return on a focused button presses it, as Space does, in every dialog and window.
// - A window opens whole on the screen it is shown on, centred over its parent window (in the
//   client area for a screen of the main window), unless it is maximised or placed by its code.
// - Qt's file dialogs start in the user's documents folder when the caller named no folder.
//
// A numeric edit is a QLineEdit whose validator refuses a letter and takes a digit, or any edit
// carrying the dynamic property `kPropriedadeNumerico` set to true (the amount editor and the
// shell's digit filters set it); a spin box is numeric too.

namespace tulvar::ui {

// The dynamic property that marks an edit as numeric for the select-on-focus rule.
inline constexpr char kPropriedadeNumerico[] = "tulvarNumerico";

// Installs the rules on the application (and the program's own catalogue for Qt's strings that
// Qt's Portuguese translation lacks). Calling it again changes nothing.
void instalaRegrasEntrada(QApplication& app);

// Whether `e` gets its text selected on focus.
bool EdicaoNumerica(const QWidget* e);
// The first position of a masked edit where a character may still be typed: the first blank
// input position, or the end when every position is filled. For an edit without a mask, the end.
int PrimeiraPosicaoLivre(const QLineEdit& e);

} // namespace tulvar::ui
