#pragma once

#include <QChar>
#include <QDate>
#include <QObject>
#include <QString>

#include <optional>

class QEvent;
class QLineEdit;
class QWidget;

// Key filters and focus colours of the edit boxes. The routines keep the shape the screens
// call; the filter objects bind them to any box, so a screen installs them in one line.

// The key filter of a box that takes a decimal number: digits and Backspace pass, "-" only
// first and once, "." or "," become the decimal comma, once and not first; in an empty box it
// puts "0," with the caret after it and drops the key. Returns the key to let through, or a null
// character to drop it. Plain boxes are QLineEdit without an input mask; for any other box the
// text counts as empty.
QChar ValidaQuebrado2(QObject* Sender, QChar Key);
// True when a decimal comma may still be typed: text not empty, caret not at the start, no comma.
bool ValidaQuebrado(const QLineEdit* CaixaTexto);
// The focus colour (pure blue) on a text box, memo or combo box; anything else is left alone.
void CorEntrada(QObject* Sender);
// The window colour back on the same kinds of box.
void CorSaida(QObject* Sender);

// Applies ValidaQuebrado2 to every character typed into the box it is installed on.
class FiltroDecimal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Lets only the digits "0" to "9" and Backspace be typed.
class FiltroSomenteNumeros : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// CorEntrada when the box gets the focus, CorSaida when it loses it.
class FiltroCoresFoco : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Install one filter on a box; the filter lives as long as the box. Both mark the box numeric
// (platform/ui/RegrasEntrada.h): it selects its text on focus, so typing replaces it.
void InstalaFiltroDecimal(QWidget* caixa);
void InstalaSomenteNumeros(QWidget* caixa);
// The box turns what is typed into capitals, keeping the cursor where it was.
void InstalaMaiusculas(QLineEdit* caixa);
// The focus colours on every text box, memo and combo box inside `janela`.
void InstalaCoresFoco(QWidget* janela);

// The screens' Enter convention, for a window that sees the keys first: Enter moves the focus to
// the next control of `janela` that takes it. True when the event was such a key (swallow it).
bool EnterProximoControle(QWidget* janela, QEvent* e);

// A date box as the screens type one: the mask "00/00/0000", blanks where nothing was typed.
QLineEdit* CampoData(QWidget* pai, const QString& nome);
// Its date; nothing while it is empty or holds no valid date.
std::optional<QDate> DataDoCampo(const QLineEdit* campo);
