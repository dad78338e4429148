#pragma once

#include "parties/JanelaRelatorioLista.h"

// "Relatório de Transportadoras": the carriers by code or name.
class TFrmRelatorioTransportadoras : public TJanelaRelatorioLista {
    Q_OBJECT
public:
    explicit TFrmRelatorioTransportadoras(QWidget* parent = nullptr,
                                          tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioTransportadoras() override;
    void confirmarClick() override;
};

// "Relatório de Fornecedores": the suppliers with their trade names; code order on every show.
class TFrmRelatorioFornecedores : public TJanelaRelatorioLista {
    Q_OBJECT
public:
    explicit TFrmRelatorioFornecedores(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioFornecedores() override;
    void confirmarClick() override;

protected:
    void showEvent(QShowEvent* e) override;
};

// "Relatório De Serviços": the services with their price, tax rate and cost.
class TFrmRelatorioServicos : public TJanelaRelatorioLista {
    Q_OBJECT
public:
    explicit TFrmRelatorioServicos(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioServicos() override;
    void confirmarClick() override;
};

extern TFrmRelatorioTransportadoras* FrmRelatorioTransportadoras;
extern TFrmRelatorioFornecedores* FrmRelatorioFornecedores;
extern TFrmRelatorioServicos* FrmRelatorioServicos;
