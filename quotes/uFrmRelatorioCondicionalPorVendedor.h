#pragma once

#include "quotes/JanelaRelatorioCondicional.h"

// "Relatório De Condicional Por Vendedor": a seller's consignments with goods out, their customers
// and the value out, as a dot-matrix listing or a page report.
class TFrmRelatorioCondicionalPorVendedor : public TJanelaRelatorioCondicional {
    Q_OBJECT
public:
    explicit TFrmRelatorioCondicionalPorVendedor(QWidget* parent = nullptr,
                                                 tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioCondicionalPorVendedor() override;

protected:
    bool roda() override;
};

extern TFrmRelatorioCondicionalPorVendedor* FrmRelatorioCondicionalPorVendedor;
