#pragma once

#include "payables/TitularConta.h"

// Register "Cadastro De Banco" over table banco: the business's accounts at its banks with what a
// boleto needs of the beneficiary. The bank's name comes from a list or is typed; the document's
// mask follows the person type; the state and city come from the municipalities table.
class TFrmCadastroBanco : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmCadastroBanco(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QComboBox* nome = nullptr;
    GrupoOpcoes* pessoa = nullptr; // "Física" F, "Jurídica" J
    QRadioButton* pessoaFisica = nullptr;
    QRadioButton* pessoaJuridica = nullptr;
    QLabel* lblcpf_cnpj = nullptr;
    QLineEdit* cpf_cnpj = nullptr;
    QComboBox* codigo_estado = nullptr;
    QComboBox* codigo_cidade = nullptr;

protected:
    QString ChecaGravacao(Valores& valores) override;
    void AbreConsultas() override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;

private:
    void posicionaControles();

    TTitularConta* titular_ = nullptr;
};

extern TFrmCadastroBanco* FrmCadastroBanco;
