#pragma once

#include "parties/JanelaRelatorioLista.h"

// "Relatório De Lista De Preço Produtos": every product's cash and credit prices, by code or by
// name, on the dot-matrix printer or as a page report.
class TFrmRelatorioListaPrecoProdutos : public TJanelaRelatorioLista {
    Q_OBJECT
public:
    explicit TFrmRelatorioListaPrecoProdutos(QWidget* parent = nullptr,
                                             tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioListaPrecoProdutos() override;
    void confirmarClick() override;
};

extern TFrmRelatorioListaPrecoProdutos* FrmRelatorioListaPrecoProdutos;
