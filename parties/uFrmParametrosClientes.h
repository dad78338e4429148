#pragma once

#include "platform/db/Connection.h"
#include "shell/LinhaParametros.h"
#include "shell/VinculoParametros.h"

#include <QWidget>

class QPushButton;
class TFrmMenu;

// "Parametros de Clientes": the station's customer settings (the fields a customer must have, the
// password for alterations), one row of parametros_clientes held in editing from creation and
// posted on Confirmar (also Esc); Cancelar and closing drop the edits. The customer register reads
// the row when it is created, so the change reaches the registers opened afterwards.
class TFrmParametrosClientes : public QWidget {
    Q_OBJECT
public:
    TFrmParametrosClientes(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmParametrosClientes() override;

    TLinhaParametros Param{QStringLiteral("parametros_clientes")};
    TVinculosParametros Vinculos;

    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void ConfirmarClick();
    void CancelarClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormCreate();
    tulvar::db::Connection& conexao_;
    int estacao_;
};

// The one instance of the screen.
extern TFrmParametrosClientes* FrmParametrosClientes;

// The screen of the menu item "Parâmetros Clientes", on the main window's connection and station.
TFrmParametrosClientes* CriaParametrosClientes(TFrmMenu& menu);
