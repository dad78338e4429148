#include "platform/ui/RegrasEntrada.h"

#include "platform/ui/Guard.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QValidator>

#include <memory>

namespace tulvar::ui {

namespace {

// Set on a window once the placement rule has placed it: later shows keep where the user left it.
constexpr char kPosta[] = "tulvarJanelaPosta";
// On a screen's frame: the place the screen moved itself to before it was framed.
constexpr char kPosicaoPedida[] = "tulvarPosicaoPedida";

// --- masks and numbers -------------------------------------------------------------------------

bool PosicaoDeEntrada(QChar c) {
    static const QString entradas = QStringLiteral("AaNnXx90Dd#HhBb");
    return entradas.contains(c);
}

QLineEdit* EdicaoDe(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e;
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
        return s->findChild<QLineEdit*>();
    return nullptr;
}

// Where the focus lands, as the rule wants it: a masked edit at its first free position, a
// numeric one with its text selected. It runs once the edit has had its own focus-in (which moves
// the cursor of its own on Tab); a click that gave the focus sets the cursor where it was clicked
// after that, so for a click it runs when the button is let go. Coming back to a window (after a
// message) leaves the field as it was, so that the clerk goes on typing. True when `w` is an edit
// the rule looks after.
bool AjustaFoco(QWidget* w, Qt::FocusReason razao) {
    QLineEdit* e = EdicaoDe(w);
    if (!e || e->isReadOnly() || razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason)
        return false;
    const bool mascara = !e->inputMask().isEmpty();
    if (!mascara && !EdicaoNumerica(w))
        return false;
    if (razao == Qt::MouseFocusReason)
        return true;
    if (mascara)
        e->setCursorPosition(PrimeiraPosicaoLivre(*e));
    else
        e->selectAll();
    return true;
}

// --- a window's own keys before the main menu's mnemonics --------------------------------------

// A letter or digit, with exactly the modifiers `m`.
bool LetraCom(const QKeyEvent* k, Qt::KeyboardModifiers m) {
    return (k->modifiers() & ~Qt::KeypadModifier) == m && ((k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) ||
                                                           (k->key() >= Qt::Key_0 && k->key() <= Qt::Key_9));
}

bool TeclaMnemonica(const QKeyEvent* k) {
    return LetraCom(k, Qt::AltModifier);
}

bool LetraSozinha(const QKeyEvent* k) {
    return LetraCom(k, Qt::NoModifier);
}

bool MesmoMnemonico(const QString& texto, int tecla) {
    return QKeySequence::mnemonic(texto) == QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(tecla)));
}

