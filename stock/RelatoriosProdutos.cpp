/*
 * Builds the product listing reports as page layouts over one view, the one named by
 * `kViewTabelaProdutos`. Each function creates a Report, takes an A4-style list page from
 * `parties::QuadroLista`, describes its columns once and adds a single data band whose captions
 * and detail line come from that description. Plain lists go through `Tabela` and grouped ones
 * through `Agrupada`. The price list binds its own rows before returning; for the others the
 * caller binds the view and sets the parameters before the report is run.
 */
#include "stock/RelatoriosProdutos.h"

#include "parties/QuadroRelatorio.h"
#include "stock/ColunasRelatorio.h"

namespace tulvar::estoque {

using namespace tulvar::report;
using namespace colunas;

// The bands read this name and the price list binds its rows under it, so both sides stay in step
// through the one constant.
const QString kViewTabelaProdutos = QStringLiteral("tabela");

namespace {

// The literals hold accented captions as UTF-8 bytes, so they are decoded as UTF-8 and not as
// Latin-1, which would split each accented letter in two.
QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Returns the page by reference, and callers must keep it as a reference: bands added to a copy
// would not reach `r`. The third parameter name is replaceable because the tax report shows an
// address where the others show `Pobs`.
PageLayout& Quadro(Report& r, const QString& obs = QStringLiteral("Pobs")) {
    return parties::QuadroLista(r, PageSize::a4(), S("Pempresa"), S("Pcabecalho"), obs);
}

// Captions and detail fields come from the same column list, so they cannot drift apart. A column
// is given as caption, field, left position and width, then an optional type: {"UN", "un", 122,
// 10} covers 122 to 132. `w` is the body width handed to the caption row.
DataBand Tabela(std::initializer_list<Coluna> cols, double w) {
    DataBand d(kViewTabelaProdutos);
    d.withHeader(Titulos(cols, w)).withDetail(Linha(cols));
    d.printWhenEmpty = true;
    return d;
}

// A bold caption and the field beside it, on one line of a group's heading.
void Rotulado(Band& b, const char* rotulo, const Expr& valor, double x, double wr, double w, double y = 1) {
    // `wr` is both the caption's width and the field's offset: a caption at x 42 with `wr` 12 puts
    // the field at 54. A caption longer than `wr` therefore needs a larger `wr`, not a larger `w`.
    b << text(lit(S(rotulo)), x, y, wr, 5).font(arial(9, true))
      << text(valor, x + wr, y, w, 5).font(arial(9));
}

// The lines grouped by `g`, each group opening with the column captions under its heading; the
// report prints even without lines.
void Agrupada(PageLayout& p, Group g, std::initializer_list<Coluna> cols, const Band& fim = {}) {
    // The caption band is the base and the group's own heading elements are appended to it, so the
    // resulting header keeps the caption band's settings. The 7 leaves room above for the heading
    // line, which `Rotulado` draws from y 1 to 6. The header has to be complete before `groupBy`
    // receives the group.
    Band cab = Titulos(cols, p.bodyWidth(), 7);
    cab.elements << g.header.elements;
    g.header = cab;
    DataBand d(kViewTabelaProdutos);
    d.groupBy(g).withDetail(Linha(cols)).withFooter(fim);
    d.printWhenEmpty = true;
    p.add(d);
}

} // namespace

// The only listing here that receives its lines as an argument, so its data source is built beside
// its columns.
Report RelatorioListaPrecos(const QList<TLinhaPreco>& linhas) {
    Report r(S("RvListaPrecoProdutos"));
    PageLayout& p = parties::QuadroLista(r);
    p.add(Tabela({{"Código", "codigo", 0, 20},
                  {"Produto", "nome", 21, 100},
                  {"UN", "un", 122, 10},
                  {"Preço Vista", "preco_vista", 133, 28, Tipo::Dinheiro},
                  {"Preço Prazo", "preco_prazo", 162, 28, Tipo::Dinheiro}},
                 p.bodyWidth()));
    // Row values are matched to these names by position, so a new field goes at the same place
    // here and in `addRow`, and its column must use the same name. An empty list gives a source
    // with no rows, and the page still prints.
    auto dados = std::make_shared<TableSource>(
        QStringList{S("codigo"), S("nome"), S("un"), S("preco_vista"), S("preco_prazo")});
    for (const TLinhaPreco& l : linhas)
        dados->addRow({l.codigo, l.nome, l.un, QVariant::fromValue(l.vista), QVariant::fromValue(l.prazo)});
    // The pointer is given away here, so the rows have to be added before this call and `dados`
    // must not be used after it.
    r.bind(kViewTabelaProdutos, std::move(dados));
    return r;
}

Report RelatorioProdutosFornecedor() {
    Report r(S("RvProdutosFornecedor"));
    PageLayout& p = Quadro(r);
    const double w = p.bodyWidth();
    // Static because the group's footer refers to the column by address; `cols` holds a copy of
    // the same column, so the total and the listed values share one definition.
    static const Coluna custo{"Custo", "custo_un", 165, 25, Tipo::Dinheiro};
    const std::initializer_list<Coluna> cols = {{"Codigo Produto", "codigo_produto", 0, 25},
                                                {"Nome Produto", "nome_produto", 26, 100},
                                                {"UN", "un", 127, 10},
                                                {"Quantidade", "qtd", 138, 25, Tipo::Numero},
                                                custo};
    Group g;
    // Grouping by code keeps two suppliers with the same name apart.
    g.key = field(S("codigo_fornecedor"));
    Rotulado(g.header, "Codigo", field(S("codigo_fornecedor")), 0, 15, 25);
    Rotulado(g.header, "Nome", field(S("nome_fornecedor")), 42, 12, 130);
    g.footer = Somas("Sub Total:", {{&custo, Dinheiro().zeroWhenEmpty()}}, w, Scope::Group);
    Agrupada(p, g, cols);
    return r;
}

Report RelatorioSaidaProdutosNota() {
    Report r(S("RvSaidaProdutosNota"));
    PageLayout& p = Quadro(r);
    DataBand d = Tabela({{"Código Produto", "codigo_produto", 0, 25},
                         {"Nome Produto", "nome_produto", 26, 110},
                         {"UN", "un", 137, 10},
                         {"Quantidade Total", "qtd", 150, 40, Tipo::Numero}},
                        p.bodyWidth());
    // "#,###0.000": three decimals with thousands.
    const Format qtd = Format::number(S("#,###0.000"));
    // Only the expression of the last detail element is replaced; its position and font stay. This
    // relies on the quantity being the last column: one added after it would receive the
    // quantity's field and format instead.
    d.detail.elements.last().expr = field(S("qtd"), qtd);
    p.add(d);
    return r;
}

Report RelatorioTributacaoProdutos() {
    Report r(S("RvTributacaoProdutos"));
    PageLayout& p = Quadro(r, S("Pendereco"));
    const double w = p.bodyWidth();
    const Format& f = Dinheiro();
    // Label and field pairs, two to a line: the texts left, the rates right.
    struct Par {
        // Kept as raw UTF-8 because it is decoded twice below, once to measure the caption and
        // once to print it.
        const char* rotulo;
        Expr valor;
    };
    const QList<QList<Par>> linhas = {
        {{"Código Produto:", field(S("codigo"))}, {"Nome Produto:", field(S("nome"))}},
        {{"CFOP:", field(S("cfop"))}, {"NCM:", field(S("ncm"))}},
        {{"CEST:", field(S("cest"))}, {"ICMS:", field(S("icms"), f)}},
        {{"DESCRIÇÃO ICMS:", field(S("descricao_icms"))}},
        {{"PIS:", field(S("pis"), f)}, {"DESCRIÇÃO PIS:", field(S("descricao_pis"))}},
        {{"COFINS:", field(S("cofins"), f)}, {"DESCRIÇÃO COFINS:", field(S("descricao_cofins"))}},
        {{"REDUÇÃO ICMS:", field(S("reducao"), f)}},
        {{"ALIQUOTA DE SUBUSTITUIÇÃO:", field(S("icms_subst"), f)}},
        {{"REDUÇÃO DE SUBSTITUIÇÃO DO ICMS:", field(S("porc_subst"), f)}}};
    // Nine lines of 5 plus 4 give a height of 49. The loop leaves y at 45, so the closing rule
    // falls at 46.5 with 2.5 free before the next product. Adding a line to the list adjusts all
    // of this.
    Band det(double(linhas.size()) * 5 + 4);
    double y = 0;
    for (const QList<Par>& l : linhas) {
        double x = 0;
        for (const Par& par : l) {
            // The width is estimated from the number of decoded characters, not bytes, so accents
            // do not widen it: "NCM:" has 4, giving 4 × 2.05 + 2 = 10.2.
            const double wr = double(QString::fromUtf8(par.rotulo).size()) * 2.05 + 2;
            // A pair shares the line in halves of 95, so the "NCM:" field gets 84.8; a caption
            // alone on its line leaves its field the rest of the body.
            const double wv = l.size() == 1 ? w - wr : 95 - wr;
            det << text(lit(S(par.rotulo)), x, y, wr, 5).font(arial(8, true))
                << text(par.valor, x + wr, y, wv, 5).font(arial(8));
            x += 95;
        }
        y += 5;
    }
    det << hline(0, y + 1.5, w, 0.2);
    DataBand d(kViewTabelaProdutos);
    d.withDetail(det);
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

Report RelatorioProdutosLote() {
    Report r(S("RvProdutoLoteValidade"));
    PageLayout& p = Quadro(r);
    // The columns start at 10, not 0, which sets the lots in from their product's heading.
    const std::initializer_list<Coluna> cols = {{"Lote", "lote", 10, 50},
                                                {"Validade", "validade", 62, 25, Tipo::Data},
                                                {"QTD", "qtd", 90, 25, Tipo::Numero}};
    Group g;
    g.key = field(S("codigo_produto"));
    Rotulado(g.header, "Código/Nome", field(S("codigo_produto")) + lit(S(" / ")) + field(S("nome")), 0, 25,
             160);
    Agrupada(p, g, cols);
    return r;
}

Report RelatorioProdutosNegativos(bool naoVendidos) {
    Report r(naoVendidos ? S("RvProdutosNaoVendidos") : S("RvProdutosNegativos"));
    PageLayout& p = Quadro(r);
    const double w = p.bodyWidth();
    // The two column sets read different fields, so the view the caller binds has to match the
    // flag: the not-sold list needs `emissao` and `ultima_saida`, the negative list `estoque_min`
    // and `custo`.
    DataBand d = naoVendidos ? Tabela({{"Código", "codigo", 0, 16},
                                       {"Nome", "nome", 17, 56},
                                       {"Marca", "nome_marca", 74, 28},
                                       {"UN", "un", 103, 8},
                                       {"Emissão/Entrada", "emissao", 112, 28, Tipo::Data},
                                       {"Ultima Saída", "ultima_saida", 142, 24, Tipo::Data},
                                       {"Estoque", "estoque", 168, 22, Tipo::Numero}},
                                      w)
                             : Tabela({{"Código", "codigo", 0, 18},
                                       {"Nome", "nome", 19, 70},
                                       {"Marca", "nome_marca", 90, 30},
                                       {"UN", "un", 121, 8},
                                       {"Est. Min.", "estoque_min", 130, 18, Tipo::Numero},
                                       {"Est. Atual", "estoque", 149, 18, Tipo::Numero},
                                       {"Custo", "custo", 168, 22, Tipo::Dinheiro}},
                                      w);
    // The count printed here is the `Ptotal` parameter and is not worked out from the lines, so
    // the caller must set it to agree with the rows it binds.
    Band fim(7);
    fim << hline(0, 0.5, w, 0.2)
        << text(lit(naoVendidos ? S("Total de Produtos Não Vendidos:") : S("Total de Produtos Negativos:")),
                0, 1.5, 70, 5)
               .font(arial(9, true))
        << text(param(S("Ptotal")), 72, 1.5, 30, 5).font(arial(9, true));
    d.withFooter(fim);
    p.add(d);
    return r;
}

Report RelatorioProdutosNotaGrupo() {
    Report r(S("RvProdutosNotaGrupo"));
    PageLayout& p = Quadro(r);
    const double w = p.bodyWidth();
    // Named and static because both footers below refer to these columns by address.
    static const Coluna estoque{"Estoque", "estoque", 118, 20, Tipo::Dinheiro},
        custoTotal{"Custo Total", "custo_total", 140, 24, Tipo::Dinheiro},
        valor{"Valor Total", "valor_total", 166, 24, Tipo::Dinheiro};
    const std::initializer_list<Coluna> cols = {{"Produto", "nome_produto", 0, 60},
                                                {"Subgrupo", "nome_subgrupo", 61, 34},
                                                {"Custo", "custo_un", 96, 20, Tipo::Dinheiro},
                                                estoque,
                                                custoTotal,
                                                valor};
    Group g;
    // The separator keeps different pairs distinct: "A1" with "2" and "A" with "12" would both
    // join to "A12", but give "A1|2" and "A|12".
    g.key = field(S("grupo")) + lit(S("|")) + field(S("codigo_grupo"));
    Rotulado(g.header, "Grupo", field(S("codigo_grupo")) + lit(S(" ")) + field(S("grupo")), 0, 14, 170);
    // One list serves both footers, and only the scope differs: values of 10 and 20 in one group
    // and 5 in the next give group totals of 30 and 5 and a general total of 35.
    const std::initializer_list<std::pair<const Coluna*, Format>> somas = {
        {&estoque, Dinheiro().zeroWhenEmpty()},
        {&custoTotal, Dinheiro().zeroWhenEmpty()},
        {&valor, Dinheiro().zeroWhenEmpty()}};
    g.footer = Somas("TOTAL DO GRUPO:", somas, w, Scope::Group);
    Agrupada(p, g, cols, Somas("TOTAL GERAL ....:", somas, w, Scope::Band));
    return r;
}

} // namespace tulvar::estoque
