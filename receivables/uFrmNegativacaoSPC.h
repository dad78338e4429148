#pragma once

#include "platform/db/Connection.h"
#include "receivables/JanelaRelatorioReceber.h"
#include "receivables/NegativacaoSPC.h"

// "Negativação No SPC": the credit-protection registration form of one customer with overdue
// installments, two copies on the dot-matrix printer or as a two-page report. Writes nothing.
class TFrmNegativacaoSPC : public TJanelaRelatorioReceber {
    Q_OBJECT
public:
    explicit TFrmNegativacaoSPC(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                int estacao = 1);
    ~TFrmNegativacaoSPC() override;

    // The configuration file that holds the association's heading.
    QString ArquivoConfiguracao;

    void confirmarClick();

    tulvar::db::Result tabela;
    tulvar::Decimal nValor;
    // The station's fiscal settings, read when the window is shown.
    tulvar::db::Result PARAMETROS_NOTA;

protected:
    void showEvent(QShowEvent* e) override;

private:
    int estacao_;
};

extern TFrmNegativacaoSPC* FrmNegativacaoSPC;
