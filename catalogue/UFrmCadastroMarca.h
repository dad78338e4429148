#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro De Marca" over table marca: the template with a plain save.
class TFrmCadastroMarca : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroMarca(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

// The open window, empty while none is.
extern TFrmCadastroMarca* FrmCadastroMarca;
// Creates the window when none is open and shows it.
inline TFrmCadastroMarca* MostraFrmCadastroMarca(QWidget* parent) {
    return MostraCadastro(FrmCadastroMarca, parent);
}
