/*
 * Reads the data of two buying reports and describes their pages. LePedidoCompra and
 * LeCompraProdutos each run their queries inside one EmLeitura call and return a
 * TDadosPedidoCompra; RelatorioPedidoCompra and RelatorioCompraProdutos build the bands, and
 * LigaDados joins the two by view name. Detail rows hang from a master row where their
 * `codigo_mestre` equals its `codigo`, so the column aliases in the SQL and the field names in the
 * bands have to change together. The reorder data and its layout must be made for the same
 * grouping.
 */
#include "stock/PedidoCompra.h"

#include "parties/QuadroRelatorio.h"
#include "stock/LeituraRelatorio.h"

namespace tulvar::estoque {

using namespace tulvar::report;

// These strings name both the bands and the bindings of LigaDados; a band built under another name
// would get no rows. The extern declarations of the header give the constants linkage outside this
// file.
const QString kViewMestre = QStringLiteral("mestre");
const QString kViewLinhas = QStringLiteral("linhas");
const QString kViewNaoVendidos = QStringLiteral("naoVendidos");

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

// Both names are spliced into the SQL text as they are, since an identifier can't be a bound
// parameter; they must stay constants of the code.
struct Grupamento {
    const char* coluna;   // the product's column pointing to the register
    const char* registro; // the register
};

Grupamento De(TAgrupamentoPedido a) {
    switch (a) {
    case TAgrupamentoPedido::Marca:
        return {"codigo_marca", "marca"};
    case TAgrupamentoPedido::Grupo:
        return {"codigo_grupo", "grupo"};
    case TAgrupamentoPedido::Fornecedor:
        // The supplier falls to the return after the switch, which also gives the function a
        // result for a value outside the enum.
        break;
    }
    return {"codigo_fornecedor", "fornecedores"};
}

// The restriction of the lines: the supplier, else the brand, else the group and subgroup.
QString Restricao(const TFiltroPedidoCompra& f, db::Params& p) {
    // Adds the parameter and returns its condition in one step, so a placeholder and its value
    // come together or not at all. The condition relies on `produtos` having the alias `p` in the
    // query.
    auto um = [&](const char* coluna, const char* nome, qint64 valor) -> QString {
        p.append({S(nome), valor});
        return S(" and p.") + S(coluna) + S(" = :") + S(nome);
    };
    switch (f.agrupamento) {
    case TAgrupamentoPedido::Fornecedor:
        return f.fornecedor ? um("codigo_fornecedor", "pFornecedor", *f.fornecedor) : QString();
    case TAgrupamentoPedido::Marca:
        return f.marca ? um("codigo_marca", "pMarca", *f.marca) : QString();
    case TAgrupamentoPedido::Grupo:
        break;
    }
    // Group and subgroup add up: with group 3 and subgroup 7 the text is " and p.codigo_grupo =
    // :pGrupo and p.codigo_subgrupo = :pSubGrupo".
    QString w = f.grupo ? um("codigo_grupo", "pGrupo", *f.grupo) : QString();
    if (f.subgrupo)
        w += um("codigo_subgrupo", "pSubGrupo", *f.subgrupo);
    return w;
}

// The distinct master rows of the lines, by code: those whose register row exists.
std::shared_ptr<TableSource> MestreDasLinhas(const db::Result& linhas) {
    // The map drops repeats and sorts by code: lines of masters 9, 5 and 9 give the rows 5 and 9.
    // A null `codigo_mestre`, which the left join yields when the register row doesn't exist, is
    // skipped, as it would otherwise become a master with code 0.
    QMap<qint64, QString> mestres;
    const int codigo = linhas.column(S("codigo_mestre")), nome = linhas.column(S("nome_mestre"));
    for (int i = 0; i < linhas.rows(); ++i)
        if (!linhas.isNull(i, codigo))
            mestres.insert(linhas.integer(i, codigo).value_or(0), linhas.text(i, nome));
    auto t = std::make_shared<TableSource>(QStringList{S("codigo"), S("nome")});
    for (auto it = mestres.cbegin(); it != mestres.cend(); ++it)
        t->addRow({it.key(), it.value()});
    return t;
}

} // namespace

