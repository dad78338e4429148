/*
 * Shows one month calendar in a small fixed-size window and takes over two of its keys. Key
 * presses aimed at the calendar or its inner widgets are caught by eventFilter, and those that
 * reach the window itself by keyPressEvent. Closing deletes the window, and the destructor then
 * empties the global pointer.
 */
#include "shell/uFrmCalendario.h"

#include "platform/core/Clock.h"
#include "platform/ui/Guard.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QVBoxLayout>

TFrmCalendario* FrmCalendario = nullptr;

TFrmCalendario::TFrmCalendario(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FrmCalendario"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Calendário"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setSelectedDate(tulvar::Clock::today());
    MonthCalendar1->setGridVisible(true);
    MonthCalendar1->installEventFilter(this);
    // QCalendarWidget is built from inner widgets, and a key press goes to whichever has the
    // focus, so a filter on the outer widget alone would miss it.
    for (QWidget* w : MonthCalendar1->findChildren<QWidget*>())
        w->installEventFilter(this);
    l->addWidget(MonthCalendar1);
    l->setSizeConstraint(QLayout::SetFixedSize);
}

TFrmCalendario::~TFrmCalendario() {
    tulvar::ui::markClosing(this);
    if (FrmCalendario == this)
        FrmCalendario = nullptr;
}

void TFrmCalendario::keyPressEvent(QKeyEvent* event) {
    tulvar::ui::guarded([&] {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    });
}

bool TFrmCalendario::eventFilter(QObject* watched, QEvent* event) {
    return tulvar::ui::guardedOr(this, false, [&]() -> bool {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                close();
                return true;
            }
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                focusNextChild();
                // Returning true keeps Enter from also acting on the calendar.
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}
