/*
 * Prints a customer's quotes for a period, grouped by quote, from a single query that repeats the
 * quote's header columns on each product line. RelatorioOrcamentosCliente stores the filter's
 * choices as parameters, binds the rows and builds the bands. Which price columns and which due
 * date appear is decided by rules that read those parameters when the report is rendered, so the
 * layout is the same for every choice. The grouping relies on the query's order by quote number.
 */
#include "quotes/RelatorioOrcamentoCliente.h"

#include "platform/core/Format.h"

namespace tulvar::quotes {

using namespace tulvar::report;

namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

const QString kLinhas = QStringLiteral("Orcamentos");

Element Texto(const Expr& e, double x, double y, double w, bool negrito = false) {
    return text(e, x, y, w, 5).size(8).bold(negrito);
}

const Format& Dinheiro() {
    static const Format f = Format::number(S("#,##0.00"));
    return f;
}

// "V" hides the credit figures, "P" the cash ones.
Rule Mostra(bool vista) {
    // Cash elements are hidden only by "P" and credit ones only by "V"; "T", or any other value,
    // shows both. The flag is captured by value because the rule is kept and evaluated after this
    // function has returned.
    return [vista](const Context& c) { return c.param(S("pMostra")) != (vista ? u"P" : u"V"); };
}

} // namespace

// The join yields a row only where a quote has a product line, so a quote without products does
// not appear. The due date is the issue date plus the validity in days: issued on the 10th with 15
// days, it falls on the 25th. Ordering by number keeps a quote's lines together, without which its
// group would be broken up; pk then orders the lines within it.
db::Result LinhasRelatorioOrcamentos(db::Connection& c, qint64 cliente, const QDate& de, const QDate& ate) {
    return c.exec(
        S("SELECT OR2.NUMERO, OR2.PK, OR2.CODIGO_PRODUTO, OR2.NOME_PRODUTO, OR2.UN, OR2.QTD, "
          "OR2.VALOR_UN_VISTA, "
          "OR2.VALOR_TOTAL_VISTA, OR2.VALOR_UN_PRAZO, OR2.VALOR_TOTAL_PRAZO, OR1.EMISSAO, "
          "OR1.CODIGO_CLIENTE, "
          "OR1.NOME_CLIENTE , OR1.CODIGO_VENDEDOR, OR1.NOME_VENDEDOR , OR1.TOTAL_VISTA, OR1.TOTAL_PRAZO, "
          "(OR1.EMISSAO + OR1.QTD_DIAS_VALIDADE_PRECOS) AS VENCIMENTO FROM ORCAMENTOS1 OR1, ORCAMENTOS2 OR2 "
          "WHERE OR2.NUMERO = OR1.NUMERO AND OR1.CODIGO_CLIENTE =:Cod AND OR1.EMISSAO BETWEEN :De AND :Ate "
          "order by or1.numero, or2.pk"),
        {{S("Cod"), cliente}, {S("De"), de}, {S("Ate"), ate}});
}

