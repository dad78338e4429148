#pragma once

#include "quotes/JanelaRelatorioCondicional.h"

class QButtonGroup;

// "Relatório De Condicional Na Rua": every customer holding goods on consignment, a row per
// customer, day and seller, with the address and telephones, by address or by issue date; as a
// dot-matrix listing or a page report.
class TFrmRelatorioCondicionalNaRua : public TJanelaRelatorioCondicional {
    Q_OBJECT
public:
    explicit TFrmRelatorioCondicionalNaRua(QWidget* parent = nullptr,
                                           tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioCondicionalNaRua() override;

    // "Ordem Por ?": 0 "Endereço", 1 "Emissão".
    QButtonGroup* Ordem = nullptr;

protected:
    bool roda() override;
    void focaInicio() override;
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioCondicionalNaRua* FrmRelatorioCondicionalNaRua;
