#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;
class TFrmInclusaoVendas;

namespace tulvar::pos {

// The keys of the sale screen, seen by the window before its controls: Esc, F2 to F11 and Alt+P
// press the buttons and pages they stand for (a button only when it is enabled), Enter moves to
// the next control, and while the product grid stands on its code column only digits are typed
// (except in the customer's name, the complement and the plate).
class TTeclasVenda : public QObject {
    Q_OBJECT
public:
    explicit TTeclasVenda(TFrmInclusaoVendas& tela);
    ~TTeclasVenda() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool FormKeyDown(QKeyEvent* e, QWidget* alvo);
    bool FormKeyPress(QKeyEvent* e, QWidget* alvo);
    void Esc();
    TFrmInclusaoVendas& tela_;
};

} // namespace tulvar::pos
