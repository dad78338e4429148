#pragma once

#include "platform/db/Connection.h"
#include "pos/JanelaCadastroCheque.h"

// "Recebimento Conta / Cadastro Cheque": the bank and holder data of one cheque installment of a
// settlement (a row of the station's `TmpCaimov5_<station>`). An installment after the first
// takes the first one's data; an empty holder or giver takes the settlement's customer. Confirming
// checks the holder's document and marks the installment registered (`DADOS` "S").
class TFrmRecebimentoConta5 : public tulvar::pos::TJanelaCadastroCheque {
    Q_OBJECT
public:
    TFrmRecebimentoConta5(tulvar::db::Connection& conexao, int estacao, qint64 cheque, qint64 cliente,
                          QWidget* parent = nullptr);
    ~TFrmRecebimentoConta5() override;

protected:
    void OfereceCliente(const tulvar::pos::TClienteCheque& k) override;
    // The holder's CPF or CNPJ must be valid.
    std::optional<tulvar::pos::TRecusa> ConfereMais(const tulvar::pos::TRegistroCheque& r) override;
};

// The open holder entry, if any.
extern TFrmRecebimentoConta5* FrmRecebimentoConta5;