TDadosPedidoCompra LePedidoCompra(db::Connection& c, const TFiltroPedidoCompra& f) {
    const Grupamento g = De(f.agrupamento);
    db::Params p{{S("pDe"), f.de}, {S("pAte"), f.ate}};
    // Restricao also appends to `p`, so it has to run before `p` is handed to the query.
    const QString restricao = Restricao(f, p);
    // Sales are summed per product before the join, so each product gives one line. The suggestion
    // for 10 sold and 4 in stock is 6, and for 10 sold and 12 in stock it is 0. The coalesce
    // matters: `greatest` ignores nulls, so a null stock would suggest 0 instead of the whole
    // quantity sold. The left join keeps a line whose register row is absent, with a null
    // `codigo_mestre`.
    const QString linhas =
        S("with vendido as (select i.codigo_produto, sum(coalesce(i.qtd, 0)) as qtd_vendida from vendas1 v "
          "join vendas2 i on i.numero = v.numero where v.emissao between :pDe and :pAte group by "
          "i.codigo_produto) "
          "select p.codigo, p.nome, p.custo, coalesce(p.estoque, 0) as estoque, s.qtd_vendida, "
          "greatest(s.qtd_vendida - coalesce(p.estoque, 0), 0) as qtd_compra, p.codigo_fornecedor, "
          "p.nome_fornecedor, p.codigo_marca, p.nome_marca, p.codigo_grupo, p.grupo, p.codigo_subgrupo, "
          "p.subgrupo, m.codigo as codigo_mestre, m.nome as nome_mestre from vendido s join produtos p on "
          "p.codigo = s.codigo_produto left join ") +
        S(g.registro) + S(" m on m.codigo = p.") + S(g.coluna) + S(" where p.ativo = true") + restricao +
        S(" order by p.nome, p.codigo");
    // The supplier or brand of the not-sold list; none (an empty list) for the group.
    QVariant codigo;
    if (f.agrupamento == TAgrupamentoPedido::Fornecedor && f.fornecedor)
        codigo = *f.fornecedor;
    else if (f.agrupamento == TAgrupamentoPedido::Marca && f.marca)
        codigo = *f.marca;
    // The sold and the not-sold lists complete each other, so both are read in the same call: a
    // sale recorded between two separate reads could put a product in both lists or in neither.
    return EmLeitura(c, [&] {
        TDadosPedidoCompra d;
        d.linhas = c.exec(linhas, p);
        d.mestre = MestreDasLinhas(d.linhas);
        // Without a code the list is empty; the columns stay, for the layout.
        const QString naoVendidos =
            S("select p.codigo, p.nome, coalesce(p.estoque, 0) as estoque, p.") + S(g.coluna) +
            S(" as codigo_mestre from produtos p where p.ativo = true and p.") + S(g.coluna) +
            S(" = :pCodigo and exists (select 1 from vendas2 i where i.codigo_produto = p.codigo) and not "
              "exists (select 1 from vendas2 i join vendas1 v on v.numero = i.numero where "
              "i.codigo_produto = p.codigo and v.emissao between :pDe and :pAte) order by p.nome, p.codigo");
        // The first `exists` asks for a sale at any time and the second rules out the period: a
        // product last sold in January is listed for March, one never sold is not. `codigo_mestre`
        // here is the product's own column, equal to the code asked for.
        d.naoVendidos = c.exec(naoVendidos, {{S("pCodigo"), codigo}, {S("pDe"), f.de}, {S("pAte"), f.ate}});
        return d;
    });
}

TDadosPedidoCompra LeCompraProdutos(db::Connection& c, std::optional<qint64> fornecedor, const QDate& de,
                                    const QDate& ate) {
    db::Params p{{S("pDe"), de}, {S("pAte"), ate}};
    // The same fragment goes into both queries, so `entrad1` must keep the alias `e` in each, and
    // both take the same parameters. In the first query it belongs inside the `exists`, before its
    // closing parenthesis.
    QString so;
    if (fornecedor) {
        so = S(" and e.codigo_fornecedor = :pFornecedor");
        p.append({S("pFornecedor"), *fornecedor});
    }
    return EmLeitura(c, [&] {
        TDadosPedidoCompra d;
        // Only the entry's date and supplier count here, not the items, so a supplier whose
        // entries hold nothing but inactive products still gets a master row.
        const db::Result m = c.exec(
            S("select f.codigo, f.nome from fornecedores f where exists (select 1 from entrad1 e where "
              "e.codigo_fornecedor = f.codigo and e.emissao between :pDe and :pAte") +
                so + S(") order by f.codigo"),
            p);
        d.mestre = std::make_shared<TableSource>(QStringList{S("codigo"), S("nome")});
        // Columns are taken by position: 0 is the code and 1 the name, in the order of the select.
        for (int i = 0; i < m.rows(); ++i)
            d.mestre->addRow({m.integer(i, 0).value_or(0), m.text(i, 1)});
        // The order is by entry, not by supplier; the lines reach their supplier through
        // `codigo_mestre`.
        d.linhas =
            c.exec(S("select e.emissao, e.codigo_fornecedor as codigo_mestre, e.nome_fornecedor, e.numero, "
                     "i.codigo_produto, i.nome_produto, i.un, i.qtd, i.custo_total, p.ultima_entrada, "
                     "p.ultima_saida "
                     "from entrad1 e join entrad2 i on i.numero = e.numero join produtos p on p.codigo = "
                     "i.codigo_produto where p.ativo = true and e.emissao between :pDe and :pAte") +
                       so + S(" order by e.numero, i.pk"),
                   p);
        return d;
    });
}

