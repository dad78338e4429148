#pragma once

// The main menu of the main window as data: every menu and item in order, with its caption (the
// "&" marks the access key), shortcut, component name and what choosing it does. The component
// names are stored data (the rights of each user are kept per name): they never change.

#include <QList>
#include <QString>

class QAction;
class QMenuBar;
class QWidget;
class TFrmMenu;

enum class TTipoItemMenu {
    Menu,      // a top-level menu of the menu bar
    Submenu,   // holds the items below it
    Tela,      // opens one screen through the standard opener
    Comando,   // does more than open a screen (its work belongs to a subsystem)
    SemAcao,   // shown, and does nothing when chosen
    Separador, // a separator line
};

// The gate that runs before an item opens its screen; a gate that refuses ends the click with
// nothing created, shown or logged.
enum class TPortaoItem {
    Nenhum,
    CaixaAberto,        // StatusCaixaOk(false, false, turno)
    CaixaAbertoEntrada, // StatusCaixaOk(false, true, turno), the goods entry
    CaixaFechado,       // StatusCaixaOk(true, false, turno): no session may be open
    CaixaTurno1,        // StatusCaixaOk(false, false, 1): a session of shift 1
    Farmacia,           // the inventory must be confirmed, then the release password
};

// What the user log receives when the item opens its screen for the first time.
enum class TLogItemMenu {
    Legenda,   // the item's own caption without "&"
    Nenhum,    // no line
    TextoFixo, // a text of its own (the price lookup)
};

struct TItemMenu {
    const char* pai;     // component name of the menu that holds it; nullptr: the menu bar
    const char* nome;    // component name (objectName of the QAction)
    const char* legenda; // caption, UTF-8
    const char* atalho;  // shortcut in QKeySequence's portable text ("Ctrl+P"), "" none
    const char* tela;    // the screen class it opens, "" none
    TTipoItemMenu tipo;
    TPortaoItem portao = TPortaoItem::Nenhum;
    TLogItemMenu log = TLogItemMenu::Legenda;

    QString Nome() const { return QString::fromLatin1(nome); }
    QString Legenda() const { return QString::fromUtf8(legenda); }
    QString Tela() const { return QString::fromLatin1(tela); }
};

// Every item of the main menu, in menu order (a menu before the items it holds).
const QList<TItemMenu>& ItensArvoreMenu();
// The item of that component name, or nullptr.
const TItemMenu* ItemArvoreMenu(const QString& nome);
// The item whose handler a click runs: the second goods entry item runs the first one's.
QString ManipuladorItem(const QString& nome);
// The fixed log text of an item with TLogItemMenu::TextoFixo.
QString TextoLogItem(const QString& nome);

// Builds the whole tree into the menu bar: one QMenu per menu and submenu, one QAction per item,
// each named by its component name. Of two items with the same shortcut the first in menu order
// gets it; the later one shows it in the menu but answers it only while its own menu is open.
// A click on a leaf item runs ExecutaItemMenu (RegistroTelas.h).
void MontaArvoreMenu(TFrmMenu& menu, QMenuBar* barra);

// The branch menus by business type (`CONFIGMODULOS.tipo`): each rule shows or hides a menu or
// item with what it holds; a type a rule does not name leaves its items as they are.
void AplicaTipoNegocio(QWidget* barra, int tipo);

// The QAction of a component name under the menu bar (menus included), or nullptr.
QAction* AcaoMenu(QWidget* barra, const QString& nome);
