#pragma once

#include "catalogue/JanelaCatalogo.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class TEditorValor;
class TFrmMenu;
namespace tulvar::ui {
class ResultModel;
}

// "Contas Vencendo": a snapshot of the money due on the program's date, taken when the window is
// made: the installments to receive and to pay due today and overdue (counts, sums and lists), the
// open ones of the next `dias_futuros` days, the active bank balances and the day's cash totals of
// every station. It writes nothing but the start-up switch of its check box.
class TFrmAlertaContas : public TJanelaCatalogo {
    Q_OBJECT
public:
    TFrmAlertaContas(QWidget* parent, tulvar::db::Connection* conexao, const QDate& hoje);
    ~TFrmAlertaContas() override;

    QLabel *lblContasrecHoje = nullptr, *lblTotalContasrechj = nullptr, *lblContasrecVencidas = nullptr,
           *lblTotalContasrecVencidas = nullptr;
    QLabel *lblContasHoje = nullptr, *lblTotalContashj = nullptr, *lblContasVencidas = nullptr,
           *lblTotalContasVencidas = nullptr;
    QSpinBox* dias_futuros = nullptr;
    TEditorValor *dinheiro = nullptr, *cheque_bom = nullptr, *cheque_pre = nullptr, *cartao = nullptr,
                 *total = nullptr;
    QCheckBox* cxCheckBox1 = nullptr;
    QPushButton* VersaoImpressao = nullptr;
    tulvar::ui::ResultModel *GridReceber = nullptr, *GridPagar = nullptr, *GridReceberFuturo = nullptr,
                            *GridPagarFuturo = nullptr, *Bancos = nullptr;
    QTableView *gradeReceber = nullptr, *gradePagar = nullptr, *gradeReceberFuturo = nullptr,
               *gradePagarFuturo = nullptr, *gradeBancos = nullptr;

    // What switches the start-up display off (the main window's settings row); run on closing with
    // the box ticked.
    std::function<void()> DesativaInicio;

    void FormCreate();
    void AtualizaLancamentosFuturos();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QDate hoje_;
};

extern TFrmAlertaContas* FrmAlertaContas;

// The window made when it is not open (for the program's date), at the top left of the main
// window's client area, shown; the check box stores "N" in the station's fiscal settings row.
// `item`: the menu item that opened it (its caption goes to the user log), or none.
void AbreAlertaContas(TFrmMenu& menu, const QAction* item = nullptr);
