#pragma once

#include "stock/JanelaListagemProdutos.h"

// "Relatório de Saída de Produtos / Notas": the quantities of each product that left on the
// period's NF-e, cancelled and incoming ones left out.
class TFrmRelatorioSaidaProdutosNota : public TJanelaListagemProdutos {
    Q_OBJECT
public:
    explicit TFrmRelatorioSaidaProdutosNota(QWidget* parent = nullptr,
                                            tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioSaidaProdutosNota() override;
    void confirmarClick() override;
};

extern TFrmRelatorioSaidaProdutosNota* FrmRelatorioSaidaProdutosNota;
