/*
 * Queries receber for the report of installments with or without an invoice and lays out its page.
 * The customer query and the installment query share the conditions built by Filtros, and the
 * layout nests installments under customers through codigo_cliente. RelatorioContasAReceberNota
 * runs no query: it only names the datasets "Clientes" and "tabela" and their columns, so renaming
 * a column in a query means changing the layout too.
 */
#include "receivables/ContasReceberNota.h"

#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;
using tulvar::parties::Campo;
using tulvar::parties::Rotulo;

namespace tulvar::receivables {

namespace {

// The customer when chosen, the invoice flag and the state.
QString Filtros(const FiltroContasNota& f, db::Params& p) {
    // The text starts with AND, so it must follow an existing WHERE condition. The invoice flag is
    // always applied, while customer and situation are optional.
    QString sql = QStringLiteral(" AND possui_nota = :pNota");
    p.append({QStringLiteral("pNota"), f.comNota ? QStringLiteral("S") : QStringLiteral("N")});
    if (f.cliente) {
        sql += QStringLiteral(" AND codigo_cliente = :nCod");
        p.append({QStringLiteral("nCod"), *f.cliente});
    }
    // With Todas neither condition is added, so received and open installments both stay.
    if (f.situacao == SituacaoNota::Recebidas)
        sql += QStringLiteral(" AND recebido = 'S'");
    else if (f.situacao == SituacaoNota::AReceber)
        sql += QStringLiteral(" AND recebido = 'N'");
    return sql;
}

db::Params Datas(const FiltroContasNota& f) {
    return {{QStringLiteral("De"), f.periodo.de}, {QStringLiteral("Ate"), f.periodo.ate}};
}

} // namespace

db::Result ConsultaClientesNota(db::Connection& c, const FiltroContasNota& f) {
    // The dates go in first and Filtros then appends to the same list. It has to run before exec,
    // because it supplies both the text and the remaining parameters.
    db::Params p = Datas(f);
    const QString filtros = Filtros(f, p);
    // Grouping by code alone with MAX on the name gives one row per customer even when
    // installments carry different spellings. ORDER BY 2, 1 means name, then code.
    return c.exec(QStringLiteral("SELECT codigo_cliente, MAX(nome_cliente) AS nome_cliente FROM receber "
                                 "WHERE emissao BETWEEN :De AND :Ate") +
                      filtros + QStringLiteral(" GROUP BY codigo_cliente ORDER BY 2, 1"),
                  p);
}

db::Result ConsultaParcelasNota(db::Connection& c, const FiltroContasNota& f) {
    db::Params p = Datas(f);
    const QString filtros = Filtros(f, p);
    return c.exec(
        QStringLiteral("SELECT codigo_cliente, nome_cliente, lancamento, emissao, vencimento, "
                       "documento, valor, historico FROM receber WHERE vencimento BETWEEN :De AND :Ate") +
            filtros + QStringLiteral(" ORDER BY lancamento"),
        p);
}

QString TituloContasNota(SituacaoNota situacao, bool comNota) {
    // The leading space is part of the suffix, which is joined straight to the title. Only the two
    // specific situations use it.
    const QString nota = comNota ? QStringLiteral(" Com Nota") : QStringLiteral(" Sem Nota");
    switch (situacao) {
    case SituacaoNota::Recebidas:
        return QStringLiteral("Relatório De Contas Recebidas") + nota;
    case SituacaoNota::AReceber:
        return QStringLiteral("Relatório De Contas A Receber") + nota;
    case SituacaoNota::Todas:
        break;
    }
    return QStringLiteral("Relatório De Contas A Receber com ou sem Nota");
}

Report RelatorioContasAReceberNota() {
    Report r(QStringLiteral("RelatorioContasAReceberNota"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    const Format dinheiro = parties::FormatoDinheiro().zeroWhenEmpty();
    // Left edges shared by the headings and the installment fields, so both move together. The
    // fifth value, 104, starts no column; it only closes the width of the fourth.
    const double x[] = {0, 28, 52, 76, 104, 150};
    Band cols(18);
    cols << Rotulo("Cód. Cli.", 0, 1, 20) << Rotulo("Nome Cliente", 24, 1, 120);
    int n = 0;
    for (const char* c : {"Lançamento", "Emissão", "Vencimento", "Documento"}) {
        // The width runs to the next edge less a gap of 2: the first column gets 28 - 0 - 2 = 26,
        // the same width its field has in the installment band.
        cols << Rotulo(c, x[n], 6.5, x[n + 1] - x[n] - 2);
        ++n;
    }
    cols << Rotulo("Valor (R$)", x[5], 6.5, w - x[5]).right() << Rotulo("Histórico", 0, 12, 100)
         << hline(0, 17.5, w, 0.2);
    Band cliente(7);
    cliente << text(field(QStringLiteral("codigo_cliente")), 0, 1, 22, 5).font(arial(10, true))
            << text(field(QStringLiteral("nome_cliente")), 24, 1, 160, 5).font(arial(10, true))
            << hline(0, 6.5, w, 0.1);
    // An installment takes two lines: the figures from 0.3 to 5.3 and the history from 5.5 to
    // 10.5, which is why the band is 11 high.
    Band parcela(11);
    parcela
        << text(field(QStringLiteral("lancamento")), x[0], 0.3, 26, 5).font(arial(10))
        << text(field(QStringLiteral("emissao"), Format::shortDate()), x[1], 0.3, 22, 5).font(arial(10))
        << text(field(QStringLiteral("vencimento"), Format::shortDate()), x[2], 0.3, 22, 5).font(arial(10))
        << text(field(QStringLiteral("documento")), x[3], 0.3, 26, 5).font(arial(10))
        << text(field(QStringLiteral("valor"), dinheiro), x[5], 0.3, w - x[5], 5).font(arial(10)).right()
        << text(field(QStringLiteral("historico")), 0, 5.5, w, 5).font(arial(10));
    Band total(9);
    // The sum's box starts 30 to the left of the value column to fit larger figures at a bigger
    // font. Its width grows by the same 30, so the right edge still lines up with the values
    // above.
    total << hline(0, 0.5, w, 0.2)
          << text(lit(QStringLiteral("Total:............")), 0, 2, 60, 6).font(arial(12, true))
          << text(sumOf(QStringLiteral("tabela"), QStringLiteral("valor"), dinheiro), x[5] - 30, 2,
                  w - x[5] + 30, 6)
                 .font(arial(12, true))
                 .right();
    DataBand parcelas(QStringLiteral("tabela"));
    // The link restricts the installments under a customer to those with the same codigo_cliente,
    // so both queries must return that column.
    parcelas.withDetail(parcela).linkedTo(QStringLiteral("Clientes"), QStringLiteral("codigo_cliente"),
                                          QStringLiteral("codigo_cliente"));
    DataBand clientes(QStringLiteral("Clientes"));
    // Headings and total belong to the outer customer band, so they frame the whole list and are
    // not repeated for each customer.
    clientes.withHeader(cols).withDetail(cliente).child(parcelas).withFooter(total);
    clientes.printWhenEmpty = true;
    p.add(clientes);
    return r;
}

} // namespace tulvar::receivables
