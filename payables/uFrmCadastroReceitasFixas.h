#pragma once

#include "payables/CadastroFixas.h"

#include "platform/core/Decimal.h"

#include <optional>

class TParametros;

// Register "Cadastro De Receitas Fixas" over table receitasfixas: the contracts under which a
// customer pays the same amount every month, a fixed value or a multiple of the minimum wage.
// Opening brings the indexed contracts up to this station's minimum wage; F9 (or its button)
// writes the month's receivables (TransfereReceitasFixas) and prints them.
class TFrmCadastroReceitasFixas : public TCadastroFixas {
    Q_OBJECT
public:
    // `parametrosNFE`: the main window's fiscal settings, the report's heading (nullptr: the
    // station's row).
    explicit TFrmCadastroReceitasFixas(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr,
                                       int estacao = 1, const TParametros* parametrosNFE = nullptr);

    QPushButton* transferir = nullptr;
    QComboBox* tipo_receitafixa = nullptr;
    GrupoOpcoes* ativo = nullptr;
    GrupoOpcoes* uti_indice = nullptr;

public Q_SLOTS:
    void transferirClick();
    void incluirClick() override;
    void uti_indicePropertiesEditValueChanged();
    void indicePropertiesEditValueChanged();
    void tipo_receitafixaPropertiesEditValueChanged();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    QString ChecaGravacao(Valores& valores) override;
    void GravaExtras(Valores& gravado) override;
    void AbreConsultas() override;
    void MostraRegistro(const Valores& valores) override;
    void PreencheNovo() override;

private:
    int estacao_;
    const TParametros* parametrosNFE_;
    TDelegadoListaFixas* tipos_ = nullptr;
    std::optional<tulvar::Decimal> salarioCalculado_; // the wage the value being edited came from
};

// The contract number of a new contract: the customer code as typed, the day, the month, "/", the
// year, "/", and the contract's id, without leading zeros (15, 7 March 2019, 42: "1573/2019/42").
QString NumeroContratoReceitaFixa(const QString& codigoCliente, const QDate& dia, qint64 id);

extern TFrmCadastroReceitasFixas* FrmCadastroReceitasFixas;
