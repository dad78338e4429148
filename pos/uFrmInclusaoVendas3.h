#pragma once

#include "platform/db/Connection.h"
#include "pos/JanelaCadastroCheque.h"
#include "pos/TabelasVenda.h"

// "Inclusão Vendas / Cadastro Cheque": the printed data of one pre-dated cheque of the sale and
// of its holder and giver. A cheque after the first takes the first one's data; an empty holder
// or giver may take the sale's customer. Confirming marks the cheque registered.
class TFrmInclusaoVendas3 : public tulvar::pos::TJanelaCadastroCheque {
    Q_OBJECT
public:
    TFrmInclusaoVendas3(tulvar::db::Connection& c, const tulvar::pos::TTabelasVenda& t, qint64 cheque,
                        qint64 cliente, QWidget* parent = nullptr);
    ~TFrmInclusaoVendas3() override;

protected:
    // The customer is offered to each empty party, by a question.
    void OfereceCliente(const tulvar::pos::TClienteCheque& k) override;
};

extern TFrmInclusaoVendas3* FrmInclusaoVendas3;
