/*
 * Lays out the consignment slip as a page report from values the caller has already gathered;
 * nothing here queries a database. RelatorioCondicional sets the parameters, binds small in-memory
 * tables and then assembles the page from bands. Bands find their data only through table and
 * column names, so a name has to agree between the source's column list, the order of the values
 * in addRow and the field calls. The reimpressao flag changes both the set of columns and the
 * totals of the footer, and those two choices must stay in step.
 */
#include "catalogue/ProdutoCadastro.h"
#include "platform/report/DataSource.h"
#include "quotes/ImpressaoCondicional.h"

#include <span>

// The page report of the consignment slip: the store and the consignment on every page, a row per
// line with cash and credit prices, the station's messages and the two totals at the end.
namespace tulvar::quotes {

namespace {

// Labels such as "Emissão" hold accented letters, so the bytes are decoded as UTF-8; read as
// Latin-1, each of those letters would turn into two characters.
QString S(const char* t) {
    return QString::fromUtf8(t);
}
// Stores the Decimal in the variant under its own type, so an amount reaches the table without
// passing through double or text.
QVariant V(const Decimal& d) {
    return QVariant::fromValue(d);
}

using report::field;
using report::Format;
using report::lit;
using report::param;
using report::text;

// Each name is used twice, once to bind a source and once by the bands that read it; going through
// these constants keeps the two sides equal.
const QString kCab = QStringLiteral("TmpCondicional1");
const QString kLin = QStringLiteral("TmpCondicional2");
const QString kPar = QStringLiteral("ParametrosCondicional");
const QString kNfe = QStringLiteral("ParametrosNFE");

Format Dinheiro() {
    return Format::number(QStringLiteral("#,##0.00"));
}

// Elements are placed by x, y, width and height in a band 190 wide and 62 high. Adding a row here
// means raising the height as well: the last note ends at 61.
report::Band Cabecalho() {
    report::Band b(62, QStringLiteral("Cabecalho"));
    b << text(field(kNfe, S("emitente_nomefantasia"), {}), 0, 0, 190, 6).center().bold().size(12)
      << text(lit(S("Condicional")), 0, 6, 190, 6).center().bold().size(12)
      << text(lit(S("Numero: ")) + param(S("pObs")), 0, 12, 190, 6).center().bold()
      << text(lit(S("Data: ")) + report::var(report::Variable::DateShort), 140, 0, 50, 5).right()
      << text(lit(S("Hora: ")) + report::var(report::Variable::TimeLong), 140, 5, 50, 5).right()
      << text(lit(S("Emissão: ")) + field(kCab, S("emissao"), Format::shortDate()), 140, 10, 50, 5).right()
      << text(lit(S("Cliente:")), 0, 20, 22, 5).bold()
      << text(field(kCab, S("codigo_cliente"), {}) + lit(S(" - ")) + field(kCab, S("nome_cliente"), {}), 22,
              20, 168, 5)
      << text(lit(S("Vendedor:")), 0, 25, 22, 5).bold()
      << text(field(kCab, S("codigo_vendedor"), {}) + lit(S(" - ")) + field(kCab, S("nome_vendedor"), {}), 22,
              25, 168, 5)
      << text(lit(S("Endereço:")), 0, 30, 22, 5).bold() << text(param(S("pEndereco")), 22, 30, 168, 5)
      << text(lit(S("Telefone:")), 0, 35, 22, 5).bold() << text(param(S("pTel")), 22, 35, 168, 5);
    // Prints obs1 to obs4 at y = 41, 46, 51 and 56. The number i + 1 builds both the label and the
    // column name, so i = 2 gives "Obs3:" and reads "obs3". The label is a literal and appears
    // even when the note is empty.
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        b << text(lit(S("Obs") + n + S(":")), 0, 41 + 5 * i, 12, 5)
          << text(field(kCab, S("obs") + n, {}), 12, 41 + 5 * i, 178, 5);
    }
    return b;
}

// One column of the line table: heading, source column, left edge and width. The dinheiro flag
// selects the money format and right alignment together.
struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w;
    bool dinheiro;
};
// Each column starts where the previous one ends (18 + 48 = 66 for "UN") and the last ends at 190,
// so widening one means shifting those after it. The same holds for the cash-only set.
const Coluna kColunas[] = {
    {"Código", "codigo_produto", 0, 18, false},
    {"Produto", "nome_produto", 18, 48, false},
    {"UN", "un", 66, 8, false},
    {"QTD", "qtd", 74, 12, false},
    {"Vlr. Un Vista", "valor_un", 86, 26, true},
    {"Total à  Vista", "valor_total", 112, 26, true},
    {"Vlr. Un Prazo", "valor_un_prazo", 138, 26, true},
    {"Total à  Prazo", "valor_total_prazo", 164, 26, true},
};
// The maintenance's reprint shows cash prices only.
const Coluna kColunasVista[] = {
    {"Código", "codigo_produto", 0, 24, false},
    {"Produto", "nome_produto", 24, 84, false},
    {"UN", "un", 108, 10, false},
    {"QTD", "qtd", 118, 16, false},
    {"Valor Un", "valor_un", 134, 28, true},
    {"Valor Total", "valor_total", 162, 28, true},
};

} // namespace

