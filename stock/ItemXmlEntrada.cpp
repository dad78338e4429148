/*
 * Converts one parsed NF-e item into the TItemXml that a purchase entry works with. ItemXmlEntrada
 * does the whole mapping: ValorLinhaXml supplies the line value behind the taxed cost, and the
 * situation and EAN helpers normalise the texts. Nothing is stored and no state is kept between
 * calls.
 */
#include "stock/ItemXmlEntrada.h"

#include "platform/core/Failure.h"
#include "platform/fiscal/NFe.h"

namespace tulvar::estoque {

namespace {

Decimal Quatro(const Decimal& a, const Decimal& b) {
    return a.divided(b, 4, Rounding::HalfEven);
}

} // namespace

Decimal ValorLinhaXml(const fiscal::ItemNFe& it) {
    // ICMS is always present in the item, while IPI is optional and is added only when carried.
    Decimal v = it.vProd + it.vFrete + it.vSeg + it.vOutro - it.vDesc;
    if (it.ipi)
        v += it.ipi->vIPI;
    return v + it.icms.vICMSST;
}

QString SituacaoCst(const QString& cst) {
    const QString t = cst.trimmed();
    // A blank text stays empty instead of turning into a lone "0"; "60" becomes "060".
    return t.isEmpty() ? QString() : QStringLiteral("0") + t;
}

QString SituacaoIcms(const fiscal::IcmsItem& icms) {
    const QString csosn = icms.CSOSN.trimmed();
    return csosn.isEmpty() ? SituacaoCst(icms.CST) : csosn;
}

std::optional<qint64> EanComoCodigo(const QString& cean) {
    const QString t = cean.trimmed();
    // Any 18-digit number fits in a qint64, so the conversion below cannot overflow. Leading zeros
    // are lost in it.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return t.toLongLong();
}

TItemXml ItemXmlEntrada(const fiscal::ItemNFe& it, bool ratear) {
    // Also refuses negative quantities, and keeps the division by `qCom` below from meeting a
    // zero.
    if (it.qCom <= Decimal())
        throw Failure(QStringLiteral("O item %1 (%2) da nota tem quantidade zero.").arg(it.cProd, it.xProd));
    TItemXml t;
    t.UN = it.uCom.trimmed().left(3);
    t.QTD = it.qCom;
    t.cod_prod_fornecedor = it.cProd.trimmed();
    t.nome_prod_fornecedor = it.xProd.trimmed();
    t.ncm = it.NCM.trimmed();
    t.cest = it.CEST.trimmed();
    t.ean = EanComoCodigo(it.cEAN);
    t.frete = it.vFrete;
    const Decimal linha = ValorLinhaXml(it);
    t.custo_sem_imposto = it.vUnCom;
    t.custo_com_imposto = Quatro(linha, it.qCom);
    // With vProd 100, freight 10, IPI 5 and qCom 4, pro-rating gives a line cost of 115 and a unit
    // cost of 28.75; without it the line cost is 100.
    if (ratear) {
        t.CUSTO_TOTAL = linha;
        t.CUSTO = t.custo_com_imposto;
    } else {
        t.CUSTO_TOTAL = it.vProd;
        t.CUSTO = it.vUnCom;
    }
    t.cst_icms = SituacaoIcms(it.icms);
    t.base_icms = it.icms.vBC;
    t.icms = it.icms.pICMS;
    t.valor_icms = it.icms.vICMS;
    t.base_subs = it.icms.vBCST;
    t.porc_subst = it.icms.pICMSST;
    t.valor_subs = it.icms.vICMSST;
    t.icms_subst = it.icms.pMVAST;
    if (it.ipi) {
        t.cst_ipi = SituacaoCst(it.ipi->CST);
        t.base_ipi = it.ipi->vBC;
        t.ipi = it.ipi->pIPI;
        t.valor_ipi = it.ipi->vIPI;
    }
    if (it.pis) {
        t.cst_pis = SituacaoCst(it.pis->CST);
        t.base_pis = it.pis->vBC;
        t.pis = it.pis->aliquota;
        t.valor_pis = it.pis->valor;
    }
    if (it.cofins) {
        t.cst_cofins = SituacaoCst(it.cofins->CST);
        t.base_cofins = it.cofins->vBC;
        t.cofins = it.cofins->aliquota;
        t.valor_cofins = it.cofins->valor;
    }
    return t;
}

} // namespace tulvar::estoque
