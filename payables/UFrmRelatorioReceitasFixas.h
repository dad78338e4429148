#pragma once

#include "payables/JanelaListaFixas.h"

// "Relatório Receitas Fixas": the fixed revenues, all, active or inactive, of one customer and of
// one department or of all, by revenue type, as a page report.
class TFrmRelatorioReceitasFixas : public TJanelaListaFixas {
    Q_OBJECT
public:
    explicit TFrmRelatorioReceitasFixas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioReceitasFixas() override;

    TCampoCodigoNome* campoDepartamento = nullptr;

    void confirmarClick();
};

extern TFrmRelatorioReceitasFixas* FrmRelatorioReceitasFixas;
