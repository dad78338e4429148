/*
 * Prints four consignment reports as fixed-width text through the shared matrix listing. Each
 * public function supplies its headings and a lambda that turns one result row into printed lines;
 * Imprime joins these with the banner settings and totals and hands everything over for printing.
 * The customer and seller reports differ only in the other party's columns, so both go through
 * ImprimeValores. Field widths are set by hand to match the heading strings, so a heading, its
 * dash rule and its row have to change together.
 */
#include "quotes/ListagensCondicional.h"

#include "parties/ListagemMatricial.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

#include <functional>

namespace tulvar::quotes {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QString L(const QString& t, int n) {
    return TextoAEsquerda(t, n);
}
QString R(const QString& t, int n) {
    return TextoADireita(t, n);
}
// Ties go to the even digit: 1.005 prints as 1.00 and 1.015 as 1.02. Quantities pass through here
// as well as values.
QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}
// A consignment without an issue date gives an empty text, and the row is still printed.
QString Data(const db::Result& r, int i) {
    const auto d = r.date(i, S("emissao"));
    return d ? formatDate(*d) : QString();
}
QString T(const db::Result& r, int i, const char* coluna) {
    return r.text(i, S(coluna));
}

const QString kReguaValor =
    S("---------- ---------- ---------- --------------------------------------------- --------------");

// The banner, the rows (each its lines and the dash line), the totals and the foot.
void Imprime(print::TextPrinter& printer, const TCabecalhoCondicional& cab, const QStringList& colunas,
             const db::Result& tabela, const std::function<QStringList(int)>& linhas,
             const QStringList& totais) {
    parties::CabecalhoListagem c;
    c.NomeEmpresa = cab.empresa;
    c.Titulo = cab.titulo;
    if (!cab.filtro.isEmpty())
        c.Subtitulos = {cab.filtro};
    // The dash rule must be the last heading, because the loop below repeats that entry after
    // every row as its separator.
    c.Colunas = colunas;
    c.Larga = true;
    c.UltimaLinhaDaPagina = 56;
    QList<QStringList> corpo;
    for (int i = 0; i < tabela.rows(); ++i)
        corpo << linhas(i) + QStringList{colunas.last()};
    parties::ImprimirListagem(printer, c, corpo, totais, S("Tulvar"));
}

// The customer and seller listings: a consignment, its day, the other party and its value out.
void ImprimeValores(print::TextPrinter& printer, const TCabecalhoCondicional& cab, const QString& titulos,
                    const db::Result& t, const char* codigo, const char* nome) {
    // The sum keeps the unrounded values and is rounded once on printing: two rows of 1.005 show
    // 1.00 each but total 2.01. With no rows it stays zero.
    Decimal soma;
    for (int i = 0; i < t.rows(); ++i)
        soma += t.decimalOr(i, S("valor_total"));
    Imprime(printer, cab, {titulos, kReguaValor}, t,
            [&](int i) -> QStringList {
                // The widths 11 + 11 + 11 + 46 + 14 make 93, the length of kReguaValor. The total
                // line reaches the same 93 as 10 + 83, which puts its figure under the value
                // column.
                return {L(T(t, i, "numero"), 11) + L(Data(t, i), 11) + L(T(t, i, codigo), 11) +
                        L(T(t, i, nome), 46) + R(Dinheiro(t.decimalOr(i, S("valor_total"))), 14)};
            },
            {L(S("Total"), 10) + R(Dinheiro(soma), 83)});
}

} // namespace

void ImprimirCondicionalPorProduto(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                                   const db::Result& t) {
    Decimal soma;
    for (int i = 0; i < t.rows(); ++i)
        soma += t.decimalOr(i, S("qtd"));
    Imprime(printer, cab,
            {S("Data       QTD        Código     Cliente                                       Lançamento"),
             S("---------- ---------- ---------- --------------------------------------------- ----------")},
            t,
            [&](int i) -> QStringList {
                // Left-aligned fields carry the gap to the next column in their width (11 for 10
                // dashes). The right-aligned quantity cannot, hence the separate blank after it.
                // The total, 11 + 10, ends at this column's right edge.
                return {L(Data(t, i), 11) + R(Dinheiro(t.decimalOr(i, S("qtd"))), 10) + S(" ") +
                        L(T(t, i, "codigo_cliente"), 11) + L(T(t, i, "nome_cliente"), 46) +
                        L(T(t, i, "numero"), 10)};
            },
            {L(S("QTD Total"), 11) + R(Dinheiro(soma), 10)});
}

void ImprimirCondicionalPorCliente(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                                   const db::Result& t) {
    ImprimeValores(
        printer, cab,
        S("Lançamento Data       Código     Vendedor                                      Total     "), t,
        "codigo_vendedor", "nome_vendedor");
}

void ImprimirCondicionalPorVendedor(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                                    const db::Result& t) {
    ImprimeValores(
        printer, cab,
        S("Lançamento Data       Código     Cliente                                       Total     "), t,
        "codigo_cliente", "nome_cliente");
}

void ImprimirCondicionalNaRua(print::TextPrinter& printer, const TCabecalhoCondicional& cab,
                              const db::Result& t) {
    Imprime(printer, cab,
            {S("Emissão    Código     Cliente                                       Endereço"),
             S("Telefone Res.   Telefone Com.   Vendedor"), QString(137, u'-')},
            t,
            [&](int i) -> QStringList {
                // Two strings per row, matching the two heading lines above: name and address
                // first, telephones and seller code below.
                return {L(Data(t, i), 11) + L(T(t, i, "codigo_cliente"), 11) +
                            L(T(t, i, "nome_cliente"), 46) + L(T(t, i, "endereco"), 45),
                        L(T(t, i, "telefone"), 16) + L(T(t, i, "telefone_empresa"), 16) +
                            L(T(t, i, "codigo_vendedor"), 11)};
            },
            {});
}

} // namespace tulvar::quotes
