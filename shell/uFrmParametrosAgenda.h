#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
namespace tulvar::db {
class Connection;
}

// "Configurações da Agenda": the station's slot length and whether the agenda opens at the start
// of the day.
class TFrmParametrosAgenda : public QDialog {
    Q_OBJECT
public:
    TFrmParametrosAgenda(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmParametrosAgenda() override;

    QComboBox* Intervalo;
    QCheckBox* IniciarAutomaticamente;
    QPushButton* Confirmar;
    QPushButton* Cancelar;

    void ConfirmarClick();
    void CancelarClick();

private:
    tulvar::db::Connection& conexao_;
    int estacao_;
};

extern TFrmParametrosAgenda* FrmParametrosAgenda;
