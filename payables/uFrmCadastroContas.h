#pragma once

#include "payables/TitularConta.h"

// Register "Cadastro De Contas" over table contas: the business's bank accounts with their opening
// balance, credit limit and stored current balance (kept by the bank balance rule, never typed
// here), and what a boleto needs of the account holder.
class TFrmCadastroContas : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroContas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QComboBox* nome_banco = nullptr;
    GrupoOpcoes* pessoa = nullptr; // "Física" F, "Jurídica" J
    QRadioButton* pessoaFisica = nullptr;
    QRadioButton* pessoaJuridica = nullptr;
    QLabel* lblcpf_cnpj = nullptr;
    QLineEdit* cpf_cnpj = nullptr;
    QComboBox* codigo_estado = nullptr;
    QComboBox* codigo_cidade = nullptr;

public Q_SLOTS:
    void alterarClick() override;

protected:
    QString ChecaGravacao(Valores& valores) override;
    void AbreConsultas() override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;

private:
    void posicionaControles();

    TTitularConta* titular_ = nullptr;
};

extern TFrmCadastroContas* FrmCadastroContas;
