#pragma once

#include "fiscal/TransmissaoCte.h"
#include "nfe/JanelaConsultaSefaz.h"
#include "platform/db/Connection.h"

// "Consulta Situação da CTe na SEFAZ": the manager's CT-e asked of the authority when the dialog
// shows; one authorised earlier whose answer was never recorded is completed ("Dados Atualizados
// no CTE!").
class TFrmConsultaCTe : public TJanelaConsultaSefaz {
    Q_OBJECT
public:
    TFrmConsultaCTe(tulvar::db::Connection& c, qint64 numero, cte::TAutoridadeCte autoridade,
                    QWidget* parent = nullptr);
    ~TFrmConsultaCTe() override;

protected:
    void MostraDocumento() override;
    void Consulta() override;

private:
    tulvar::db::Connection& c_;
    qint64 numero_;
    cte::TAutoridadeCte autoridade_;
};

extern TFrmConsultaCTe* FrmConsultaCTe;
