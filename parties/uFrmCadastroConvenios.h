#pragma once

#include "catalogue/uFrmCadastro.h"

// The agreements, each with its discount figure; no other screen reads them.
class TFrmCadastroConvenios : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroConvenios(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
};

extern TFrmCadastroConvenios* FrmCadastroConvenios;
