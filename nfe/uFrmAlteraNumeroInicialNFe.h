#pragma once

#include "platform/db/Connection.h"

#include <QWidget>

class QPushButton;
class QSpinBox;

// "Alterar Numeração inicial NFe": where a store that issued NF-e elsewhere continues that
// numbering, by a placeholder note with the chosen number.
class TFrmAlteraNumNFe : public QWidget {
    Q_OBJECT
public:
    TFrmAlteraNumNFe(tulvar::db::Connection& c, int loja, QWidget* parent = nullptr);
    ~TFrmAlteraNumNFe() override;

    void ConfirmarClick();

    QSpinBox* valor_atual;
    QPushButton* Confirmar;
    QPushButton* Cancelar;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    tulvar::db::Connection& c_;
    int loja_;
};

extern TFrmAlteraNumNFe* FrmAlteraNumNFe;
