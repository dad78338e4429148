#pragma once

#include "catalogue/uFrmCadastro.h"

class QComboBox;
class QToolButton;

// "Configuração de CFOP": the tax profiles an NF-e line takes its CFOP, tax codes and rates
// from. A profile is an ICMS one (goods) or an ISSQN one (services).
class TFrmConfiguracaoCFOP : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmConfiguracaoCFOP(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QLineEdit* CFOP = nullptr;
    QToolButton* CFOPBotao = nullptr;
    QLineEdit* cEnqIPI = nullptr;
    QToolButton* cEnqIPIBotao = nullptr;
    QComboBox* CST_ICMS = nullptr;
    QComboBox* CST_IPI = nullptr;
    QComboBox* CST_PIS = nullptr;
    QComboBox* CST_COFINS = nullptr;
    QComboBox* CST_ISSQN = nullptr;

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void abandonarClick() override;

    void CFOPPropertiesButtonClick();
    void CFOPPropertiesEditValueChanged();
    void cEnqIPIPropertiesButtonClick();
    void CST_ICMSPropertiesChange();
    void CST_ISSQNPropertiesChange();

protected:
    QString ChecaGravacao(Valores& valores) override;
    void MostraRegistro(const Valores& valores) override;

private:
    void montaCampos();
    void habilitaIcms(bool icms);
    void mostraDescricaoCfop(const QString& descricao);

    bool cfopDigitado_ = false;
    // The lists the ICMS/ISSQN switch emptied in this edit: their description is saved empty.
    bool icmsLimpo_ = false;
    bool issqnLimpo_ = false;
};

extern TFrmConfiguracaoCFOP* FrmConfiguracaoCFOP;
