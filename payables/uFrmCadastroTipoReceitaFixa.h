#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro Tipos De Receitas Fixas" over table tiporeceitafixa: the kinds of fixed
// revenue, each with the description a new fixed revenue of the kind gets.
class TFrmCadastroTipoReceitaFixa : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroTipoReceitaFixa(QWidget* parent = nullptr,
                                         tulvar::db::Connection* conexao = nullptr);
};

extern TFrmCadastroTipoReceitaFixa* FrmCadastroTipoReceitaFixa;
