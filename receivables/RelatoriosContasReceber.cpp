/*
 * Lays out five reports of open installments over views that are bound elsewhere by name. Four of
 * them print rows of `Tabela` in groups closed by Totais; the summary prints `Resumo` as a plain
 * list. The reports by customer and by district are one layout with a switch, and the seller
 * report reuses its customer heading, installment line and totals inside a master band of sellers.
 * No sorting happens here, so the groups depend on the order in which the rows arrive.
 */
#include "receivables/RelatoriosContasReceber.h"

#include "parties/QuadroRelatorio.h"

#include <functional>

using namespace tulvar::report;
using tulvar::parties::Campo;
using tulvar::parties::Rotulo;

namespace tulvar::receivables {

namespace {

const QString kTabela = QStringLiteral("Tabela");

// Where the amounts stand, so that the totals sit under their columns.
struct Colunas {
    // In millimetres: the left edges of the two amount columns and the one width both share.
    double valor, valorAtual, largura;
};

Format Dinheiro() {
    // An empty amount prints "0,00".
    return parties::FormatoDinheiro().zeroWhenEmpty();
}

// Joins the two fields with a slash: document 1234 with `abc` "A" prints "1234/A".
Expr DocumentoAbc() {
    return field(QStringLiteral("documento")) + lit(QStringLiteral("/")) + field(QStringLiteral("abc"));
}

Element Italico(const Expr& e, double x, double w) {
    return text(e, x, 0.3, w, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
}

// "Valor Total:" and "Valor Atual Total:" with their sums under the amount columns.
// `soma` gives the sum of a column; by default the running total of `scope`.
Band Totais(const Colunas& k, const char* sufixo, Scope scope, double largura,
            std::function<Expr(const QString&)> soma = {}) {
    // An empty function means that the caller wants the running total. When `soma` is given,
    // `scope` has no effect.
    if (!soma)
        soma = [scope](const QString& coluna) { return sum(coluna, Dinheiro(), scope); };
    Band b(12);
    const QString s = QString::fromUtf8(sufixo);
    // Each caption is 58 mm wide and starts 60 mm left of its amount, which leaves a 2 mm gap. For
    // the customer reports the first runs from 48 to 106, before the amount at 108. The second
    // runs from 74 to 132 and would cover the first sum (108 to 132) on the same line, so it goes
    // 5 mm lower.
    b << hline(0, 0.5, largura, 0.2)
      << text(lit(QStringLiteral("Valor Total") + s + QStringLiteral(":")), k.valor - 60, 1.5, 58, 5)
             .font(arial(9, true))
             .right()
      << text(soma(QStringLiteral("valor")), k.valor, 1.5, k.largura, 5).font(arial(9, true)).right()
      << text(lit(QStringLiteral("Valor Atual Total") + s + QStringLiteral(":")), k.valorAtual - 60, 6.5, 58,
              5)
             .font(arial(9, true))
             .right()
      << text(soma(QStringLiteral("valor_atual")), k.valorAtual, 6.5, k.largura, 5)
             .font(arial(9, true))
             .right();
    return b;
}

// The installment line of the reports by customer, district and seller, and its captions.
// The bold captions "Lançamento" and "Vencimento" need more than a date's width.
const double kX[] = {0, 24, 46, 69, 92, 108, 134, 160};
// Taken from the installment columns, here 108, 134 and 24 mm, so moving a column in `kX` moves
// its totals too. The width is written out and has to follow the 24 used in the caption and the
// detail line.
const Colunas kColunasCliente{kX[5], kX[6], 24};

// The first four captions are left-aligned and equally wide, so a loop walks `kX` for them; the
// rest differ in width or alignment and name their index. `y` lets the line sit below other
// captions in the same band.
void RotulosParcela(Band& b, double y) {
    int k = 0;
    for (const char* c : {"Lançamento", "Emissão", "Vencimento", "Documento"})
        b << Rotulo(c, kX[k++], y, 22);
    b << Rotulo("Dias At.", kX[4], y, 14).right() << Rotulo("Valor", kX[5], y, 24).right()
      << Rotulo("Valor Atual", kX[6], y, 24).right() << Rotulo("Tipo", kX[7], y, 30);
}

// Shares `kX` with RotulosParcela, which keeps values under their captions; a new column has to be
// added to both.
Band LinhaParcela() {
    Band det(6);
    det << Campo(QStringLiteral("lancamento"), kX[0], 0.3, 21)
        << Campo(QStringLiteral("emissao"), kX[1], 0.3, 21, Format::shortDate())
        << Campo(QStringLiteral("vencimento"), kX[2], 0.3, 21, Format::shortDate())
        << Italico(DocumentoAbc(), kX[3], 25) << Campo(QStringLiteral("dias_atraso"), kX[4], 0.3, 14).right()
        << Campo(QStringLiteral("valor"), kX[5], 0.3, 24, Dinheiro()).right()
        << Campo(QStringLiteral("valor_atual"), kX[6], 0.3, 24, Dinheiro()).right()
        << Campo(QStringLiteral("tipo"), kX[7], 0.3, 30);
    return det;
}

// The customer heading of the reports by customer and by seller, with the second telephone's
// column.
Band CabecalhoCliente(const QString& colunaSegundo, double largura) {
    // The rule must stay the last element added. The district and seller reports take it off with
    // removeLast() to make room for a second line, and would lose a field instead if something
    // followed it.
    Band b(7);
    b << Campo(QStringLiteral("codigo_cliente"), 0, 1, 16).bold()
      << Campo(QStringLiteral("nome_cliente"), 17, 1, 90).bold()
      << Campo(QStringLiteral("telefone"), 110, 1, 34) << Campo(colunaSegundo, 146, 1, 34)
      << hline(0, 6.5, largura, 0.1);
    return b;
}

// Groups on the customer's code alone, so the rows of one customer must be adjacent to come under
// a single heading. The heading is repeated when the group runs on to another page.
Group PorCliente(const Band& cabecalho, const Band& rodape) {
    Group g;
    g.key = field(QStringLiteral("codigo_cliente"));
    g.header = cabecalho;
    g.footer = rodape;
    g.repeatHeader = true;
    return g;
}

// The shaded caption band of the reports by customer: the customer's captions over the
// installment's.
Band CaptionsCliente(const char* segundo, double largura, double topo = 0) {
    // `topo` leaves free space above the shaded box and adds it to the band's height: 0 gives a
    // band of 12 mm, and the seller report's 6 gives 18.
    Band b(topo + 12);
    b << shadedBox(0, topo, largura, 12) << Rotulo("Código", 0, topo + 1, 16)
      << Rotulo("Cliente", 17, topo + 1, 90) << Rotulo("Fone Res.", 110, topo + 1, 34)
      << Rotulo(segundo, 146, topo + 1, 34);
    RotulosParcela(b, topo + 6.5);
    return b;
}

// `bairro` changes only the second telephone, its caption and the customer heading. The key is the
// customer in both cases, so the district order has to come from the rows themselves.
Report PorClienteOuBairro(const QString& nome, bool bairro) {
    Report r(nome);
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    Band cab = CabecalhoCliente(bairro ? QStringLiteral("celular") : QStringLiteral("telefone_empresa"), w);
    if (bairro) {
        // Makes room for the address line: the band grows from 7 to 12.5 mm, and the rule at 6.5
        // is removed and drawn again at 12, below the new fields.
        cab.heightMm = 12.5;
        cab.elements.removeLast();
        cab << Rotulo("End:", 17, 6.5, 10) << Campo(QStringLiteral("endereco"), 27, 6.5, 80)
            << Rotulo("Nº:", 108, 6.5, 8) << Campo(QStringLiteral("numero"), 116, 6.5, 16)
            << Rotulo("Bairro:", 134, 6.5, 14) << Campo(QStringLiteral("bairro"), 148, 6.5, 42)
            << hline(0, 12, w, 0.1);
    }
    DataBand d(kTabela);
    d.withHeader(CaptionsCliente(bairro ? "Celular" : "Fone Com.", w))
        .groupBy(PorCliente(cab, Totais(kColunasCliente, "", Scope::Group, w)))
        .withDetail(LinhaParcela())
        .withFooter(Totais(kColunasCliente, " Geral", Scope::Report, w));
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

} // namespace

Report RelatorioContasVencimento() {
    Report r(QStringLiteral("RelatorioContasAReceber"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    // "Lançamento" in bold is wider than a launch number needs, and the telephone must not run into
    // the current value: the customer's name gives way to both.
    const double x[] = {0, 23, 44, 68, 83, 138, 151, 175, 201, 229, 254};
    Band cols(12);
    cols << shadedBox(0, 0, w, 12) << Rotulo("Vencimento", 0, 1, 30);
    const char* titulos[] = {"Lançamento", "Emissão", "Documento", "Código", "Cliente"};
    // Each caption fills the gap up to the next column less 1 mm: "Cliente" gets 138 - 83 - 1 = 54
    // mm, the width of the customer's name below it. The last pass reads x[5], so the array needs
    // an entry after these five.
    for (int k = 0; k < 5; ++k)
        cols << Rotulo(titulos[k], x[k], 6.5, x[k + 1] - x[k] - 1);
    cols << Rotulo("Dias At.", x[5], 6.5, 12).right() << Rotulo("Valor", x[6], 6.5, 23).right()
         << Rotulo("Valor Atual", x[7], 6.5, 23).right() << Rotulo("Fone Res.", x[8], 6.5, 27)
         << Rotulo("Tipo", x[9], 6.5, 24) << Rotulo("Vendedor", x[10], 6.5, 23);
    Band venc(6.5);
    venc << Campo(QStringLiteral("vencimento"), 0, 1, 30, Format::shortDate()).bold()
         << hline(0, 6.3, w, 0.1);
    Band det(6);
    det << Campo(QStringLiteral("lancamento"), x[0], 0.3, 21)
        << Campo(QStringLiteral("emissao"), x[1], 0.3, 20, Format::shortDate())
        << Italico(DocumentoAbc(), x[2], 23) << Campo(QStringLiteral("codigo_cliente"), x[3], 0.3, 14)
        << Campo(QStringLiteral("nome_cliente"), x[4], 0.3, 54)
        << Campo(QStringLiteral("dias_atraso"), x[5], 0.3, 12).right()
        << Campo(QStringLiteral("valor"), x[6], 0.3, 23, Dinheiro()).right()
        << Campo(QStringLiteral("valor_atual"), x[7], 0.3, 23, Dinheiro()).right()
        << Campo(QStringLiteral("telefone"), x[8], 0.3, 27) << Campo(QStringLiteral("tipo"), x[9], 0.3, 24)
        << Campo(QStringLiteral("nome_vendedor"), x[10], 0.3, 23);
    // The totals take their places from the same array as the detail line, so they follow if the
    // amount columns move.
    const Colunas k2{x[6], x[7], 23};
    Group g;
    // The due date is printed in the group heading and not on the lines. Rows must arrive in
    // due-date order, or a date would open more than one group.
    g.key = field(QStringLiteral("vencimento"));
    g.header = venc;
    g.footer = Totais(k2, "", Scope::Group, w);
    g.repeatHeader = true;
    DataBand d(kTabela);
    d.withHeader(cols).groupBy(g).withDetail(det).withFooter(Totais(k2, " Geral", Scope::Report, w));
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

// Mind the report names: the one ending in 2 is by customer and the one ending in 1 is by
// district.
Report RelatorioContasCliente() {
    return PorClienteOuBairro(QStringLiteral("RelatorioContasAReceber2"), false);
}

Report RelatorioContasBairro() {
    return PorClienteOuBairro(QStringLiteral("RelatorioContasAReceber1"), true);
}

// Two levels: `Vendedores` is the master, and under each seller come the rows of `Tabela` with the
// same `vincula_vendedor`, grouped by customer.
Report RelatorioContasVendedores() {
    Report r(QStringLiteral("RelatorioContasAReceberVendedores"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    // The 6 mm kept free above the shaded box hold the seller's captions, added next.
    Band cols = CaptionsCliente("Fone Com.", w, 6);
    cols << Rotulo("Código", 0, 0.5, 16) << Rotulo("Vendedor", 17, 0.5, 90);
    Band vend(7);
    vend << text(field(QStringLiteral("vincula_vendedor")), 0, 1, 16, 5).font(arial(10, true))
         << text(field(QStringLiteral("nome")), 17, 1, 150, 5).font(arial(10, true)) << hline(0, 6.5, w, 0.3);
    Band cli = CabecalhoCliente(QStringLiteral("telefone_empresa"), w);
    cli.heightMm = 12.5;
    cli.elements.removeLast();
    cli << Rotulo("Bairro:", 17, 6.5, 14) << Campo(QStringLiteral("bairro"), 31, 6.5, 80)
        << hline(0, 12, w, 0.1);
    DataBand parcelas(kTabela);
    // A seller's rows keep the report's order, so a customer's group closes and opens again
    // whenever the next row is another customer's.
    parcelas.groupBy(PorCliente(cli, Totais(kColunasCliente, "", Scope::Group, w)))
        .withDetail(LinhaParcela())
        .linkedTo(QStringLiteral("Vendedores"), QStringLiteral("vincula_vendedor"),
                  QStringLiteral("vincula_vendedor"));
    DataBand vendedores(QStringLiteral("Vendedores"));
    vendedores.withHeader(cols).withDetail(vend).child(parcelas);
    // Every seller's rows, read from the detail view.
    vendedores.withFooter(Totais(kColunasCliente, " Geral", Scope::Report, w,
                                 [](const QString& coluna) { return sumOf(kTabela, coluna, Dinheiro()); }));
    vendedores.printWhenEmpty = true;
    p.add(vendedores);
    return r;
}

// There is no grouping here: `Resumo` must already hold one row per customer, since a customer on
// two rows would print twice.
Report RelatorioResumoContas() {
    Report r(QStringLiteral("RelatorioContasAReceberResumo"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    cols << shadedBox(0, 0, w, 7) << Rotulo("Código", 0, 1, 20) << Rotulo("Cliente", 22, 1, 120)
         << Rotulo("Valor", 150, 1, 40).right();
    Band det(6);
    det << Campo(QStringLiteral("codigo_cliente"), 0, 0.3, 20)
        << Campo(QStringLiteral("nome_cliente"), 22, 0.3, 120)
        << Campo(QStringLiteral("valor"), 150, 0.3, 40, Dinheiro()).right();
    Band total(8);
    total << hline(0, 0.5, w, 0.2) << Rotulo("Total", 0, 1.5, 30)
          << text(sum(QStringLiteral("valor"), Dinheiro(), Scope::Report), 150, 1.5, 40, 5)
                 .font(arial(9, true))
                 .right();
    DataBand d(QStringLiteral("Resumo"));
    d.withHeader(cols).withDetail(det).withFooter(total);
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

} // namespace tulvar::receivables
