#pragma once

// Working a modal dialog as the operator does, from a test whose click opened it: the steps run
// once the dialog is up and has the keyboard; keys go to the dialog's own focused control.

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tulvar::test {

// Once a modal dialog is up (of class `classe`, when given: another one still closing is waited
// out), `passos` works it. Its keys go to the dialog's own focused control, whether or not the
// offscreen desktop made it the active window; a dialog the keys left open is closed so that the
// test fails instead of blocking.
inline void QuandoAbrir(std::function<void(QWidget*)> passos, int espera = 200,
                        const char* classe = nullptr) {
    QTimer::singleShot(10, [passos = std::move(passos), espera, classe]() mutable {
        QPointer<QWidget> m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || (classe && !m->inherits(classe))) {
            // Not open yet (the window still being made active): looked for again shortly.
            if (espera > 0)
                QuandoAbrir(std::move(passos), espera - 1, classe);
            else
                qWarning("nenhum diálogo aberto");
            return;
        }
        // The operator types once the dialog has the keyboard, and keeps it: on a slow run the
        // activation, and the amount editor's select-all with it, comes after keys sent at once.
        for (int vez = 0; vez < 20 && m; ++vez) {
            if (QApplication::activeWindow() != m) {
                m->activateWindow();
                QApplication::setActiveWindow(m);
            }
            (void)QTest::qWaitForWindowActive(m);
            QTest::qWait(20);
            if (m && QApplication::activeWindow() == m)
                break;
        }
        if (!m || QApplication::activeWindow() != m)
            qWarning("o diálogo não ficou ativo");
        if (!m)
            return;
        passos(m);
        if (m && m->isVisible()) {
            qWarning("o diálogo ficou aberto");
            m->close();
        }
    });
}

inline QWidget* Alvo(QWidget* m) {
    return m->focusWidget() ? m->focusWidget() : m;
}
inline void Tecla(QWidget* m, Qt::Key k) {
    QTest::keyClick(Alvo(m), k);
}
inline void Digita(QWidget* m, const char* texto, Qt::Key depois = Qt::Key_Return) {
    for (const char* ch = texto; *ch; ++ch)
        QTest::keyClick(Alvo(m), *ch);
    Tecla(m, depois);
}
// A list's item by its letter, after the pause that starts a new search.
inline void Letra(QWidget* m, char ch) {
    QTest::qWait(QApplication::keyboardInputInterval() + 4);
    QTest::keyClick(Alvo(m), ch);
}
inline void Clica(QWidget* m, const char* botao) {
    QTest::mouseClick(m->findChild<QPushButton*>(QLatin1String(botao)), Qt::LeftButton);
}

} // namespace tulvar::test
