/*
 * Prints the logged price changes of a period as a master and detail report. The queries and the
 * layout are built apart: one function returns two results, the other a report whose bands refer
 * to views named "produtos" and "log". The caller has to bind the results under those names before
 * running it. Both sides meet on `codigo_produto`, which each result must therefore carry.
 */
#include "catalogue/RelatorioAlteracaoPreco.h"

#include "platform/core/Format.h"

using namespace tulvar::report;

// Both queries take the same period and product, so the master and detail rows cover the same
// changes. `between` includes both end values. The master query is an inner join with `produtos`,
// so a logged code that is not in that table gets no master row.
ConsultasAlteracaoPreco ConsultaAlteracaoPreco(tulvar::db::Connection& conexao, const QDate& de,
                                               const QDate& ate, const std::optional<qint64>& produto) {
    tulvar::db::Params p = {{QStringLiteral("De"), de}, {QStringLiteral("Ate"), ate}};
    QString log = QStringLiteral("select * from alteracao_preco where data between :De and :Ate ");
    // `distinct` folds the changes of a product into one master row: three changes of product 7
    // give three rows in the log and one here.
    QString prod = QStringLiteral("select distinct ap.codigo_produto, p.nome from alteracao_preco ap, "
                                  "produtos p where p.codigo = ap.codigo_produto "
                                  "and ap.data between :De and :Ate ");
    // The condition and its parameter are added together, so `:Cod` is bound only when the SQL
    // names it. This must come before the `order by` parts, which close both texts.
    if (produto) {
        log += QStringLiteral(" and codigo_produto = :Cod ");
        prod += QStringLiteral(" and ap.codigo_produto = :Cod ");
        p.append({QStringLiteral("Cod"), *produto});
    }
    log += QStringLiteral(" order by codigo ");
    // The master lines in product order, so that a reader finds a product where expected.
    prod += QStringLiteral(" order by ap.codigo_produto");
    return {conexao.exec(log, p), conexao.exec(prod, p)};
}

Report RelatorioAlteracaoPrecoProdutos(const QString& nomeEmpresa, const QDate& de, const QDate& ate) {
    Report r(QStringLiteral("RelatorioAlteracaoPrecoProdutos"));
    PageLayout& p = r.addPage(PageSize::a4Landscape());
    r.setParam(QStringLiteral("Pcabecalho"), QStringLiteral("Relatório de Alteração de Preço  de Produtos"));
    r.setParam(QStringLiteral("Pempresa"), nomeEmpresa);
    r.setParam(QStringLiteral("Pobs"), QStringLiteral("Período De ") + tulvar::formatDate(de).trimmed() +
                                           QStringLiteral(" Até ") + tulvar::formatDate(ate).trimmed());
    const double w = p.bodyWidth();
    Band cab(24);
    cab << hline(0, 0, w)
        << text(param(QStringLiteral("Pcabecalho")), 0, 1, w, 6).font(arial(12, true)).center()
        << text(param(QStringLiteral("Pempresa")), 0, 7, w, 5).font(arial(10, true)).center()
        << text(param(QStringLiteral("Pobs")), 0, 12, w, 5).font(arial(9)).center()
        << text(lit(QStringLiteral("Impresso Em: ")) + var(Variable::DateShort) +
                    lit(QStringLiteral(" Às ")) + var(Variable::TimeShort),
                0, 17, w, 5)
               .font(arial(8))
               .right()
        << hline(0, 23, w);
    p.pageHeader = cab;
    // The headings share their left edges with the values below: 1 and 35 belong to the master
    // line, 120, 155, 190 and 225 to the detail line. Move a column in both places.
    Band colunas(7);
    colunas << shadedBox(0, 0, w, 6)
            << text(lit(QStringLiteral("Código Produto")), 1, 1, 30, 5).font(arial(9, true)).right()
            << text(lit(QStringLiteral("Nome Produto")), 35, 1, 80, 5).font(arial(9, true))
            << text(lit(QStringLiteral("Data da Alteração")), 120, 1, 35, 5).font(arial(9, true))
            << text(lit(QStringLiteral("Preço Anterior")), 155, 1, 30, 5).font(arial(9, true)).right()
            << text(lit(QStringLiteral("Preço Novo")), 190, 1, 30, 5).font(arial(9, true)).right()
            << text(lit(QStringLiteral("Usuario que Modificou")), 225, 1, 50, 5).font(arial(9, true));
    // Fills only the first two columns; the product is not repeated on its change lines.
    Band mestre(7);
    mestre << shadedBox(0, 0, w, 6, QColor(0xEE, 0xEE, 0xEE))
           << text(field(QStringLiteral("codigo_produto")), 1, 1, 30, 5).font(arial(9, true)).right()
           << text(field(QStringLiteral("nome")), 35, 1, 85, 5).font(arial(9, true));
    Band detalhe(5);
    const Format dinheiro = Format::number(QStringLiteral("#,##0.00"));
    detalhe << text(field(QStringLiteral("data"), Format::shortDate()), 120, 0, 35, 5).font(arial(9))
            << text(field(QStringLiteral("preco_anterior"), dinheiro), 155, 0, 30, 5).font(arial(9)).right()
            << text(field(QStringLiteral("preco_atual"), dinheiro), 190, 0, 30, 5).font(arial(9)).right()
            << text(field(QStringLiteral("usuario")), 225, 0, 50, 5).font(arial(9));
    // The link keeps, under each product, just the log rows with the same `codigo_produto`.
    // Without it the detail would not follow the master row being printed.
    DataBand log(QStringLiteral("log"));
    log.withDetail(detalhe).linkedTo(QStringLiteral("produtos"), QStringLiteral("codigo_produto"),
                                     QStringLiteral("codigo_produto"));
    DataBand produtos(QStringLiteral("produtos"));
    // The column headings belong to the master band, so they are not repeated for each product's
    // group of changes.
    produtos.withHeader(colunas).withDetail(mestre).child(log);
    p.add(produtos);
    Band rodape(6);
    // The escaped literal is a single backslash: page 2 of 5 prints as 2\5.
    rodape << text(var(Variable::CurrentPage) + lit(QStringLiteral("\\")) + var(Variable::TotalPages), 0, 1,
                   w, 5)
                  .font(arial(8))
                  .center();
    p.pageFooter = rodape;
    return r;
}
