#pragma once

// The tax groups of one NF-e item from its stored line: the codes mapped as the store keeps them,
// the values from the line rule, so that each item carries what the header adds.

#include "nfe/ItensDocumentoNFe.h"
#include "nfe/RegraLinhaNFe.h"

#include <optional>

namespace nfe {

// One stored line with the product and NCM columns the item reads.
struct TLinhaItemNFe {
    TColunasLinhaNFe regra; // what the line rule reads
    QString codigo_produto, codigo_importado, nome_produto, ncm, cest, cfop, un;
    tulvar::Decimal qtd, valor_un;
    QString numero_pedido, numero_item_pedido;
    tulvar::Decimal p_credsn, mva_ajustado, pdif, vdif;
    tulvar::Decimal valor_base_uf_dest, perc_fundo_pobreza, perc_aliq_int_uf_dest, perc_aliq_uf_envolvidas,
        perc_partilha_uf_dest, valor_fundo_pobreza, total_icms_recolhido_dest, valor_partilha_uf_remetente;
    QString cst_pis, cst_cofins;
    tulvar::Decimal pis, cofins;
    QString cenq_ipi; // null reads as empty
    QString cst_issqn, codigo_servico;
    tulvar::Decimal issqn;
    // The product register (absent when the product is not found) and the NCM table.
    bool produtoEncontrado = false;
    std::optional<QString> codigo_ean, infAdicionais;
    QString produto_especifico, codigo_anp, desc_anp, classifica_origem;
    std::optional<tulvar::Decimal> aliq_nac, paliq_est;
};

// The item's number and product for the messages that end the build.
struct TItemEmConstrucao {
    int numero = 0;
    const TLinhaItemNFe& linha;
};

// `imposto` of a product line (ICMS, the interstate group, PIS, COFINS, IPI) or of a service line
// (ISSQN), added into `somas`. Throws Failure naming the item.
void ImpostosItemNFe(const TItemEmConstrucao& item, const TContextoItensNFe& ctx,
                     tulvar::fiscal::ItemNFe& det, TSomasItensNFe& somas);

// Amounts carried at four places and reported in cents, halves to even.
tulvar::Decimal CentavosNFe(const tulvar::Decimal& v);
// rate × base / 100 at four places.
tulvar::Decimal PercentualDe(const tulvar::Decimal& taxa, const tulvar::Decimal& base);

} // namespace nfe
