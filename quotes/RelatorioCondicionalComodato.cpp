/*
 * Builds a landscape master-detail report from three result sets handed over by the caller. The
 * customer band drives it: for each of its rows the seller band and then the line band follow,
 * both tied to it by the consignment number. RelatorioCondicionalComodato takes over the results,
 * sets the heading parameters and nests the bands, while the small helpers give labels and values
 * a uniform look. No query is run here, so the filtering by kind must already have been done; the
 * kind passed in affects only the heading.
 */
#include "parties/QuadroRelatorio.h"
#include "quotes/RelatoriosCondicional.h"

// The consignment/loan report: for every consignment of the kind its customer's record, its
// seller and total, and the lines still open, on landscape pages.
namespace tulvar::quotes {

using namespace tulvar::report;
using parties::FormatoDinheiro;
using parties::Rotulo;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kClientes = QStringLiteral("clientes");
const QString kLinhas = QStringLiteral("Condicional1");
const QString kVendedores = QStringLiteral("Vendedores");

Element Valor(const Expr& e, double x, double y, double w) {
    return text(e, x, y, w, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
}
// Names no table, so the column is taken from the data band in which the element is placed. The
// name goes through QLatin1String rather than S and so must be plain ASCII.
Expr F(const char* coluna, const Format& f = {}) {
    return field(QLatin1String(coluna), f);
}

// Only the rule on top follows `w`; the columns have fixed positions and end at 247 + 30 = 277.
// The address takes two rows, the second ending at 11.5 + 5 = 16.5 inside the band's 17.
Band Cliente(double w) {
    Band b(17, S("Cliente"));
    b << hline(0, 0.5, w) << Rotulo("Cód. / Nome Cliente", 0, 1.5, 88) << Rotulo("Ultima Compra", 88, 1.5, 32)
      << Rotulo("Endereço", 122, 1.5, 78) << Rotulo("E-Mail", 202, 1.5, 45)
      << Rotulo("Telefone", 247, 1.5, 30)
      << Valor(F("codigo_cliente") + lit(S(" / ")) + F("nome"), 0, 6.5, 88)
      << Valor(F("ultima_compra", Format::shortDate()), 88, 6.5, 32)
      << Valor(F("endereco") + lit(S(" / ")) + F("bairro") + lit(S(" / ")) + F("numero"), 122, 6.5, 78)
      << Valor(F("cep") + lit(S(" - ")) + F("nome_cidade") + lit(S("-")) + F("nome_estado"), 122, 11.5, 78)
      << Valor(F("email"), 202, 6.5, 45) << Valor(F("telefone"), 247, 6.5, 30);
    return b;
}

// Placed under the seller data band, so its fields, "numero" and "total" included, come from the
// Vendedores rows and not from the customer's.
Band Vendedor() {
    Band b(11, S("Vendedor"));
    b << Rotulo("Nº Condicional", 0, 0.5, 30) << Rotulo("Cód. / Nome Vendedor", 30, 0.5, 120)
      << Rotulo("Total Condicional", 150, 0.5, 40).right() << Valor(F("numero"), 0, 5.5, 30)
      << Valor(F("codigo_vendedor") + lit(S(" / ")) + F("nome_vendedor"), 30, 5.5, 120)
      << Valor(F("total", FormatoDinheiro()), 150, 5.5, 40).right();
    return b;
}

// The lines of one consignment, indented by 10 under their customer. The background gets the same
// 5.5 as the band's height, so the two must change together or the stripes will no longer fill the
// rows.
DataBand Linhas(double w) {
    Band titulos(12, S("TitulosLinhas"));
    titulos << Rotulo("ENTRADAS", 10, 0.5, 60) << Rotulo("Cód. / Nome Produto", 10, 5.5, 140)
            << Rotulo("UN", 150, 5.5, 15) << Rotulo("Valor/Un", 165, 5.5, 30).right()
            << Rotulo("QTD", 195, 5.5, 25).right() << Rotulo("Valor Total", 220, 5.5, 35).right();
    Band linha(5.5, S("Linha"));
    linha << parties::FundoAlternado(kLinhas, w, 5.5)
          << Valor(F("codigo_produto") + lit(S(" - ")) + F("nome_produto"), 10, 0.3, 140)
          << Valor(F("un"), 150, 0.3, 15) << Valor(F("valor_un", FormatoDinheiro()), 165, 0.3, 30).right()
          << Valor(F("qtd", FormatoDinheiro()), 195, 0.3, 25).right()
          << Valor(F("valor_total", FormatoDinheiro()), 220, 0.3, 35).right();
    DataBand d(kLinhas);
    d.withHeader(titulos).withDetail(linha).linkedTo(kClientes, S("numero_condicional"), S("numero"));
    return d;
}

} // namespace

QString CabecalhoComodato(TipoComodato tipo) {
    switch (tipo) {
    case TipoComodato::Condicional:
        return S("Relatório De Condicional");
    case TipoComodato::Comodato:
        return S("Relatório De Comodato");
    case TipoComodato::Todos:
        break;
    }
    return S("Relatório De Condicional/Comodato");
}

// `dados` is taken by value and its three results are moved into the report, so a caller that no
// longer needs them can move them in and avoid a copy.
Report RelatorioCondicionalComodato(TDadosComodato dados, TipoComodato tipo, const QString& empresa) {
    Report r(S("RelatorioCondicionalComodato"));
    r.setParam(S("Pcabecalho"), CabecalhoComodato(tipo));
    r.setParam(S("Pempresa"), empresa);
    r.bind(kClientes, std::move(dados.clientes));
    r.bind(kLinhas, std::move(dados.linhas));
    r.bind(kVendedores, std::move(dados.vendedores));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    // Both children link to the customer band through the same pair, numero_condicional and
    // numero. Without the link the seller and line rows would not be restricted to the consignment
    // being printed. The seller is added first so that it comes before the lines.
    DataBand vendedor(kVendedores);
    vendedor.withDetail(Vendedor()).linkedTo(kClientes, S("numero_condicional"), S("numero"));
    DataBand clientes(kClientes);
    clientes.withDetail(Cliente(w)).child(vendedor).child(Linhas(w));
    p.add(clientes);
    return r;
}

} // namespace tulvar::quotes
