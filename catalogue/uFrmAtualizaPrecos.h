#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "catalogue/ReajustePrecos.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;

// "Atualizar Valor dos Produtos": every product's cash price raised or lowered by a percentage or
// an amount, and every credit price recomputed.
class TFrmAtualizaPrecos : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmAtualizaPrecos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmAtualizaPrecos() override;

    QButtonGroup* Tipo_Valor = nullptr;    // 0 "Valor em %", 1 "Valor em R$"
    QButtonGroup* Tipo_Reajuste = nullptr; // 0 "Acrescentar", 1 "Descontar"
    QLineEdit* Valor = nullptr;
    QPushButton* reajuste = nullptr;

    void reajusteClick();
    // The editor's display format for the two choices.
    QString FormatoAtual() const;

private:
    void atualizaFormato();
};

extern TFrmAtualizaPrecos* FrmAtualizaPrecos;
TFrmAtualizaPrecos* AbreAtualizaPrecos(QWidget* parent);
