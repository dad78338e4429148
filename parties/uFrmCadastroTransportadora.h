#pragma once

#include "parties/ControlesCadastro.h"

// The carrier register: the carriers named on NF-e documents, persons or companies.
class TFrmCadastroTransportadora : public TFrmCadastroExtras {
    Q_OBJECT
public:
    explicit TFrmCadastroTransportadora(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    GrupoOpcoes* pessoa = nullptr; // cxDBRadioGroup1

public Q_SLOTS:
    void incluirClick() override;
    void cxDBRadioGroup1PropertiesChange();

protected:
    QString ChecaGravacao(Valores& valores) override;
};

// The 27 state abbreviations of the carrier's "Estado", in the list's order.
QStringList EstadosTransportadora();

extern TFrmCadastroTransportadora* FrmCadastroTransportadora;
