#pragma once

#include "catalogue/JanelaExportaBalanca.h"

// "Exporta Produtos Para Balança Filizola (Smart Editor)": the Filizola item, recipe and sector
// files of the products sold through the scale. A product whose code is wider than the scale's
// code field is left out of all three files and named in a warning.
class TFrmExportaProdutosFilizolaSmartEditor : public TJanelaExportaBalanca {
    Q_OBJECT
public:
    explicit TFrmExportaProdutosFilizolaSmartEditor(QWidget* parent = nullptr,
                                                    tulvar::db::Connection* conexao = nullptr);
    ~TFrmExportaProdutosFilizolaSmartEditor() override;

protected:
    void exporta(const std::vector<ProdutoBalanca>& produtos, const ProgressoBalanca& progresso) override;
};

// The warning that names the products left out ("" when none).
QString AvisoCodigosFilizola(const QList<qint64>& codigos);

extern TFrmExportaProdutosFilizolaSmartEditor* FrmExportaProdutosFilizolaSmartEditor;
// The main menu's opener: the one window, created on first use.
TFrmExportaProdutosFilizolaSmartEditor* AbreExportaProdutosFilizolaSmartEditor(QWidget* parent);
