/*
 * Centring happens once per MDI frame, remembered in the frame's `centrada` property, so a later
 * move is not undone.
 */
#include "receivables/CentraTela.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

void CentraNaAreaMDI(QWidget* tela) {
    auto* moldura = qobject_cast<QMdiSubWindow*>(tela->parentWidget());
    if (!moldura || !moldura->mdiArea() || moldura->property("centrada").toBool())
        return;
    moldura->setProperty("centrada", true);
    const QSize area = moldura->mdiArea()->viewport()->size();
    const QSize tamanho = moldura->size().expandedTo(moldura->sizeHint());
    // A screen larger than the area starts at 0 instead of a negative position.
    moldura->move(qMax(0, (area.width() - tamanho.width()) / 2),
                  qMax(0, (area.height() - tamanho.height()) / 2));
}
