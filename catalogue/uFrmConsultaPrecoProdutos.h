#pragma once

#include "catalogue/BuscaProdutos.h"
#include "catalogue/JanelaCatalogo.h"

#include <functional>

// "Consulta De Preço Produtos": the counter's read-only price lookup by code or name. A double
// click on a product that uses price lists opens its price lists.
class TFrmConsultaPrecoProdutos : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmConsultaPrecoProdutos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmConsultaPrecoProdutos() override;

    TBuscaProdutos* Busca = nullptr;
    // What a double click opens for a product that uses price lists: empty, the price-list
    // viewer (MostraTabelasPreco) over the product's lists, which the lookup waits for.
    static std::function<void(QWidget* pai, qint64 codigo)>& AbreTabelaPreco();

    void gradeDblClick();

protected:
    bool enterAvanca(QWidget* w) const override;
};

extern TFrmConsultaPrecoProdutos* FrmConsultaPrecoProdutos;
TFrmConsultaPrecoProdutos* AbreConsultaPrecoProdutos(QWidget* parent);
