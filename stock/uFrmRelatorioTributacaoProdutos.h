#pragma once

#include "stock/JanelaListagemProdutos.h"

class QButtonGroup;
class QCheckBox;

// "Relatório de Tributação dos Produtos": each product's NF-e or SAT tax profile, one product or
// all of them (the active ones only when asked).
class TFrmRelatorioTributacaoProdutos : public TJanelaListagemProdutos {
    Q_OBJECT
public:
    explicit TFrmRelatorioTributacaoProdutos(QWidget* parent = nullptr,
                                             tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioTributacaoProdutos() override;

    TCampoCodigoNome* produto = nullptr; // `codigo`, `nome`
    QButtonGroup* Opcao = nullptr;       // "Perfil NFE", "Perfil SAT"
    QCheckBox* ProdutosAtivos = nullptr; // "Apenas os Produtos Ativos"
    // The company's address line (`Pendereco`).
    QString Endereco;

    void confirmarClick() override;
};

extern TFrmRelatorioTributacaoProdutos* FrmRelatorioTributacaoProdutos;
