#pragma once

#include "fiscal/JanelaRelatorioFiscal.h"

class TCampoCodigoNome;

// "Relatório NFe": every NF-e of one customer in a period, cancelled ones included. The customer
// is looked up among the notes' customers (F6 or the button), a typed code checked at once.
class TFrmRelatorioNFe : public TJanelaRelatorioFiscal {
    Q_OBJECT
public:
    explicit TFrmRelatorioNFe(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRelatorioNFe() override;

    TCampoCodigoNome* campoCodigo = nullptr;
    void confirmarClick();

protected:
    void showEvent(QShowEvent* e) override;
};

extern TFrmRelatorioNFe* FrmRelatorioNFe;
