#pragma once

#include "stock/JanelaListagemProdutos.h"

class QButtonGroup;
class QGroupBox;
class TEditorValor;

// "Relatório Produtos": the products with negative stock (or below a typed quantity), or the
// products received in a period that have not sold since their last sale.
class TFrmRelatorioProdutosNegativos : public TJanelaListagemProdutos {
    Q_OBJECT
public:
    explicit TFrmRelatorioProdutosNegativos(QWidget* parent = nullptr,
                                            tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioProdutosNegativos() override;

    QGroupBox* Negativos = nullptr;   // "Relatório de Produtos Negativos"
    QButtonGroup* Tipo = nullptr;     // "Produtos Negativos", "Digitar Valor"
    TEditorValor* qtd = nullptr;      // the quantity of "Digitar Valor"
    QGroupBox* NaoVendidos = nullptr; // "Relatório de Produtos não Vendidos por Periodo"

    void confirmarClick() override;

private:
    void negativos();
    void naoVendidos();
};

extern TFrmRelatorioProdutosNegativos* FrmRelatorioProdutosNegativos;
