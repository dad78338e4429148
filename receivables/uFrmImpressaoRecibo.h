#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "receivables/ReciboRecebimento.h"

#include <QString>

class QLineEdit;
class QPushButton;

// "Impressão De Recibo": the payment receipt of a stored posting printed again on the station's
// receipt printer. The operator types the posting number; the screen shows its customer, date
// and total. Writes nothing.
class TFrmImpressaoRecibo : public TJanelaCatalogo {
    Q_OBJECT
public:
    // `loja` carries the company, its fiscal settings and logo for the page report.
    TFrmImpressaoRecibo(QWidget* parent, tulvar::db::Connection* conexao, int estacao,
                        tulvar::receivables::TDadosRecibo loja);
    ~TFrmImpressaoRecibo() override;

    QLineEdit* lancamento = nullptr;
    QLineEdit* codigo = nullptr;
    QLineEdit* nome = nullptr;
    QLineEdit* data = nullptr;
    QLineEdit* valor = nullptr;
    QPushButton* confirmar = nullptr;
    QPushButton* cancelar = nullptr;

    void lancamentoPropertiesEditValueChanged();
    void confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void limpa();
    int estacao_;
    tulvar::receivables::TDadosRecibo loja_;
    tulvar::db::Result oQuery; // the posting loaded when its number was typed
};

extern TFrmImpressaoRecibo* FrmImpressaoRecibo;
