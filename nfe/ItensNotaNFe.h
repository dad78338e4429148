#pragma once

// The items of a stored NF-e as the document's `det` entries, with the running sums the totals
// take.

#include "nfe/MontagemNFe.h"

#include <QDate>

namespace nfe {

// What the items take from the document being built.
struct TContextoItensNFe {
    int regimeCrt = 0; // `geral_regimecrt`
    QDate emissao;
    int finalidade = 0;
    QString ufDestino, ufEmitente, cidadeDestino;
    int idDest = 1, indFinal = 1, indIEDest = 9;
    // The header amounts shared out over the items.
    tulvar::Decimal desconto, frete, seguro, despesas, produtos;
};

TItensNFe ItensDaNotaNFe(tulvar::db::Connection& c, qint64 numero, int loja, const TContextoItensNFe& x);

} // namespace nfe
