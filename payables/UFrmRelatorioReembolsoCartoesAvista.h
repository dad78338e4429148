#pragma once

#include "receivables/JanelaRelatorioReceber.h"

class QButtonGroup;
class QGroupBox;

// "Relatório de Reembolso de Cartões de Crédito e Débito ": what the card operators will pay for
// the card amounts of sales and cash receipts, net of their fee, with the payment dates falling in
// a period, as a page report.
class TFrmRelatorioReembolsoCartoesAvista : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    TFrmRelatorioReembolsoCartoesAvista(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                        int estacao = 0);
    ~TFrmRelatorioReembolsoCartoesAvista() override;

    // 0 "Todos", 1 "Débito", 2 "Crédito".
    QButtonGroup* tipoCartao = nullptr;
    // 0 "Todas", 1 "Visa", 2 "Master", 3 "Outras".
    QButtonGroup* bandeira = nullptr;
    // 0 "Todos", 1 "à Vista", 2 "Parcelado"; disabled while "Débito" is chosen.
    QButtonGroup* tipoCredito = nullptr;
    QGroupBox* caixaTipoCredito = nullptr;

    void confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    int estacao_;
};

extern TFrmRelatorioReembolsoCartoesAvista* FrmRelatorioReembolsoCartoesAvista;
