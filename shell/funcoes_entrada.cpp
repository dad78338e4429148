/*
 * Input helpers for the screens: key filters for amounts and digits, upper case, focus colours,
 * Enter as Tab, and date boxes. The Instala functions attach a filter object or a connection to a
 * box, and from then on it works by itself. The key filters share typedChar, which picks out the
 * keys worth judging; FiltroDecimal then asks ValidaQuebrado2 for the character to insert. A
 * filter returns true to swallow a key and false to let the box handle it.
 */
#include "shell/funcoes_entrada.h"

#include "platform/core/Format.h"
#include "platform/ui/Guard.h"
#include "platform/ui/RegrasEntrada.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

namespace {
const QChar kVirgula = u',';
const QChar kBackspace = QChar(8);

// A plain box: text box or data-bound text box, not a masked one.
QLineEdit* plainBox(QObject* o) {
    auto* e = qobject_cast<QLineEdit*>(o);
    return e && e->inputMask().isEmpty() ? e : nullptr;
}

int caretStart(const QLineEdit* e) {
    // With a selection, typing replaces it from its start, so that is where the new character will
    // land.
    return e->hasSelectedText() ? int(e->selectionStart()) : e->cursorPosition();
}

bool isColouredBox(QObject* o) {
    return qobject_cast<QLineEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
           qobject_cast<QComboBox*>(o);
}

void setBackground(QObject* o, const QColor& cor) {
    auto* w = qobject_cast<QWidget*>(o);
    QPalette p = w->palette();
    p.setColor(QPalette::Base, cor);
    // A fixed-list box is drawn like a button, so the Base colour alone may not show on it.
    if (auto* combo = qobject_cast<QComboBox*>(o); combo && !combo->isEditable())
        p.setColor(QPalette::Button, cor);
    w->setPalette(p);
}

// The typed character of a key press that a key filter looks at: printable text or Backspace,
// without Ctrl or Alt. Navigation and editing keys and shortcuts pass untouched.
std::optional<QChar> typedChar(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return std::nullopt;
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    if (k->key() == Qt::Key_Backspace)
        return kBackspace;
    const QString t = k->text();
    // Arrows and function keys carry no text, and Enter or Tab carry a control character; none of
    // them is judged.
    if (t.isEmpty() || !t[0].isPrint())
        return std::nullopt;
    return t[0];
}

void insertText(QObject* o, QChar c) {
    if (auto* e = qobject_cast<QLineEdit*>(o))
        e->insert(QString(c));
    else if (auto* p = qobject_cast<QPlainTextEdit*>(o))
        p->insertPlainText(QString(c));
    else if (auto* t = qobject_cast<QTextEdit*>(o))
        t->insertPlainText(QString(c));
}
} // namespace

// Returns the character to insert, which may differ from the one typed, or a null one to refuse
// it. It can also change the box itself.
QChar ValidaQuebrado2(QObject* Sender, QChar Key) {
    const bool digit = Key >= u'0' && Key <= u'9';
    if (Key == kBackspace || digit)
        return Key;
    if (Key != u',' && Key != u'-' && Key != u'.')
        return QChar();
    QLineEdit* box = plainBox(Sender);
    const QString text = box ? box->text() : QString();
    if (Key == u'-') {
        // A minus sign is accepted only at the very start, and only once.
        if ((box && caretStart(box) != 0) || text.contains(u'-'))
            return QChar();
        return Key;
    }
    Key = kVirgula;
    // A comma in a blank box becomes "0," with the cursor after it. The key is then refused
    // because its work is done, so typing ",5" gives "0,5".
    if (text.trimmed().isEmpty()) {
        if (box) {
            box->setText(QStringLiteral("0,"));
            box->setCursorPosition(2);
        }
        return QChar();
    }
    // Refused before the first character and when there is already a comma: "12,5" takes no second
    // one.
    if ((box && caretStart(box) == 0) || text.contains(kVirgula))
        return QChar();
    return Key;
}

