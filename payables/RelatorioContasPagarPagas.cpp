/*
 * Gathers the rows of two payables reports and lays those reports out: open installments beside
 * the period's payments, or installments marked paid. One of the two query functions gives the
 * rows, the matching report function gives the layout, and the binding function joins them. Rows
 * and layout meet only through view names (`Fornecedores`, `tabela`, `Pagto1`, `Pagto2`) and the
 * columns the bands are linked by, so a name changed in a query must change in the layout too. The
 * full query reads the payments' lines first, then the payments they belong to, then the
 * suppliers, because each step feeds the next.
 */
#include "payables/RelatorioContasPagarPagas.h"

#include "parties/QuadroRelatorio.h"

#include <QSet>

using namespace tulvar::report;
using tulvar::parties::Campo;
using tulvar::parties::FormatoDinheiro;
using tulvar::parties::Rotulo;

namespace tulvar::payables {

namespace {

// The period's bounds under the names :De and :Ate, which the SQL texts here share; `between`
// takes in both days.
db::Params Datas(const FiltroContasPagarPagas& f) {
    return {{QStringLiteral("De"), f.periodo.de}, {QStringLiteral("Ate"), f.periodo.ate}};
}

// The open installments of every supplier; none with "Pagas" (the same columns, so that the report
// links them alike).
QString ConsultaAbertas(const FiltroContasPagarPagas& f) {
    // The join leaves out an installment whose supplier has no row in `fornecedores`, since no
    // section could show it.
    QString sql = QStringLiteral(
        "select f.codigo, f.nome, p.lancamento, p.emissao, p.vencimento, p.documento, p.valor, p.data_pagto, "
        "p.historico, p.valor_pago  from pagar p, fornecedores f  where vencimento between :De and :Ate and "
        "p.codigo_fornecedor = f.codigo and p.pago = 'N'  ");
    // The false condition returns no row. The text still names :De and :Ate, which is why the
    // dates are passed for every choice.
    if (f.escolha == EscolhaContasPagar::Pagas)
        return sql + QStringLiteral(" and 1 = -1");
    return sql + FiltroNotaPagar(f.nota) + OrdemDasContasPagar(f.ordem);
}

// The suppliers with an open installment due in the period (by its own invoice flag with "A
// Pagar"), or with a standing payment of the period: those of `Pagto1`, given in `:pPagos`.
QString ConsultaFornecedores(const FiltroContasPagarPagas& f) {
    // The subquery's parenthesis is left open: each branch that uses the fragment closes it, and
    // "A Pagar" first puts the invoice condition inside, where the alias `p` is still known.
    const QString abertas = QStringLiteral(" codigo in (select distinct p.codigo_fornecedor from pagar p "
                                           "where p.vencimento between :De and :Ate and p.pago = 'N' ");
    // No date is needed here, as the payments were already picked by period and only their
    // suppliers' codes arrive.
    const QString pagas = QStringLiteral(" codigo = any(cast(:pPagos as integer[])) ");
    QString sql = QStringLiteral("select codigo, nome from fornecedores where ");
    switch (f.escolha) {
    case EscolhaContasPagar::Todas:
        // A supplier with both open installments and payments still appears once, because
        // `fornecedores` is filtered and not joined.
        sql += abertas + QStringLiteral(") OR") + pagas;
        break;
    case EscolhaContasPagar::Pagas:
        sql += pagas;
        break;
    case EscolhaContasPagar::APagar:
        sql += abertas + FiltroNotaPagar(f.nota) + QStringLiteral(") ");
        break;
    }
    return sql +
           (f.fornecedoresPorNome ? QStringLiteral(" order by nome") : QStringLiteral(" order by codigo"));
}

// An integer[] parameter of the distinct values of `coluna` in `r`.
QString Lista(const db::Result& r, const QString& coluna) {
    // Nulls and repeats are skipped and the first appearance sets the order: rows 7, 7, null, 9
    // give "{7,9}". No rows give "{}", an empty array for which `= any(...)` matches nothing, so
    // an empty step leads to an empty next step and not to an SQL error.
    QStringList v;
    QSet<qint64> vistos;
    const int col = r.column(coluna);
    for (int i = 0; i < r.rows(); ++i)
        if (const auto n = r.integer(i, col); n && !vistos.contains(*n)) {
            vistos.insert(*n);
            v << QString::number(*n);
        }
    return u'{' + v.join(u',') + u'}';
}

// A boxed heading over a section's column titles.
Element Caixa(const char* titulo, double w) {
    return text(lit(QString::fromUtf8(titulo)), 0, 0.5, w, 5).font(arial(9, true)).center();
}

Element Pequeno(const Expr& e, double x, double y, double w) {
    return text(e, x, y, w, 4.5).font(arial(7.5));
}

// One column of a payment's line: `x` and `w` place both the title and the cell, and `dinheiro`
// right-aligns both and gives the cell the money format.
struct ColunaPagamento {
    const char* titulo;
    const char* campo;
    double x, w;
    bool dinheiro;
};

// Neighbours leave a gap of 1: "Lançamento" ends at 0 + 18 = 18 and "Data" starts at 19, so the
// vertical rule at 19 - 0.5 = 18.5 falls in the middle. A column made wider must push those after
// it.
const ColunaPagamento kPagamento[] = {
    {"Lançamento", "lancamento", 0, 18, false},
    {"Data", "data", 19, 18, false},
    {"Total", "total", 38, 21, true},
    {"Desconto", "desconto", 60, 20, true},
    {"Juros", "juros", 81, 18, true},
    {"Dinheiro", "dinheiro", 100, 21, true},
    {"Chq.Bom", "cheque_bom", 122, 20, true},
    {"Chq.Pre", "cheque_pre", 143, 20, true},
    {"Cartão", "cartao", 164, 20, true},
    {"Ticket", "ticket", 185, 19, true},
    {"Outros", "outros", 205, 19, true},
    {"Troco", "troco", 225, 19, true},
    {"Usuario", "nome_usuario", 245, 32, false},
};

// The supplier's line: code and name, underlined.
Band LinhaFornecedor(const QString& codigo, const QString& nome, double w) {
    Band b(8);
    b << text(field(codigo) + lit(QStringLiteral(" - ")) + field(nome), 0, 1.5, w, 5)
             .font(FontSpec{QStringLiteral("Arial"), 10, true, false, true})
      << hline(0, 7, w, 0.2);
    return b;
}

// Titles and cells repeat the same offsets, so a column moved in `cab` must move in `det` as well.
// The last column takes whatever the body leaves beyond 136.
DataBand Abertas(double w) {
    Band cab(13);
    cab << box(0, 0, w, 6) << Caixa("-------------PAGAR-------------", w) << Rotulo("Lançamento", 0, 7, 25)
        << Rotulo("Emissão", 27, 7, 22) << Rotulo("Vencimento", 51, 7, 22) << Rotulo("Documento", 75, 7, 25)
        << Rotulo("Valor (R$)", 102, 7, 30).right() << Rotulo("Histórico", 136, 7, w - 136);
    Band det(5);
    det << Campo(QStringLiteral("lancamento"), 0, 0, 25)
        << Campo(QStringLiteral("emissao"), 27, 0, 22, Format::shortDate())
        << Campo(QStringLiteral("vencimento"), 51, 0, 22, Format::shortDate())
        << Campo(QStringLiteral("documento"), 75, 0, 25)
        << Campo(QStringLiteral("valor"), 102, 0, 30, FormatoDinheiro()).right()
        << Campo(QStringLiteral("historico"), 136, 0, w - 136);
    Band regua(2);
    regua << hline(0, 1, w, 0.2);
    DataBand d(QStringLiteral("tabela"));
    d.withHeader(cab).withDetail(det).withFooter(regua);
    // The supplier's column is named first and the band's own second. The link confines the rows
    // to the supplier being printed, as the query returns those of all suppliers together.
    d.linkedTo(QStringLiteral("Fornecedores"), QStringLiteral("codigo"), QStringLiteral("codigo"));
    return d;
}

DataBand Pagamentos(double w) {
    Band cab(17);
    cab << box(0, 0, w, 6) << Caixa("-------------PAGAS-------------", w);
    for (const ColunaPagamento& c : kPagamento) {
        Element e = text(lit(QString::fromUtf8(c.titulo)), c.x, 7, c.w, 4.5).font(arial(7.5, true));
        cab << (c.dinheiro ? e.right() : e);
    }
    const double larguraParcela = w / 3;
    // The installment titles are repeated for each of the three groups printed side by side. A
    // group ends at 68 + 22 = 90, so a third of the body must stay at least that wide or
    // neighbours overlap.
    for (int i = 0; i < 3; ++i) {
        const double x = i * larguraParcela;
        cab << text(lit(QStringLiteral("Lanc. Contas Pagar")), x, 12, 32, 4.5).font(arial(7.5, true))
            << text(lit(QStringLiteral("Documento")), x + 33, 12, 22, 4.5).font(arial(7.5, true))
            << text(lit(QStringLiteral("Parcela")), x + 56, 12, 12, 4.5).font(arial(7.5, true))
            << text(lit(QStringLiteral("Valor")), x + 68, 12, 22, 4.5).font(arial(7.5, true)).right();
    }
    Band det(6);
    det << box(0, 0, w, 6);
    for (const ColunaPagamento& c : kPagamento) {
        const QString campo = QString::fromLatin1(c.campo);
        // The date column is recognised by its name; another date added to the table would get the
        // plain format until it is named here too.
        Element e = Pequeno(field(campo, c.dinheiro                       ? FormatoDinheiro()
                                         : campo == QLatin1String("data") ? Format::shortDate()
                                                                          : Format()),
                            c.x + 0.5, 0.8, c.w - 1);
        det << (c.dinheiro ? e.right() : e);
        // The first column needs no rule, since the box already draws its left edge.
        if (c.x > 0)
            det << vline(c.x - 0.5, 0, 6, 0.2);
    }
    Band parcela(5);
    parcela << Pequeno(field(QStringLiteral("lanc_pagar")), 0, 0.3, 32)
            << Pequeno(field(QStringLiteral("documento")), 33, 0.3, 22)
            << Pequeno(field(QStringLiteral("abc")), 56, 0.3, 12)
            << Pequeno(field(QStringLiteral("valor"), FormatoDinheiro()), 68, 0.3, 22).right();
    DataBand parcelas(QStringLiteral("Pagto2"));
    parcelas.withDetail(parcela).across(3, larguraParcela);
    // The installments hang from their payment, one level below the supplier, so each payment is
    // followed by what it settled.
    parcelas.linkedTo(QStringLiteral("Pagto1"), QStringLiteral("lancamento"), QStringLiteral("lancamento"));
    DataBand d(QStringLiteral("Pagto1"));
    d.withHeader(cab).withDetail(det).child(parcelas);
    d.linkedTo(QStringLiteral("Fornecedores"), QStringLiteral("codigo"), QStringLiteral("codigo_fornecedor"));
    return d;
}

// The sum covers the whole report and not one supplier's section, and an empty view prints as
// zero.
Element Soma(const char* legenda, const char* visao, const char* coluna, double x) {
    return text(lit(QString::fromUtf8(legenda)) + sumOf(QString::fromLatin1(visao),
                                                        QString::fromLatin1(coluna),
                                                        FormatoDinheiro().zeroWhenEmpty(), Scope::Report),
                x, 2.5, 70, 5)
        .font(arial(10, true));
}

} // namespace

// The fragment starts with `and` and names the alias `p`, so it fits only after a first condition,
// in a statement where `pagar` is called `p`.
QString FiltroNotaPagar(PossuiNotaPagar nota) {
    switch (nota) {
    case PossuiNotaPagar::Sim:
        return QStringLiteral(" and p.possui_nota = 'S' ");
    case PossuiNotaPagar::Nao:
        return QStringLiteral(" and p.possui_nota = 'N' ");
    case PossuiNotaPagar::Todos:
        break;
    }
    return {};
}

// The columns carry no alias, so the text serves a statement over `pagar` alone as well as one
// that joins it. `Lancamento` leaves the switch for the last line, so an order is always given.
QString OrdemDasContasPagar(OrdemContasPagar ordem) {
    switch (ordem) {
    case OrdemContasPagar::Emissao:
        return QStringLiteral(" order by  emissao ");
    case OrdemContasPagar::Vencimento:
        return QStringLiteral(" order by  vencimento ");
    case OrdemContasPagar::Documento:
        return QStringLiteral(" order by  documento ");
    case OrdemContasPagar::DataPagto:
        return QStringLiteral(" order by  data_pagto ");
    case OrdemContasPagar::Lancamento:
        break;
    }
    return QStringLiteral(" order by  lancamento ");
}

DadosContasPagarPagas ConsultaContasPagarPagas(db::Connection& c, const FiltroContasPagarPagas& f) {
    DadosContasPagarPagas d;
    const db::Params datas = Datas(f);
    // One snapshot for the four views, so that the sections and their totals agree while other
    // stations book. The server's just-in-time compilation of the settled lines' lookups would
    // cost more than the lookups themselves.
    db::Transaction leitura(c, db::Isolation::RepeatableRead);
    // Holds for this transaction alone; the server refuses a statement that tries to change a
    // table within it.
    c.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    // The argument `true` limits the setting to this transaction, so the connection gets its own
    // value back afterwards. The condition skips servers before PostgreSQL 11, which have no `jit`
    // setting.
    c.exec(QStringLiteral("select set_config('jit', 'off', true) where "
                          "cast(current_setting('server_version_num') as integer) >= 110000"));
    // A payment belongs in the report only if one of its lines passes the invoice choice, hence
    // lines before payments. Payment 40 settling installments 7 and 8 gives two rows in `Pagto2`,
    // the list "{40}" and one row in `Pagto1`. If only 7 has an invoice, "Sim" keeps the line of 7
    // and still shows payment 40 with its own amounts.
    if (f.escolha == EscolhaContasPagar::APagar) {
        // Empty results that keep the columns of both sources, so the bands and links still find
        // their fields.
        d.Pagto1 = c.exec(QStringLiteral("select * from pagamentos1 where 1 = -1"));
        d.Pagto2 = c.exec(QStringLiteral("select * from pagamentos2 where 1 = -1"));
    } else {
        // What the standing payments of the period settled, each payment's lines read by its index
        // (kept apart, the lookup is never traded for a scan of every payment's lines).
        d.Pagto2 = c.exec(QStringLiteral("select x.* from pagamentos1 p1 cross join lateral (select p2.*, "
                                         "p.possui_nota from pagamentos2 p2, pagar p where p2.lancamento = "
                                         "p1.lancamento and p.lancamento = p2.lanc_pagar ") +
                              FiltroNotaPagar(f.nota) +
                              QStringLiteral(" offset 0) x where p1.estornado = 'N' and p1.data between :De "
                                             "and :Ate order by x.pk"),
                          datas);
        // Those payments, each once however many installments it settled, by date.
        d.Pagto1 = c.exec(QStringLiteral("select * from pagamentos1 where lancamento = any(cast(:pLanc as "
                                         "integer[])) order by data, lancamento"),
                          {{QStringLiteral("pLanc"), Lista(d.Pagto2, QStringLiteral("lancamento"))}});
    }
    // Only this view is narrowed to the chosen supplier; the other three keep the rows of all
    // suppliers and rely on the links. The supplier is listed even with nothing in the period.
    if (f.fornecedor) {
        d.Fornecedores = c.exec(QStringLiteral("select codigo, nome from fornecedores where codigo = :pCod"),
                                {{QStringLiteral("pCod"), *f.fornecedor}});
    } else {
        // The parameters follow the placeholders of the text: "Pagas" names no date, "A Pagar"
        // names no :pPagos, and "Todas" names them all.
        db::Params p = f.escolha == EscolhaContasPagar::Pagas ? db::Params() : datas;
        if (f.escolha != EscolhaContasPagar::APagar)
            p.append({QStringLiteral("pPagos"), Lista(d.Pagto1, QStringLiteral("codigo_fornecedor"))});
        d.Fornecedores = c.exec(ConsultaFornecedores(f), p);
    }
    d.tabela = c.exec(ConsultaAbertas(f), datas);
    // Nothing was written, so the commit only ends the snapshot and the settings made for it.
    leitura.commit();
    return d;
}

// Only `Fornecedores` and `Pagto1` are filled. Both statements must keep the same conditions on
// `pago` and `vencimento`, or suppliers would print without installments and installments would
// lack a supplier to hang from.
DadosContasPagarPagas ConsultaContasPagasManutencao(db::Connection& c, const FiltroContasPagarPagas& f) {
    DadosContasPagarPagas d;
    const db::Params datas = Datas(f);
    d.Fornecedores = c.exec(
        QStringLiteral("select distinct codigo_fornecedor, nome_fornecedor from pagar where pago = 'S' and "
                       "vencimento between :De and :Ate ") +
            (f.fornecedoresPorNome ? QStringLiteral(" order by nome_fornecedor ")
                                   : QStringLiteral(" order by codigo_fornecedor ")),
        datas);
    // The replacement narrows the two spaces after `by` to one; the order asked of the server
    // stays the same.
    d.Pagto1 =
        c.exec(QStringLiteral("select * from pagar where pago = 'S' and vencimento between :De and :Ate ") +
                   OrdemDasContasPagar(f.ordem).replace(QStringLiteral("by  "), QStringLiteral("by ")),
               datas);
    return d;
}

Report RelatorioContasAPagarPagas() {
    Report r(QStringLiteral("RelatorioContasAPagar-Pagas"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape(), QStringLiteral("Pempresa"),
                                         QStringLiteral("Pcabecalho"), QStringLiteral("Pobs"));
    const double w = p.bodyWidth();
    // The totals are the footer of the outermost band, so they close the report and not each
    // supplier. The paid total adds the settled lines of `Pagto2`, not the `total` of the
    // payments, and so follows the invoice choice.
    Band totais(9);
    totais << hline(0, 1, w)
           << text(lit(QStringLiteral("Total:............")), 0, 2.5, 50, 5).font(arial(10, true))
           << Soma("A PAGAR : ", "tabela", "valor", 60) << Soma("PAGO : ", "Pagto2", "valor", 140);
    DataBand fornecedores(QStringLiteral("Fornecedores"));
    fornecedores.withDetail(LinhaFornecedor(QStringLiteral("codigo"), QStringLiteral("nome"), w))
        .child(Abertas(w))
        .child(Pagamentos(w))
        .withFooter(totais);
    // Keeps the band, and with it the totals in its footer, when there is no supplier.
    fornecedores.printWhenEmpty = true;
    p.add(fornecedores);
    return r;
}

Report RelatorioContasPagasManutencao() {
    Report r(QStringLiteral("RelatorioContasPagasManutencao"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape(), QStringLiteral("Pempresa"),
                                         QStringLiteral("Pcabecalho"), QStringLiteral("Pobs"));
    const double w = p.bodyWidth();
    // As in the payments table, neighbours are 1 apart (0 + 22 = 22, then 23), which leaves room
    // for the rule between them.
    static const struct {
        const char* titulo;
        const char* campo;
        double x, w;
        int tipo; // 0 text, 1 money, 2 date
    } colunas[] = {
        {"Lançamento", "lancamento", 0, 22, 0},
        {"Data Pagto", "data_pagto", 23, 22, 2},
        {"Valor", "valor", 46, 26, 1},
        {"Valor Pago", "valor_pago", 73, 26, 1},
        {"ABC", "abc", 100, 10, 0},
        {"Cód. Despesa", "codigo_despesa", 111, 26, 0},
        {"Nome Despesa", "nome_despesa", 138, 58, 0},
        {"Histórico", "historico", 197, 80, 0},
    };
    Band cab(12);
    cab << box(0, 0, w, 6) << Caixa("-------------PAGAS-------------", w);
    Band det(6);
    det << box(0, 0, w, 6);
    for (const auto& c : colunas) {
        Element t = Rotulo(c.titulo, c.x + 0.5, 7, c.w - 1);
        cab << (c.tipo == 1 ? t.right() : t);
        // Money is also right-aligned, title and cell alike, while dates and text keep the default
        // side.
        const Format f = c.tipo == 1 ? FormatoDinheiro() : c.tipo == 2 ? Format::shortDate() : Format();
        Element e = Campo(QString::fromLatin1(c.campo), c.x + 0.5, 0.6, c.w - 1, f);
        det << (c.tipo == 1 ? e.right() : e);
        if (c.x > 0)
            det << vline(c.x - 0.5, 0, 6, 0.2);
    }
    DataBand pagas(QStringLiteral("Pagto1"));
    pagas.withHeader(cab).withDetail(det);
    // Both sides use `codigo_fornecedor`, because here the supplier list is itself drawn from
    // `pagar`.
    pagas.linkedTo(QStringLiteral("Fornecedores"), QStringLiteral("codigo_fornecedor"),
                   QStringLiteral("codigo_fornecedor"));
    Band totais(9);
    totais << hline(0, 1, w)
           << text(lit(QStringLiteral("Total:............")), 0, 2.5, 50, 5).font(arial(10, true))
           << Soma("PAGO : ", "Pagto1", "valor_pago", 60);
    DataBand fornecedores(QStringLiteral("Fornecedores"));
    fornecedores
        .withDetail(
            LinhaFornecedor(QStringLiteral("codigo_fornecedor"), QStringLiteral("nome_fornecedor"), w))
        .child(pagas)
        .withFooter(totais);
    fornecedores.printWhenEmpty = true;
    p.add(fornecedores);
    return r;
}

// The names must be those the bands were built with. `d` is emptied by the moves, so `vazio()` has
// to be asked before this call.
void LigaContasPagarPagas(Report& r, DadosContasPagarPagas&& d) {
    r.bind(QStringLiteral("Fornecedores"), std::move(d.Fornecedores));
    r.bind(QStringLiteral("tabela"), std::move(d.tabela));
    r.bind(QStringLiteral("Pagto1"), std::move(d.Pagto1));
    r.bind(QStringLiteral("Pagto2"), std::move(d.Pagto2));
}

} // namespace tulvar::payables
