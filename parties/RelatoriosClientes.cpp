/*
 * Builds the page layouts of the customer reports. Each function creates a named report, fills
 * bands with captions and field expressions at fixed coordinates, ties them to a view by its name
 * and returns the finished Report. No record is read here: the fields are only names, looked up
 * when the report runs over the views the screen has bound. Nested lists come from linking a child
 * data band to its parent's view. Captions and fields are separate elements, so moving a column
 * means changing its x in both the header band and the detail band.
 */
#include "parties/RelatoriosClientes.h"

#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;

namespace tulvar::parties {

namespace {

// Only the customer group report uses this; its totals take a variant of it through
// zeroWhenEmpty().
const Format& kDinheiro = FormatoDinheiro();

// endereco, bairro, Nº numero, cidade/UF - cep
Expr endereco() {
    // The names carry no view, so they resolve against the row of the band that prints the text:
    // its view must supply all six columns, nome_cidade and nome_estado included. The
    // neighbourhood comes before the number, as in "Rua A, Centro, Nº 10, ...".
    return field(QStringLiteral("endereco")) + lit(QStringLiteral(", ")) + field(QStringLiteral("bairro")) +
           lit(QStringLiteral(", Nº ")) + field(QStringLiteral("numero")) + lit(QStringLiteral(", ")) +
           field(QStringLiteral("nome_cidade")) + lit(QStringLiteral("/")) +
           field(QStringLiteral("nome_estado")) + lit(QStringLiteral(" - ")) + field(QStringLiteral("cep"));
}

// The shaded box goes in first, so the captions a caller appends come after it in the band. `h`
// sizes both the band and the box, which keeps the shading as tall as the whole header.
Band faixaCinza(double w, double h) {
    Band b(h);
    b << shadedBox(0, 0, w, h);
    return b;
}

} // namespace

Report RelatorioClientes() {
    Report r(QStringLiteral("RelatorioClientes"));
    // The page lives inside `r` and `p` only refers to it, so whatever is added through `p` is
    // part of the report returned.
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    cols << Rotulo("Código", 0, 1, 25) << Rotulo("Cliente", 30, 1, 150) << hline(0, 6.5, w);
    Band det(5.5);
    // The alternating fill is given the view's name and the band's own height: both must match the
    // data band and `det`, or the shading no longer follows the rows.
    det << FundoAlternado(QStringLiteral("Tabela"), w, 5.5) << Campo(QStringLiteral("codigo"), 0, 0.3, 25)
        << Campo(QStringLiteral("nome"), 30, 0.3, 160);
    p.add(DataBand(QStringLiteral("Tabela")).withHeader(cols).withDetail(det));
    return r;
}

Report RelatorioClientesEndereco() {
    Report r(QStringLiteral("RelatorioClientesEndereco"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    cols << Rotulo("Código", 0, 1, 25) << Rotulo("Cliente", 30, 1, 150) << hline(0, 6.5, w);
    // Two lines a record: the first at 0.3, the address at 5.5 with height 5, ending at 10.5
    // inside the 11 of the band. The fill takes the same 11.
    Band det(11);
    det << FundoAlternado(QStringLiteral("Tabela"), w, 11) << Campo(QStringLiteral("codigo"), 0, 0.3, 25)
        << Campo(QStringLiteral("nome"), 30, 0.3, 100) << Campo(QStringLiteral("telefone"), 132, 0.3, 28)
        << Campo(QStringLiteral("celular"), 161, 0.3, 28)
        << text(endereco(), 30, 5.5, 160, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
    p.add(DataBand(QStringLiteral("Tabela")).withHeader(cols).withDetail(det));
    return r;
}

Report RelatorioClientesPorVendedor() {
    Report r(QStringLiteral("RelatorioClientesPorVendedor"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    // Three caption lines at 1, 6 and 11: the salesperson, the customer, then the customer's
    // address. With 5 for the last line the text ends near 16, inside the 17 of the band.
    Band cols = faixaCinza(w, 17);
    cols << Rotulo("Código", 1, 1, 25) << Rotulo("Vendedor", 30, 1, 100) << Rotulo("Código", 1, 6, 25)
         << Rotulo("Cliente", 30, 6, 70) << Rotulo("Data Cadastro", 102, 6, 28)
         << Rotulo("Telefone", 132, 6, 28) << Rotulo("Ultima Compra", 162, 6, 28)
         << Rotulo("Endereço", 30, 11, 100);
    Band vend(6);
    vend << text(field(QStringLiteral("codigo")), 1, 0.5, 25, 5).font(arial(10, true))
         << text(field(QStringLiteral("nome")), 30, 0.5, 150, 5).font(arial(10, true));
    Band det(11);
    // "codigo" and "nome" exist in both views; here they are the customer's, because this band
    // runs over "Tabela", while the same names in `vend` are the salesperson's.
    det << FundoAlternado(QStringLiteral("Tabela"), w, 11) << Campo(QStringLiteral("codigo"), 1, 0.3, 25)
        << Campo(QStringLiteral("nome"), 30, 0.3, 70)
        << Campo(QStringLiteral("data_cadastro"), 102, 0.3, 28, Format::shortDate())
        << Campo(QStringLiteral("telefone"), 132, 0.3, 28)
        << Campo(QStringLiteral("ultima_compra"), 162, 0.3, 28, Format::shortDate())
        << text(endereco(), 30, 5.5, 160, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
    DataBand clientes(QStringLiteral("Tabela"));
    // Keeps only the customers whose vincula_vendedor equals the codigo of the salesperson being
    // printed. With salesperson 7 current, rows holding 7 are listed and the others wait for their
    // own parent.
    clientes.withDetail(det).linkedTo(QStringLiteral("Vendedor"), QStringLiteral("codigo"),
                                      QStringLiteral("vincula_vendedor"));
    Band regra(2);
    regra << hline(0, 1, w);
    DataBand vendedores(QStringLiteral("Vendedor"));
    // The order of the children is the order on paper: the customers, then the rule that closes
    // the salesperson. The header belongs to the outer band, so the captions are not repeated for
    // each inner list.
    vendedores.withHeader(cols).withDetail(vend).child(clientes).child(regra);
    p.add(vendedores);
    return r;
}

Report RelatorioClientesPorGrupoVendedor() {
    Report r(QStringLiteral("RelatorioClientesPorGrupoVendedor"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    // Four caption lines, from 1 to 16 in steps of 5, for the three levels and the address line;
    // the last ends near 21, inside 22.
    Band cols = faixaCinza(w, 22);
    cols << Rotulo("Código", 1, 1, 25) << Rotulo("Grupo", 30, 1, 100) << Rotulo("Código", 10, 6, 25)
         << Rotulo("Vendedor", 40, 6, 100) << Rotulo("Código", 1, 11, 25) << Rotulo("Cliente", 30, 11, 90)
         << Rotulo("Telefone", 122, 11, 30) << Rotulo("Ultima Compra", 155, 11, 30)
         << Rotulo("Endereço", 30, 16, 100);
    Band grupo(6);
    grupo << text(field(QStringLiteral("codigo")), 1, 0.5, 25, 5).font(arial(10, true))
          << text(field(QStringLiteral("nome")), 30, 0.5, 150, 5).font(arial(10, true));
    Band vend(6);
    // Indented to 10 and 40 and one size smaller than the group's line, to show the level; the
    // second caption line uses the same two positions.
    vend << text(field(QStringLiteral("codigo")), 10, 0.5, 25, 5).font(arial(9, true))
         << text(field(QStringLiteral("nome")), 40, 0.5, 140, 5).font(arial(9, true));
    Band det(11);
    det << FundoAlternado(QStringLiteral("Tabela"), w, 11) << Campo(QStringLiteral("codigo"), 1, 0.3, 25)
        << Campo(QStringLiteral("nome"), 30, 0.3, 90) << Campo(QStringLiteral("telefone"), 122, 0.3, 30)
        << Campo(QStringLiteral("ultima_compra"), 155, 0.3, 30, Format::shortDate())
        << text(endereco(), 30, 5.5, 160, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
    Band regra(2);
    regra << hline(0, 1, w);
    DataBand clientes(QStringLiteral("Tabela"));
    // The link uses the combined key and not the salesperson's code. If salesperson 7 appears
    // under two groups, a link by code would print all of 7's customers under both; the key keeps
    // each list to its own group. Both views must build the key the same way. The rule is this
    // band's footer, so it closes each customer list.
    clientes.withDetail(det).withFooter(regra).linkedTo(QStringLiteral("Vendedor"),
                                                        QStringLiteral("chave_grupo_vendedor"),
                                                        QStringLiteral("chave_grupo_vendedor"));
    DataBand vendedores(QStringLiteral("Vendedor"));
    // The middle level is at once a child of "Grupos" and the parent of the customers. Its rows
    // need codigo_grupo for the link upwards and chave_grupo_vendedor for the link downwards.
    vendedores.withDetail(vend).child(clientes).linkedTo(QStringLiteral("Grupos"), QStringLiteral("codigo"),
                                                         QStringLiteral("codigo_grupo"));
    DataBand grupos(QStringLiteral("Grupos"));
    grupos.withHeader(cols).withDetail(grupo).child(vendedores);
    p.add(grupos);
    return r;
}

Report RelatorioAniversariantes() {
    Report r(QStringLiteral("RelatorioAniversariantes"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(12);
    cols << Rotulo("Código", 0, 1, 15) << Rotulo("Cliente", 17, 1, 70) << Rotulo("Nascimento", 90, 1, 22)
         << Rotulo("Última Compra", 114, 1, 26) << Rotulo("Último Vendedor", 142, 1, 30)
         << Rotulo("Endereço", 17, 6, 100) << Rotulo("Telefone", 142, 6, 40) << hline(0, 11.5, w);
    Band det(11);
    // The address here is the view's single "endereco" column, not the text composed by
    // endereco(), so the view needs no separate city or postcode columns. Under "Último Vendedor"
    // goes the salesperson's code, not the name.
    det << Campo(QStringLiteral("codigo"), 0, 0.3, 15) << Campo(QStringLiteral("nome"), 17, 0.3, 72)
        << Campo(QStringLiteral("nascimento"), 90, 0.3, 22, Format::shortDate())
        << Campo(QStringLiteral("ultima_compra"), 114, 0.3, 26, Format::shortDate())
        << Campo(QStringLiteral("codigo_vendedor"), 142, 0.3, 30)
        << Campo(QStringLiteral("endereco"), 17, 5.5, 120) << Campo(QStringLiteral("telefone"), 142, 5.5, 45);
    p.add(DataBand(QStringLiteral("Tabela")).withHeader(cols).withDetail(det));
    return r;
}

Report RelatorioFilhosAniversariantes() {
    Report r(QStringLiteral("RelatorioFilhosAniversariantes"));
    PageLayout& p = QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    cols << Rotulo("Código", 0, 1, 15) << Rotulo("Nome Do Responsável", 17, 1, 70)
         << Rotulo("Nascimento", 89, 1, 22) << Rotulo("Nome Do Dependente Aniversariante", 113, 1, 77)
         << hline(0, 6.5, w);
    Band det(5.5);
    // One row per record of the view: a customer with two dependants in it appears twice, with the
    // same codigo and nome beside each dependant.
    det << Campo(QStringLiteral("codigo"), 0, 0.3, 15) << Campo(QStringLiteral("nome"), 17, 0.3, 70)
        << Campo(QStringLiteral("nascimento"), 89, 0.3, 22, Format::shortDate())
        << Campo(QStringLiteral("dependente"), 113, 0.3, 77);
    p.add(DataBand(QStringLiteral("Tabela")).withHeader(cols).withDetail(det));
    return r;
}

Report CartaCobranca() {
    Report r(QStringLiteral("CartaCobranca"));
    // The letter does without the list frame of QuadroLista and sets its own paper and margins, so
    // nothing but the band below makes up the page.
    PageLayout& p = r.addPage(PageSize::letter());
    p.margins = Margins{25, 20, 25, 20};
    const double w = p.bodyWidth();
    const FontSpec corpo{QStringLiteral("Arial"), 11, false, false};
    FontSpec destaque{QStringLiteral("Arial"), 11, true, true};
    // Each QStringLiteral is one paragraph; the adjacent strings inside it are joined by the
    // compiler, so the space at the end of each piece is needed to keep the words apart.
    static const QStringList paragrafos{
        QStringLiteral(
            "Consta em nossos registros um débito em aberto de V.Sa. com esta empresa. Solicitamos que "
            "efetue o pagamento ou compareça à nossa loja no prazo de 2 (dois) dias a contar do "
            "recebimento desta."),
        QStringLiteral(
            "Não havendo a regularização, seremos obrigados a encaminhar o seu nome aos serviços de "
            "proteção ao crédito (SCPC/SERASA) e a enviar o título para protesto."),
        QStringLiteral(
            "Reiteramos o pedido de que o pagamento seja feito, ou que nos visite, no prazo de 2 (dois) "
            "dias."),
        QStringLiteral(
            "Caso o débito já tenha sido pago, pedimos que desconsidere esta carta e nos apresente o "
            "comprovante de pagamento."),
        QStringLiteral("Agradecemos a atenção e permanecemos à disposição.")};
    Band carta(235);
    // Starts every customer's letter on a new page; without it a letter could begin below the
    // previous one.
    carta.pageBreakBefore();
    // The band runs over "tabela1", so the company's fields must name "tabela2" explicitly, while
    // the customer's fields need no view name.
    carta << text(field(QStringLiteral("tabela2"), QStringLiteral("emitente_cidade"), {}) +
                      lit(QStringLiteral(", ")) + var(Variable::DateLong),
                  0, 0, w, 6)
                 .font(destaque)
                 .right()
          << text(lit(QStringLiteral("Ao Sr(a) ")) + field(QStringLiteral("nome")), 0, 20, w, 6).font(corpo)
          << text(field(QStringLiteral("endereco")) + lit(QStringLiteral(" Nº ")) +
                      field(QStringLiteral("numero")) + lit(QStringLiteral(" - ")) +
                      field(QStringLiteral("nome_cidade")) + lit(QStringLiteral("/")) +
                      field(QStringLiteral("nome_estado")),
                  0, 26, w, 6)
                 .font(corpo)
          << text(lit(QStringLiteral("Prezado (a) Senhor (a)")), 0, 44, w, 6).font(corpo);
    // The five paragraphs start at 58, 80, 102, 124 and 146: each has a height of 20 and a gap of
    // 2. The loop leaves y at 168, which puts the department line at 172. A sixth paragraph would
    // move that line to 194, still above the company name fixed at 225; an eighth would push it
    // beyond.
    double y = 58;
    for (const QString& par : paragrafos) {
        carta << text(lit(par), 0, y, w, 20).font(corpo).wrap(false);
        y += 22;
    }
    carta << text(lit(QStringLiteral("Depto Financeiro")), 0, y + 4, w, 6).font(corpo)
          << text(field(QStringLiteral("tabela2"), QStringLiteral("emitente_nomefantasia"), {}), 0, 225, w, 6)
                 .font(destaque)
                 .right();
    p.add(DataBand(QStringLiteral("tabela1")).withDetail(carta));
    return r;
}

Report RelatorioClientesGrupo() {
    Report r(QStringLiteral("RelatorioClientesGrupo"));
    // Landscape because the columns reach 275 (225 plus 50), wider than a portrait A4 sheet.
    PageLayout& p = QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    Band cols = faixaCinza(w, 12);
    cols << Rotulo("Código", 1, 1, 25) << Rotulo("Grupo", 30, 1, 100) << Rotulo("Código", 1, 6, 25)
         << Rotulo("Cliente", 30, 6, 140)
         << text(lit(QStringLiteral("Total Devedor")), 175, 6, 45, 5).font(arial(9, true)).right()
         << text(lit(QStringLiteral("Total Devedor Com Juros")), 225, 6, 50, 5).font(arial(9, true)).right();
    Band grupo(6);
    grupo << text(field(QStringLiteral("codigo")), 1, 0.5, 25, 5).font(arial(10, true))
          << text(field(QStringLiteral("nome")), 30, 0.5, 150, 5).font(arial(10, true));
    Band det(5.5);
    // The right edges of the two amounts, 220 and 275, are repeated in the captions and in the
    // totals; change all three together to keep the figures in line.
    det << text(field(QStringLiteral("codigo")), 1, 0.3, 25, 5).font(arial(9, true))
        << text(field(QStringLiteral("nome")), 30, 0.3, 140, 5).font(arial(9, true))
        << text(field(QStringLiteral("valor_receber"), kDinheiro), 175, 0.3, 45, 5)
               .font(arial(9, true))
               .right()
        << text(field(QStringLiteral("valor_receber_juros"), kDinheiro), 225, 0.3, 50, 5)
               .font(arial(9, true))
               .right();
    // The rule starts at 120 and is w - 120 long, so it ends at the right edge of the body
    // whatever its width.
    Band totais(8);
    totais << hline(120, 0.5, w - 120)
           << text(lit(QStringLiteral("TOTAIS :")), 120, 1.5, 50, 5).font(arial(9, true))
           << text(sum(QStringLiteral("valor_receber"), kDinheiro.zeroWhenEmpty(), Scope::Band), 175, 1.5, 45,
                   5)
                  .font(arial(9, true))
                  .right()
           << text(sum(QStringLiteral("valor_receber_juros"), kDinheiro.zeroWhenEmpty(), Scope::Band), 225,
                   1.5, 50, 5)
                  .font(arial(9, true))
                  .right();
    DataBand clientes(QStringLiteral("tabela1"));
    // Here "tabela2" is the parent (the groups) and "tabela1" the detail. CartaCobranca uses the
    // same two names for the company and the customers, so the views bound for one report do not
    // serve the other.
    clientes.withDetail(det).withFooter(totais).linkedTo(QStringLiteral("tabela2"), QStringLiteral("codigo"),
                                                         QStringLiteral("codigo_grupo"));
    DataBand grupos(QStringLiteral("tabela2"));
    grupos.withHeader(cols).withDetail(grupo).child(clientes);
    p.add(grupos);
    return r;
}

Report RelatorioClientesSemVendas() {
    Report r(QStringLiteral("RelatorioClientesSemVendas"));
    PageLayout& p = r.addPage();
    const double w = p.bodyWidth();
    Band titulo(10);
    titulo << text(lit(QStringLiteral("Relatório de Clientes sem Compras por  Período")), 0, 1, w, 7)
                  .font(arial(12, true))
                  .center();
    // As the page header the title is repeated on every page, which suits a list that can run over
    // several.
    p.pageHeader = titulo;
    Band cols(7);
    cols << Rotulo("Código", 0, 1, 20) << Rotulo("Nome", 22, 1, 90) << Rotulo("Telefone", 114, 1, 35)
         << text(lit(QStringLiteral("Ultima Compra")), 150, 1, 40, 5).font(arial(9, true)).center()
         << hline(0, 6.5, w);
    Band det(5.5);
    det << text(field(QStringLiteral("codigo")), 0, 0.3, 20, 5).font(arial(9, true))
        << Campo(QStringLiteral("nome"), 22, 0.3, 90) << Campo(QStringLiteral("telefone"), 114, 0.3, 35)
        << text(field(QStringLiteral("ultima_compra"), Format::shortDate()), 150, 0.3, 40, 5)
               .font(arial(9))
               .center();
    // The view is "Clientes" here and in the visit sheet, not the "Tabela" of the plain customer
    // lists.
    p.add(DataBand(QStringLiteral("Clientes")).withHeader(cols).withDetail(det));
    return r;
}

Report RelatorioClientesVisitantes() {
    Report r(QStringLiteral("RelatorioClientesVisitantes"));
    PageLayout& p = r.addPage();
    const double w = p.bodyWidth();
    Band titulo(10);
    titulo << text(lit(QStringLiteral("Relatório Visita de Cliente")), 0, 1, w, 7)
                  .font(arial(12, true))
                  .center();
    // The title is a body band, unlike the page header of the previous report, so it prints once,
    // before the customer data.
    p.add(titulo);
    Band cols(12);
    cols << Rotulo("Nome", 0, 1, 60) << Rotulo("Nome Fantasia", 62, 1, 60) << Rotulo("Endereço", 124, 1, 66)
         << Rotulo("Telefone", 0, 6, 40) << Rotulo("Ultima Compra", 62, 6, 40)
         << Rotulo("Nome do Vendedor", 124, 6, 66) << hline(0, 11.5, w);
    Band det(11);
    det << Campo(QStringLiteral("nome"), 0, 0.3, 60) << Campo(QStringLiteral("fantasia"), 62, 0.3, 60)
        << Campo(QStringLiteral("endereco"), 124, 0.3, 66) << Campo(QStringLiteral("telefone"), 0, 5.5, 40)
        << Campo(QStringLiteral("ultima_compra"), 62, 5.5, 40, Format::shortDate())
        << Campo(QStringLiteral("nome_vendedor"), 124, 5.5, 66);
    p.add(DataBand(QStringLiteral("Clientes")).withHeader(cols).withDetail(det));
    // About three inches for the visitor's notes and the signature.
    Band obs(80);
    // The box ends at 78 of the 80 available. The signature caption starts at w - 62 and is 60
    // wide, so its right edge stays 2 inside the box; its bottom, at 75, also stays within.
    obs << box(0, 2, w, 76, 0.3)
        << text(lit(QStringLiteral("OBSERVAÇÃO:")), 2, 4, 60, 5).font(arial(10, true))
        << text(lit(QStringLiteral("ASSINATURA")), w - 62, 70, 60, 5).font(arial(10, true)).right();
    // Added after the data band and not inside its detail, so the box prints once below the
    // customer rows, however many the view holds.
    p.add(obs);
    return r;
}

} // namespace tulvar::parties
