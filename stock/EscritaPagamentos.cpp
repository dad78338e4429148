/*
 * Writes a supplier's payable as one `pagar` row and gives the caller the key the table assigned
 * to it, by which a purchase can find the payable again.
 */
#include "stock/EscritaPagamentos.h"

#include "stock/ValoresSql.h"

namespace tulvar::estoque {

namespace {

using sql::Opcional;
using sql::S;
using sql::V;

} // namespace

// The returning clause brings the new key back with the insert itself, so no second query is
// needed; 0 is the fallback when no key can be read. Both names are cut to 60 characters, while
// `historico` goes in whole, and an empty `possui_nota` is stored as "N".
qint64 InserePagar(db::Connection& c, const TPagar& p) {
    return c
        .exec(S("insert into pagar (codigo_fornecedor, nome_fornecedor, emissao, vencimento, documento, abc, "
                "valor, pago, data_pagto, valor_pago, historico, codigo_despesa, nome_despesa, possui_nota) "
                "values (:pForn, :pNomeForn, :pEmissao, :pVenc, :pDoc, :pAbc, :pValor, :pPago, :pDataPagto, "
                ":pValorPago, :pHist, :pDesp, :pNomeDesp, :pNota) returning lancamento"),
              {{S("pForn"), Opcional(p.codigo_fornecedor)},
               {S("pNomeForn"), p.nome_fornecedor.left(60)},
               {S("pEmissao"), Opcional(p.emissao)},
               {S("pVenc"), Opcional(p.vencimento)},
               {S("pDoc"), Opcional(p.documento)},
               {S("pAbc"), p.abc},
               {S("pValor"), V(p.valor)},
               {S("pPago"), p.pago ? S("S") : S("N")},
               {S("pDataPagto"), Opcional(p.data_pagto)},
               {S("pValorPago"), Opcional(p.valor_pago)},
               {S("pHist"), p.historico},
               {S("pDesp"), Opcional(p.codigo_despesa)},
               {S("pNomeDesp"), p.nome_despesa.left(60)},
               {S("pNota"), p.possui_nota.isEmpty() ? S("N") : p.possui_nota}})
        .integerOr(0, S("lancamento"), 0);
}

} // namespace tulvar::estoque