// Builds the whole report from `d`, copying what it needs into parameters and tables.
report::Report RelatorioCondicional(const TDadosSlip& d) {
    report::Report r(QStringLiteral("RelatorioProdutosCondicional"));
    const TClienteSlip& k = d.cliente;
    r.setParam(S("pObs"), QString::number(d.slip.numero));
    r.setParam(S("pEndereco"), k.endereco + S(" Nº: ") + k.numero + S(" Bairro: ") + k.bairro + S(" - ") +
                                   k.nome_cidade + S(" - ") + k.nome_estado);
    r.setParam(S("pTel"), k.telefone);

    const TSlipCondicional& s = d.slip;
    // addRow is positional: its values must follow the order of this column list, or a band would
    // print one field under another's label.
    auto cab = std::make_shared<report::TableSource>(QStringList{
        S("emissao"), S("codigo_cliente"), S("nome_cliente"), S("codigo_vendedor"), S("nome_vendedor"),
        S("total"), S("total_prazo"), S("obs1"), S("obs2"), S("obs3"), S("obs4")});
    cab->addRow({s.emissao, s.codigo_cliente, s.nome_cliente, s.codigo_vendedor, s.nome_vendedor, V(s.total),
                 V(s.total_prazo), s.obs[0], s.obs[1], s.obs[2], s.obs[3]});
    r.bind(kCab, cab);
    auto lin = std::make_shared<report::TableSource>(
        QStringList{S("codigo_produto"), S("nome_produto"), S("un"), S("qtd"), S("valor_un"),
                    S("valor_total"), S("valor_un_prazo"), S("valor_total_prazo")});
    // The quantity is turned into text by FormatoGeral here, which is why its column carries no
    // money flag and is printed with the plain Format.
    for (const TLinhaSlipCondicional& l : s.linhas)
        lin->addRow({l.codigo_produto, l.nome_produto, l.un, FormatoGeral(l.qtd), V(l.valor_un),
                     V(l.valor_total), V(l.valor_un_prazo), V(l.valor_total_prazo)});
    r.bind(kLin, lin);
    auto par = std::make_shared<report::TableSource>(QStringList{S("mensagem1"), S("mensagem2")});
    par->addRow({d.parametros.mensagem1, d.parametros.mensagem2});
    r.bind(kPar, par);
    auto nfe = std::make_shared<report::TableSource>(QStringList{S("emitente_nomefantasia")});
    nfe->addRow({d.nomeFantasia});
    r.bind(kNfe, nfe);

    report::PageLayout& p = r.addPage();
    p.pageHeader = Cabecalho();
    report::Band titulos(6, QStringLiteral("Colunas"));
    report::Band linha(5, QStringLiteral("Linha"));
    // The two arrays have different lengths and therefore different types; wrapping both as spans
    // gives the conditional a single type for the loop.
    const auto colunas =
        d.reimpressao ? std::span<const Coluna>(kColunasVista) : std::span<const Coluna>(kColunas);
    // Heading and value share x and width, so each title stands exactly over its figures.
    for (const Coluna& c : colunas) {
        report::Element t = text(lit(S(c.titulo)), c.x, 0, c.w, 5).bold().size(8);
        report::Element v =
            text(field(S(c.campo), c.dinheiro ? Dinheiro() : Format()), c.x, 0, c.w, 5).size(8);
        // The quantity is not marked as money, so it is picked out by name to be right-aligned
        // too. Wrapping in QLatin1String compares the characters; comparing the bare pointers
        // would not.
        if (c.dinheiro || QLatin1String(c.campo) == QLatin1String("qtd")) {
            t.right();
            v.right();
        }
        titulos << t;
        linha << v;
    }
    report::Band rodape(22, QStringLiteral("Rodape"));
    rodape << text(field(kPar, S("mensagem1"), {}), 0, 2, 190, 5).center().bold()
           << text(field(kPar, S("mensagem2"), {}), 0, 7, 190, 5).center().bold();
    // A reprint lists cash prices only, so it closes with the cash total alone under a neutral
    // label; the first printing shows cash and credit.
    if (d.reimpressao)
        rodape << text(lit(S("Valor Total")), 100, 13, 50, 5).bold()
               << text(field(kCab, S("total"), Dinheiro()), 150, 13, 40, 5).right().bold();
    else
        rodape << text(lit(S("TOTAL À VISTA")), 100, 13, 50, 5).bold()
               << text(field(kCab, S("total"), Dinheiro()), 150, 13, 40, 5).right().bold()
               << text(lit(S("TOTAL À PRAZO")), 100, 18, 50, 5).bold()
               << text(field(kCab, S("total_prazo"), Dinheiro()), 150, 18, 40, 5).right().bold();
    p.add(report::DataBand(kLin).withHeader(titulos).withDetail(linha).withFooter(rodape));
    return r;
}

} // namespace tulvar::quotes