// The screen of the client area that holds `w` (its frame included), if any.
QMdiSubWindow* TelaDaArea(QWidget* w) {
    // A dialog opened over a screen is a window of its own: its letters are its own, not the
    // screen's nor the main menu's.
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

// The shown menu bar of a main window.
QMenuBar* BarraDe(QMainWindow* principal) {
    auto* barra = principal ? qobject_cast<QMenuBar*>(principal->menuWidget()) : nullptr;
    return barra && barra->isVisible() ? barra : nullptr;
}

// The menu bar of the main window whose client area holds the screen.
QMenuBar* BarraDoMenu(QMdiSubWindow* sub) {
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    return BarraDe(area ? qobject_cast<QMainWindow*>(area->window()) : nullptr);
}

// The menu bar of the main window that holds `w` outside its screens: the window itself, its
// toolbar, the bar. Only a main window with a client area for screens.
QMenuBar* BarraDaPrincipal(QWidget* w) {
    auto* principal = qobject_cast<QMainWindow*>(w->window());
    return principal && principal->findChild<QMdiArea*>() ? BarraDe(principal) : nullptr;
}

// The item of the menu bar that `tecla` chooses: the first one the user sees and may choose. An
// item that is hidden or disabled (a branch of another business type, a fiscal mode that is off)
// keeps no letter: Qt's own mnemonics would still count it, and a letter shared with it would then
// only light the bar instead of choosing the item that is there.
QAction* ItemDaBarra(QMenuBar* barra, int tecla) {
    if (!barra)
        return nullptr;
    for (QAction* a : barra->actions())
        if (a->isVisible() && a->isEnabled() && MesmoMnemonico(a->text(), tecla))
            return a;
    return nullptr;
}

// Whether the main menu holds `tecla` while a screen stands in its client area. A hidden item
// (which Qt also counts as disabled) counts too: the menu bar keeps its mnemonic, which would make
// the screen's own ambiguous, and Qt would then only move the focus to the screen's button
// instead of pressing it.
bool LetraDoMenu(QMdiSubWindow* sub, int tecla) {
    QMenuBar* barra = BarraDoMenu(sub);
    if (!barra)
        return false;
    for (QAction* a : barra->actions())
        if ((a->isEnabled() || !a->isVisible()) && MesmoMnemonico(a->text(), tecla))
            return true;
    return false;
}

// Chooses an item of the menu bar as a click does: one with a menu opens it, one without runs.
void EscolheItem(QMenuBar* barra, QAction* item) {
    if (item->menu())
        barra->setActiveAction(item);
    else
        item->trigger();
}

// Whether a key event sent to `w` is the keyboard's own: `w` has the focus, or it is the window
// the keys go to when nothing in it has the focus.
bool RecebeTeclas(const QWidget* w) {
    const QWidget* foco = QApplication::focusWidget();
    return foco ? w == foco : w->isWindow() && w->isActiveWindow();
}

// What Qt would do for the screen's own mnemonic `tecla`: presses the button, opens the tab, or
// goes to the label's field. False when nothing visible of the screen carries it.
bool MnemonicoDaTela(QWidget* tela, int tecla) {
    for (auto* b : tela->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && MesmoMnemonico(b->text(), tecla)) {
            if (b->focusPolicy() != Qt::NoFocus)
                b->setFocus(Qt::ShortcutFocusReason);
            b->click();
            return true;
        }
    for (auto* t : tela->findChildren<QTabBar*>())
        if (t->isVisible())
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabEnabled(i) && MesmoMnemonico(t->tabText(i), tecla)) {
                    t->setCurrentIndex(i);
                    return true;
                }
    for (auto* l : tela->findChildren<QLabel*>())
        if (l->isVisible() && l->buddy() && l->buddy()->isEnabled() && MesmoMnemonico(l->text(), tecla)) {
            l->buddy()->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    return false;
}

// The first control of the screen that takes the focus by Tab.
QWidget* PrimeiroControle(QWidget* tela) {
    for (QWidget* w = tela->nextInFocusChain(); w && w != tela; w = w->nextInFocusChain())
        if (tela->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible())
            return w;
    return nullptr;
}

// --- where a window opens ----------------------------------------------------------------------

bool JanelaComum(const QWidget* w) {
    if (!w->isWindow() || qobject_cast<const QMenu*>(w))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
        return true;
    default:
        return false;
    }
}

// A window's frame is not known before the window manager has drawn it: a title bar and borders
// of this size are kept free.
const QMargins kMolduraProvavel(8, 32, 8, 8);

void PoeNaArea(QMdiSubWindow* sub) {
    QMdiArea* area = sub->mdiArea();
    if (!area || sub->isMaximized() || sub->isMinimized())
        return;
    // Where the screen's code put itself before it was framed (the top-left corner of its form).
    const QVariant pedida = sub->property(kPosicaoPedida);
    if (pedida.isValid()) {
        sub->move(pedida.toPoint());
        return;
    }
    const QRect livre = area->viewport()->rect();
    QSize tamanho = sub->size().boundedTo(livre.size()).expandedTo(sub->minimumSize());
    sub->resize(tamanho);
    QRect r(QPoint(), tamanho);
    r.moveCenter(livre.center());
    sub->move(QPoint(qMax(0, r.left()), qMax(0, r.top())));
}

