#pragma once

#include "catalogue/uFrmCadastro.h"

// The plain list of partner names; no other screen reads it.
class TFrmCadastroParceiros : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroParceiros(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

extern TFrmCadastroParceiros* FrmCadastroParceiros;
