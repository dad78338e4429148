#pragma once

#include "cash/JanelaCaixa.h"

#include <functional>

class QLineEdit;

// "Gerenciamento de Caixa": a manager reopens the station's cash session of a chosen date, or
// creates one where there is none, and the program then works on that date until the next
// closing. Nothing is done without the manager's login.
class TFrmGerenciamentodeCaixa : public TJanelaCaixa {
    Q_OBJECT
public:
    explicit TFrmGerenciamentodeCaixa(TFrmMenu& menu, QWidget* parent = nullptr);
    ~TFrmGerenciamentodeCaixa() override;

    QLineEdit* data = nullptr;
    QPushButton* Abrir = nullptr; // "&Abrir"

    // The manager's login (the main window's by default).
    std::function<bool()> AutorizacaoGerente;

    void ConfirmarClick() override;

private:
    void MoveData(const QDate& d);
};

// The one instance of the screen.
extern TFrmGerenciamentodeCaixa* FrmGerenciamentodeCaixa;
