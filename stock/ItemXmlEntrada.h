#pragma once

#include "platform/core/Decimal.h"

#include <QString>

#include <optional>

namespace tulvar::fiscal {
struct IcmsItem;
struct ItemNFe;
} // namespace tulvar::fiscal

// One item of a supplier's NF-e as a purchase entry takes it: its costs by the station's rule,
// its tax situation texts and amounts. Both ways into the entry read it: the direct import and
// the matching screen's work list (`TmpProdutos`, one of these per document item).

namespace tulvar::estoque {

struct TItemXml {
    QString codigo; // the own product code: from the supplier's link, else chosen on the screen
    QString nome;   // the own product's name
    QString UN;     // `uCom`, its first 3 characters
    Decimal CUSTO, CUSTO_TOTAL;
    Decimal QTD; // `qCom`, with its decimals
    QString cod_prod_fornecedor, nome_prod_fornecedor, ncm, cest;
    std::optional<qint64> ean; // `cEAN` when it is all digits (at most 18)
    Decimal frete, custo_sem_imposto, custo_com_imposto;
    QString cst_icms;
    Decimal base_icms, icms, valor_icms, base_subs, porc_subst, valor_subs, icms_subst;
    QString cst_ipi;
    Decimal base_ipi, ipi, valor_ipi;
    QString cst_pis;
    Decimal base_pis, pis, valor_pis;
    QString cst_cofins;
    Decimal base_cofins, cofins, valor_cofins;
};

// The item's line value: vProd + vFrete + vSeg + vOutro + vIPI + vICMSST − vDesc.
Decimal ValorLinhaXml(const fiscal::ItemNFe& it);

// The entry's view of the item. Costs per commercial unit (the unit of `qCom`, the quantity that
// enters stock): without pro-rating (`ratear` false) the unit cost is `vUnCom` and the line cost
// `vProd`; with it the line cost is the line value and the unit cost that ÷ `qCom` (4 decimals,
// halves to even). `custo_sem_imposto` is `vUnCom`, `custo_com_imposto` the line value ÷ `qCom`.
// A quantity of zero is refused (Failure naming the item).
TItemXml ItemXmlEntrada(const fiscal::ItemNFe& it, bool ratear);

// The three-character situation texts: the ICMS CSOSN as it is, every CST (ICMS, IPI, PIS,
// COFINS) as "0" + its two digits; empty for a tax the item does not carry.
QString SituacaoIcms(const fiscal::IcmsItem& icms);
QString SituacaoCst(const QString& cst);

// `cEAN` as a product code: digits only, at most 18 ("SEM GTIN", blanks or letters: none).
std::optional<qint64> EanComoCodigo(const QString& cean);

} // namespace tulvar::estoque
