#pragma once

#include "platform/report/Report.h"
#include "stock/ListagensProdutos.h"

// The page reports of the seven product listings. Each reads the view `tabela` (the lines of
// stock/ListagensProdutos.h) and the parameters its screen sets, names matched without regard
// to case: `Pempresa`, `Pcabecalho`, `Pobs` where there is a period, `Pendereco` on the tax
// report and `Ptotal` on the negative-stock and not-sold reports.
namespace tulvar::estoque {

extern const QString kViewTabelaProdutos; // "tabela"

// "Código", "Produto", "UN", "Preço Vista", "Preço Prazo"; the lines are bound already.
report::Report RelatorioListaPrecos(const QList<TLinhaPreco>& linhas);
// Per supplier "Codigo" and "Nome", its items and "Sub Total:" of the unit costs.
report::Report RelatorioProdutosFornecedor();
// "Código Produto", "Nome Produto", "UN", "Quantidade Total" ("#,###0.000").
report::Report RelatorioSaidaProdutosNota();
// Per product its labelled fields, under the company's address.
report::Report RelatorioTributacaoProdutos();
// Per product "Código/Nome", then its lots: "Lote", "Validade", "QTD".
report::Report RelatorioProdutosLote();
// The negative-stock list, or the not-sold list, each closed by its count.
report::Report RelatorioProdutosNegativos(bool naoVendidos);
// Per group its lines and "TOTAL DO GRUPO:", then "TOTAL GERAL ....:".
report::Report RelatorioProdutosNotaGrupo();

} // namespace tulvar::estoque