std::unique_ptr<Report> RelatorioOrcamentosCliente(db::Connection& c, const TFiltroRelatorioOrcamentos& f) {
    auto r = std::make_unique<Report>(S("RelatorioOrcamentosClientePeriodo"));
    // A title made only of spaces counts as empty, but a real one is printed as typed, without
    // trimming.
    r->setParam(S("pTitulo"),
                f.titulo.trimmed().isEmpty() ? S("Relatório Orçamentos Clientes/Período") : f.titulo);
    if (!f.logo.isEmpty())
        r->setParam(S("pLogo"), f.logo);
    // Trimmed so that a field holding only spaces counts as empty; the rules on the due date test
    // this parameter with isEmpty.
    r->setParam(S("pVencimento"), f.vencimento.trimmed());
    r->setParam(S("pMostra"), f.mostra);
    r->setParam(S("Pobs"), S("Período De ") + formatDate(f.de) + S(" Até ") + formatDate(f.ate));
    r->bind(kLinhas, LinhasRelatorioOrcamentos(c, f.cliente, f.de, f.ate));

    PageLayout& p = r->addPage(PageSize::a4(), S("Pagina"));
    p.margins = {10, 10, 10, 10};
    Band topo(24, S("Cabecalho"));
    // The page header lies outside the data band, so the customer's fields name their table. With
    // no rows for the period there is no record to supply them.
    topo << image(param(S("pLogo")), 0, 0, 30, 16) << text(param(S("pTitulo")), 35, 2, 155, 7).size(12).bold()
         << Texto(lit(S("Cliente:")) + field(kLinhas, S("codigo_cliente"), {}) + lit(S(" ")) +
                      field(kLinhas, S("nome_cliente"), {}),
                  0, 18, 120, true)
         << Texto(param(S("Pobs")), 120, 18, 70, true).right();
    p.pageHeader = topo;

    // Two due dates share the same place, with opposite rules: the quote's own date when none was
    // typed, otherwise the typed one. Changing one rule without the other would overprint them or
    // show neither.
    Band orcamento(14, S("Orcamento"));
    orcamento << hline(0, 0.5, 190)
              << Texto(lit(S("Nº Orçamento: ")) + field(S("numero"), {}), 0, 2, 45, true)
              << Texto(lit(S("Emissão: ")) + field(S("emissao"), Format::shortDate()), 45, 2, 40)
              << Texto(lit(S("Vencimento: ")) + field(S("vencimento"), Format::shortDate()), 85, 2, 45)
                     .visibleIf([](const Context& k) { return k.param(S("pVencimento")).isEmpty(); })
              << Texto(lit(S("Vencimento: ")) + param(S("pVencimento")), 85, 2, 45)
                     .visibleIf([](const Context& k) { return !k.param(S("pVencimento")).isEmpty(); })
              << Texto(lit(S("Vendedor:")) + field(S("codigo_vendedor"), {}) + lit(S(" ")) +
                           field(S("nome_vendedor"), {}),
                       130, 2, 60)
              << hline(0, 8, 190);
    // Each product takes two rows, code to quantity above and the prices below at y = 5. Positions
    // are fixed, so hiding the cash or the credit columns leaves gaps and the others do not move.
    Band colunas(11, S("Colunas"));
    colunas << Texto(lit(S("Código")), 0, 0, 30, true) << Texto(lit(S("Produto")), 30, 0, 110, true)
            << Texto(lit(S("UN")), 140, 0, 15, true) << Texto(lit(S("QTD")), 155, 0, 35, true).right()
            << Texto(lit(S("P. Venda Vista")), 0, 5, 45, true).right().visibleIf(Mostra(true))
            << Texto(lit(S("P. Venda Prazo")), 45, 5, 45, true).right().visibleIf(Mostra(false))
            << Texto(lit(S("P. Total Vista")), 95, 5, 45, true).right().visibleIf(Mostra(true))
            << Texto(lit(S("P. Total Prazo")), 145, 5, 45, true).right().visibleIf(Mostra(false));
    Band detalhe(10, S("Detalhe"));
    // Every value repeats the x and width of its heading and, for prices, the same visibility
    // rule; a change to one must be made in the other.
    detalhe << Texto(field(S("codigo_produto"), {}), 0, 0, 30)
            << Texto(field(S("nome_produto"), {}), 30, 0, 110) << Texto(field(S("un"), {}), 140, 0, 15)
            << Texto(field(S("qtd"), Format::number(S("#,##0.000"))), 155, 0, 35).right()
            << Texto(field(S("valor_un_vista"), Dinheiro()), 0, 5, 45).right().visibleIf(Mostra(true))
            << Texto(field(S("valor_un_prazo"), Dinheiro()), 45, 5, 45).right().visibleIf(Mostra(false))
            << Texto(field(S("valor_total_vista"), Dinheiro()), 95, 5, 45).right().visibleIf(Mostra(true))
            << Texto(field(S("valor_total_prazo"), Dinheiro()), 145, 5, 45).right().visibleIf(Mostra(false));
    Band totais(14, S("Totais"));
    // The sums run over the product lines of the whole report, not per quote. The header totals
    // are repeated on every line of a quote, so adding those up would count them several times.
    totais << hline(0, 0.5, 190)
           << Texto(lit(S("Valor Total Geral á Vista  : ")), 90, 2, 60, true).visibleIf(Mostra(true))
           << Texto(sum(S("valor_total_vista"), Dinheiro(), Scope::Report), 150, 2, 40, true)
                  .right()
                  .visibleIf(Mostra(true))
           << Texto(lit(S("Valor Total Geral á Prazo : ")), 90, 7, 60, true).visibleIf(Mostra(false))
           << Texto(sum(S("valor_total_prazo"), Dinheiro(), Scope::Report), 150, 7, 40, true)
                  .right()
                  .visibleIf(Mostra(false));
    DataBand d(kLinhas);
    // Per quote: its heading, then the column headings; an empty band after its lines.
    d.groupBy(Group{field(S("numero"), {}), orcamento, Band(2, S("FimOrcamento")), false, false});
    // This second group uses the same key as the first, so both start anew at each quote number,
    // and the order of the two calls puts the quote's heading above the column titles.
    d.groupBy(Group{field(S("numero"), {}), colunas, Band(), true, false});
    d.withDetail(detalhe).withFooter(totais);
    p.add(d);
    return r;
}

} // namespace tulvar::quotes