QString TextoAgrupamento(TAgrupamentoPedido a, const QString& codigo, const QString& nome,
                         const QString& grupo, const QString& subgrupo) {
    // The group uses only `grupo` and `subgrupo`, the other two only `codigo` and `nome`: brand 7
    // named Norte gives "  Marca : 7 - Norte". The leading blanks part it from the text it
    // follows.
    switch (a) {
    case TAgrupamentoPedido::Marca:
        return S("  Marca : ") + codigo + S(" - ") + nome;
    case TAgrupamentoPedido::Grupo:
        return S("  Grupo : ") + grupo + S(" - SubGrupo : ") + subgrupo;
    case TAgrupamentoPedido::Fornecedor:
        break;
    }
    return S("  Fornecedor : ") + codigo + S(" - ") + nome;
}

namespace {

const FontSpec kFonte = arial(8);

// `y` lowers a caption within its band, as for column headings that stand under a title.
Element Titulo(const char* t, double x, double w, bool direita = false, double y = 0) {
    Element e = text(lit(S(t)), x, y, w, 4.5).font(arial(8, true));
    if (direita)
        e.right();
    return e;
}

// Takes the same `x`, `w` and alignment as the Titulo of its column; a change to one needs the
// other.
Element Valor(const Expr& e, double x, double w, bool direita = false) {
    Element el = text(e, x, 0, w, 4.5).font(kFonte);
    if (direita)
        el.right();
    return el;
}

// The master row: its two captions, each as wide as its text, and the code and name.
Band BandaMestre(const char* codigo, const char* nome) {
    // Estimates a caption's width from its number of characters, counted after the UTF-8 decoding
    // so that "ó" counts once. "Marca" gives 5 × 2.3 + 2 = 13.5.
    const auto largura = [](const char* t) { return double(QString::fromUtf8(t).size()) * 2.3 + 2; };
    // `xn` leaves room for the code's 19-wide box after the first caption. The name takes what is
    // left up to 190: with "Codigo Marca" and "Marca", `xn` is 51.6, and the name starts at 66.1
    // and is 123.9 wide.
    const double wc = largura(codigo), xn = wc + 22, wn = largura(nome);
    Band b(7);
    b << text(lit(S(codigo)), 0, 1, wc, 5).font(arial(9, true))
      << text(field(S("codigo")), wc + 1, 1, 19, 5).font(arial(9))
      << text(lit(S(nome)), xn, 1, wn, 5).font(arial(9, true))
      << text(field(S("nome")), xn + wn + 1, 1, 189 - xn - wn, 5).font(arial(9));
    return b;
}

// The products that did not sell under the master row: a title, then code, name and stock.
DataBand NaoVendidos(const Expr& titulo, double w) {
    Band cab(11), det(4.5);
    cab << text(titulo, 0, 1, w, 5).font(arial(9, true)) << Titulo("Código Produto", 0, 26, false, 6)
        << Titulo("Nome Produto", 27, 88, false, 6) << Titulo("Est. Atual", 116, 20, true, 6);
    det << Valor(field(S("codigo")), 0, 26) << Valor(field(S("nome")), 27, 88)
        << Valor(field(S("estoque"), Format::shortestNumber()), 116, 20, true);
    DataBand d(kViewNaoVendidos);
    d.linkedTo(kViewMestre, S("codigo"), S("codigo_mestre"));
    d.withHeader(cab, false).withDetail(det);
    // Keeps the band for a master that has no such products, so the reader sees the list was
    // empty.
    d.printWhenEmpty = true;
    return d;
}

} // namespace

