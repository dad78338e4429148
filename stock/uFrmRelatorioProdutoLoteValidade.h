#pragma once

#include "stock/JanelaListagemProdutos.h"

// "Relatório Produtos Lote Validade": every lot with its expiry and quantity, of one product or
// of all, the empty and expired ones included.
class TFrmRelatorioProdutoLoteValidade : public TJanelaListagemProdutos {
    Q_OBJECT
public:
    explicit TFrmRelatorioProdutoLoteValidade(QWidget* parent = nullptr,
                                              tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioProdutoLoteValidade() override;

    TCampoCodigoNome* produto = nullptr; // `codigo`, `nome`

    void confirmarClick() override;
};

extern TFrmRelatorioProdutoLoteValidade* FrmRelatorioProdutoLoteValidade;
