#pragma once

#include "catalogue/uFrmCadastro.h"

// Register "Cadastro De Aliquotas" over table aliquotas, keyed by the rate code as the fiscal
// printer knows it. Its save refuses a blank or duplicate code; its button shows the rates
// programmed in the printer (only in fiscal-printer mode).
class TFrmCadastroAliquotas : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroAliquotas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmCadastroAliquotas() override;

    QPushButton* cxButton1 = nullptr;
    // The trimmed code of the row as it was when the last edit began or ended.
    QString Aliq;

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void excluirClick() override;
    void salvarClick() override;
    void cxButton1Click();

protected:
    bool ErroGravacao(const tulvar::db::Error& erro) override;

private:
    void FormCreate();
    void guardaAliq();
};

extern TFrmCadastroAliquotas* FrmCadastroAliquotas;
