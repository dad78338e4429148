/*
 * Queries and lays out expense reports: what was paid per expense category with its share of the
 * whole, and the open or paid entries by supplier and category. The category result feeds either a
 * page report or a plain-text listing, while the entries have one query for both kinds and a
 * separate report for each. The reports hold no data themselves: rows must be bound under the view
 * name used by the band, `tabela` for the categories and `Tabela` for the entries. The column
 * names selected by a query are the ones its report prints, so they change together.
 */
#include "payables/RelatoriosDespesas.h"

#include "parties/ListagemMatricial.h"
#include "parties/QuadroRelatorio.h"
#include "shell/funcoes_texto.h"

using namespace tulvar::report;
using tulvar::parties::Campo;
using tulvar::parties::FormatoDinheiro;
using tulvar::parties::Rotulo;

namespace tulvar::payables {

namespace {

// Drawn under the listing's titles and again under each row; its groups follow the column widths
// used in `ImprimirDespesasPagas`, so they change together.
const QString kRegua =
    QStringLiteral("---------- --------------------------------------------- -------------- -------");

// "codigo - nome" of a supplier or a category.
Expr CodigoNome(const char* codigo, const char* nome) {
    return field(QString::fromLatin1(codigo)) + lit(QStringLiteral(" - ")) + field(QString::fromLatin1(nome));
}

// Shares the top offset 0.3 with the other cells of the detail bands, so that composed and plain
// fields stand on one line.
Element CampoTexto(const Expr& e, double x, double w) {
    return text(e, x, 0.3, w, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true});
}

// The sum of the view's `coluna` after its last row, as the reports close.
Band Fechamento(const char* legenda, const char* coluna, double xValor, double wValor, double w) {
    // The legend ends 2 before the amount: with `xValor` 180 it runs from 140 to 178 and the sum
    // starts at 180. `xValor` must therefore be at least 40. An empty view closes with zero.
    Band b(9);
    b << hline(0, 1, w) << Rotulo(legenda, xValor - 40, 2.5, 38).right()
      << text(sum(QString::fromLatin1(coluna), FormatoDinheiro().zeroWhenEmpty()), xValor, 2.5, wValor, 5)
             .font(arial(9, true))
             .right();
    return b;
}

} // namespace

// Paid sums of 30 and 10 give a whole of 40 and shares of 30 * 100 / 40 = 75 and 25. The inner
// select repeats the outer conditions, and a filter added to one must be added to the other, or
// the shares no longer refer to the rows listed. Each share is rounded to two places by itself, so
// three equal categories show 33.33 each and add up to 99.99.
db::Result ConsultaDespesasPagas(db::Connection& c, const parties::Periodo& periodo, bool porNome) {
    // A period whose paid sum is 0 would divide by 0: every share is then 0.
    return c.exec(
        QStringLiteral(
            "SELECT codigo_despesa, nome_despesa, COALESCE(SUM(valor_pago), 0) AS valor_pago, "
            "COALESCE(round(COALESCE(SUM(valor_pago), 0) * 100 / NULLIF((SELECT COALESCE(SUM(valor_pago), 0) "
            "FROM pagar WHERE (pago = :pS) AND (data_pagto BETWEEN :pDe AND :pAte)), 0), 2), 0) AS porc "
            "FROM pagar WHERE (pago = :pS) AND (data_pagto BETWEEN :pDe AND :pAte) "
            "GROUP by codigo_despesa, nome_despesa ") +
            (porNome ? QStringLiteral("ORDER BY nome_despesa") : QStringLiteral("ORDER BY codigo_despesa")),
        {{QStringLiteral("pS"), QStringLiteral("S")},
         {QStringLiteral("pDe"), periodo.de},
         {QStringLiteral("pAte"), periodo.ate}});
}

// Prints the same rows as the page report, in fixed-width text. The total is added up here from
// the rows, not asked of the database again.
void ImprimirDespesasPagas(print::TextPrinter& printer, const QString& empresa, const QString& titulo,
                           const QString& periodo, const db::Result& tabela, const QString& credito) {
    const Format& dinheiro = FormatoDinheiro();
    QList<QStringList> linhas;
    Decimal total;
    for (int i = 0; i < tabela.rows(); ++i) {
        const auto valor = tabela.decimal(i, QStringLiteral("valor_pago"));
        // The widths 11, 46, 14 and 8 make a line of 79 characters, and the titles below are
        // spaced to match them. Each entry carries its own rule as a second line.
        linhas.append({TextoAEsquerda(tabela.text(i, QStringLiteral("codigo_despesa")), 11) +
                           TextoAEsquerda(tabela.text(i, QStringLiteral("nome_despesa")), 46) +
                           TextoADireita(dinheiro.apply(valor), 14) +
                           TextoADireita(dinheiro.apply(tabela.decimal(i, QStringLiteral("porc"))), 8),
                       kRegua});
        // A null amount counts as zero, so it cannot spoil the total.
        total += valor.value_or(Decimal());
    }
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = empresa;
    cab.Titulo = titulo;
    cab.Subtitulos = {periodo};
    cab.Colunas = {
        QStringLiteral("Código     Despesa                                       Valor          %     "),
        kRegua};
    // The total line uses 11 + 60 = 71 characters, the same as 11 + 46 + 14, so the sum ends under
    // the amounts and leaves the percentage column blank.
    parties::ImprimirListagem(
        printer, cab, linhas,
        {TextoAEsquerda(QStringLiteral("Total"), 11) + TextoADireita(dinheiro.apply(total), 60)}, credito);
}

