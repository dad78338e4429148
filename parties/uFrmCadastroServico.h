#pragma once

#include "parties/ControlesCadastro.h"

class QTabWidget;
class QToolButton;

// The service register: the services sold at the point of sale, in quotes and in service orders,
// with their municipal codes and tax rates.
class TFrmCadastroServico : public TFrmCadastroExtras {
    Q_OBJECT
public:
    explicit TFrmCadastroServico(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);

    QTabWidget* cxPageControl1 = nullptr;
    QWidget* PaginaGeral = nullptr;
    QWidget* PaginaFiscal = nullptr;
    QToolButton* aliquotaBotao = nullptr;

public Q_SLOTS:
    void incluirClick() override;
    void alterarClick() override;
    void excluirClick() override;
    void aliquotaPropertiesButtonClick();
    void aliquotaPropertiesEditValueChanged();

protected:
    QString ChecaGravacao(Valores& valores) override;
};

extern TFrmCadastroServico* FrmCadastroServico;
