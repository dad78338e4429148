#pragma once

#include "payables/JanelaGradeImediata.h"

class QLineEdit;
class QStatusBar;

// "Manutenção De Contas A Pagar": the installments owed, listed by due-date period (or every one of
// a supplier), each cell edit stored at once; an installment added by hand, marked paid by hand
// where the station allows it, and deleted unless a payment or a purchase entry points at it.
class TFrmManutencaoContasPagar : public TJanelaGradeImediata {
    Q_OBJECT
public:
    // The grid's columns, in order.
    enum Coluna {
        Lancamento,
        Codigo,
        Fornecedor,
        Documento,
        Abc,
        Nota,
        Emissao,
        Vencimento,
        Valor,
        Pago,
        DataPagto,
        ValorPago,
        Historico,
        CodigoDespesa,
        Despesa,
        NumeroColunas
    };

    // `pagamentoMcp`: the station's `HABILITAR_PAGAMENTO_MCP` is "S".
    TFrmManutencaoContasPagar(QWidget* parent, tulvar::db::Connection* conexao, int estacao,
                              bool pagamentoMcp);
    ~TFrmManutencaoContasPagar() override;

    QLineEdit* Ini = nullptr;
    QLineEdit* Fim = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    tulvar::payables::TModeloGradeImediata* Pagar = nullptr;

    // Set when the last typed code was not found.
    bool CodigoNaoEncontrado = false;

    void incluirClick() override;
    void excluirClick() override;
    void PesquisarClick() override;
    // The lookups of the two code cells.
    void GridPagar_codigo_fornecedorPropertiesButtonClick();
    void GridPagar_codigo_despesaPropertiesButtonClick();
    // The grid read again for the period.
    void carrega();
    // The grid with every installment of the supplier, the installment focused.
    void carregaFornecedor(const std::optional<qint64>& fornecedor, qint64 lancamento);

protected:
    void showEvent(QShowEvent* e) override;
    void pesquisaCodigo(int coluna) override;
    void editorAberto(int coluna) override;

private:
    tulvar::payables::TValoresColunas gravacao(int linha, int coluna, const QVariant& valor);
    void codigoNaoEncontrado(int linha, int coluna);
    void celulaMudou(const QModelIndex& atual, const QModelIndex& anterior);

    int estacao_;
    bool mcp_;
};

extern TFrmManutencaoContasPagar* FrmManutencaoContasPagar;