Report RelatorioPedidoCompra(TAgrupamentoPedido a) {
    // Indexed by the enum's value, so the names must stay in the order of TAgrupamentoPedido.
    static const char* const nomes[] = {"RvPedidoCompraFornecedor", "RvPedidoCompraMarca",
                                        "RvPedidoCompraGrupo"};
    Report r(S(nomes[int(a)]));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    // Only the supplier layout has the cost column and its total.
    const bool custo = a == TAgrupamentoPedido::Fornecedor;
    Band cab(6), det(5);
    cab << Titulo("Código Produto", 0, 26) << Titulo("Nome Produto", 27, 66)
        << Titulo("Est. Atual", 94, 18, true) << Titulo("Qtd Venda", 113, 18, true)
        << Titulo("Sugestão", 132, 18, true) << Titulo("Pedido", 152, 18) << hline(0, 5.5, w, 0.2);
    // "Pedido" has no field: the line drawn under its heading leaves room to write the quantity by
    // hand.
    det << Valor(field(S("codigo")), 0, 26) << Valor(field(S("nome")), 27, 66)
        << Valor(field(S("estoque"), Format::shortestNumber()), 94, 18, true)
        << Valor(field(S("qtd_vendida"), Format::shortestNumber()), 113, 18, true)
        << Valor(field(S("qtd_compra"), Format::shortestNumber()), 132, 18, true) << hline(152, 4.3, 17, 0.1);
    DataBand linhas(kViewLinhas);
    linhas.linkedTo(kViewMestre, S("codigo"), S("codigo_mestre"));
    // Completes `cab` and `det` before they go to the band below. The total's box ends at 151 + 39
    // = 190, the same right edge as the cost column at 171 + 19.
    if (custo) {
        cab << Titulo("Custo", 171, 19, true);
        det << Valor(field(S("custo"), parties::FormatoDinheiro()), 171, 19, true);
        Band fim(7);
        fim << hline(0, 0.5, w, 0.2)
            << text(sum(S("custo"), parties::FormatoDinheiro().zeroWhenEmpty(), Scope::Band), 151, 1.5, 39, 5)
                   .font(arial(8, true))
                   .right();
        linhas.withFooter(fim);
    }
    linhas.withHeader(cab, false).withDetail(det);
    DataBand mestre(kViewMestre);
    if (a == TAgrupamentoPedido::Fornecedor)
        mestre.withDetail(BandaMestre("Codigo Forn.", "Nome Forn."));
    else if (a == TAgrupamentoPedido::Marca)
        mestre.withDetail(BandaMestre("Codigo Marca", "Marca"));
    else
        mestre.withDetail(BandaMestre("Codigo Grupo", "Nome Grupo"));
    mestre.child(linhas);
    // The group layout has no such child, in step with LePedidoCompra, which gives the group no
    // not-sold rows. The supplier's title is fixed, while the brand's comes from the parameter
    // `pNaoVendidos`.
    if (a == TAgrupamentoPedido::Fornecedor)
        mestre.child(NaoVendidos(lit(S("Produtos não Vendidos")), w));
    else if (a == TAgrupamentoPedido::Marca)
        mestre.child(NaoVendidos(param(S("pNaoVendidos")), w));
    p.add(mestre);
    return r;
}

Report RelatorioCompraProdutos() {
    Report r(S("RvCompraProdutos"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    Band cab(6), det(5), fim(7);
    cab << Titulo("Emissão:", 0, 18) << Titulo("Cód. Prod.", 19, 17) << Titulo("Nome Produto", 37, 52)
        << Titulo("UN", 90, 8) << Titulo("Qtd", 98, 14, true) << Titulo("Custo Total", 113, 24, true)
        << Titulo("Ultima Entrada", 140, 25) << Titulo("Ultima Saida", 167, 23) << hline(0, 5.5, w, 0.2);
    det << Valor(field(S("emissao"), Format::shortDate()), 0, 18) << Valor(field(S("codigo_produto")), 19, 17)
        << Valor(field(S("nome_produto")), 37, 52) << Valor(field(S("un")), 90, 8)
        << Valor(field(S("qtd"), Format::shortestNumber()), 98, 14, true)
        << Valor(field(S("custo_total"), parties::FormatoDinheiro()), 113, 24, true)
        << Valor(field(S("ultima_entrada"), Format::shortDate()), 140, 25)
        << Valor(field(S("ultima_saida"), Format::shortDate()), 167, 23);
    // The caption ends at 75 + 38 = 113, where the sum starts, and the sum has the position and
    // width of the "Custo Total" column.
    fim << hline(0, 0.5, w, 0.2) << text(lit(S("Total:............")), 75, 1.5, 38, 5).font(arial(8, true))
        << text(sum(S("custo_total"), parties::FormatoDinheiro().zeroWhenEmpty(), Scope::Band), 113, 1.5, 24,
                5)
               .font(arial(8, true))
               .right();
    DataBand linhas(kViewLinhas);
    linhas.linkedTo(kViewMestre, S("codigo"), S("codigo_mestre"));
    linhas.withHeader(cab, false).withDetail(det).withFooter(fim);
    DataBand mestre(kViewMestre);
    mestre.withDetail(BandaMestre("Cód. Forn.", "Nome Fornecedor"));
    mestre.child(linhas);
    p.add(mestre);
    return r;
}

// Serves both reports. LeCompraProdutos leaves `naoVendidos` as constructed, and the purchases
// layout has no band of that view.
void LigaDados(report::Report& r, const TDadosPedidoCompra& d) {
    r.bind(kViewMestre, d.mestre);
    r.bind(kViewLinhas, d.linhas);
    r.bind(kViewNaoVendidos, d.naoVendidos);
}

} // namespace tulvar::estoque
