#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro De Grupos" over table grupo: the template with a plain save.
class TFrmCadastroGrupo : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroGrupo(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

// The open window, empty while none is.
extern TFrmCadastroGrupo* FrmCadastroGrupo;
// Creates the window when none is open and shows it.
inline TFrmCadastroGrupo* MostraFrmCadastroGrupo(QWidget* parent) {
    return MostraCadastro(FrmCadastroGrupo, parent);
}
