/*
 * Builds the two printouts of product transfers, a list and a history, over one shared layout.
 * Each public function fills a TableSource and hands it with a column table to Relatorio, which
 * derives headings, detail line and sums from that table and binds the rows. The `campo` of a
 * column has to be one of the names given to the TableSource.
 */
#include "stock/RelatorioTransfere.h"

#include "platform/report/DataSource.h"

namespace tulvar::estoque {

using namespace tulvar::report;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Used both for the data band and for binding the source, which is how the band finds its rows.
const QString kLinhas = QStringLiteral("Linhas");

// `numero` gives the column the money format and right alignment; `somado` adds a sum to the
// footer. `x` and `w` share a width of 190, which is the 210 of an A4 page less the two side
// margins of 10.
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w;
    bool numero;
    bool somado;
};

// Title, the issue line, the column headings, one line per row and the sums of the summed
// columns after "Total:.......".
std::unique_ptr<Report> Relatorio(const char* titulo, std::initializer_list<Coluna> colunas,
                                  std::shared_ptr<TableSource> dados) {
    auto r = std::make_unique<Report>(S("TransfereProdutos"));
    PageLayout& p = r->addPage(PageSize::a4(), S("Pagina"));
    p.margins = {10, 10, 10, 10};
    Band topo(16);
    topo << text(lit(S(titulo)), 0, 0, 190, 7).font(arial(12, true)).center()
         << text(lit(S("Emitido em : ")) + var(Variable::DateShort) + lit(S(" as ")) +
                     var(Variable::TimeShort),
                 0, 8, 190, 5)
                .font(arial(9))
         << hline(0, 14, 190);
    p.add(topo);

    const Format dinheiro = Format::number(S("#,##0.00")).zeroWhenEmpty();
    Band cabecalho(7), detalhe(5), rodape(8);
    rodape << hline(0, 1, 190) << text(lit(S("Total:.......")), 0, 2, 40, 5).font(arial(9, true));
    // Heading, value and sum take the same `x` and `w`, so the three stay aligned whatever the
    // column table says. The "Total" label occupies 0 to 40 of the footer, so a summed column
    // should start beyond that.
    for (const Coluna& c : colunas) {
        Element t = text(lit(S(c.titulo)), c.x, 0, c.w, 5).font(arial(9, true));
        Element d =
            text(field(S(c.campo), c.numero ? dinheiro : Format::text()), c.x, 0, c.w, 5).font(arial(9));
        if (c.numero) {
            t.right();
            d.right();
        }
        if (c.somado)
            rodape << text(sum(S(c.campo), dinheiro), c.x, 2, c.w, 5).font(arial(9, true)).right();
        cabecalho << t;
        detalhe << d;
    }
    cabecalho << hline(0, 6, 190);
    DataBand linhas(kLinhas);
    linhas.withHeader(cabecalho).withDetail(detalhe).withFooter(rodape);
    p.add(linhas);
    r->bind(kLinhas, std::move(dados));
    return r;
}

// The Decimal travels inside the QVariant as its own type and is not turned into a double, which
// could not hold every decimal amount exactly.
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

} // namespace

std::unique_ptr<Report> RelatorioListaTransfere(const QList<TLinhaLista>& linhas) {
    auto dados = std::make_shared<TableSource>(
        QStringList{S("codigo"), S("nome"), S("custo"), S("qtd"), S("preco_vista"), S("custo_total")});
    // The total cost is not a field of the line: it is computed here, unrounded, and the footer
    // adds these products. 3 units at 1.255 go in as 3.765, and only the format brings them to 2
    // decimals.
    for (const TLinhaLista& l : linhas)
        dados->addRow({l.codigo, l.nome, V(l.custo), V(l.qtd), V(l.precoVista), V(l.custo * l.qtd)});
    return Relatorio("TRANSFERÊCIA DE PRODUTOS",
                     {{"Código", "codigo", 0, 20, false, false},
                      {"Produto", "nome", 21, 74, false, false},
                      {"Custo", "custo", 96, 22, true, true},
                      {"Qtd", "qtd", 119, 20, true, true},
                      {"Preço Vista", "preco_vista", 140, 25, true, false},
                      {"Custo Tot.", "custo_total", 166, 24, true, true}},
                     dados);
}

std::unique_ptr<Report> RelatorioHistoricoTransfere(const QList<TLinhaHistorico>& linhas) {
    auto dados = std::make_shared<TableSource>(QStringList{S("numero"), S("data"), S("tipo"), S("codigo"),
                                                           S("nome"), S("custo"), S("qtd"), S("total")});
    // The date goes in as finished text, which is why its column is not a number and needs no date
    // format. The total is taken from the line as it stands, where the list above multiplies cost
    // by quantity.
    for (const TLinhaHistorico& l : linhas)
        dados->addRow({l.numero, l.data.toString(S("dd/MM/yyyy")), l.tipo, l.codigo, l.nome, V(l.custo),
                       V(l.qtd), V(l.total)});
    return Relatorio("TRANSFERÊCIA DE PRODUTOS POR PERIODO",
                     {{"Nº", "numero", 0, 12, false, false},
                      {"Data", "data", 13, 20, false, false},
                      {"E/S", "tipo", 34, 18, false, false},
                      {"Código", "codigo", 53, 17, false, false},
                      {"Produto", "nome", 71, 56, false, false},
                      {"Custo", "custo", 128, 20, true, true},
                      {"QTD", "qtd", 149, 18, true, true},
                      {"Total", "total", 168, 22, true, true}},
                     dados);
}

} // namespace tulvar::estoque
