#pragma once

#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;

// "Relatório de Despesas Pagas/Pagar": the open installments due in a period or the drawer
// withdrawals of a period, of one supplier and one expense category or of all, as page reports.
class TFrmRelatorioContasPagarPagasDespesas : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioContasPagarPagasDespesas(QWidget* parent = nullptr,
                                                   tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioContasPagarPagasDespesas() override;

    // The supplier is `campoCodigo`.
    TCampoCodigoNome* campoDespesa = nullptr;
    // "Tipo": 0 "Pagas", 1 "A Pagar".
    QButtonGroup* Tipo = nullptr;
    // "Ordenar": 0 "Cód. Fornecedor", 1 "Nome Fornecedor", 2 "Cód. Despesa", 3 "Nome Despesa",
    // 4 "Data", 5 "Vencimento".
    QButtonGroup* Ordenar = nullptr;

    void ConfirmarClick();
};

extern TFrmRelatorioContasPagarPagasDespesas* FrmRelatorioContasPagarPagasDespesas;
