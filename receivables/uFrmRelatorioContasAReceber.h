#pragma once

#include "platform/db/Connection.h"
#include "receivables/ConsultasContasReceber.h"
#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QProgressBar;
class QPushButton;

// "Relatório De Contas A Receber": the customers' open installments with their value brought up
// to date, as a page report in one of four layouts, a dot-matrix listing, a per-customer summary
// or a workbook. Writes nothing.
class TFrmRelatorioContasAReceber : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioContasAReceber(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                         int estacao = 1);
    ~TFrmRelatorioContasAReceber() override;

    QCheckBox* vencidas = nullptr;
    // 0 "Vencimento", 1 "Cliente", 2 "Bairro", 3 "Vendedor".
    QButtonGroup* ordenar_por = nullptr;
    QCheckBox* CheckResumo = nullptr;
    QCheckBox* check_rf = nullptr;
    QGroupBox* grupoReceitas = nullptr;
    // 0 "Todas", 1 "Ativas", 2 "Desativas".
    QButtonGroup* selecionar = nullptr;
    TCampoCodigoNome* campoDepartamento = nullptr;
    QCheckBox* spc = nullptr;
    QComboBox* estado = nullptr;
    QComboBox* cidade = nullptr;
    QPushButton* cxButton2 = nullptr;
    QProgressBar* cxProgressBar = nullptr;

    // The choices of the screen as the queries take them.
    tulvar::receivables::FiltroContasReceber filtro() const;

    void confirmarClick();
    void cxButton2Click();
    // Leaving the state: the city list of the chosen state, or none.
    void estadoExit();

    // The rows of the last run (the report's main query, or the export's).
    tulvar::db::Result Tabela;
    tulvar::db::Result Vendedores;
    tulvar::db::Result Resumo;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void vencidasClick();
    int estacao_;
};

extern TFrmRelatorioContasAReceber* FrmRelatorioContasAReceber;