void PoeNaTela(QWidget* w) {
    if (w->isMaximized() || w->isFullScreen() || w->testAttribute(Qt::WA_Moved))
        return;
    const QScreen* tela = w->screen();
    if (!tela)
        return;
    const QRect livre = tela->availableGeometry();
    const bool moldura = !(w->windowFlags() & Qt::FramelessWindowHint);
    const QRect interior = moldura ? livre.marginsRemoved(kMolduraProvavel) : livre;
    if (w->width() > interior.width() || w->height() > interior.height())
        w->resize(w->size().boundedTo(interior.size()).expandedTo(w->minimumSize()));
    QWidget* dono = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    // Over its parent when the parent is on the screen (a main window still being made is not).
    const bool donoNaTela =
        dono && dono->isVisible() && dono->testAttribute(Qt::WA_Mapped) && !dono->isMinimized();
    // A maximised parent covers the screen, and its geometry may still be the one before it was
    // maximised (the login is shown while the main window is being maximised).
    const bool donoCobreTela = donoNaTela && (dono->isMaximized() || dono->isFullScreen());
    const QRect sobre = donoNaTela && !donoCobreTela ? dono->geometry() : interior;
    QRect r(QPoint(), w->size());
    r.moveCenter(sobre.center());
    // Inside the screen whatever the parent's place.
    r.moveLeft(qBound(interior.left(), r.left(), qMax(interior.left(), interior.right() - r.width() + 1)));
    r.moveTop(qBound(interior.top(), r.top(), qMax(interior.top(), interior.bottom() - r.height() + 1)));
    w->move(r.topLeft());
    // Placed by the rule, not by the window's code: a later show may place it again if it went.
    w->setAttribute(Qt::WA_Moved, false);
}

class Regras : public QObject {
public:
    explicit Regras(QApplication& app) : QObject(&app) {
        // Sent after the widget's own focus-in.
        connect(&app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
            if (agora && agora == recebeu_)
                guarded([&] {
                    if (AjustaFoco(agora, razao_) && razao_ == Qt::MouseFocusReason)
                        porClique_ = agora;
                });
            recebeu_ = nullptr;
        });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::FocusIn:
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::MouseButtonRelease:
        case QEvent::ParentChange:
            break;
        default:
            return false;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w)
            return false;
        return guardedOr(false, [&] { return trata(w, e); });
    }

