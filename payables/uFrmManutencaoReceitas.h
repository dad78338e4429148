#pragma once

#include "payables/JanelaCategorias.h"

// "Manutenção De Receitas": the revenue categories that classify the cash supplies.
class TFrmManutencaoReceitas : public TJanelaCategorias {
    Q_OBJECT
public:
    TFrmManutencaoReceitas(QWidget* parent, tulvar::db::Connection* conexao);
    ~TFrmManutencaoReceitas() override;
};

extern TFrmManutencaoReceitas* FrmManutencaoReceitas;
