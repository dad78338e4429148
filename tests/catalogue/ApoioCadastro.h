#pragma once

// Driving a register window as its user does: keys to the focused control, typing, searching.

#include "catalogue/uFrmCadastro.h"
#include "platform/db/Connection.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tulvar::test::cadastro {

// A key as the user presses it: to the control that has the focus.
inline void tecla(QWidget& w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* f = QApplication::focusWidget();
    QTest::keyClick(f && (f == &w || w.isAncestorOf(f)) ? f : &w, k, m);
}

// Typing into the control that has the focus; false when the focus is outside the window.
[[nodiscard]] inline bool digita(QWidget& w, const QString& t) {
    QWidget* f = QApplication::focusWidget();
    if (!f || !w.isAncestorOf(f))
        return false;
    QTest::keyClicks(f, t);
    return true;
}

[[nodiscard]] inline bool abre(TFrmCadastro& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// Chooses the search column by its shown name and runs the search through F6 in the key box;
// false when the search page is not shown or the list has no such column.
[[nodiscard]] inline bool pesquisa(TFrmCadastro& w, const QString& coluna, const QString& chave) {
    if (w.Paginas->currentWidget() != w.PaginaPesquisa)
        return false;
    w.CampoPesquisa->setCurrentIndex(w.CampoPesquisa->findText(coluna));
    if (w.CampoPesquisa->currentIndex() < 0)
        return false;
    w.ChavePesquisa->setFocus();
    w.ChavePesquisa->clear();
    QTest::keyClicks(w.ChavePesquisa, chave);
    QTest::keyClick(w.ChavePesquisa, Qt::Key_F6);
    return true;
}

// The values of one field over the grid's rows.
inline QStringList coluna(TFrmCadastro& w, const QString& campo) {
    QStringList l;
    const int f = w.GridTable->fieldIndex(campo);
    for (int r = 0; r < w.GridTable->rowCount(); ++r)
        l << w.GridTable->text(r, f);
    return l;
}

inline bool editando(TFrmCadastro& w) {
    return w.salvar->isEnabled() && w.abandonar->isEnabled() && !w.incluir->isEnabled() &&
           !w.excluir->isEnabled() && !w.alterar->isEnabled();
}
inline bool navegando(TFrmCadastro& w) {
    return !w.salvar->isEnabled() && !w.abandonar->isEnabled() && w.incluir->isEnabled() &&
           w.excluir->isEnabled() && w.alterar->isEnabled();
}

// The first cell of a query's result, "<nada>" when it has no row.
inline QString texto(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    const db::Result r = c.exec(sql, p);
    return r.rows() ? r.text(0, 0) : QStringLiteral("<nada>");
}

} // namespace tulvar::test::cadastro
