#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro De Grupos Clientes" over table grupos_clientes: the template with a plain save.
class TFrmCadastroGrupoClientes : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroGrupoClientes(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

// The open window, empty while none is.
extern TFrmCadastroGrupoClientes* FrmCadastroGrupoClientes;
// Creates the window when none is open and shows it.
inline TFrmCadastroGrupoClientes* MostraFrmCadastroGrupoClientes(QWidget* parent) {
    return MostraCadastro(FrmCadastroGrupoClientes, parent);
}
