#pragma once

#include "payables/RelatorioContasPagarPagas.h"
#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;
class QProgressBar;

// "Relatórios Contas Pagar/Pagas": per supplier the open installments due in a period and the
// payments made in it, as a page report; at a station where installments are marked paid by hand,
// the installments marked paid; and the period's installments exported to a workbook.
class TFrmRelatorioContasPagarPagas : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    // `pagamentoManual`: the station's `HABILITAR_PAGAMENTO_MCP` is "S".
    explicit TFrmRelatorioContasPagarPagas(QWidget* parent = nullptr,
                                           tulvar::db::Connection* conexao = nullptr,
                                           bool pagamentoManual = false);
    ~TFrmRelatorioContasPagarPagas() override;

    QButtonGroup* EscolheRelatorio = nullptr; // "Todas", "Pagas", "A Pagar"
    QButtonGroup* PossuiNota = nullptr;       // "Todos", "Sim", "Não"
    QButtonGroup* ordenar = nullptr;          // "Código", "Nome"
    QButtonGroup* ordenar_contas =
        nullptr;                      // "Lançamento", "Emissão", "Vencimento", "Documento", "Data Pagto"
    QPushButton* cxButton2 = nullptr; // "GERAR NO EXCEL"
    QProgressBar* cxProgressBar = nullptr;
    bool PagamentoManual = false;

    void ConfirmarClick();
    void cxButton2Click();

private:
    tulvar::payables::FiltroContasPagarPagas filtro() const;
    void ExportaExcel();
};

extern TFrmRelatorioContasPagarPagas* FrmRelatorioContasPagarPagas;