// The rows come from `ConsultaDespesasPagas`. Only the amounts are summed at the foot; the shares
// are not, as their rounding could miss 100.
Report RelatorioDespesasPagas() {
    Report r(QStringLiteral("RelatorioDespesasPagas"));
    PageLayout& p = parties::QuadroLista(r);
    const double w = p.bodyWidth();
    Band cols(7);
    cols << Rotulo("Código", 0, 1, 20) << Rotulo("Despesa", 22, 1, 100) << Rotulo("Valor", 125, 1, 35).right()
         << Rotulo("%", 165, 1, w - 165).right() << hline(0, 6.5, w);
    Band det(5.5);
    det << Campo(QStringLiteral("codigo_despesa"), 0, 0.3, 20)
        << Campo(QStringLiteral("nome_despesa"), 22, 0.3, 100)
        << Campo(QStringLiteral("valor_pago"), 125, 0.3, 35, FormatoDinheiro()).right()
        << Campo(QStringLiteral("porc"), 165, 0.3, w - 165, FormatoDinheiro()).right();
    Band total(9);
    total << hline(0, 1, w) << Rotulo("Total", 0, 2.5, 30)
          << text(sum(QStringLiteral("valor_pago"), FormatoDinheiro().zeroWhenEmpty()), 125, 2.5, 35, 5)
                 .font(arial(9, true))
                 .right();
    DataBand d(QStringLiteral("tabela"));
    d.withHeader(cols).withDetail(det).withFooter(total);
    // A period without payments still prints the titles and a total of zero.
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

// Each list has one date order of its own: `Data` for the paid entries and `Vencimento` for the
// open ones. The date choice that belongs to the other list falls back to the supplier's code, so
// a choice left over from the other kind still gives a valid statement.
QString OrdemDasDespesas(TipoDespesas tipo, OrdemDespesas ordem) {
    const bool pagas = tipo == TipoDespesas::Pagas;
    QString sql;
    switch (ordem) {
    case OrdemDespesas::NomeFornecedor:
        sql = QStringLiteral(" order by nome_fornecedor ");
        break;
    case OrdemDespesas::CodigoDespesa:
        sql = QStringLiteral(" order by codigo_despesa ");
        break;
    case OrdemDespesas::NomeDespesa:
        sql = QStringLiteral(" order by nome_despesa ");
        break;
    case OrdemDespesas::Data:
        sql = pagas ? QStringLiteral(" order by data ") : QStringLiteral(" order by codigo_fornecedor ");
        break;
    case OrdemDespesas::Vencimento:
        sql =
            pagas ? QStringLiteral(" order by codigo_fornecedor ") : QStringLiteral(" order by vencimento ");
        break;
    case OrdemDespesas::CodigoFornecedor:
        sql = QStringLiteral(" order by codigo_fornecedor ");
        break;
    }
    // Paid entries that tie on the chosen column follow by date: `NomeDespesa` gives " order by
    // nome_despesa , data". A new order needs its own case above, since without one this would
    // append ", data" to a statement with no `order by`.
    if (pagas && ordem != OrdemDespesas::Data)
        sql += QStringLiteral(", data");
    return sql;
}

// The two kinds read different tables and return different columns, so each result fits only its
// own report.
db::Result ConsultaContasPagarPagasDespesas(db::Connection& c, const FiltroDespesas& f) {
    const bool pagas = f.tipo == TipoDespesas::Pagas;
    // A paid entry whose `total` is null or 0 takes the sum of its `caimov2` lines: no total and
    // lines of 30 and 20 give 50, and no lines at all give 0. Reversed entries are left out by
    // `estornado`.
    QString sql =
        pagas
            ? QStringLiteral(
                  "select c1.lancamento, c1.data, c1.operacao, case when coalesce(c1.total, 0) = 0 then "
                  "(select coalesce(sum(c2.valor), 0) from caimov2 c2 where c2.lancamento = c1.lancamento) "
                  "else c1.total end as total, c1.codigo_despesa, c1.nome_despesa, c1.codigo_fornecedor, "
                  "c1.nome_fornecedor, c1.historico from caimov1 c1 where c1.estornado = 'N' and "
                  "c1.operacao = 'G' and c1.data between :De and :Ate ")
            : QStringLiteral("select * from pagar where pago = 'N'  and vencimento between :De and :Ate    ");
    db::Params p{{QStringLiteral("De"), f.periodo.de}, {QStringLiteral("Ate"), f.periodo.ate}};
    // Only the paid statement gives its table an alias; the open one reads `pagar` without any, so
    // the prefix is empty there.
    const QString prefixo = pagas ? QStringLiteral("c1.") : QString();
    // The condition and its parameter are added together, so the statement never names a
    // placeholder that has no value. The trailing space keeps the next fragment apart.
    if (f.fornecedor) {
        sql += QStringLiteral(" and ") + prefixo + QStringLiteral("codigo_fornecedor = :CodForn ");
        p.append({QStringLiteral("CodForn"), *f.fornecedor});
    }
    if (f.despesa) {
        sql += QStringLiteral(" and ") + prefixo + QStringLiteral("codigo_despesa = :CodDesp ");
        p.append({QStringLiteral("CodDesp"), *f.despesa});
    }
    return c.exec(sql + OrdemDasDespesas(f.tipo, f.ordem), p);
}

// Laid out for the open entries: `documento`, `emissao`, `vencimento` and `valor` come from
// `pagar` and are not among the columns of the paid statement.
Report RelatorioContasPagarDespesas() {
    Report r(QStringLiteral("RelatorioContasPagarDespesas"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    Band cols(7);
    cols << Rotulo("Fornecedor", 0, 1, 60) << Rotulo("Despesa", 62, 1, 50) << Rotulo("Documento", 114, 1, 20)
         << Rotulo("Emissão", 136, 1, 20) << Rotulo("Vencimento", 158, 1, 20)
         << Rotulo("Valor (R$)", 180, 1, 25).right() << Rotulo("Histórico", 208, 1, w - 208)
         << hline(0, 6.5, w);
    Band det(5.5);
    det << CampoTexto(CodigoNome("codigo_fornecedor", "nome_fornecedor"), 0, 60)
        << CampoTexto(CodigoNome("codigo_despesa", "nome_despesa"), 62, 50)
        << Campo(QStringLiteral("documento"), 114, 0.3, 20)
        << Campo(QStringLiteral("emissao"), 136, 0.3, 20, Format::shortDate())
        << Campo(QStringLiteral("vencimento"), 158, 0.3, 20, Format::shortDate())
        << Campo(QStringLiteral("valor"), 180, 0.3, 25, FormatoDinheiro()).right()
        << Campo(QStringLiteral("historico"), 208, 0.3, w - 208);
    DataBand d(QStringLiteral("Tabela"));
    d.withHeader(cols).withDetail(det).withFooter(Fechamento("Total Pago : ", "valor", 180, 25, w));
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

// Laid out for the paid entries. `total` is the column worked out by the query, and the closing
// sums that same column, so the foot agrees with the printed rows even where the stored total was
// empty.
Report RelatorioContasPagasDespesas() {
    Report r(QStringLiteral("RelatorioContasPagasDespesas"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4Landscape());
    const double w = p.bodyWidth();
    Band cols(7);
    cols << Rotulo("Fornecedor", 0, 1, 70) << Rotulo("Despesa", 72, 1, 58) << Rotulo("Lançamento", 132, 1, 22)
         << Rotulo("Data", 156, 1, 20) << Rotulo("Valor (R$)", 178, 1, 25).right()
         << Rotulo("Histórico", 206, 1, w - 206) << hline(0, 6.5, w);
    Band det(5.5);
    det << CampoTexto(CodigoNome("codigo_fornecedor", "nome_fornecedor"), 0, 70)
        << CampoTexto(CodigoNome("codigo_despesa", "nome_despesa"), 72, 58)
        << Campo(QStringLiteral("lancamento"), 132, 0.3, 22)
        << Campo(QStringLiteral("data"), 156, 0.3, 20, Format::shortDate())
        << Campo(QStringLiteral("total"), 178, 0.3, 25, FormatoDinheiro()).right()
        << Campo(QStringLiteral("historico"), 206, 0.3, w - 206);
    DataBand d(QStringLiteral("Tabela"));
    d.withHeader(cols).withDetail(det).withFooter(Fechamento("Total Pago : ", "total", 178, 25, w));
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

} // namespace tulvar::payables
