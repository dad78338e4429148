// The main window's "Agenda do Dia" box: today's remaining appointments, refreshed by its timer
// and when the agenda window closes; the box can be dragged over the client area.

#include "platform/core/Clock.h"
#include "shell/Agenda.h"
#include "shell/uFrmAgenda.h"
#include "shell/uFrmMenu.h"

#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>

namespace {

// Drags the box with the mouse: pressing records the point, each move shifts the box by the
// displacement from it, releasing ends the drag.
class TArrastaCaixa : public QObject {
public:
    // As a child of the box, the filter is destroyed with it. The object name is what
    // ListarCompromissos looks for to avoid installing a second filter.
    TArrastaCaixa(TFrmMenu& menu, QWidget* caixa) : QObject(caixa), menu_(menu) {
        setObjectName(QStringLiteral("ArrastaCbAgenda"));
        caixa->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        auto* caixa = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            const auto* m = static_cast<QMouseEvent*>(e);
            menu_.downX = int(m->position().x());
            menu_.downY = int(m->position().y());
            menu_.dragging = true;
            // The grab keeps the moves and the release coming here when the pointer leaves the
            // box.
            caixa->grabMouse();
            return true;
        }
        case QEvent::MouseMove:
            if (menu_.dragging) {
                const auto* m = static_cast<QMouseEvent*>(e);
                // Positions are relative to the box, which follows the pointer, so the pressed
                // point stays valid for the whole drag. Pressed at (30, 10) and moved to (35, 12),
                // the box shifts by (5, 2) and the pointer is over (30, 10) again.
                caixa->move(caixa->pos() + QPoint(int(m->position().x()) - menu_.downX,
                                                  int(m->position().y()) - menu_.downY));
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (menu_.dragging) {
                menu_.dragging = false;
                caixa->releaseMouse();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    TFrmMenu& menu_;
};

} // namespace

void ListarCompromissos(TFrmMenu& menu) {
    auto* caixa = menu.findChild<QWidget*>(QStringLiteral("CbAgenda"));
    if (!caixa)
        return;
    if (!caixa->findChild<QObject*>(QStringLiteral("ArrastaCbAgenda"), Qt::FindDirectChildrenOnly))
        new TArrastaCaixa(menu, caixa);
    // Only the lines of the previous run carry this name, so the box's other children survive the
    // refresh.
    for (QLabel* l : caixa->findChildren<QLabel*>(QStringLiteral("linhaCompromisso")))
        delete l;
    menu.msTop = 20;
    const QList<TCompromisso> lista = CompromissosDoDia(menu.Conexao(), tulvar::Clock::now());
    if (lista.isEmpty()) {
        caixa->hide();
        return;
    }
    QFont fonte(QStringLiteral("Myriad Pro Cond"), 10);
    for (const TCompromisso& c : lista) {
        auto* l = new QLabel(c.texto(), caixa);
        l->setObjectName(QStringLiteral("linhaCompromisso"));
        l->setFont(fonte);
        l->setStyleSheet(QStringLiteral("color: red;"));
        // Presses on a line pass through to the box, so it can be dragged by its text too.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->move(10, menu.msTop);
        l->adjustSize();
        // A child added to a parent that is already visible stays hidden until shown.
        l->show();
        // Three appointments sit at 20, 32 and 44 and leave msTop at 56, which asks for a box at
        // least 96 high.
        menu.msTop += 12;
    }
    const int largura = std::max(caixa->width(), 260);
    caixa->resize(largura, std::max(caixa->height(), menu.msTop + 40));
    // Only a box that was not visible goes to the top right corner; a refresh leaves it where the
    // user dragged it.
    if (!caixa->isVisible() && caixa->parentWidget())
        caixa->move(caixa->parentWidget()->width() - largura - 10, 10);
    caixa->show();
    caixa->raise();
}
