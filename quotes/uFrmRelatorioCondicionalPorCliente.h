#pragma once

#include "quotes/JanelaRelatorioCondicional.h"

class QButtonGroup;

// "Relatório De Condicional Por Cliente": a customer's consignments with goods out and their
// value out ("Simples", a dot-matrix listing or a page report), or the open lines of the
// customer's consignments issued in a period ("Detalhado", a page report).
class TFrmRelatorioCondicionalPorCliente : public TJanelaRelatorioCondicional {
    Q_OBJECT
public:
    explicit TFrmRelatorioCondicionalPorCliente(QWidget* parent = nullptr,
                                                tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioCondicionalPorCliente() override;

    // 0 "Simples", 1 "Detalhado"; the period only for the second.
    QButtonGroup* Tipo = nullptr;

protected:
    bool roda() override;

private:
    void tipoClick();
};

extern TFrmRelatorioCondicionalPorCliente* FrmRelatorioCondicionalPorCliente;
