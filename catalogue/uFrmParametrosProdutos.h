/*
 * Declares the window that edits one station's product parameters, holding its controls, the
 * station number and the last record read, which saving uses as its starting point.
 */
#pragma once

#include "catalogue/JanelaCatalogo.h"

#include "catalogue/ParametrosProdutosEstacao.h"
#include "platform/ui/Guard.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

// "Parâmetros Produtos": this station's row of the product settings. "&Confirmar" and Esc save
// and close; "C&ancelar" closes without saving.
class TFrmParametrosProdutos : public TJanelaCatalogo {
    Q_OBJECT
public:
    // An `estacao` of 0 or less means the station of the main window, or 1 without one.
    explicit TFrmParametrosProdutos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                    int estacao = 0);
    ~TFrmParametrosProdutos() override;

    QRadioButton* ajustar_margem = nullptr; // "1"
    QRadioButton* manter_margem = nullptr;  // "2"
    QMap<QString, QCheckBox*> opcoes;       // by column
    QComboBox* casas_decimais = nullptr;
    QComboBox* casas_decimais_entrada = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    void confirmarClick();

protected:
    void teclaEsc() override {
        tulvar::ui::guarded([this] { confirmarClick(); });
    }

private:
    int estacao_;
    // Last values read from the database: set on opening and read again after each save.
    ParametrosProdutosEstacao lidos_;
};

extern TFrmParametrosProdutos* FrmParametrosProdutos;
TFrmParametrosProdutos* AbreParametrosProdutos(QWidget* parent);
