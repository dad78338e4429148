#pragma once

#include "platform/db/Connection.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QPushButton;
class TFrmMenu;

// The appearance window: the station's skin, previewed on the whole program as it is chosen and
// stored on Confirmar; Cancelar brings the stored skin back; Esc only closes.
class TFrmSkin : public QWidget {
    Q_OBJECT
public:
    TFrmSkin(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmSkin() override;

    QComboBox* skins = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QGroupBox* Modelos = nullptr;

    void ConfirmarClick();
    void CancelarClick();
    void skinsPropertiesChange();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    void MontaModelos();
    tulvar::db::Connection& conexao_;
    int estacao_;
    bool mostrando_ = false;
};

extern TFrmSkin* FrmSkin;

// The window of the menu item "C&onfiguração Aparência Do Sistema", on the main window's
// connection and station; the registry shows it as a borderless child, centred.
TFrmSkin* CriaSkin(TFrmMenu& menu);
