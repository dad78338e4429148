/*
 * Places a receivables screen by resizing or moving the window that Janela picks: the MDI frame
 * around it, or the screen itself when it has none.
 */
#include "receivables/PosicaoTela.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

namespace tulvar::receivables {

namespace {

// The window that is placed and the room it is placed in.
QWidget* Janela(QWidget* tela, QRect& area) {
    auto* moldura = qobject_cast<QMdiSubWindow*>(tela->parentWidget());
    if (moldura && moldura->mdiArea()) {
        area = QRect(QPoint(0, 0), moldura->mdiArea()->viewport()->size());
        return moldura;
    }
    // Without a screen the rectangle is invalid, and the callers then leave the window as it is.
    area = tela->screen() ? tela->screen()->availableGeometry() : QRect();
    return tela;
}

} // namespace

void EncheArea(QWidget* tela) {
    QRect area;
    QWidget* j = Janela(tela, area);
    if (area.isValid())
        j->setGeometry(area);
}

void CentraNaArea(QWidget* tela) {
    QRect area;
    QWidget* j = Janela(tela, area);
    // In a room 800 wide the centre is at 399; a window 1000 wide would start at -101, so qMax
    // puts it at 0.
    if (area.isValid())
        j->move(qMax(area.left(), area.center().x() - j->width() / 2),
                qMax(area.top(), area.center().y() - j->height() / 2));
}

void NoCantoDaArea(QWidget* tela) {
    QRect area;
    QWidget* j = Janela(tela, area);
    if (area.isValid())
        j->move(area.topLeft());
}

} // namespace tulvar::receivables
