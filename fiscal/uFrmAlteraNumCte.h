#pragma once

#include "platform/db/Connection.h"
#include "shell/DialogoNumeracao.h"

// "Alterar Numeração inicial Cte": the sequence every store's CT-e numbers come from, shown by
// its last value; the next CT-e receives exactly the value confirmed (fiscal/NumeracaoCte.h).
class TFrmAlteraNumCte : public TDialogoNumeracao {
    Q_OBJECT
public:
    explicit TFrmAlteraNumCte(tulvar::db::Connection& c, QWidget* parent = nullptr);
    ~TFrmAlteraNumCte() override;

protected:
    void Confirma(int valor) override;

private:
    tulvar::db::Connection& c_;
};

extern TFrmAlteraNumCte* FrmAlteraNumCte;
