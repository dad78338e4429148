#pragma once

#include "shell/uFrmPesquisaComum.h"

class QLabel;

// The type-ahead search: every change of the search text searches again by prefix.
class TFrmPesquisaSimples : public TFrmPesquisaComum {
    Q_OBJECT
public:
    explicit TFrmPesquisaSimples(QWidget* parent = nullptr);
    ~TFrmPesquisaSimples() override;

    QLabel* TextoDescricao = nullptr;

    void ChavePesquisaChange();

protected:
    void FormShow() override;
    // Esc cancels.
    void TeclaEsc() override { cancelarClick(); }
};

// The unit's global of the window's type; cleared when the window is destroyed.
extern TFrmPesquisaSimples* FrmPesquisaSimples;
