#pragma once

#include "payables/JanelaCategorias.h"

// "Manutenção De Despesas": the expense categories that classify what the business pays.
class TFrmManutencaoDespesas : public TJanelaCategorias {
    Q_OBJECT
public:
    TFrmManutencaoDespesas(QWidget* parent, tulvar::db::Connection* conexao);
    ~TFrmManutencaoDespesas() override;
};

extern TFrmManutencaoDespesas* FrmManutencaoDespesas;
