#pragma once

#include "payables/CadastroFixas.h"

// Register "Cadastro De Despesas Fixas" over table despesasfixas: the bills that come back every
// month with the same amount and due day. F9 (or its button) writes the month's installments into
// payables (TransfereDespesasFixas); a hidden expense is never found nor transferred.
class TFrmCadastroDespesasFixas : public TCadastroFixas {
    Q_OBJECT
public:
    explicit TFrmCadastroDespesasFixas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QPushButton* transferir = nullptr;
    QComboBox* codigo_formapagto = nullptr;
    GrupoOpcoes* ativo = nullptr;
    GrupoOpcoes* ocultar = nullptr;

public Q_SLOTS:
    void transferirClick();
    void incluirClick() override;
    void alterarClick() override;

protected:
    QString ChecaGravacao(Valores& valores) override;
    void AbreConsultas() override;
    void PreencheNovo() override;

private:
    TDelegadoListaFixas* formas_ = nullptr;
};

extern TFrmCadastroDespesasFixas* FrmCadastroDespesasFixas;
