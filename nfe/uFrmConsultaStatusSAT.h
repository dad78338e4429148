#pragma once

#include "platform/fiscal/Sat.h"

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

// The seventeen labelled lines of a SAT's operational status, in the device's order, dates and
// times in the program's formats.
QStringList LinhasStatusOperacionalSAT(const tulvar::fiscal::StatusOperacionalSat& s);

// The device's operational status; throws Failure with the device's code and message when it did
// not answer it.
tulvar::fiscal::StatusOperacionalSat ConsultaStatusOperacionalSAT(tulvar::fiscal::DispositivoSAT& sat);

// "Status Operacional do SAT": the heading and the text box `mLog`, an empty line first, then
// the status lines.
class TFrmConsultaStatusSAT : public QWidget {
    Q_OBJECT
public:
    explicit TFrmConsultaStatusSAT(const tulvar::fiscal::StatusOperacionalSat& status,
                                   QWidget* parent = nullptr);
    ~TFrmConsultaStatusSAT() override;

    QPlainTextEdit* mLog = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

extern TFrmConsultaStatusSAT* FrmConsultaStatusSAT;
