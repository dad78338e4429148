#pragma once

// Typing and pasting as the operator does: into whatever widget has the focus, one key per
// character. Characters outside ASCII (a non-breaking space, Arabic digits) go as the key's text,
// as a keyboard layout that has them sends them.

#include <QApplication>
#include <QClipboard>
#include <QString>
#include <QTest>

namespace tulvar::test {

inline void DigitaNoFoco(const QString& texto) {
    for (QChar c : texto) {
        QWidget* w = QApplication::focusWidget();
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// One key as the operator presses it: to the widget with the focus, or to the active window when
// nothing in it has the focus (where Qt sends it then).
inline void TeclaNoFoco(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    QTest::keyClick(w ? w : QApplication::activeWindow(), tecla, modificadores);
}

// A list's item chosen by the letter it starts with, typed after a pause as the operator does (a
// letter typed right after another searches for both; tests shorten the pause with
// QApplication::setKeyboardInputInterval).
inline void LetraNoFoco(char letra) {
    QTest::qWait(QApplication::keyboardInputInterval() + 4);
    QTest::keyClick(QApplication::focusWidget(), letra);
}

// Ctrl+V with `texto` on the clipboard.
inline void ColaNoFoco(const QString& texto) {
    QApplication::clipboard()->setText(texto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
}

// What the focused field holds replaced by `texto` (Ctrl+A, Delete, the keys), then Enter when
// asked, and the events that follow handled.
inline void SubstituiNoFoco(const QString& texto, bool enter = true) {
    QWidget* f = QApplication::focusWidget();
    if (!f)
        return;
    QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f, Qt::Key_Delete);
    DigitaNoFoco(texto);
    if (enter)
        TeclaNoFoco(Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace tulvar::test
