/*
 * Values the products in stock at their average purchase cost and prints them in two forms, a
 * dot-matrix listing and a page report. LeRegistroInventario reads the products with their entry
 * sums and passes each row through ValorInventario; both printouts take the resulting list and do
 * no valuation of their own. Average and total are thus rounded in one place, and the grand totals
 * add amounts that already have 2 decimals.
 */
#include "stock/RegistroInventario.h"

#include "parties/ListagemMatricial.h"
#include "parties/QuadroRelatorio.h"
#include "platform/core/Format.h"
#include "platform/report/DataSource.h"
#include "shell/funcoes_texto.h"

namespace tulvar::estoque {

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

QString Dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// The label has 13 characters and the amount a width of 90, 103 in all, the same as the product
// line (14 + 46 + 3 + 10 + 15 + 15). The total therefore ends under the "Custo Total" column; a
// change to one width has to be made up here.
QString ATransportar(const Decimal& total) {
    return S("A Transportar") + TextoADireita(Dinheiro(total), 90);
}

} // namespace

TLinhaInventario ValorInventario(qint64 codigo, const QString& nome, const QString& un,
                                 const Decimal& estoque, const Decimal& custo,
                                 const std::optional<Decimal>& qtdEntradas,
                                 const std::optional<Decimal>& totalEntradas) {
    // The product's own cost stands unless both tests below pass, so the division is reached only
    // with a quantity above 0.
    Decimal media = custo;
    if (qtdEntradas && qtdEntradas->sign() > 0) {
        // Ten decimals are kept so that rounding the average does not spoil the total: 10.00 paid
        // for 3 units gives 3.3333333333, and a stock of 3 is worth 10.00, where 3 times the shown
        // 3.33 would give 9.99. A missing total counts as 0 and so falls back to `custo`.
        const Decimal m = totalEntradas.value_or(Decimal()).divided(*qtdEntradas, 10, Rounding::HalfEven);
        if (m.sign() > 0)
            media = m;
    }
    return {codigo,
            nome,
            un,
            estoque,
            media.rounded(2, Rounding::HalfEven),
            (estoque * media).rounded(2, Rounding::HalfEven)};
}

QList<TLinhaInventario> LeRegistroInventario(db::Connection& c, bool porNome) {
    // The inner select groups to one row per product before the join, so the join cannot repeat a
    // product. The left join keeps products without entry items, with null sums. The code after
    // the name in the ordering fixes the order of products that share a name.
    const db::Result r = c.exec(
        S("select p.codigo, p.nome, p.un, p.estoque, p.custo, e.qtd, e.total from produtos p left join "
          "(select codigo_produto, sum(coalesce(qtd, 0)) as qtd, sum(coalesce(custo_total, 0)) as total "
          "from entrad2 group by codigo_produto) e on e.codigo_produto = p.codigo "
          "where p.estoque > 0 and p.custo > 0 order by ") +
        (porNome ? S("p.nome, p.codigo") : S("p.codigo")));
    QList<TLinhaInventario> linhas;
    linhas.reserve(r.rows());
    for (int i = 0; i < r.rows(); ++i)
        linhas << ValorInventario(r.integerOr(i, S("codigo"), 0), r.text(i, S("nome")), r.text(i, S("un")),
                                  r.decimalOr(i, S("estoque")), r.decimalOr(i, S("custo")),
                                  r.decimal(i, S("qtd")), r.decimal(i, S("total")));
    return linhas;
}

void ImprimirRegistroInventario(print::TextPrinter& printer, const QString& nomeEmpresa,
                                const QString& titulo, const QList<TLinhaInventario>& linhas) {
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    cab.Larga = true;
    cab.Colunas = {
        S("Código        Descrição do Produto                          UN    Estoque    Custo Médio    "
          "Custo Total    "),
        S("------------- --------------------------------------------- -- ---------- -------------- "
          "-------------- ")};
    parties::TListagemMatricial listagem(printer, cab);
    if (!listagem.BeginDoc())
        return;
    Decimal total;
    bool transportado = false;
    for (const TLinhaInventario& l : linhas) {
        listagem.ImprimirCabecalhoRelatorio();
        // The widths follow the dashes of the heading: 13 + 1 for the code, 45 + 1 for the name, 2
        // + 1 for the unit, 10 for the stock, then 1 + 14 for each cost column.
        listagem.Print(TextoAEsquerda(QString::number(l.codigo), 14) + TextoAEsquerda(l.nome, 46) +
                       TextoAEsquerda(l.un, 3) + TextoADireita(Dinheiro(l.estoque), 10) +
                       TextoADireita(Dinheiro(l.custoMedio), 15) + TextoADireita(Dinheiro(l.custoTotal), 15));
        total += l.custoTotal;
        transportado = printer.currentLine() == 58;
        if (transportado)
            listagem.Print(ATransportar(total));
    }
    // A page that the last product filled already carries the total.
    if (!transportado)
        listagem.Print(ATransportar(total));
    listagem.Rodape(std::nullopt);
}

report::Report RelatorioRegistroInventario(const QList<TLinhaInventario>& linhas) {
    using namespace tulvar::report;
    Report r(S("RelatorioRegistroInventario"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    const Format& f = parties::FormatoDinheiro();
    struct Coluna {
        const char* titulo;
        const char* campo;
        double x, w;
        bool numero;
    };
    // Each column starts 1 after the previous one ends (0 + 18, then 19) and the last ends at 161
    // + 29 = 190. The footer sum repeats the 161 and 29 by hand, so it has to move with "Custo
    // Total".
    const Coluna cols[] = {{"Código", "codigo", 0, 18, false},
                           {"Descrição do Produto", "nome", 19, 78, false},
                           {"UN", "un", 98, 9, false},
                           {"Estoque", "estoque", 108, 24, true},
                           {"Custo Médio", "custo_medio", 133, 27, true},
                           {"Custo Total", "custo_total", 161, 29, true}};
    Band cab(6), det(5), fim(7);
    for (const Coluna& k : cols) {
        Element t = text(lit(S(k.titulo)), k.x, 0, k.w, 5).font(arial(8, true));
        Element d = text(field(S(k.campo), k.numero ? f : Format::text()), k.x, 0, k.w, 5).font(arial(8));
        if (k.numero) {
            t.right();
            d.right();
        }
        cab << t;
        det << d;
    }
    cab << hline(0, 5.5, w, 0.2);
    fim << hline(0, 0.5, w, 0.2) << text(lit(S("A Transportar")), 0, 1.5, 40, 5).font(arial(8, true))
        << text(sum(S("custo_total"), f.zeroWhenEmpty()), 161, 1.5, 29, 5).font(arial(8, true)).right();
    DataBand d(S("tabela"));
    d.withHeader(cab).withDetail(det).withFooter(fim);
    d.printWhenEmpty = true;
    p.add(d);
    // The values of addRow below go in by position and must keep the order of these names, which
    // the column table refers to in `campo`.
    auto dados = std::make_shared<TableSource>(
        QStringList{S("codigo"), S("nome"), S("un"), S("estoque"), S("custo_medio"), S("custo_total")});
    for (const TLinhaInventario& l : linhas)
        dados->addRow({l.codigo, l.nome, l.un, QVariant::fromValue(l.estoque),
                       QVariant::fromValue(l.custoMedio), QVariant::fromValue(l.custoTotal)});
    // The source is bound under the same name that the data band was given; the two have to change
    // together.
    r.bind(S("tabela"), std::move(dados));
    return r;
}

} // namespace tulvar::estoque
