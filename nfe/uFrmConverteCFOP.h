#pragma once

#include "catalogue/uFrmCadastro.h"

class QGroupBox;
class QToolButton;

// "Conversão de CFOP para Entrada de Produtos": pairs of tax profiles, the one of an output and
// the one the same goods take when they come in.
class TFrmConverteCFOP : public TFrmCadastro {
    Q_OBJECT
public:
    explicit TFrmConverteCFOP(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QGroupBox* Saida = nullptr;
    QGroupBox* Entrada = nullptr;
    QToolButton* CODIGO_CFOPBotao = nullptr;
    QToolButton* CODIGO_CFOP_ENTRADABotao = nullptr;

    // The button of either profile code: `entrada` picks the entry profile.
    void CodigoCfopPropertiesButtonClick(bool entrada);

protected:
    void ControlesLiberados(bool livre) override;
};

extern TFrmConverteCFOP* FrmConverteCFOP;
