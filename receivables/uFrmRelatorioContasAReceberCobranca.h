#pragma once

#include "parties/JanelaRelatorio.h"
#include "platform/db/Connection.h"
#include "receivables/RelatorioCobranca.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tulvar::receivables {
class TModeloCobranca;
}

// "Relatório Cobrança Contas a Receber": a collection notice for each ticked customer who owes
// installments overdue by at least some days, with their current value. The customers are listed
// in the station's work table, ticked at first; the ticks survive searches and runs and are lost
// when the days change. Writes only that table.
class TFrmRelatorioContasAReceberCobranca : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioContasAReceberCobranca(QWidget* parent = nullptr,
                                                 tulvar::db::Connection* conexao = nullptr, int estacao = 1);
    ~TFrmRelatorioContasAReceberCobranca() override;

    QSpinBox* dias_vencido = nullptr;
    QLineEdit* ChavePesquisa = nullptr;
    QPushButton* botaoPesquisa = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTableView* cxGrid1 = nullptr;
    QComboBox* estado = nullptr;
    QComboBox* cidade = nullptr;
    QComboBox* bairro = nullptr;
    // 0 "Sim", 1 "Não".
    QButtonGroup* rgFormas_exibicao = nullptr;
    QButtonGroup* ExibeJuros = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    // The store at the notice's foot (the fiscal settings of the main window).
    tulvar::receivables::EmitenteCobranca Emitente;

    tulvar::receivables::TModeloCobranca* modelo() const { return modelo_; }

    void CarregaClientes();
    void ChavePesquisaPropertiesButtonClick();
    void Button1Click() { marcaTodos(true); }
    void Button2Click() { marcaTodos(false); }
    void estadoExit();
    void confirmarClick();

    // The rows of the last run.
    tulvar::db::Result Tabela;
    tulvar::db::Result tabela2;
    tulvar::db::Result tabela3;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void marcaTodos(bool gerar);
    // The list as a search shows it.
    void mostra(const QString& texto);
    int estacao_;
    tulvar::receivables::TModeloCobranca* modelo_ = nullptr;
};

extern TFrmRelatorioContasAReceberCobranca* FrmRelatorioContasAReceberCobranca;
