/*
 * Builds and prints the sheet of one product kit. The layout function only describes bands and
 * names its parameters and views; the preparing function adds the data for one kit, and the
 * printing function runs the result. The view names are shared constants, because the bands find
 * their rows through the same names the results are bound to.
 */
#include "catalogue/RelatorioKit.h"

#include "platform/ui/Guard.h"

#include "platform/report/Render.h"
#include "shell/funcoes_mensagens.h"

using namespace tulvar;
using namespace tulvar::report;

namespace {
const QString kKit = QStringLiteral("RelatorioKit");
const QString kComponentes = QStringLiteral("RelatorioKit2");
} // namespace

Report RelatorioProdutosKit() {
    Report r(QStringLiteral("RelatorioProdutosKit"));
    PageLayout& p = r.addPage(PageSize::a4(), QStringLiteral("Pagina"));
    // A4 is 210 mm wide, so these margins leave the 190 mm used as the full width in the bands
    // below.
    p.margins = {10, 10, 10, 10};

    Band titulo(22);
    titulo << text(param(QStringLiteral("Pcabecalho")), 0, 0, 190, 6).font(arial(12, true))
           << text(param(QStringLiteral("Pempresa")), 0, 6, 190, 6).font(arial(12, true))
           << text(lit("Impresso Em: ") + var(Variable::DateShort) + lit(" Às: ") + var(Variable::TimeShort),
                   0, 13, 190, 5)
                  .font(arial(10))
           << hline(0, 20, 190);
    p.add(titulo);

    // A plain band, not a data band, so it does not repeat over rows. Its fields must therefore
    // name the view they read from.
    Band kit(14);
    kit << text(lit("Código"), 0, 0, 30, 5).font(arial(10, true))
        << text(lit("Produto"), 32, 0, 130, 5).font(arial(10, true))
        << text(lit("UN"), 165, 0, 25, 5).font(arial(10, true))
        << text(field(kKit, QStringLiteral("codigo"), Format::text()), 0, 6, 30, 5)
        << text(field(kKit, QStringLiteral("nome"), Format::text()), 32, 6, 130, 5)
        << text(field(kKit, QStringLiteral("un"), Format::text()), 165, 6, 25, 5) << hline(0, 13, 190);
    p.add(kit);

    const Format dinheiro = Format::number(QStringLiteral("#,##0.00")).zeroWhenEmpty();
    // One entry describes a whole column, so the heading, value and total cannot drift apart.
    // `numero` selects the money format, right alignment and a total in the footer.
    struct Coluna {
        const char16_t* titulo;
        const char* campo;
        double x, w;
        bool numero;
    };
    // Positions and widths are in millimetres and leave small gaps: "Qtd" runs from 100 to 120 and
    // the next column starts at 122.
    const Coluna colunas[] = {{u"Código", "codigo_produto_kit", 0, 25, false},
                              {u"Produto", "nome_produto_kit", 26, 74, false},
                              {u"Qtd", "qtd", 100, 20, true},
                              {u"Tot. Vista", "preco_vista_total", 122, 22, true},
                              {u"Tot. Prazo", "preco_prazo_total", 145, 22, true},
                              {u"Tot. Custo", "custo_total", 168, 22, true}};
    Band cabecalho(7), detalhe(5), rodape(9);
    // The label starts at 26, under the product name, and ends at 86, before the first total at
    // 100.
    rodape << hline(0, 1, 190) << text(lit("TOTAL:"), 26, 2, 60, 5).font(arial(10, true));
    for (const Coluna& c : colunas) {
        Element t = text(Expr(c.titulo), c.x, 0, c.w, 5).font(arial(10, true));
        Element d =
            text(field(QString::fromLatin1(c.campo), c.numero ? dinheiro : Format::text()), c.x, 0, c.w, 5);
        if (c.numero) {
            t.right();
            d.right();
            // The sum names the same field as the detail, so a new numeric entry in the table gets
            // its total with no further change.
            rodape << text(sum(QString::fromLatin1(c.campo), dinheiro), c.x, 2, c.w, 5)
                          .font(arial(10, true))
                          .right();
        }
        cabecalho << t;
        detalhe << d;
    }
    cabecalho << hline(0, 6, 190);
    DataBand componentes(kComponentes);
    componentes.withHeader(cabecalho).withDetail(detalhe).withFooter(rodape);
    // A kit without components still prints its headings and the total line.
    componentes.printWhenEmpty = true;
    p.add(componentes);
    return r;
}

// Both queries run here, before anything is shown, so a database error leaves this function as an
// exception and no half-filled report is returned.
std::unique_ptr<Report> PreparaRelatorioKit(db::Connection& conexao, qint64 kit, const QString& nomeEmpresa) {
    const db::Params p{{QStringLiteral("Cod"), kit}};
    auto r = std::make_unique<Report>(RelatorioProdutosKit());
    r->bind(kKit,
            conexao.exec(QStringLiteral("select codigo, nome, un from produtos where codigo = :Cod"), p));
    // In this table `codigo_produto` is the kit and `codigo_produto_kit` the component, so the
    // filter is on the first and the printed code is the second.
    r->bind(kComponentes,
            conexao.exec(
                QStringLiteral(
                    "select  codigo_produto, codigo_produto_kit, nome_produto_kit, qtd, preco_vista_total, "
                    "preco_prazo_total, custo_total from Produtos_kit where codigo_produto = :Cod "
                    "order by pk"),
                p));
    r->setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório De Kit de Produto"));
    r->setParam(QStringLiteral("Pempresa"), nomeEmpresa);
    return r;
}

void ImprimeRelatorioKit(db::Connection& conexao, qint64 kit, const QString& nomeEmpresa, QWidget* parent) {
    std::unique_ptr<Report> r;
    // The report is assigned inside the guard. If that fails, `r` is still null and must not reach
    // the `execute` below.
    if (!tulvar::ui::guarded([&] { r = PreparaRelatorioKit(conexao, kit, nomeEmpresa); }))
        return;
    tulvar::ui::guarded([&] { execute(*r, parent); });
}
