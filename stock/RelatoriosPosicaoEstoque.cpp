/*
 * Defines the page layouts of the stock reports and hands them out by name. LayoutEstoque finds
 * the name in the Layouts table and runs the builder stored there, so every request gets a new
 * Report. The layouts carry no rows: their bands refer to views, fields and parameters by name,
 * and the caller has to supply the data under those names. Most builders describe their columns
 * once and derive headings, lines and sums from that description, which keeps them aligned.
 */
#include "stock/RelatoriosPosicaoEstoque.h"

#include "parties/QuadroRelatorio.h"
#include "stock/ColunasRelatorio.h"

#include <functional>
#include <map>

namespace tulvar::estoque {

using namespace tulvar::report;

// The views the bands below read from. The same view name plays different parts: `Tabela2` holds
// grade lines in one layout, and suppliers, brands or groups as the outer band in others.
const QString kViewTabela = QStringLiteral("tabela");
const QString kViewTabela2 = QStringLiteral("Tabela2");
const QString kViewFornecedores = QStringLiteral("Fornecedores");
const QString kViewMovJustifi = QStringLiteral("tzMovJustifi");

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

using namespace colunas;

// For the two texts joined from several fields and added to a detail line by hand: name with grade
// summary, and subgroup code with subgroup name.
const FontSpec kFonte = arial(8);

// ---- report 0 ----

Report HistoricoEstoque() {
    Report r(S("RvHistoricoEstoque"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    Band produto(12);
    // This band stands on the page by itself, outside the data band, so its fields have to name
    // the view they read. It is added once, ahead of the movements, so the layout suits the
    // history of a single product.
    produto << text(lit(S("Código:")), 0, 0, 14, 5).font(arial(9, true))
            << text(field(kViewTabela, S("codigo_produto"), Format::text()), 14, 0, 22, 5).font(arial(9))
            << text(lit(S("Produto:")), 38, 0, 16, 5).font(arial(9, true))
            << text(field(kViewTabela, S("nome_produto"), Format::text()), 54, 0, 110, 5).font(arial(9))
            << text(lit(S("UN:")), 166, 0, 8, 5).font(arial(9, true))
            << text(field(kViewTabela, S("un"), Format::text()), 174, 0, 16, 5).font(arial(9))
            << text(lit(S("Saldo Inicial:")), 0, 6, 28, 5).font(arial(9, true))
            << text(Curto(kViewTabela, S("saldo")), 28, 6, 25, 5).font(arial(9));
    p.add(produto);
    const std::initializer_list<Coluna> cols = {{"Data", "data", 0, 20, Tipo::Data},
                                                {"Entrada", "entrada", 20, 18, Tipo::Numero},
                                                {"Saida", "saida", 40, 18, Tipo::Numero},
                                                {"Saldo", "saldo", 60, 18, Tipo::Numero},
                                                {"Cupom", "cupom", 81, 16},
                                                {"Usuário", "nome_usuario", 98, 40},
                                                {"Motivo", "motivo", 139, 51}};
    Band fim(7);
    // The closing balance is printed as a field and not as a sum, because balances do not add up:
    // lines with 10, 7 and 12 would sum to 29, which was never in stock.
    fim << hline(0, 0.5, w, 0.2) << text(lit(S("Saldo Total:")), 0, 1.5, 28, 5).font(arial(9, true))
        << text(Curto({}, S("saldo")), 28, 1.5, 25, 5).font(arial(9, true));
    DataBand d(kViewTabela);
    d.withHeader(Titulos(cols, w)).withDetail(Linha(cols)).withFooter(fim);
    p.add(d);
    return r;
}

// ---- report 1 ----

// The grade lines under each product: "Cor", "Tamanho", "QTD".
DataBand LinhasGrade() {
    Band cab(4.5), det(4.5);
    cab << text(lit(S("Cor")), 20, 0, 40, 4.5).font(arial(7, true))
        << text(lit(S("Tamanho")), 62, 0, 30, 4.5).font(arial(7, true))
        << text(lit(S("QTD")), 94, 0, 20, 4.5).font(arial(7, true)).right();
    det << text(field(S("cor")), 20, 0, 40, 4.5).font(arial(7))
        << text(field(S("tamanho")), 62, 0, 30, 4.5).font(arial(7))
        << text(Curto({}, S("qtd")), 94, 0, 20, 4.5).font(arial(7)).right();
    DataBand g(kViewTabela2);
    // The master's field comes first and this band's own field second: under the product with
    // `codigo` 15 come the `Tabela2` rows whose `codigo` is 15. Both views must therefore carry
    // the product code.
    g.linkedTo(kViewTabela, S("codigo"), S("codigo"));
    g.withHeader(cab, false).withDetail(det);
    return g;
}

Report PosicaoComGrade(bool comCusto) {
    Report r(comCusto ? S("RvProject") : S("PosicaoEstoqueSemCusto"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    // Being static, these columns outlive the call, and so do the addresses given to Somas. The
    // stock column exists twice because it sits at 86 in the layout with costs and at 168 in the
    // one without.
    static const Coluna codigo{"Código", "codigo", 0, 16},
        estoqueC{"Estoque", "estoque", 86, 17, Tipo::Dinheiro},
        custoTotal{"Custo Total", "custo_total", 122, 22, Tipo::Dinheiro},
        precoTotal{"Venda Total", "preco_total", 168, 22, Tipo::Dinheiro},
        estoqueS{"Estoque", "estoque", 168, 22, Tipo::Dinheiro};
    DataBand d(kViewTabela);
    if (comCusto) {
        const std::initializer_list<Coluna> cols = {codigo,
                                                    {"Produto", "nome", 17, 60},
                                                    {"UN", "un", 78, 8},
                                                    estoqueC,
                                                    {"Custo UN", "custo", 104, 17, Tipo::Dinheiro},
                                                    custoTotal,
                                                    {"Venda UN", "preco_vista", 145, 22, Tipo::Dinheiro},
                                                    precoTotal};
        d.withHeader(Titulos(cols, w)).withDetail(Linha(cols));
        d.withFooter(Somas("Total Estoque",
                           {{&estoqueC, Curta()}, {&custoTotal, Dinheiro()}, {&precoTotal, Dinheiro()}}, w));
    } else {
        // Without costs the sale prices go too, and the room is used for manufacturer code and
        // location. The only sum left is the stock quantity.
        const std::initializer_list<Coluna> cols = {codigo,
                                                    {"Produto", "nome", 17, 75},
                                                    {"Cód.Fabricante", "codigo_fabricante", 93, 28},
                                                    {"Localização", "localizacao", 122, 35},
                                                    {"UN", "un", 158, 9},
                                                    estoqueS};
        d.withHeader(Titulos(cols, w)).withDetail(Linha(cols));
        d.withFooter(Somas("Total Estoque", {{&estoqueS, Curta()}}, w));
    }
    d.child(LinhasGrade());
    p.add(d);
    return r;
}

Report PosicaoComResumo(bool comCusto) {
    Report r(comCusto ? S("RvProject2") : S("PosicaoEstoque2SemCusto"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    static const Coluna codigo{"Código", "codigo", 0, 18},
        fab{"Cód.Fabricante", "codigo_fabricante", 142, 28}, local{"Localização", "localizacao", 171, 35},
        un{"UN", "un", 207, 9}, estoque{"Estoque", "estoque", 217, 20, Tipo::Dinheiro},
        custo{"Custo UN", "custo", 238, 19, Tipo::Dinheiro},
        venda{"Venda UN", "preco_vista", 258, 19, Tipo::Dinheiro};
    // The width of the name is shared by both headings and by the text added to the detail line
    // further down. Starting at 19 it ends at 141, just before the manufacturer code at 142, so it
    // has no room to grow unless the columns to its right move.
    const double wNome = 122;
    // The headings include the name column while the detail line leaves it out, since the printed
    // text joins two fields and a Coluna names just one. The joined text is added afterwards at
    // the same position, 19.
    Band cab =
        comCusto ? Titulos({codigo, {"Produto", "nome", 19, wNome}, fab, local, un, estoque, custo, venda}, w)
                 : Titulos({codigo, {"Produto", "nome", 19, wNome}, fab, local, un, estoque}, w);
    // The summary follows the name with no separator but its own leading blank, printed whole.
    Band det = comCusto ? Linha({codigo, fab, local, un, estoque, custo, venda})
                        : Linha({codigo, fab, local, un, estoque});
    det << text(field(S("nome")) + field(S("tmp_grade")), 19, 0, wNome, 4.5).font(kFonte).wrap();
    DataBand d(kViewTabela);
    d.withHeader(cab).withDetail(det).withFooter(Somas("Total Estoque", {{&estoque, Curta()}}, w));
    p.add(d);
    return r;
}

// ---- reports 2 and 5 without "TODOS?" ----

Report ComEstoque(const QString& nome) {
    // One layout serves two report names, and only the name differs. The single sum is of
    // `custo_total`, so the "Total Estoque" of the footer is an amount of money here, not a
    // quantity as in the layouts above.
    Report r(nome);
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    static const Coluna custoTotal{"Custo Total", "custo_total", 124, 22, Tipo::Dinheiro};
    const std::initializer_list<Coluna> cols = {{"Código", "codigo", 0, 16},
                                                {"Produto", "nome", 17, 62},
                                                {"UN", "un", 80, 8},
                                                {"Custo UN", "custo", 89, 17, Tipo::Dinheiro},
                                                {"Estoque", "estoque", 107, 16, Tipo::Numero},
                                                custoTotal,
                                                {"Preço À Vista", "preco_vista", 147, 21, Tipo::Dinheiro},
                                                {"Preço À Prazo", "preco_prazo", 169, 21, Tipo::Dinheiro}};
    DataBand d(kViewTabela);
    d.withHeader(Titulos(cols, w))
        .withDetail(Linha(cols))
        .withFooter(Somas("Total Estoque", {{&custoTotal, Dinheiro()}}, w));
    p.add(d);
    return r;
}

// The plain shape, headings and lines without a footer, for reports that need no sums. The column
// list is read only during the call, so callers can pass a braced list written in place.
Report Lista(const QString& nome, std::initializer_list<Coluna> cols,
             const PageSize& tamanho = PageSize::a4()) {
    Report r(nome);
    PageLayout& p = parties::QuadroLista(r, tamanho);
    DataBand d(kViewTabela);
    d.withHeader(Titulos(cols, p.bodyWidth())).withDetail(Linha(cols));
    p.add(d);
    return r;
}

Report SemEstoque() {
    return Lista(S("RvComSemEstoque2"), {{"Código", "codigo", 0, 20},
                                         {"Produto", "nome", 22, 120},
                                         {"UN", "un", 144, 12},
                                         {"Estoque", "estoque", 160, 30, Tipo::Numero}});
}

Report MovimentoExtra() {
    return Lista(S("RvMovimentoExtra"), {{"Lançamento", "lancamento", 0, 18},
                                         {"Data", "data", 19, 18, Tipo::Data},
                                         {"Código", "codigo_produto", 38, 18},
                                         {"Produto", "nome_produto", 57, 62},
                                         {"QTD", "qtd", 120, 18, Tipo::Dinheiro},
                                         {"Motivo", "motivo", 140, 50}});
}

// ---- report 4 ----

const std::initializer_list<Coluna>& ColunasPontoPedido() {
    // An initializer_list does not own its elements. Declared static, its array lives as long as
    // the program, which makes it valid to return the reference; a plain local list would leave
    // the callers with dangling elements. The three reorder-point layouts share these columns, so
    // a change shows in each of them.
    static const std::initializer_list<Coluna> cols = {
        {"Código", "codigo", 0, 20},
        {"Produto", "nome", 22, 110},
        {"UN", "un", 134, 10},
        {"Estoque", "estoque", 146, 20, Tipo::Numero},
        {"Ponto Pedido", "ponto_pedido", 168, 22, Tipo::Numero}};
    return cols;
}

Report PontoPedido() {
    return Lista(S("RvPontoPedido"), ColunasPontoPedido());
}

// The supplier or brand line from `Tabela2`, and under it its products at their reorder point.
Report PontoPedidoMestre(const QString& nome, const char* rotulo, const char* chave) {
    // `rotulo` is the heading printed for the master and `chave` the field of `tabela` that holds
    // the master's code. With "codigo_fornecedor", supplier 7 gets the products whose
    // `codigo_fornecedor` is 7.
    Report r(nome);
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    Band mestre(13);
    // The labels are part of the detail band along with the values, so they are printed again for
    // every supplier or brand and not just once at the top.
    mestre << text(lit(S("Código")), 0, 0, 20, 4.5).font(arial(8, true))
           << text(lit(S(rotulo)), 22, 0, 100, 4.5).font(arial(8, true))
           << text(field(S("codigo")), 0, 5, 20, 5).font(arial(9, true))
           << text(field(S("nome")), 22, 5, 150, 5).font(arial(9, true));
    DataBand m(kViewTabela2);
    m.withDetail(mestre);
    DataBand d(kViewTabela);
    d.linkedTo(kViewTabela2, S("codigo"), S(chave));
    d.withHeader(Titulos(ColunasPontoPedido(), w)).withDetail(Linha(ColunasPontoPedido()));
    // The product band hangs on the master band, and only the master is added to the page. Adding
    // the products to the page as well would list them a second time.
    m.child(d);
    p.add(m);
    return r;
}

Report PontoPedidoGrupo() {
    Report r(S("RvPontoPedidoGrupo"));
    PageLayout& p = parties::QuadroLista(r);
    Band filtro(11);
    // Group and subgroup come from report parameters, not from the rows, so the caller has to set
    // "Grupo" and "SubGrupo". The product list is flat: it neither breaks nor sums by group.
    filtro << text(param(S("Grupo")), 0, 0, 150, 5).font(arial(9, true))
           << text(param(S("SubGrupo")), 0, 5, 150, 5).font(arial(9, true));
    p.add(filtro);
    DataBand d(kViewTabela);
    d.withHeader(Titulos(ColunasPontoPedido(), p.bodyWidth())).withDetail(Linha(ColunasPontoPedido()));
    p.add(d);
    return r;
}

// ---- report 5 with "TODOS?" ----

Report EstoqueGrupos(bool comCusto) {
    Report r(comCusto ? S("RvEstoqueGrupo2") : S("RvEstoqueGrupo3"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    static const Coluna codigo{"Grupo", "codigo", 0, 18}, nome{"Produto", "nome", 19, 95},
        custo{"Custo", "custo", 170, 17, Tipo::Dinheiro},
        estoque{"Estoque", "estoque", 188, 18, Tipo::Dinheiro},
        custoTotal{"Custo Total", "custo_total", 207, 22, Tipo::Dinheiro},
        vista{"Preço Vista", "preco_vista", 230, 23, Tipo::Dinheiro},
        prazo{"Preço Prazo", "preco_prazo", 254, 23, Tipo::Dinheiro};
    // Used for the heading alone. The detail line prints code and name joined, such as "3 - "
    // followed by the subgroup's name, and repeats the 115 and 54 by hand, so both places have to
    // move together.
    const Coluna subgrupo{"Subgrupo", "subgrupo", 115, 54};
    const Band cab = comCusto ? Titulos({codigo, nome, subgrupo, custo, estoque, custoTotal, vista, prazo}, w)
                              : Titulos({codigo, nome, subgrupo, estoque, vista, prazo}, w);
    Band grupo(6);
    grupo << text(field(S("codigo_grupo")), 0, 0.5, 18, 5).font(arial(9, true))
          << text(field(S("grupo")), 19, 0.5, 150, 5).font(arial(9, true));
    Band det = comCusto ? Linha({{"", "codigo", 0, 18}, nome, custo, estoque, custoTotal, vista, prazo})
                        : Linha({{"", "codigo", 0, 18}, nome, estoque, vista, prazo});
    det << text(field(S("codigo_subgrupo")) + lit(S(" - ")) + field(S("subgrupo")), 115, 0, 54, 4.5)
               .font(kFonte);
    DataBand produtos(kViewTabela);
    // Both views need a `codigo_grupo` field. The outer band runs over the groups of `Tabela2` and
    // this one over the products of the current group.
    produtos.linkedTo(kViewTabela2, S("codigo_grupo"), S("codigo_grupo"));
    produtos.withDetail(det);
    DataBand grupos(kViewTabela2);
    grupos.withHeader(cab).withDetail(grupo);
    if (comCusto) {
        // Two levels of sums. Scope::Band gives the subtotal of one group, while the outer footer
        // uses Scope::Report and names `tabela`, because its own band reads the groups, which are
        // not the rows to be added. Groups with a stock of 10 and 15 show 10 and 15 below their
        // products and 25 at the end.
        produtos.withFooter(Somas("", {{&estoque, Dinheiro()}, {&custoTotal, Dinheiro()}}, w, Scope::Band));
        grupos.withFooter(Somas("TOTAL GERAL ....:", {{&estoque, Dinheiro()}, {&custoTotal, Dinheiro()}}, w,
                                Scope::Report, kViewTabela));
    } else {
        produtos.withFooter(Somas("", {{&estoque, Dinheiro()}}, w, Scope::Band));
        grupos.withFooter(
            Somas("TOTAL GERAL ....:", {{&estoque, Dinheiro()}}, w, Scope::Report, kViewTabela));
    }
    grupos.child(produtos);
    p.add(grupos);
    return r;
}

// ---- reports 6 and 7 ----

// "Lista de Produtos" centred and the print time on the right, no page number.
PageLayout& QuadroListaProdutos(Report& r) {
    PageLayout& p = r.addPage(PageSize::a4());
    const double w = p.bodyWidth();
    Band cab(14);
    cab << text(lit(S("Lista de Produtos")), 0, 0, w, 7).font(arial(12, true)).center()
        << text(lit(S("Impresso Em: ")) + var(Variable::DateShort) + lit(S(" Às: ")) +
                    var(Variable::TimeShort),
                0, 7.5, w, 5)
               .font(arial(8))
               .right()
        << hline(0, 13, w);
    // Set as the page header and not added as a band, so the title and print time belong to the
    // page frame and not to the flow of rows.
    p.pageHeader = cab;
    return p;
}

// `mestre` is the view of the outer band, `Fornecedores` for suppliers and `Tabela2` for brands,
// and `chave` the product field that points to it. The same view name goes to the band and to the
// link; if they differed, the products would not follow the current master.
Report ListaPorMestre(const QString& nome, const QString& mestre, const char* chave, bool totais) {
    Report r(nome);
    PageLayout& p = QuadroListaProdutos(r);
    const double w = p.bodyWidth();
    static const Coluna estoque{"Estoque", "estoque", 120, 20, Tipo::Numero},
        custo{"Custo", "custo", 142, 22, Tipo::Dinheiro},
        venda{"Preço Venda", "preco_vista", 166, 24, Tipo::Dinheiro};
    const std::initializer_list<Coluna> cols = {
        {"Código", "codigo", 0, 20}, {"Produto", "nome", 22, 96}, estoque, custo, venda};
    Band linha(7);
    linha << text(field(S("codigo")), 0, 1, 20, 5).font(arial(9, true))
          << text(field(S("nome")), 22, 1, 160, 5).font(arial(9, true));
    DataBand m(mestre);
    m.withDetail(linha);
    DataBand d(kViewTabela);
    d.linkedTo(mestre, S("codigo"), S(chave));
    d.withHeader(Titulos(cols, w), false).withDetail(Linha(cols));
    // Scope::Band starts the sums again for each master, so every supplier closes with its own
    // totals. The brand list passes false and ends each brand without a footer.
    if (totais)
        d.withFooter(Somas("Total", {{&estoque, Curta()}, {&custo, Dinheiro()}, {&venda, Dinheiro()}}, w,
                           Scope::Band));
    m.child(d);
    p.add(m);
    return r;
}

// ---- report 8 ----

Report ProdutoJustif() {
    // Builds its own page instead of using one of the shared frames, because the heading also
    // shows two parameters, `pEmpresa` and `pObs`, which the caller has to set. The rows come from
    // `tzMovJustifi`, not from `tabela`. The columns fill the width up to 156 + 34 = 190.
    Report r(S("RvProdutoJustif"));
    PageLayout& p = r.addPage(PageSize::a4());
    const double w = p.bodyWidth();
    Band cab(20);
    cab << text(lit(S("Histórico de Movimentação com Justificativa")), 0, 0, w, 7).font(arial(12, true))
        << text(param(S("pEmpresa")), 0, 7.5, w, 5).font(arial(10, true))
        << text(param(S("pObs")), 0, 13, w, 5).font(arial(9, true)) << hline(0, 19, w);
    p.pageHeader = cab;
    const std::initializer_list<Coluna> cols = {
        {"Código", "codigo_produto", 0, 15},       {"Nome", "nome_produto", 16, 50},
        {"Data", "data", 67, 17, Tipo::Data},      {"Entrada", "entrada", 85, 14, Tipo::Numero},
        {"Saída", "saida", 100, 14, Tipo::Numero}, {"Saldo", "saldo", 115, 14, Tipo::Numero},
        {"Usuário", "nome_usuario", 131, 24},      {"Justificativa", "justificativa", 156, 34}};
    DataBand d(kViewMovJustifi);
    d.withHeader(Titulos(cols, w)).withDetail(Linha(cols));
    p.add(d);
    return r;
}

// The table holds builders and not finished reports, so data bound to one Report cannot show up in
// the next one of the same name. It is created on the first call and then kept. The key here and
// the name the builder gives its Report are written separately and have to be kept equal; the
// lambdas fix the arguments that choose a variant.
const std::map<QString, std::function<Report()>>& Layouts() {
    static const std::map<QString, std::function<Report()>> m = {
        {S("RvHistoricoEstoque"), HistoricoEstoque},
        {S("RvProject"), [] { return PosicaoComGrade(true); }},
        {S("PosicaoEstoqueSemCusto"), [] { return PosicaoComGrade(false); }},
        {S("RvProject2"), [] { return PosicaoComResumo(true); }},
        {S("PosicaoEstoque2SemCusto"), [] { return PosicaoComResumo(false); }},
        {S("RvComSemEstoque1"), [] { return ComEstoque(S("RvComSemEstoque1")); }},
        {S("RvEstoqueGrupo"), [] { return ComEstoque(S("RvEstoqueGrupo")); }},
        {S("RvComSemEstoque2"), SemEstoque},
        {S("RvMovimentoExtra"), MovimentoExtra},
        {S("RvPontoPedido"), PontoPedido},
        {S("RvPontoPedidoFornecedor"),
         [] { return PontoPedidoMestre(S("RvPontoPedidoFornecedor"), "Fornecedor", "codigo_fornecedor"); }},
        {S("RvPontoPedidoMarca"),
         [] { return PontoPedidoMestre(S("RvPontoPedidoMarca"), "Marca", "codigo_marca"); }},
        {S("RvPontoPedidoGrupo"), PontoPedidoGrupo},
        {S("RvEstoqueGrupo2"), [] { return EstoqueGrupos(true); }},
        {S("RvEstoqueGrupo3"), [] { return EstoqueGrupos(false); }},
        {S("RvListaProdutosFornecedor"),
         [] {
             return ListaPorMestre(S("RvListaProdutosFornecedor"), kViewFornecedores, "codigo_fornecedor",
                                   true);
         }},
        {S("RvListaMarca"),
         [] { return ListaPorMestre(S("RvListaMarca"), kViewTabela2, "codigo_marca", false); }},
        {S("RvProdutoJustif"), ProdutoJustif},
    };
    return m;
}

} // namespace

// The names come in the sort order of the map's keys, not in the order they are written in the
// table: "PosicaoEstoque2SemCusto" precedes "PosicaoEstoqueSemCusto" because the digit sorts
// before the letter. A layout added to the table appears here without further change.
QStringList LayoutsEstoque() {
    QStringList l;
    for (const auto& [nome, _] : Layouts())
        l << nome;
    return l;
}

// The name has to match a key exactly, capitals included. An unknown one raises a ReportError that
// quotes it, and the check must come before the call, since the end iterator has no builder to
// run.
Report LayoutEstoque(const QString& nome) {
    const auto it = Layouts().find(nome);
    if (it == Layouts().end())
        throw ReportError(S("Relatório desconhecido: ") + nome);
    return it->second();
}

} // namespace tulvar::estoque
