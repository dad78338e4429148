#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro Tipos De Formas Pagamentos" over table tipoformapagmento: the payment forms
// a fixed expense is paid with. The template as it is; the database numbers the rows.
class TFrmCadastroTipoFormaPagamento : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroTipoFormaPagamento(QWidget* parent = nullptr,
                                            tulvar::db::Connection* conexao = nullptr);
};

extern TFrmCadastroTipoFormaPagamento* FrmCadastroTipoFormaPagamento;
