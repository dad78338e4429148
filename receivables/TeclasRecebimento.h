#pragma once

#include <QObject>

class QKeyEvent;
class QPushButton;
class QWidget;
class TFrmRecebimentoConta;

namespace tulvar::receivables {

// The keys of the settlement screen, seen by the window before its controls: Esc closes the
// screen, or with an account open closes the account; F6 opens the lookup of the code it stands
// in; Enter moves to the next control; "P" on the list goes to the partial amount; any key but a
// digit, Backspace or Esc typed into the customer code opens the customer lookup; Alt with a
// button's letter presses it.
class TTeclasRecebimento : public QObject {
    Q_OBJECT
public:
    explicit TTeclasRecebimento(TFrmRecebimentoConta& tela);
    ~TTeclasRecebimento() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool FormKeyDown(QKeyEvent* e, QWidget* alvo);
    bool FormKeyPress(QKeyEvent* e, QWidget* alvo);
    // The enabled button of the screen whose Alt letter the key is, or none.
    QPushButton* BotaoDoAtalho(const QKeyEvent* e) const;
    TFrmRecebimentoConta& tela_;
};

} // namespace tulvar::receivables
