#pragma once

#include "catalogue/JanelaCatalogo.h"

#include <QDate>

#include <functional>
#include <memory>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;

namespace tulvar::pos {
class TCamposCheque;
}
namespace tulvar::ui {
class ResultModel;
}

// "Baixa de Cheques": the cheques due in a period, whatever their origin, gathered into the
// station's work table; the operator clears a cheque or reverses its clearing (the work row and
// the source row change together), searches a cheque number, and registers, alters or deletes
// cheques taken outside sales and receipts. The work table lives while the window is open.
class TFrmBaixaCheque : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmBaixaCheque(QWidget* parent, tulvar::db::Connection* conexao, int estacao);
    ~TFrmBaixaCheque() override;

    QWidget* PainelTopo = nullptr;
    QPushButton* Baixa = nullptr;
    QPushButton* estorno = nullptr;
    QPushButton* Pesquisar = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* alterar = nullptr;
    QLineEdit* Ini = nullptr;
    QLineEdit* Fim = nullptr;
    QTableView* GridCheques = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QGroupBox* PainelCheque = nullptr;
    QPushButton* Cancelar = nullptr;
    QPushButton* Confirmar = nullptr;

    // 1 while a new cheque is registered, 2 while a registered one is altered.
    int incluir_alterar = 0;

    // The cheque search; the chosen cheque number (tests put their own choice here).
    std::function<std::optional<qint64>()> PesquisaCheque;

    const QString& Tabela() const { return tabela_; }
    // The editor of a column of the cheque panel (`VENCIMENTO`, `TITULAR`, ...).
    QLineEdit* Campo(const QString& coluna) const;
    // The work table's column of the current row ("" without one).
    QString Atual(const QString& coluna) const;

    void BaixaClick();
    void estornoClick();
    void PesquisarClick();
    void incluirClick();
    void excluirClick();
    void alterarClick();
    void ConfirmarClick();
    void CancelarClick();
    // A date left: an invalid one becomes today; with both dates the period is gathered again.
    void PeriodoChange(QLineEdit* data);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void MontaAcoes();
    void MontaPainel();
    void MontaGrade();
    // Shows the rows of the last choice (period or cheque number) again, on the work row `pk` when
    // it is there.
    void Mostra(std::optional<qint64> pk = std::nullopt);
    void LinhaMudou();
    std::optional<qint64> ChaveAtual() const;
    void MostraPainel(bool mostra, bool bloqueia);
    std::optional<QDate> Data(const QLineEdit* e) const;

    QString tabela_;
    bool mostrado_ = false;
    bool fechado_ = false;
    std::optional<qint64> numeroPesquisado_;
    std::optional<qint64> pkChequeEditado_;
    std::optional<qint64> pkTrabalhoEditado_;
    tulvar::ui::ResultModel* modelo_ = nullptr;
    std::unique_ptr<tulvar::pos::TCamposCheque> campos_;
};

extern TFrmBaixaCheque* FrmBaixaCheque;
