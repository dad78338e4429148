#pragma once

#include "parties/JanelaRelatorio.h"
#include "platform/db/Connection.h"

class QPushButton;

// "Relatório" of the collection commissions: the installments settled more than a number of days
// late in a period, with a typed percentage of each amount received, as a page report.
class TFrmRelatorioComissoesCobranca : public TJanelaRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelatorioComissoesCobranca(QWidget* parent = nullptr,
                                            tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioComissoesCobranca() override;

    QLineEdit* porcentagem = nullptr;
    QLineEdit* dia_atraso = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;

    void confirmarClick();

    // The rows of the last run.
    tulvar::db::Result tabela;
    tulvar::db::Result tabela2;

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioComissoesCobranca* FrmRelatorioComissoesCobranca;