private:
    bool trata(QWidget* w, QEvent* e) {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            return sobreposicao(w, static_cast<QKeyEvent*>(e));
        case QEvent::KeyPress:
            return tecla(w, static_cast<QKeyEvent*>(e));
        case QEvent::FocusIn:
            recebeu_ = w;
            razao_ = static_cast<QFocusEvent*>(e)->reason();
            foco(w);
            return false;
        case QEvent::Polish:
            // A screen opens at its own size: one maximised screen does not make the next one so.
            if (auto* area = qobject_cast<QMdiArea*>(w))
                area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
            return false;
        case QEvent::Show:
            mostra(w);
            return false;
        case QEvent::ParentChange:
            // A screen that placed itself while it was still a window of its own keeps that place
            // in the client area.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
                sub && w->testAttribute(Qt::WA_Moved) && !sub->property(kPosicaoPedida).isValid())
                sub->setProperty(kPosicaoPedida, w->pos());
            return false;
        case QEvent::MouseButtonRelease:
            // The click that gave an edit the focus is done: the rule's place for the cursor.
            if (porClique_ && (w == porClique_ || porClique_->isAncestorOf(w))) {
                QWidget* alvo = porClique_;
                porClique_ = nullptr;
                if (alvo->hasFocus())
                    AjustaFoco(alvo, Qt::OtherFocusReason);
            }
            return false;
        default:
            return false;
        }
    }

    // Asked before a key becomes a shortcut: a screen of the client area keeps Alt+letter when the
    // main menu would take it; outside the screens the main window's visible menu takes it here
    // rather than by Qt's mnemonics, which count hidden items too.
    static bool sobreposicao(QWidget* w, QKeyEvent* k) {
        if (!TeclaMnemonica(k) || !RecebeTeclas(w))
            return false;
        QMdiSubWindow* sub = TelaDaArea(w);
        if (!(sub ? LetraDoMenu(sub, k->key()) : ItemDaBarra(BarraDaPrincipal(w), k->key()) != nullptr))
            return false;
        k->accept();
        return true;
    }

    bool tecla(QWidget* w, QKeyEvent* k) {
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & ~Qt::KeypadModifier) && w == QApplication::focusWidget())
            return pressionaBotao(w, k);
        if (auto* barra = qobject_cast<QMenuBar*>(w); barra && LetraSozinha(k) && RecebeTeclas(w))
            return letraNaBarra(barra, k);
        if (!TeclaMnemonica(k))
            return false;
        QMdiSubWindow* sub = TelaDaArea(w);
        if (!sub) {
            // Outside the screens: the main window's menu item, chosen as a click chooses it.
            QMenuBar* barra = RecebeTeclas(w) ? BarraDaPrincipal(w) : nullptr;
            QAction* item = ItemDaBarra(barra, k->key());
            if (!item)
                return false;
            EscolheItem(barra, item);
            return true;
        }
        if (!LetraDoMenu(sub, k->key()))
            return false;
        if (w == QApplication::focusWidget() && !k->text().isEmpty()) {
            // An edit would type the letter: the key goes on without its text, through the
            // screen's own handlers first.
            QKeyEvent semTexto(QEvent::KeyPress, k->key(), k->modifiers(), QString(), k->isAutoRepeat());
            QCoreApplication::sendEvent(w, &semTexto);
            return true;
        }
        if (w != sub)
            return false;
        // The key came up through the whole screen and nothing of it took it.
        if (sub->widget() && MnemonicoDaTela(sub->widget(), k->key()))
            return true;
        // Only an item the user sees is chosen; a hidden one merely kept its letter from Qt.
        QMenuBar* barra = BarraDoMenu(sub);
        if (QAction* item = ItemDaBarra(barra, k->key()))
            EscolheItem(barra, item);
        return true;
    }

    // The main window's bar lit by Alt alone takes a letter as Alt+letter does.
    static bool letraNaBarra(QMenuBar* barra, QKeyEvent* k) {
        QAction* item = barra == BarraDaPrincipal(barra) ? ItemDaBarra(barra, k->key()) : nullptr;
        if (!item)
            return false;
        EscolheItem(barra, item);
        return true;
    }

    // Return on a focused button presses it, as Space does. The window's own handling goes first:
    // a screen whose Enter moves to the next control keeps doing so, and a dialog's button that
    // Qt presses itself is not pressed twice. So the button is pressed once the key is done with,
    // when it still has the focus and nothing pressed it meanwhile.
    static bool pressionaBotao(QWidget* w, QKeyEvent* k) {
        auto* b = qobject_cast<QAbstractButton*>(w);
        if (!b || !b->isEnabled() || k->isAutoRepeat())
            return false;
        auto* pb = qobject_cast<QPushButton*>(b);
        if (!pb && !qobject_cast<QToolButton*>(b))
            return false;
        if (auto* d = qobject_cast<QDialog*>(b->window())) {
            if (pb && pb->autoDefault())
                return false; // Qt presses it
            // Qt would press the dialog's default button instead of the one with the focus.
            for (auto* outro : d->findChildren<QPushButton*>())
                if (outro != b && outro->isDefault() && outro->isVisible()) {
                    b->click();
                    return true;
                }
        }
        auto pressionado = std::make_shared<bool>(false);
        auto conexao = std::make_shared<QMetaObject::Connection>(
            connect(b, &QAbstractButton::pressed, b, [pressionado] { *pressionado = true; }));
        QTimer::singleShot(0, b, [p = QPointer<QAbstractButton>(b), pressionado, conexao] {
            QObject::disconnect(*conexao);
            if (!p || *pressionado || QApplication::focusWidget() != p || !p->isVisible() || !p->isEnabled())
                return;
            guarded([&] { p->click(); });
        });
        return false;
    }

    static void foco(QWidget* w) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            // The frame itself holds the focus when the control that had it went (a page hidden
            // by a click on a tab): the screen's first control takes it, so the screen's keys
            // and typing reach the screen.
            if (sub->widget() && QApplication::focusWidget() == sub)
                if (QWidget* primeiro = PrimeiroControle(sub->widget())) {
                    QPointer<QWidget> p(primeiro);
                    QTimer::singleShot(0, primeiro, [p, sub = QPointer<QMdiSubWindow>(sub)] {
                        if (p && sub && QApplication::focusWidget() == sub)
                            p->setFocus(Qt::OtherFocusReason);
                    });
                }
        }
    }

    QPointer<QWidget> recebeu_;
    QPointer<QWidget> porClique_;
    Qt::FocusReason razao_ = Qt::OtherFocusReason;

    static void mostra(QWidget* w) {
        if (w->property(kPosta).toBool())
            return;
        // A screen of the client area is placed when the screen itself is shown, which comes before
        // its frame's own show: a screen that places itself in its show handler has the last word.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()); sub && sub->widget() == w) {
            if (!sub->property(kPosta).toBool()) {
                sub->setProperty(kPosta, true);
                PoeNaArea(sub);
            }
            return;
        }
        if (qobject_cast<QMdiSubWindow*>(w))
            return;
        if (JanelaComum(w) && !qobject_cast<QMainWindow*>(w)) {
            w->setProperty(kPosta, true);
            PoeNaTela(w);
        }
    }
};

} // namespace

