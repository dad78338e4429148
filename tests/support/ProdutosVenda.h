#pragma once

#include "tests/support/Registros.h"

#include <QDate>
#include <QList>

// The products a sale's item entry meets: a scale product, a kit and its components, a product's
// price lists and a fiscal profile; each inserted through named parameters.
namespace tulvar::test {

// A product sold by weight with a scale label.
inline void InsereProdutoBalanca(db::Connection& c, qint64 codigo, const QString& nome, const QVariant& preco,
                                 const QVariantMap& outras = {}) {
    InsereProdutoVenda(c, codigo, nome,
                       Junta({{QStringLiteral("balanca"), QStringLiteral("S")},
                              {QStringLiteral("un"), QStringLiteral("KG")},
                              {QStringLiteral("preco_vista"), preco}},
                             outras));
}

// One component of a kit: its code, quantity and the kit's own prices and cost for it.
struct ComponenteKit {
    qint64 codigo = 0;
    QString nome;
    QVariant qtd = 1, preco_vista, preco_prazo, custo;
};

// A kit (`tipo` "K") and its rows of `produtos_kit`, in the order given; the components must exist.
inline void InsereKit(db::Connection& c, qint64 kit, const QString& nome,
                      const QList<ComponenteKit>& componentes, const QVariantMap& outras = {}) {
    InsereProdutoVenda(c, kit, nome, Junta({{QStringLiteral("tipo"), QStringLiteral("K")}}, outras));
    for (const ComponenteKit& k : componentes)
        InsereLinha(c, QStringLiteral("produtos_kit"),
                    {{QStringLiteral("codigo_produto"), kit},
                     {QStringLiteral("codigo_produto_kit"), k.codigo},
                     {QStringLiteral("nome_produto_kit"), k.nome},
                     {QStringLiteral("qtd"), k.qtd},
                     {QStringLiteral("preco_vista"), k.preco_vista},
                     {QStringLiteral("preco_prazo"), k.preco_prazo},
                     {QStringLiteral("custo"), k.custo}});
}

// A named price list (made when missing) holding the product at a price and a quantity.
inline void InsereTabelaPrecoProduto(db::Connection& c, qint64 produto, const QString& tabela,
                                     const QVariant& preco, const QVariant& qtd,
                                     const QVariant& comissao = 0) {
    c.exec(QStringLiteral(
               "insert into nome_tabela_preco (nome, comissao) values (:n, :c) on conflict do nothing"),
           {{QStringLiteral("n"), tabela}, {QStringLiteral("c"), comissao}});
    InsereLinha(c, QStringLiteral("tabela_preco_produtos"),
                {{QStringLiteral("codigo_produto"), produto},
                 {QStringLiteral("tabela"), tabela},
                 {QStringLiteral("preco"), preco},
                 {QStringLiteral("qtd"), qtd}});
}

// A fiscal profile of `configuracao_cfop` with its CFOP, CSTs and ICMS rate.
inline void InserePerfilFiscal(db::Connection& c, qint64 codigo, const QString& cfop, const QVariant& icms,
                               const QVariantMap& outras = {}) {
    c.exec(QStringLiteral("delete from configuracao_cfop where codigo = :c"),
           {{QStringLiteral("c"), codigo}});
    InsereLinha(c, QStringLiteral("configuracao_cfop"),
                Junta({{QStringLiteral("codigo"), codigo},
                       {QStringLiteral("cfop"), cfop},
                       {QStringLiteral("cst_icms"), QStringLiteral("000")},
                       {QStringLiteral("cst_pis"), QStringLiteral("01")},
                       {QStringLiteral("cst_cofins"), QStringLiteral("01")},
                       {QStringLiteral("cst_ipi"), QStringLiteral("53")},
                       {QStringLiteral("icms"), icms}},
                      outras));
}

} // namespace tulvar::test
