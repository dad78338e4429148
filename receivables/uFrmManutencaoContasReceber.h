#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "receivables/ManutencaoContasReceber.h"
#include "shell/ConfigSistema.h"

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTableView;

namespace tulvar::receivables {
class TModeloManutencaoReceber;
}
class TDelegadoManutencaoReceber;

// "Manutenção De Contas A Receber": the installments owed by customers, listed by due-date period
// and state and corrected in place; an installment added by hand, deleted, its sale's products
// shown, and its printout with a promissory note. Settling is not done here.
class TFrmManutencaoContasReceber : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmManutencaoContasReceber(QWidget* parent, tulvar::db::Connection* conexao, int estacao,
                                TConfigSistema empresa);
    ~TFrmManutencaoContasReceber() override;

    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* Pesquisar = nullptr;
    QPushButton* Produtos = nullptr;
    QPushButton* Imprimir = nullptr;
    QLineEdit* Ini = nullptr;
    QLineEdit* Fim = nullptr;
    QRadioButton* filtroTodas = nullptr;
    QRadioButton* filtroReceber = nullptr;
    QRadioButton* filtroRecebidas = nullptr;
    QTableView* grade = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    tulvar::receivables::TModeloManutencaoReceber* Receber = nullptr;

    // Set when the last typed customer code was not found.
    bool CodigoNaoEncontrado = false;

    void incluirClick();
    void excluirClick();
    void PesquisarClick();
    void ProdutosClick();
    void ImprimirClick();
    // The customer lookup of the code cell (its button, or F6 while it is edited).
    void codigoPropertiesButtonClick();
    // The grid read again for the period and the filter.
    void carrega();
    // The grid with every installment of the customer, the installment focused.
    void carregaCliente(qint64 codigo, qint64 lancamento);
    int linhaAtual() const;
    // A cell's editor is open.
    bool editandoCelula() const { return editor_ != nullptr; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void teclaEsc() override;
    bool enterAvanca(QWidget* w) const override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    tulvar::receivables::TFiltroContas filtro() const;
    void focaUltima();
    void linhaMudou(const QModelIndex& atual, const QModelIndex& anterior);
    void codigoNaoEncontrado(int linha);
    void editorAberto(int coluna);
    void editorFechado(bool abandonado);
    void proximaCelula();
    void vaiPara(const QModelIndex& i);
    void editaCelula(const QModelIndex& i);

    int estacao_;
    TConfigSistema empresa_;
    TDelegadoManutencaoReceber* delegado_ = nullptr;
    // the open cell editor, and the same when it edits the customer code (cleared when destroyed)
    QWidget* editor_ = nullptr;
    QWidget* editorCodigo_ = nullptr;
    bool voltando_ = false;
};

extern TFrmManutencaoContasReceber* FrmManutencaoContasReceber;
