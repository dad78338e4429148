#pragma once

// The items of the NF-e document: each stored line of a note (`nota2`) becomes one `det` entry with
// its share of the header amounts, its product data and its tax groups, and the step keeps the
// sums the document's totals take from the items.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/NFe.h"

#include <QDate>
#include <QList>
#include <QString>

namespace nfe {

// What the items take from the document around them.
struct TContextoItensNFe {
    // The header amounts shared over the items, and the products' value they are shared by.
    tulvar::Decimal desconto, valor_frete, valor_seguro;
    // `valor_despesas` + `despesa_financeira` + `embalagem`: the note's value holds all three,
    // and the layout's total of `vOutro` must be the sum of what the items report.
    tulvar::Decimal outras_despesas;
    tulvar::Decimal valor_produtos;
    int regime = 0;                 // `geral_regimecrt`: 0 Simples Nacional, 1 above the sub-limit, 2 normal
    bool complementar = false;      // purpose "1 - Complementar"
    QString uf_destinatario;        // the recipient's `nome_estado`
    QString emitente_uf;            // the store's state
    QString municipio_destinatario; // the recipient's `codigo_cidade`
    QDate emissao;                  // `nota1.emissao`
    int idDest = 1, indFinal = 1, indIEDest = 9;
};

// The sums over the items, all from zero.
struct TSomasItensNFe {
    tulvar::Decimal vPIS, vCOFINS, vICMSST, vISSQN, vTotTrib;
    tulvar::Decimal vTotTribEstadual; // the state share of the approximate tax
    tulvar::Decimal vICMSUFDest, vFCPUFDest, vICMSUFRemet;
    tulvar::Decimal vDesc, vFrete, vSeg, vOutro; // the shares given out
    // What the items' groups carry, for the check against the header totals.
    tulvar::Decimal vBC, vICMS, vBCST, vIPI, vProd;
};

struct TItensNFe {
    QList<tulvar::fiscal::ItemNFe> det;
    TSomasItensNFe somas;
};

// The items of note `numero` of store `loja`, in the order of its lines (`pk`), numbered from 1 by
// the writer. Throws Failure naming the item when a line cannot be written: a code the layout has
// no group for, or a text that must be a number and is not. Reads only.
TItensNFe ItensDocumentoNFe(tulvar::db::Connection& c, qint64 numero, int loja, const TContextoItensNFe& ctx);

} // namespace nfe
