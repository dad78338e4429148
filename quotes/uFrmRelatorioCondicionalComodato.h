#pragma once

#include "quotes/ConsultasRelatorioCondicional.h"
#include "quotes/JanelaRelatorioCondicional.h"

class QButtonGroup;

// "Relatório Condicional/Comodato": the consignments on approval, the loans or both, of one
// customer or of all ("TODOS"), each with its customer's record, its seller and its open lines;
// a page report at once, without the matrix question.
class TFrmRelatorioCondicionalComodato : public TJanelaRelatorioCondicional {
    Q_OBJECT
public:
    explicit TFrmRelatorioCondicionalComodato(QWidget* parent = nullptr,
                                              tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioCondicionalComodato() override;

    // "Tipo Relatório :": 0 "Relatório Condicional", 1 "Todos" (chosen at first), 2 "Relatório Comodato".
    QButtonGroup* TipoRelatorio = nullptr;
    tulvar::quotes::TipoComodato tipo() const;

protected:
    bool roda() override;
};

extern TFrmRelatorioCondicionalComodato* FrmRelatorioCondicionalComodato;
