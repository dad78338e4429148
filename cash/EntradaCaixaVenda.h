#pragma once

#include "pos/GanchoCaixaVenda.h"

// The cash book's side of a credit sale's down payment: the station's open session as the cash
// gate finds it, and the movement written through the cash movement records.

class TEntradaCaixaVendaCaixa : public tulvar::pos::TCaixaVenda {
public:
    std::optional<int> SessaoAberta(tulvar::db::Connection& c, const tulvar::pos::TSessaoCaixaVenda& s,
                                    bool travando) override;
    tulvar::db::Read LeituraSessao(const tulvar::pos::TSessaoCaixaVenda& s, bool travando) const override;
    tulvar::db::Read LeituraSessoesAbertas(const tulvar::pos::TSessaoCaixaVenda& s) const override;
    tulvar::db::Read LeituraChaveMovimento() const override;
    qint64 LancaEntrada(tulvar::db::Connection& c, int numero,
                        const tulvar::pos::TEntradaCaixaVenda& e) override;
};

// Installs it as the booking's cash book.
void InstalaEntradaCaixaVenda();
