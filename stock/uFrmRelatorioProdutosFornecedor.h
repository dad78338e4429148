#pragma once

#include "stock/JanelaListagemProdutos.h"

// "Relatório de Produtos por Fornecedor": what one supplier delivered in a period, by the date
// its entries were brought up to date.
class TFrmRelatorioProdutosFornecedor : public TJanelaListagemProdutos {
    Q_OBJECT
public:
    explicit TFrmRelatorioProdutosFornecedor(QWidget* parent = nullptr,
                                             tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioProdutosFornecedor() override;

    TCampoCodigoNome* fornecedor = nullptr; // `codigo`, `nome`

    void confirmarClick() override;
};

extern TFrmRelatorioProdutosFornecedor* FrmRelatorioProdutosFornecedor;
