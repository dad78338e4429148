#pragma once

#include <QWidget>

class QCalendarWidget;

// The month calendar of the "&Utilitários" menu ("C&alendário"): an MDI child that the main
// window creates into FrmCalendario when empty, places at the top-left corner of its client area
// and shows. It opens on the business date; nothing else reads or writes it.
class TFrmCalendario : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCalendario(QWidget* parent = nullptr);
    ~TFrmCalendario() override;

    QCalendarWidget* MonthCalendar1 = nullptr;

protected:
    // Esc closes the window; Enter moves to the next control.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TFrmCalendario* FrmCalendario;
