#pragma once

#include "catalogue/uFrmCadastro.h"

// "Cadastro De  Natureza de Operação": the operation natures offered when an NF-e is written.
class TFrmCadastroNaturezaOperacao : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroNaturezaOperacao(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
};

extern TFrmCadastroNaturezaOperacao* FrmCadastroNaturezaOperacao;
