#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro De Unidades de Medida" over table unidade_medida: the template with a plain save.
class TFrmCadastroUnidadeMedida : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroUnidadeMedida(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

// The open window, empty while none is.
extern TFrmCadastroUnidadeMedida* FrmCadastroUnidadeMedida;
// Creates the window when none is open and shows it.
inline TFrmCadastroUnidadeMedida* MostraFrmCadastroUnidadeMedida(QWidget* parent) {
    return MostraCadastro(FrmCadastroUnidadeMedida, parent);
}
