#pragma once

#include "catalogue/JanelaExportaBalanca.h"

class QCheckBox;

// "Exportar para Balança Toledo": the Toledo item file of the products sold through the scale.
class TFrmExportaToledo : public TJanelaExportaBalanca {
    Q_OBJECT
public:
    explicit TFrmExportaToledo(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmExportaToledo() override;

    QCheckBox* cbpromocao = nullptr;

protected:
    void exporta(const std::vector<ProdutoBalanca>& produtos, const ProgressoBalanca& progresso) override;
};

extern TFrmExportaToledo* FrmExportaToledo;
// The main menu's opener: the one window, created on first use.
TFrmExportaToledo* AbreExportaToledo(QWidget* parent);
