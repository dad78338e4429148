#pragma once

// The registry of screens: how every window of the system is opened from the main window's
// menu, toolbar and popup, and how a subsystem makes its screens reachable.
//
// Every item of the menu tree (ArvoreMenu.h) exists from the start. An item is enabled only when
// its subsystem registered what it opens; every other item stays disabled, whatever the user's
// rights. A subsystem registers its screens once at program start, before the main window is
// made (startup/Tulvar.cpp calls each folder's registration function):
//
//     #include "shell/RegistroTelas.h"
//     #include "catalogue/uFrmCadastroGrupo.h"
//
//     void RegistraTelasCatalogo() {
//         // the item's component name, the screen's global; the screen is made with `new T()`
//         RegistraTela(QStringLiteral("CadastroGrupo1"), FrmCadastroGrupo);
//         // or with a factory of its own
//         RegistraTela(QStringLiteral("CadastrodeMarca1"), FrmCadastroMarca,
//                      [](TFrmMenu& m) { return new TFrmCadastroMarca(nullptr, &m.Conexao()); });
//         // a command that does more than open one screen (the item's gate runs before it)
//         RegistraComando(QStringLiteral("FechamentoDeCaixa1"), [](TFrmMenu& m, QAction& item) { ... });
//     }
//
// What the registry does for a registered screen, on every click of its item (the standard
// opener): the item's gate (open cash session, pharmacy inventory and release password), then,
// when the screen's global is empty, the screen is created into it and the user log gets the
// item's caption without "&" (level 1; some items log nothing or a fixed text); then the screen
// is shown: an MDI child of the main window unless its class is one of the few shown otherwise
// (modal, top-level, top-level staying on top, borderless MDI child). An open screen is only
// brought to the front: no second instance, no second log line. The global is cleared when the
// window is destroyed (the screen's own destructor usually clears it too; both are harmless).
// A screen that shows itself modally (QDialog) is run with exec() and freed by the registry.
//
// Screens that other screens open directly (not through a menu item) use MostraTela with their
// global; dialogs are created, run modally and freed by their callers, not through the registry.
//
// A creation that throws leaves the global empty and logs nothing; the click shows the error.

#include "shell/uFrmMenu.h"

#include <QAction>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <type_traits>

// How a screen is shown, by its class (the few exceptions to the MDI child are in the registry).
enum class TEstiloTela {
    FilhaMDI,         // inside the main window's client area
    FilhaMDISemBorda, // the sale screen: an MDI child without a border
    Modal,            // run with a modal loop
    Independente,     // its own top-level window
    IndependenteTopo, // its own top-level window, staying on top
};
TEstiloTela EstiloTela(const QString& classe);

// The type-erased handle of one screen global.
struct TGlobalTela {
    std::function<QWidget*()> ler;
    std::function<void(QWidget*)> gravar;
    const void* endereco = nullptr; // identifies the global: two items with one global share it
};
template <class T> TGlobalTela GlobalTela(T*& global) {
    TGlobalTela g;
    g.ler = [&global]() -> QWidget* { return global; };
    g.gravar = [&global](QWidget* w) { global = static_cast<T*>(w); };
    g.endereco = &global;
    return g;
}

using TCriaTela = std::function<QWidget*(TFrmMenu&)>;
using TComandoItem = std::function<void(TFrmMenu&, QAction&)>;

struct TOpcoesAbertura {
    TEstiloTela estilo = TEstiloTela::FilhaMDI;
    // The log line on creation: the item's caption without "&" unless `textoLog` is set; none
    // when `registraLog` is false or there is no item.
    bool registraLog = true;
    QString textoLog;
    // Shown in the normal window state on every click (not maximized, not minimized).
    bool estadoNormal = false;
};

// The standard opener, for commands that choose their screen themselves and for screens opened
// from other screens: creates the screen into `global` when it is empty (logging then), and
// shows it or brings it forward. Returns the screen (after a modal run: nullptr).
QWidget* AbreTelaGlobal(TFrmMenu& menu, const QAction* item, const TGlobalTela& global, const TCriaTela& cria,
                        const TOpcoesAbertura& opcoes);
template <class T>
T* MostraTela(TFrmMenu& menu, T*& global, std::type_identity_t<std::function<T*(TFrmMenu&)>> cria,
              const QAction* item = nullptr, TOpcoesAbertura opcoes = {}) {
    if (!item)
        opcoes.registraLog = false;
    const TCriaTela c = [cria = std::move(cria)](TFrmMenu& m) -> QWidget* { return cria(m); };
    return static_cast<T*>(AbreTelaGlobal(menu, item, GlobalTela(global), c, opcoes));
}
// The same for a screen made with `new T()`.
template <class T>
requires std::is_default_constructible_v<T> T* MostraTela(TFrmMenu& menu, T*& global) {
    return MostraTela<T>(menu, global, [](TFrmMenu&) { return new T(); });
}

// Registers the screen that the menu item `item` (its component name) opens. The item is
// enabled from then on (subject to the user's rights). Registering a name again replaces it.
void RegistraTelaGlobal(const QString& item, TGlobalTela global, TCriaTela cria);
template <class T>
void RegistraTela(const QString& item, T*& global, std::type_identity_t<std::function<T*(TFrmMenu&)>> cria) {
    RegistraTelaGlobal(item, GlobalTela(global),
                       [cria = std::move(cria)](TFrmMenu& m) -> QWidget* { return cria(m); });
}
// The same for a screen made with `new T()`.
template <class T>
requires std::is_default_constructible_v<T>
void RegistraTela(const QString& item, T*& global) {
    RegistraTela<T>(item, global, [](TFrmMenu&) { return new T(); });
}
// Registers a command for an item that does more than open one screen. The item's gate runs
// first; the command writes its own log line when it opens a screen (AbreTelaGlobal does).
void RegistraComando(const QString& item, TComandoItem comando);
// Removes a registration (tests).
void RemoveRegistro(const QString& item);
// Whether a click on the item has something to run (a registered screen or command, or an item
// the tree marks as doing nothing).
bool ItemRegistrado(const QString& item);
// The screen currently open for the item's registration, or nullptr.
QWidget* TelaAbertaItem(const QString& item);

// The click of a leaf item (its handler): gate, then the registered screen or command. The
// screen pairs that close each other are applied here (the sale and its maintenance).
void ExecutaItemMenu(TFrmMenu& menu, QAction& item);

// The click of a control of the main window that opens a screen of its own, not standing for a
// menu item (the goods-check labels `cxLabel1`, `lblConfereProdutos`): the screen registered
// under the control's name, by the standard opener, without a log line.
void ExecutaControle(TFrmMenu& menu, const QString& controle);

// Runs the gate of the item; false when it refused (its message already shown).
bool PortaoItemOk(TFrmMenu& menu, const QString& item);

// The pharmacy release-password dialog (the pharmacy subsystem installs it); true when the
// password was confirmed. Without one installed the pharmacy gate refuses.
void DefineVerificaUsuario(std::function<bool(TFrmMenu&)> verifica);

// An unregistered leaf item of the tree refuses to be enabled (the user's rights enable items by
// name; a right to a screen that is not there enables nothing); registering it enables it.
