#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro De Tabelas de Preços" over table nome_tabela_preco: the template with a plain save.
class TFrmCadastroTabelaPreco : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroTabelaPreco(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

// The open window, empty while none is.
extern TFrmCadastroTabelaPreco* FrmCadastroTabelaPreco;
// Creates the window when none is open and shows it.
inline TFrmCadastroTabelaPreco* MostraFrmCadastroTabelaPreco(QWidget* parent) {
    return MostraCadastro(FrmCadastroTabelaPreco, parent);
}
