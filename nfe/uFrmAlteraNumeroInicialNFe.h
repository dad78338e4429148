#pragma once

#include "platform/db/Connection.h"
#include "shell/DialogoNumeracao.h"

// "Alterar Numeração inicial NFe": where a store that issued NF-e elsewhere continues that
// numbering, by a placeholder note with the chosen number.
class TFrmAlteraNumNFe : public TDialogoNumeracao {
    Q_OBJECT
public:
    TFrmAlteraNumNFe(tulvar::db::Connection& c, int loja, QWidget* parent = nullptr);
    ~TFrmAlteraNumNFe() override;

protected:
    void Confirma(int valor) override;

private:
    tulvar::db::Connection& c_;
    int loja_;
};

extern TFrmAlteraNumNFe* FrmAlteraNumNFe;
