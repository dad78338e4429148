#pragma once

#include "stock/JanelaListagemProdutos.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QRadioButton;

// "Relatório de Pedido de Compra": the buyer's reorder suggestion of a period by supplier, brand
// or group, or the purchases of the period by supplier.
class TFrmRelatorioPedidoCompra : public TJanelaListagemProdutos {
    Q_OBJECT
public:
    explicit TFrmRelatorioPedidoCompra(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioPedidoCompra() override;

    QButtonGroup* tiporelatorio = nullptr; // "Pedido de Compra", "Relatório de Compra de Produtos"
    QRadioButton* Fornecedor = nullptr;
    QRadioButton* Marca = nullptr;
    TCampoCodigoNome* fornecedor = nullptr; // `codigo`, `nome`
    TCampoCodigoNome* marca = nullptr;      // `codigo_marca`, `nome_marca`
    QGroupBox* dxCheckGroupBox1 = nullptr;  // grouping by group
    QComboBox* lista_grupo = nullptr;
    QComboBox* lista_subgrupo = nullptr;

    void tiporelatorioPropertiesEditValueChanged();
    void FornecedorClick();
    void MarcaClick();
    void dxCheckGroupBox1PropertiesEditValueChanged();
    void lista_grupoPropertiesEditValueChanged();
    void confirmarClick() override;

private:
    void pedidoCompra(const QDate& de, const QDate& ate);
    void compraProdutos(const QDate& de, const QDate& ate);
    void semGrupo();
};

extern TFrmRelatorioPedidoCompra* FrmRelatorioPedidoCompra;
