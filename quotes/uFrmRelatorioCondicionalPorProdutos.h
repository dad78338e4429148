#pragma once

#include "quotes/JanelaRelatorioCondicional.h"

// "Relatório De Condicional Por Produto": who holds a product on consignment, and how much of it,
// as a dot-matrix listing or a page report. Without a product code it prints nothing. The
// customer pair below the product is offered with its lookup and filters nothing.
class TFrmRelatorioCondicionalPorProdutos : public TJanelaRelatorioCondicional {
    Q_OBJECT
public:
    explicit TFrmRelatorioCondicionalPorProdutos(QWidget* parent = nullptr,
                                                 tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioCondicionalPorProdutos() override;

    TCampoCodigoNome* campoCliente = nullptr;

protected:
    bool roda() override;
};

extern TFrmRelatorioCondicionalPorProdutos* FrmRelatorioCondicionalPorProdutos;