bool EdicaoNumerica(const QWidget* w) {
    if (!w)
        return false;
    if (w->property(kPropriedadeNumerico).toBool())
        return true;
    if (qobject_cast<const QAbstractSpinBox*>(w))
        return true;
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
        s && w == s->findChild<QLineEdit*>())
        return true;
    auto* e = qobject_cast<const QLineEdit*>(w);
    const QValidator* v = e ? e->validator() : nullptr;
    if (!v)
        return false;
    QString letra = QStringLiteral("x");
    QString digito = QStringLiteral("1");
    int pos = 0;
    return v->validate(letra, pos) == QValidator::Invalid && v->validate(digito, pos) != QValidator::Invalid;
}

int PrimeiraPosicaoLivre(const QLineEdit& e) {
    QString mascara = e.inputMask();
    const QString mostrado = e.displayText();
    if (mascara.isEmpty())
        return int(mostrado.size());
    QChar branco = u' ';
    if (mascara.size() >= 2 && mascara.at(mascara.size() - 2) == u';' &&
        (mascara.size() < 3 || mascara.at(mascara.size() - 3) != u'\\')) {
        branco = mascara.back();
        mascara.chop(2);
    }
    int posicao = 0;
    for (qsizetype i = 0; i < mascara.size() && posicao < mostrado.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == u'<' || c == u'>' || c == u'!')
            continue;
        if (c == u'\\') {
            ++i; // the next character stands for itself
            ++posicao;
            continue;
        }
        if (PosicaoDeEntrada(c) && mostrado.at(posicao) == branco)
            return posicao;
        ++posicao;
    }
    return int(mostrado.size());
}

void instalaRegrasEntrada(QApplication& app) {
    static QPointer<QObject> instaladas;
    if (instaladas && instaladas->parent() == &app)
        return;
    auto* regras = new Regras(app);
    app.installEventFilter(regras);
    instaladas = regras;
}

} // namespace tulvar::ui

namespace {
// Every application of a program that has screens gets the rules, the tests' ones included.
void InstalaNaAplicacao() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        tulvar::ui::instalaRegrasEntrada(*app);
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(InstalaNaAplicacao)

// Nothing calls the startup function by name, so a static link would leave this object out of a
// program that uses none of the functions above (a test of a screen, say) and its windows would
// run without the rules. Every program linking the library asks the linker for this symbol
// (platform/ui/CMakeLists.txt), which brings the object, and its startup function, in.
extern "C" void tulvar_ancora_regras_entrada() {}
