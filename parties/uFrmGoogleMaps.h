#pragma once

#include "shell/JanelaNavegador.h"

#include <QUrl>

class QLineEdit;
class QPushButton;
class QStatusBar;
class QLabel;

// The customer's address handed to the map page beside the program, which the desktop's browser
// shows. The boxes start with the customer's address; "Localizar Endereço" opens the page again
// for what they hold. "Salvar Mapa" stays disabled: the page is drawn by another program.
class TfrmGoogleMaps : public TJanelaNavegador {
    Q_OBJECT
public:
    struct Endereco {
        QString cidade;
        QString uf;
        QString endereco;
        QString numero;
    };
    TfrmGoogleMaps(Endereco endereco, QWidget* parent = nullptr);
    ~TfrmGoogleMaps() override;

    QLineEdit* EditCidade = nullptr;
    QLineEdit* EditUF = nullptr;
    QLineEdit* EditRua = nullptr;
    QPushButton* btnLocalizar = nullptr;
    QPushButton* btnSalvar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Painel0 = nullptr;
    QLabel* Painel1 = nullptr;

    // The page last handed to the browser.
    const QUrl& Pagina() const { return pagina_; }

    void btnLocalizarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Endereco endereco_;
    bool mostrado_ = false;
    QUrl pagina_;
};

// The one instance of the window.
extern TfrmGoogleMaps* frmGoogleMaps;
