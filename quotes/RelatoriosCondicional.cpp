/*
 * Builds five printed lists from column tables: each public function gives Lista its report name,
 * its columns and its total, and Lista turns them into a page. Lista has QuadroLista lay out the
 * framed A4 page, then makes a caption band and a detail band from the same columns, so a caption
 * and its value share position and width. Both bands, and a total band when one is asked for, go
 * into a single data band over kVisaoCondicional, whose fields must carry the names used here.
 * Records are bound elsewhere; only the detailed report sets a parameter itself.
 */
#include "quotes/RelatoriosCondicional.h"

#include "parties/QuadroRelatorio.h"

#include <algorithm>
#include <initializer_list>

namespace tulvar::quotes {

using namespace tulvar::report;
using parties::Campo;
using parties::FormatoDinheiro;
using parties::QuadroLista;
using parties::Rotulo;

namespace {

// The captions hold accented letters, so literals are decoded as UTF-8; reading them as Latin-1
// would garble "Código".
QString S(const char* t) {
    return QString::fromUtf8(t);
}

enum class Tipo { Texto, Data, Dinheiro };
// x and w place the column across the page body, and in each table here the rightmost column ends
// at 190. Tipo picks the value's format and also its alignment.
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w;
    Tipo tipo = Tipo::Texto;
    int linha = 0; // a second line under the first, for a row wider than the page
};
// The total at the foot: its caption and the summed column.
struct Total {
    // A null titulo means the list has no total; campo is read only when titulo is set.
    const char* titulo = nullptr;
    const char* campo = nullptr;
};

// Bold captions over a rule, one row per record, the total at the end.
Report Lista(const char* nome, std::initializer_list<Coluna> colunas, Total total,
             const QString& cabecalho = S("pCabecalho")) {
    Report r{QLatin1String(nome)};
    PageLayout& p = QuadroLista(r, PageSize::a4(), S("pEmpresa"), cabecalho, S("pObs"));
    const double w = p.bodyWidth();
    // The deepest linha used sets the height of both bands. With linha 0 and 1 there are two
    // lines, so the caption band is 2 + 5 * 2 = 12 high and the detail band 10.5.
    int linhas = 1;
    for (const Coluna& c : colunas)
        linhas = std::max(linhas, c.linha + 1);
    Band titulos(2 + 5 * linhas, S("Colunas"));
    Band linha(0.5 + 5 * linhas, S("Linha"));
    for (const Coluna& c : colunas) {
        Element t = Rotulo(c.titulo, c.x, 1 + 5 * c.linha, c.w);
        Element v = Campo(QLatin1String(c.campo), c.x, 0.3 + 5 * c.linha, c.w,
                          c.tipo == Tipo::Data       ? Format::shortDate()
                          : c.tipo == Tipo::Dinheiro ? FormatoDinheiro()
                                                     : Format());
        // Caption and value are aligned together, so a money heading stays above the right edge of
        // its figures.
        if (c.tipo == Tipo::Dinheiro) {
            t.right();
            v.right();
        }
        titulos << t;
        linha << v;
    }
    // The rule follows the last caption line: at 6.5 in a band 7 high for one line, at 11.5 in one
    // 12 high for two.
    titulos << hline(0, 1.5 + 5 * linhas, w);
    DataBand d(kVisaoCondicional);
    d.withHeader(titulos).withDetail(linha);
    if (total.titulo) {
        // The caption ends at w - 40, where the sum begins, and the sum runs to the right edge
        // whatever the columns above are.
        Band rodape(8, S("Total"));
        rodape << hline(0, 0.5, w) << Rotulo(total.titulo, w - 90, 2, 50)
               << text(sum(QLatin1String(total.campo), FormatoDinheiro().zeroWhenEmpty(), Scope::Band),
                       w - 40, 2, 40, 5)
                      .font(arial(9, true))
                      .right();
        d.withFooter(rodape);
    }
    p.add(d);
    return r;
}

} // namespace

Report RelatorioCondicionalPorProdutos() {
    // The quantities take Tipo::Dinheiro for its number format and right alignment, though they
    // are not money.
    return Lista("RelatorioCondicionalPorProdutos",
                 {{"Data", "emissao", 0, 25, Tipo::Data},
                  {"QTD", "qtd", 25, 25, Tipo::Dinheiro},
                  {"Código", "codigo_cliente", 55, 20},
                  {"Cliente", "nome_cliente", 75, 90},
                  {"Lançamento", "numero", 165, 25}},
                 {"QTD Total", "qtd"});
}

Report RelatorioCondicionalPorCliente() {
    return Lista("RelatorioCondicionalPorCliente",
                 {{"Lançamento", "numero", 0, 25},
                  {"Data", "emissao", 25, 25, Tipo::Data},
                  {"Código", "codigo_vendedor", 50, 20},
                  {"Vendedor", "nome_vendedor", 70, 85},
                  {"Total", "valor_total", 155, 35, Tipo::Dinheiro}},
                 {"Total", "valor_total"});
}

Report RelatorioCondicionalPorVendedor() {
    return Lista("RelatorioCondicionalPorVendedor",
                 {{"Lançamento", "numero", 0, 25},
                  {"Data", "emissao", 25, 25, Tipo::Data},
                  {"Código", "codigo_cliente", 50, 20},
                  {"Cliente", "nome_cliente", 70, 85},
                  {"Total", "valor_total", 155, 35, Tipo::Dinheiro}},
                 {"Total", "valor_total"});
}

Report RelatorioCondicionalNaRua() {
    // The columns with linha 1 start again at x 25, under the customer's code and name. The empty
    // Total leaves the list without a footer.
    return Lista("RelatorioCondicionalNaRua",
                 {{"Emissão", "emissao", 0, 25, Tipo::Data},
                  {"Código", "codigo_cliente", 25, 20},
                  {"Cliente", "nome_cliente", 45, 70},
                  {"Endereço", "endereco", 115, 75},
                  {"Telefone Res.", "telefone", 25, 40, Tipo::Texto, 1},
                  {"Telefone Com.", "telefone_empresa", 65, 40, Tipo::Texto, 1},
                  {"Vendedor", "codigo_vendedor", 115, 30, Tipo::Texto, 1}},
                 {});
}

Report RelatorioCondicionalClienteDetalhado() {
    // The heading reads its own parameter instead of the default pCabecalho, and that parameter
    // gets its value before the report is returned.
    Report r = Lista("RelatorioCondicionalClienteDetalhado",
                     {{"Emissão", "emissao", 0, 22, Tipo::Data},
                      {"Código", "codigo_produto", 22, 22},
                      {"Produto", "nome_produto", 44, 66},
                      {"Valor Uni", "valor_un", 110, 25, Tipo::Dinheiro},
                      {"QTD", "qtd", 135, 20, Tipo::Dinheiro},
                      {"UN", "un", 158, 9},
                      {"Total", "valor_total", 167, 23, Tipo::Dinheiro}},
                     {"Valor Total:", "valor_total"}, S("pTituloDetalhado"));
    // The layout's own title: the screen gives only the company and the filter.
    r.setParam(S("pTituloDetalhado"), S("Relatório de Condicional Detalhado"));
    return r;
}

} // namespace tulvar::quotes
