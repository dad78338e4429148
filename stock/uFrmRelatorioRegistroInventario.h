#pragma once

#include "parties/JanelaRelatorioLista.h"

// "Registro de Inventário": the products in stock valued at their average purchase cost, by code
// or by name, on the dot-matrix printer or as a page report.
class TFrmRelatorioRegistroInventario : public TJanelaRelatorioLista {
    Q_OBJECT
public:
    explicit TFrmRelatorioRegistroInventario(QWidget* parent = nullptr,
                                             tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioRegistroInventario() override;
    void confirmarClick() override;
};

extern TFrmRelatorioRegistroInventario* FrmRelatorioRegistroInventario;
