#pragma once

#include "catalogue/PrecosProduto.h"

// The product register's kit page: its grid's columns and its money editors, as the page builds
// them (PaginaKitProduto.cpp) and shows and sums its rows (PaginaKitProdutoLinhas.cpp).
namespace kitpagina {

using tulvar::precos::TEditoresPreco;

// The grid's columns, in order; the footer sums those marked.
struct ColunaKit {
    const char* campo;
    const char16_t* titulo;
    bool soma;
};
inline constexpr ColunaKit kColunas[] = {{"codigo_produto_kit", u"Código", false},
                                         {"nome_produto_kit", u"Produto", false},
                                         {"custo", u"Custo", true},
                                         {"custo_total", u"Custo Tot.", true},
                                         {"qtd", u"QTD", false},
                                         {"ml", u"%ML", false},
                                         {"preco_vista", u"Preço Vista", true},
                                         {"preco_vista_total", u"Vista Tot.", true},
                                         {"juros", u"Juros", false},
                                         {"preco_prazo", u"Preço Prazo", true},
                                         {"preco_prazo_total", u"Prazo Tot.", true}};

// The five money editors of the row and the column each shows.
struct EditorPrecoKit {
    const char* nome;
    const char16_t* legenda;
    TEditoresPreco::Campo campo;
    const char* coluna;
};
inline constexpr EditorPrecoKit kEditoresPreco[] = {
    {"cxDBCurrencyEdit2", u"Custo", TEditoresPreco::Custo, "custo"},
    {"cxDBCurrencyEdit3", u"% ML", TEditoresPreco::Ml, "ml"},
    {"cxDBCurrencyEdit4", u"Preço Vista", TEditoresPreco::PrecoVista, "preco_vista"},
    {"cxDBCurrencyEdit5", u"Juros", TEditoresPreco::Juros, "juros"},
    {"cxDBCurrencyEdit6", u"Preço Prazo", TEditoresPreco::PrecoPrazo, "preco_prazo"}};

} // namespace kitpagina
