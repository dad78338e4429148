#pragma once

#include "platform/db/Connection.h"
#include "shell/LinhaParametros.h"
#include "shell/VinculoParametros.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
class TFrmMenu;

// "Parâmetros Caixa": the station's cash and settlement settings, one row of parametros_caixa
// edited in memory and posted on Confirmar (also Esc); Cancelar drops the edits. "Importar
// Configurações" takes station 1's values instead.
class TFrmParametrosCaixa : public QWidget {
    Q_OBJECT
public:
    TFrmParametrosCaixa(tulvar::db::Connection& conexao, int estacao, QWidget* parent = nullptr);
    ~TFrmParametrosCaixa() override;

    TLinhaParametros Param{QStringLiteral("parametros_caixa")};
    TVinculosParametros Vinculos;

    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QPushButton* ImportarConfiguracoes = nullptr;

    // The printers of "Outra Impressora" (the program's printers unless a test says otherwise).
    std::function<QStringList()> ListaImpressoras;
    // After the row was saved or the copy written.
    std::function<void()> AoGravar;

    void ConfirmarClick();
    void CancelarClick();
    void ImportarConfiguracoesClick();
    void fechamento_emailPropertiesChange();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormShow();
    void Monta();

    tulvar::db::Connection& conexao_;
    int estacao_;
    bool exibido_ = false;
};

// The one instance of the screen.
extern TFrmParametrosCaixa* FrmParametrosCaixa;

// The screen of the menu item "Parâmetros Caixa", on the main window's connection and station;
// saving re-opens the main window's ParametrosCaixa.
TFrmParametrosCaixa* CriaParametrosCaixa(TFrmMenu& menu);
