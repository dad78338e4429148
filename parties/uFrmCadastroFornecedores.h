#pragma once

#include "parties/ControlesCadastro.h"

class FinanceiroFornecedor;

// The supplier register, with the read-only page "Financeiro" of the supplier's payments and bills.
class TFrmCadastroFornecedores : public TFrmCadastroExtras {
    Q_OBJECT
public:
    explicit TFrmCadastroFornecedores(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    FinanceiroFornecedor* PaginaFinanceiro = nullptr;

public Q_SLOTS:
    void excluirClick() override;
    void ChavePesquisaPropertiesButtonClick() override;
    void PaginasChange();

protected:
    void FormShow() override;
    void ControlesLiberados(bool livre) override;

private:
    void habilitaFinanceiro();
};

extern TFrmCadastroFornecedores* FrmCadastroFornecedores;
