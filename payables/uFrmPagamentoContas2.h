#pragma once

#include "payables/PagamentoContas.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class TCampoCodigoNome;
class TEditorValor;
class TFrmPagamentoContas;

namespace tulvar::payables {
class TPainelPostagens;
}

// "Pagamentos ": the payment of what the selection screen marked. The sub-total is its "Total
// Pago"; interest and discount give the total; the typed means give the change or the debit left;
// the bank postings (the screen's list) pay part or all of it from accounts. "&Confirmar" books it
// by the rule of payables/PagamentoContas.h and closes the dialog accepted; C&ancelar or Esc close
// it leaving the marks and the postings as they were. Enter moves to the next control.
class TFrmPagamentoContas2 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPagamentoContas2(TFrmPagamentoContas& tela);

    TEditorValor *sub_total = nullptr, *juros = nullptr, *desconto = nullptr, *total = nullptr;
    TEditorValor *dinheiro = nullptr, *cheque_bom = nullptr, *cheque_pre = nullptr, *cartao = nullptr,
                 *ticket = nullptr, *outros = nullptr, *troco = nullptr;
    QLabel* DebitoTroco = nullptr;
    QLabel* caixa = nullptr; // "CAIXA:" and the station
    QLineEdit* HISTORICO = nullptr;
    TCampoCodigoNome* despesa = nullptr; // `codigo_despesa`, `nome_despesa`
    tulvar::payables::TPainelPostagens* PagamentoBancario = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    int NumeroCaixa = 0;

    // What the dialog holds, as the booking takes it.
    tulvar::payables::TValoresPagamento Valores() const;

    void jurosPropertiesEditValueChanged();
    void confirmarClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TEditorValor* valor(const char* nome, const QString& rotulo, int linha, int coluna, bool ativo = true);

    TFrmPagamentoContas& tela_;
    bool mostrado_ = false;
};
