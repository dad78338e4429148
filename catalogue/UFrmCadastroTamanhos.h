#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro De Tamanhos" over table tamanhos: the template with a plain save.
class TFrmCadastroTamanhos : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroTamanhos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

// The open window, empty while none is.
extern TFrmCadastroTamanhos* FrmCadastroTamanhos;
// Creates the window when none is open and shows it.
inline TFrmCadastroTamanhos* MostraFrmCadastroTamanhos(QWidget* parent) {
    return MostraCadastro(FrmCadastroTamanhos, parent);
}
