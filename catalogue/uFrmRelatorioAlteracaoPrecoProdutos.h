#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "platform/report/Report.h"

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Relatório de Alteração de Preço  de Produtos": the price-change log of a period, for every
// product or one.
class TFrmRelatorioAlteracaoPrecoProdutos : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmRelatorioAlteracaoPrecoProdutos(QWidget* parent = nullptr,
                                                 tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioAlteracaoPrecoProdutos() override;

    QLineEdit* codigo_produto = nullptr;
    QToolButton* codigoBotao = nullptr;
    QLineEdit* nome_produto = nullptr;
    QDateEdit* De = nullptr;
    QDateEdit* Ate = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QString NomeEmpresa;
    // How the report is output (the output dialog unless a caller chose otherwise).
    std::function<void(tulvar::report::Report&)> Executa;

    void ConfirmarClick();
    void codigo_produtoExit();
    void codigo_produtoPropertiesButtonClick();
};

extern TFrmRelatorioAlteracaoPrecoProdutos* FrmRelatorioAlteracaoPrecoProdutos;
TFrmRelatorioAlteracaoPrecoProdutos* AbreRelatorioAlteracaoPrecoProdutos(QWidget* parent);
