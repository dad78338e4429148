#pragma once

#include "cash/ComprovanteCaixa.h"
#include "cash/ValoresCaixa.h"
#include "platform/db/Connection.h"

#include <QWidget>

class QLayout;
class QPushButton;
class TFrmMenu;

// What the opening, withdrawal and supply screens share: the main window they work for (its
// connection, station, shift, company and user), the buttons "&Confirmar" and "C&ancelar", and
// the keys: Enter moves to the next control (on a button it presses it), Esc presses
// "C&ancelar", which closes the screen. A child of the main window opens at the top-left corner
// of its client area.
class TJanelaCaixa : public QWidget {
    Q_OBJECT
public:
    TJanelaCaixa(TFrmMenu& menu, const QString& nome, const QString& caption, QWidget* parent = nullptr);
    // Marks the window closing (platform/ui), for every cash window built on this one.
    ~TJanelaCaixa() override;

    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    TFrmMenu& Menu() const { return menu_; }
    tulvar::db::Connection& Conexao() const;
    int Estacao() const;
    // The station's receipt printer as its settings read now.
    TImpressoraCaixa Impressora() const;
    // The company, the user and the program's date and time, for a voucher printed now.
    TDadosComprovanteCaixa DadosComprovante() const;

    virtual void ConfirmarClick() = 0;
    void CancelarClick();

protected:
    // Builds the two buttons, right-aligned in the row answered, which the screen places.
    QLayout* CriaBotoes();
    // The keys of every control of the screen go through the screen (call once it is built).
    void InstalaTeclas();
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    TFrmMenu& menu_;
};
