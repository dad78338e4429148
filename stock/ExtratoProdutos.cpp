/*
 * Sums what one product brought in by posted entries and took out by posted sales between two
 * issue dates, and lays the result out in two ways. ResultadoExtrato runs the query;
 * LeExtratoProduto turns its single row into the totals the dot-matrix listing prints, while the
 * page report reads the same columns by name. Both layouts show quantity and value, entries first
 * and sales second.
 */
#include "stock/ExtratoProdutos.h"

#include "parties/ListagemMatricial.h"
#include "parties/QuadroRelatorio.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

namespace tulvar::estoque {

namespace {

// UTF-8 is decoded explicitly because some literals carry accents, such as "Saídas".
QString S(const char* t) {
    return QString::fromUtf8(t);
}

const char* const kRegua = "-------------- -------------- -------------- --------------";

} // namespace

// Each side is summed in its own subselect: joined directly, 2 entry lines and 3 sale lines would
// give 6 rows and inflate both sums. An aggregate without grouping yields one row even over
// nothing, so the result has exactly one row, with zeros for an idle product.
db::Result ResultadoExtrato(db::Connection& c, qint64 produto, const QDate& de, const QDate& ate) {
    return c.exec(
        S("select coalesce(e.qtd, 0) as entradas_qtd, coalesce(e.valor, 0) as entradas_valor_total, "
          "coalesce(v.qtd, 0) as vendas_qtd, coalesce(v.valor, 0) as vendas_valor_total from "
          "(select sum(coalesce(i.qtd, 0)) as qtd, sum(coalesce(i.custo_total, 0)) as valor from entrad2 i "
          "join entrad1 d on d.numero = i.numero where d.lancado = 'S' and i.codigo_produto = :pProduto "
          "and d.emissao between :pDe and :pAte) e, "
          "(select sum(coalesce(i.qtd, 0)) as qtd, sum(coalesce(i.valor_total, 0)) as valor from vendas2 i "
          "join vendas1 d on d.numero = i.numero where d.lancado = 'S' and i.codigo_produto = :pProduto "
          "and d.emissao between :pDe and :pAte) v"),
        {{S("pProduto"), produto}, {S("pDe"), de}, {S("pAte"), ate}});
}

TTotaisExtrato LeExtratoProduto(db::Connection& c, qint64 produto, const QDate& de, const QDate& ate) {
    const db::Result r = ResultadoExtrato(c, produto, de, ate);
    return {r.decimalOr(0, S("entradas_qtd")), r.decimalOr(0, S("entradas_valor_total")),
            r.decimalOr(0, S("vendas_qtd")), r.decimalOr(0, S("vendas_valor_total"))};
}

void ImprimirExtratoProdutos(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                             const QString& periodo, const QString& nomeProduto, const TTotaisExtrato& t) {
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    cab.Subtitulos = {periodo};
    // Two centred headings of 29 and the blank between them make 59 characters, the width of the
    // ruler's four groups of 14 dashes with three blanks.
    cab.Colunas = {S("Produto: ") + nomeProduto, QString(),
                   TextoAoCentro(S("Entradas"), 29) + S(" ") + TextoAoCentro(S("Saídas"), 29),
                   S("QTD            Valor          QTD            Valor"), S(kRegua)};
    parties::TListagemMatricial listagem(printer, cab);
    if (!listagem.BeginDoc())
        return;
    auto n = [](const Decimal& v) { return formatDecimal(v, 2, Rounding::HalfEven); };
    listagem.ImprimirCabecalhoRelatorio();
    // 14 + 15 + 15 + 15 is again 59: from the second column on, the extra character is the blank
    // between the dash groups, so each figure ends under its dashes.
    listagem.Print(TextoADireita(n(t.entradasQtd), 14) + TextoADireita(n(t.entradasValor), 15) +
                   TextoADireita(n(t.vendasQtd), 15) + TextoADireita(n(t.vendasValor), 15));
    listagem.Print(S(kRegua));
    listagem.Rodape(std::nullopt);
}

report::Report RelatorioExtratoProdutos() {
    using namespace tulvar::report;
    Report r(S("RvProject"));
    PageLayout& p = parties::QuadroLista(r);
    const Format& f = parties::FormatoDinheiro();
    Band produto(7);
    produto << text(lit(S("Produto")), 0, 1, 20, 5).font(arial(9, true))
            << text(param(S("pNomeProduto")), 22, 1, 150, 5).font(arial(9));
    p.add(produto);
    Band cab(12), det(6);
    cab << text(lit(S("Entradas")), 0, 0, 80, 5).font(arial(9, true)).center()
        << text(lit(S("Saídas")), 90, 0, 80, 5).font(arial(9, true)).center();
    // These names must match the column aliases in ResultadoExtrato.
    const char* const campos[] = {"entradas_qtd", "entradas_valor_total", "vendas_qtd", "vendas_valor_total"};
    for (int k = 0; k < 4; ++k) {
        // Columns start at 0, 42.5, 90 and 132.5; the extra 5 from the third on puts the sales
        // pair under its heading at 90.
        const double x = k * 42.5 + (k >= 2 ? 5 : 0);
        cab << text(lit(S(k % 2 ? "Valor" : "QTD")), x, 6, 40, 5).font(arial(9, true)).right();
        det << text(field(S(campos[k]), f), x, 0.5, 40, 5).font(arial(9)).right();
    }
    cab << hline(0, 11.5, p.bodyWidth(), 0.2);
    DataBand d(QStringLiteral("tabela"));
    d.withHeader(cab).withDetail(det);
    p.add(d);
    return r;
}

} // namespace tulvar::estoque