bool ValidaQuebrado(const QLineEdit* CaixaTexto) {
    return !CaixaTexto->text().trimmed().isEmpty() && caretStart(CaixaTexto) != 0 &&
           !CaixaTexto->text().contains(kVirgula);
}

void CorEntrada(QObject* Sender) {
    if (isColouredBox(Sender))
        setBackground(Sender, QColor(0, 0, 255));
}

void CorSaida(QObject* Sender) {
    // The colour comes from the application's palette, so one the box had of its own before
    // gaining focus is not restored.
    if (isColouredBox(Sender))
        setBackground(Sender, QApplication::palette().color(QPalette::Base));
}

bool FiltroDecimal::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<QChar> c = typedChar(event);
    if (!c || *c == kBackspace)
        return QObject::eventFilter(watched, event);
    const QChar result = ValidaQuebrado2(watched, *c);
    if (result.isNull())
        return true;
    if (result != *c) { // "." typed, "," goes in
        // The original key is swallowed and the comma inserted by hand, since the filter cannot
        // change the event's character.
        insertText(watched, result);
        return true;
    }
    return false;
}

bool FiltroSomenteNumeros::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<QChar> c = typedChar(event);
    if (!c || *c == kBackspace || (*c >= u'0' && *c <= u'9'))
        return QObject::eventFilter(watched, event);
    return true;
}

bool FiltroCoresFoco::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        CorEntrada(watched);
    else if (event->type() == QEvent::FocusOut)
        CorSaida(watched);
    return QObject::eventFilter(watched, event);
}

void InstalaFiltroDecimal(QWidget* caixa) {
    caixa->setProperty(tulvar::ui::kPropriedadeNumerico, true);
    caixa->installEventFilter(new FiltroDecimal(caixa));
}

void InstalaSomenteNumeros(QWidget* caixa) {
    caixa->setProperty(tulvar::ui::kPropriedadeNumerico, true);
    caixa->installEventFilter(new FiltroSomenteNumeros(caixa));
}

void InstalaMaiusculas(QLineEdit* caixa) {
    tulvar::ui::connectGuarded(caixa, &QLineEdit::textEdited, caixa, [caixa](const QString& t) {
        // setText sends the cursor to the end, so its place is saved and put back. It does not
        // emit textEdited, so this handler does not call itself.
        const int pos = caixa->cursorPosition();
        caixa->setText(t.toUpper());
        caixa->setModified(true); // still the user's edit
        caixa->setCursorPosition(pos);
    });
}

void InstalaCoresFoco(QWidget* janela) {
    const QList<QWidget*> filhos = janela->findChildren<QWidget*>();
    for (QWidget* w : filhos)
        if (isColouredBox(w) && !w->property("tulvarCoresFoco").toBool()) {
            w->setProperty("tulvarCoresFoco", true);
            w->installEventFilter(new FiltroCoresFoco(w));
        }
}

bool EnterProximoControle(QWidget* janela, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k != Qt::Key_Return && k != Qt::Key_Enter)
        return false;
    QWidget* atual = janela->focusWidget() ? janela->focusWidget() : janela;
    // Goes round the focus chain once at most. The chain covers the whole top-level window, so
    // controls outside janela are skipped, as are disabled, hidden and non-Tab ones.
    for (QWidget* w = atual->nextInFocusChain(); w && w != atual; w = w->nextInFocusChain())
        if (janela->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(janela) &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
    // Enter counts as handled even when there was no other control to move to.
    return true;
}

QLineEdit* CampoData(QWidget* pai, const QString& nome) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    // In this mask 0 is an optional digit, so the box can be left blank or half filled.
    e->setInputMask(QStringLiteral("00/00/0000; "));
    return e;
}

std::optional<QDate> DataDoCampo(const QLineEdit* campo) {
    if (QString(campo->text()).remove(u'/').trimmed().isEmpty())
        return std::nullopt;
    const auto d = tulvar::parseScreenDate(campo->text());
    // Null stands both for a blank box and for an impossible date such as 31/02; a caller that
    // must tell them apart has to look at the text.
    return d && d->isValid() ? d : std::nullopt;
}
