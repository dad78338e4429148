#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "payables/PagamentoContas.h"

#include <functional>
#include <optional>

class QCheckBox;
class QFrame;
class QLayout;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TCampoCodigoNome;
class TEditorValor;

namespace tulvar::ui {
class ResultModel;
}
namespace tulvar::payables {
class TModeloParcelasPagar;
class TModeloPostagens;
} // namespace tulvar::payables

// What the bill payment takes from the main window.
struct TAmbientePagamento {
    tulvar::payables::TEstacaoPagamento estacao; // the station, its user; `ecf` read at each payment
    std::function<bool()> ecf;                   // the station runs a fiscal printer
    std::function<void()> abreGaveta;            // the main window's drawer command
};

// "Pagamento de Contas": the open installments of one supplier (typed, looked up, or double-clicked
// in the list of a period) or of one document number, each marked to be paid in full or in part,
// or an amount spread over them in order; the marks are stored in `pagar` at once. "Fechar Conta"
// asks whether to pay and opens the payment dialog (uFrmPagamentoContas2.h), which books it; No
// clears the marks. The bank postings of the coming payment live here, emptied whenever an
// account is opened.
class TFrmPagamentoContas : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmPagamentoContas(QWidget* parent, tulvar::db::Connection* conexao, TAmbientePagamento ambiente);

    TCampoCodigoNome* fornecedor = nullptr; // `codigo_fornecedor`, `nome_fornecedor`
    QPushButton* abrir_conta = nullptr;
    QCheckBox* pes_documento = nullptr;
    QLineEdit* n_documento = nullptr;
    QLineEdit* De = nullptr;
    QLineEdit* Ate = nullptr;
    QCheckBox* utilizar_periodo = nullptr;
    QFrame* PanelContasPagar = nullptr;
    QTableView* GridContasPagar = nullptr;
    tulvar::ui::ResultModel* QueryContasPagar = nullptr;
    QFrame* Painel2 = nullptr;
    QTableView* GridPagar = nullptr;
    tulvar::payables::TModeloParcelasPagar* Pagar = nullptr;
    QFrame* Painel3 = nullptr;
    QLineEdit* valor_baixar = nullptr;
    QPushButton* baixar_valor = nullptr;
    QPushButton* baixar_total = nullptr;
    TEditorValor* valor_parcial = nullptr;
    QLineEdit* novo_vencimento = nullptr;
    QPushButton* baixar_parcial = nullptr;
    QLineEdit* total_pagar = nullptr;
    QLineEdit* total_pago = nullptr;
    QPushButton* fechar_conta = nullptr;
    QPushButton* abrir_gaveta = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    tulvar::payables::TModeloPostagens* TmpPagamentos = nullptr;

    const TAmbientePagamento& Ambiente() const { return ambiente_; }
    tulvar::Decimal TotalPago() const { return totais_.total_pago; }
    // The current installment (the first when none is), or nothing without installments.
    std::optional<int> Atual() const;

    void abrir_contaClick();
    void n_documentoExit();
    void utilizar_periodoClick();
    void DePropertiesChange();
    void GridContasPagarDBTableView1CellDblClick();
    void GridPagarDBTableView1CellDblClick();
    void baixar_totalClick();
    void baixar_parcialClick();
    void baixar_valorClick();
    void fechar_contaClick();
    void abrir_gavetaClick();
    void TotalizaContas();
    // After a booking, or "Fechar Conta" answered No: no account open.
    void FechaConta();

protected:
    // Enter moves on from the control that has the focus only: a key a button left to its panel
    // (Return, which the program's rule presses the button with) does not move on from the panel.
    bool enterAvanca(QWidget* w) const override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLayout* montaCabecalho();
    void montaParcelas();
    void montaBaixas();
    void liga();
    // The installments listed: false (nothing shown) without any.
    void mostraParcelas(QList<tulvar::payables::TParcelaPagar> parcelas);
    void marca(int linha);
    void mostraPeriodo(bool usar);
    std::optional<bool> periodoGravado();

    TAmbientePagamento ambiente_;
    tulvar::payables::TTotaisContas totais_;
    bool mostrada_ = false;
};

extern TFrmPagamentoContas* FrmPagamentoContas;
