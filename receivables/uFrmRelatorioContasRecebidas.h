#pragma once

#include "platform/db/Connection.h"
#include "receivables/ContasRecebidas.h"
#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;

// "Relatório De Contas Recebidas": what customers paid on their installments in a period, in full
// and in part, of one customer and one salesperson or of all, as a dot-matrix listing or a page
// report. Writes nothing but the run's temporary table.
class TFrmRelatorioContasRecebidas : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmRelatorioContasRecebidas(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioContasRecebidas() override;

    TCampoCodigoNome* campoVendedor = nullptr;
    // 0 "Data Recebto", 1 "Código Cliente", 2 "Nome Cliente".
    QButtonGroup* ordenar_por = nullptr;

    // The choices of the screen as the run takes them.
    tulvar::receivables::FiltroContasRecebidas filtro() const;

    void confirmarClick();

    // The rows of the last run, in the chosen order.
    tulvar::db::Result TabelaTemporaria;
};

extern TFrmRelatorioContasRecebidas* FrmRelatorioContasRecebidas;
