#pragma once

#include "stock/JanelaListagemProdutos.h"

class QComboBox;

// "Relatório de Produtos NFe": every NF-e item of a period by its product's group, with the
// group totals and the grand total.
class TFrmRelatorioProdutosNota : public TJanelaListagemProdutos {
    Q_OBJECT
public:
    explicit TFrmRelatorioProdutosNota(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioProdutosNota() override;

    QComboBox* lista_grupo = nullptr; // the group names after an empty item: every group

    void confirmarClick() override;
};

extern TFrmRelatorioProdutosNota* FrmRelatorioProdutosNota;
