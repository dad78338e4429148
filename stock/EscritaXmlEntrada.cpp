/*
 * Reads and writes the rows that tie a supplier's document item to an own product and to a
 * purchase entry. ProdutoVinculado turns the supplier's item code into an own product code,
 * LeProdutoXml loads that product, and InsereItemXml combines it with the document's figures into
 * one `entrad2` row. GravaVinculoFornecedor stores the link that a later lookup finds, so both cut
 * the supplier's code in the same way. The product has to be read before its item is inserted,
 * because its old cost and prices are copied into the item.
 */
#include "stock/EscritaXmlEntrada.h"

#include "stock/PrecosItemEntrada.h"
#include "stock/ValoresSql.h"

namespace tulvar::estoque {

using namespace sql;

namespace {

// What `produto_fornecedor` holds: a supplier code of 25 characters, names of 100.
constexpr int kCodigoFornecedor = 25;
constexpr int kNome = 100;

QVariant Texto(const QString& t, int largura) {
    return t.trimmed().left(largura);
}

} // namespace

// MargemDigitada works on the record in place and leaves both prices in it, so the import keeps no
// margin formula of its own.
std::pair<Decimal, Decimal> PrecosPelaMargem(const Decimal& custo, const Decimal& ml, const Decimal& juros) {
    TPrecosItem p{custo, ml, Decimal(), juros, Decimal()};
    MargemDigitada(p, ml);
    return {p.preco_vista, p.preco_prazo};
}

// With `trava` the row stays locked until the caller's transaction ends: other updates of the
// product wait, while inserts that merely reference it by foreign key can go on. `of p` limits the
// lock to `produtos`.
std::optional<TProdutoXml> LeProdutoXml(db::Connection& c, qint64 codigo, bool trava) {
    const db::Result r = c.exec(
        S("select p.codigo, p.nome, p.codigo_perfil_fiscal, p.ml, p.juros, p.custo, p.preco_vista, "
          "p.preco_prazo, p.data_inicio_promocao, p.data_fim_promocao, p.preco_promocao, "
          "exists(select 1 from configuracao_cfop f where f.codigo = p.codigo_perfil_fiscal) as perfil "
          "from produtos p where p.codigo = :pCod") +
            (trava ? S(" for no key update of p") : QString()),
        {{S("pCod"), codigo}});
    if (r.isEmpty())
        return std::nullopt;
    TProdutoXml p;
    p.codigo = codigo;
    p.nome = r.text(0, S("nome"));
    // A profile without its `configuracao_cfop` row is left empty, and InsereItemXml then has no
    // code to store for the item.
    if (r.flag(0, S("perfil")).value_or(false))
        p.codigo_perfil_fiscal = r.integer(0, S("codigo_perfil_fiscal"));
    p.ml = r.decimalOr(0, S("ml"), Decimal());
    p.juros = r.decimalOr(0, S("juros"), Decimal());
    p.custo = r.decimalOr(0, S("custo"), Decimal());
    p.preco_vista = r.decimalOr(0, S("preco_vista"), Decimal());
    p.preco_prazo = r.decimalOr(0, S("preco_prazo"), Decimal());
    // Missing numbers above become zero, but the promotion's dates and price stay empty, so no
    // promotion remains distinct from a price of 0.
    p.data_inicio_promocao = r.date(0, S("data_inicio_promocao"));
    p.data_fim_promocao = r.date(0, S("data_fim_promocao"));
    p.preco_promocao = r.decimal(0, S("preco_promocao"));
    return p;
}

// The code is trimmed and cut as the link was stored, so a 30-character code is looked up by its
// first 25. With several links for one code, the lowest `pk` decides.
std::optional<qint64> ProdutoVinculado(db::Connection& c, qint64 fornecedor, const QString& cProd) {
    const db::Result r =
        c.exec(S("select codigo_produto from produto_fornecedor where codigo_fornecedor = :pForn "
                 "and trim(codigo_produto_fornecedor) = :pCod order by pk limit 1"),
               {{S("pForn"), fornecedor}, {S("pCod"), Texto(cProd, kCodigoFornecedor)}});
    if (r.isEmpty())
        return std::nullopt;
    return r.integer(0, 0);
}

void GravaVinculoFornecedor(db::Connection& c, const TFornecedorXml& f, qint64 produto,
                            const QString& nomeProduto, const QString& cProd, const QString& xProd) {
    if (f.codigo == 0)
        return;
    const db::Params chave{{S("pForn"), f.codigo},
                           {S("pProd"), produto},
                           {S("pNomeProd"), Texto(nomeProduto, kNome)},
                           {S("pCod"), Texto(cProd, kCodigoFornecedor)},
                           {S("pNomeCod"), Texto(xProd, kNome)}};
    // Updating first and inserting only when no row was hit keeps repeated imports from piling up
    // links. The product is part of the match: the same supplier code over another product gets a
    // row of its own.
    const db::Result r = c.exec(
        S("update produto_fornecedor set codigo_produto = :pProd, nome_produto = :pNomeProd, "
          "codigo_produto_fornecedor = :pCod, nome_produto_fornecedor = :pNomeCod where codigo_produto = "
          ":pProd and trim(codigo_produto_fornecedor) = :pCod and codigo_fornecedor = :pForn"),
        chave);
    if (r.affected() > 0)
        return;
    // The supplier's name is bound only here, as the update has no place for it; an update leaves
    // the stored name as it was.
    c.exec(
        S("insert into produto_fornecedor (codigo_fornecedor, nome_fornecedor, codigo_produto, nome_produto, "
          "codigo_produto_fornecedor, nome_produto_fornecedor) values (:pForn, :pNomeForn, :pProd, "
          ":pNomeProd, "
          ":pCod, :pNomeCod)"),
        chave + db::Params{{S("pNomeForn"), Texto(f.nome, 60)}});
}

void InsereItemXml(db::Connection& c, qint64 numero, const TItemXml& i, const QString& nome,
                   const TProdutoXml& produto, const TPromocaoXml& promocao, bool comFrete) {
    const auto [vista, prazo] = PrecosPelaMargem(i.CUSTO, produto.ml, produto.juros);
    // The total is rounded to 2 decimals and the quantity to 3, halves to even, so 10.125 is
    // stored as 10.12 and 2.0005 as 2.000. Without `comFrete` the freight is null rather than 0,
    // and the grade and lot flags both start as 'N'.
    c.exec(
        S("insert into entrad2 (numero, codigo_produto, nome_produto, un, ncm, custo_un_anterior, "
          "preco_vista_anterior, preco_prazo_anterior, custo_un, custo_total, custo_sem_imposto, "
          "custo_com_imposto, qtd, ml, juros_prazo, preco_vista, preco_prazo, data_inicio_promocao, "
          "data_fim_promocao, preco_promocao, codigo_cfop, valor_frete, cst_icms, base_icms, icms, "
          "valor_icms, base_subs, porc_subst, valor_subs, icms_subst, cst_ipi, base_ipi, ipi, valor_ipi, "
          "cst_pis, base_pis, pis, valor_pis, cst_cofins, base_cofins, cofins, valor_cofins, "
          "controlar_grade, controlar_lote) values (:nNum, :pCod, :pNome, :pUn, :pNcm, :pCustoAnt, "
          ":pVistaAnt, "
          ":pPrazoAnt, :pCusto, :pTotal, :pSem, :pCom, :pQtd, :pMl, :pJuros, :pVista, :pPrazo, :pIni, :pFim, "
          ":pPromo, :pCfop, :pFrete, :pCstIcms, :pBaseIcms, :pIcms, :pVIcms, :pBaseSubs, :pPorcSubst, "
          ":pVSubs, :pIcmsSubst, :pCstIpi, :pBaseIpi, :pIpi, :pVIpi, :pCstPis, :pBasePis, :pPis, :pVPis, "
          ":pCstCofins, :pBaseCofins, :pCofins, :pVCofins, 'N', 'N')"),
        {{S("nNum"), numero},
         {S("pCod"), produto.codigo},
         {S("pNome"), nome},
         {S("pUn"), i.UN},
         {S("pNcm"), i.ncm.left(8)},
         {S("pCustoAnt"), V(produto.custo)},
         {S("pVistaAnt"), V(produto.preco_vista)},
         {S("pPrazoAnt"), V(produto.preco_prazo)},
         {S("pCusto"), V(i.CUSTO)},
         {S("pTotal"), V(i.CUSTO_TOTAL.rounded(2, Rounding::HalfEven))},
         {S("pSem"), V(i.custo_sem_imposto)},
         {S("pCom"), V(i.custo_com_imposto)},
         {S("pQtd"), V(i.QTD.rounded(3, Rounding::HalfEven))},
         {S("pMl"), V(produto.ml)},
         {S("pJuros"), V(produto.juros)},
         {S("pVista"), V(vista)},
         {S("pPrazo"), V(prazo)},
         {S("pIni"), Opcional(promocao.inicio)},
         {S("pFim"), Opcional(promocao.fim)},
         {S("pPromo"), Opcional(promocao.preco)},
         {S("pCfop"), Opcional(produto.codigo_perfil_fiscal)},
         {S("pFrete"), comFrete ? V(i.frete) : QVariant()},
         {S("pCstIcms"), i.cst_icms},
         {S("pBaseIcms"), V(i.base_icms)},
         {S("pIcms"), V(i.icms)},
         {S("pVIcms"), V(i.valor_icms)},
         {S("pBaseSubs"), V(i.base_subs)},
         {S("pPorcSubst"), V(i.porc_subst)},
         {S("pVSubs"), V(i.valor_subs)},
         {S("pIcmsSubst"), V(i.icms_subst)},
         {S("pCstIpi"), i.cst_ipi},
         {S("pBaseIpi"), V(i.base_ipi)},
         {S("pIpi"), V(i.ipi)},
         {S("pVIpi"), V(i.valor_ipi)},
         {S("pCstPis"), i.cst_pis},
         {S("pBasePis"), V(i.base_pis)},
         {S("pPis"), V(i.pis)},
         {S("pVPis"), V(i.valor_pis)},
         {S("pCstCofins"), i.cst_cofins},
         {S("pBaseCofins"), V(i.base_cofins)},
         {S("pCofins"), V(i.cofins)},
         {S("pVCofins"), V(i.valor_cofins)}});
}

} // namespace tulvar::estoque
