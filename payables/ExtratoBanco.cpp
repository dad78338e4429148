/*
 * Reads one account's entries for a period, sums them, and lays out the printed statement. The row
 * query and the sums build their conditions through one shared filter, so the totals cover the
 * listed rows apart from deleted ones. The report layout touches no database: it takes its rows
 * under the name `tabela` and the totals and heading texts as parameters. Whoever prints has to
 * run the queries, format the sums and pass both in.
 */
#include "payables/ExtratoBanco.h"

using namespace tulvar::report;

namespace tulvar::payables {

namespace {

// The filter the entries and their sums share.
QString Filtro(const FiltroExtrato& f, db::Params& p) {
    // The fragment starts at `from`, so a caller puts its own select list in front and may append
    // another `and` condition or an order behind. Parameters are added to p next to the conditions
    // that name them.
    QString sql =
        QStringLiteral(" from lancamentos_banco where codigo_conta = :nCod and data between :De and :Ate ");
    p.append({QStringLiteral("nCod"), f.conta});
    p.append({QStringLiteral("De"), f.de});
    p.append({QStringLiteral("Ate"), f.ate});
    if (f.opcao != OpcaoExtrato::Todos) {
        sql += QStringLiteral(" and baixa = :nB ");
        p.append({QStringLiteral("nB"),
                  f.opcao == OpcaoExtrato::Baixados ? QStringLiteral("S") : QStringLiteral("N")});
    }
    return sql;
}

Element Legenda(const char* texto, double x, double y, double w) {
    return text(lit(QString::fromUtf8(texto)), x, y, w, 5).font(arial(9, true));
}

Element Valor(const QString& col, double x, double y, double w, const Format& f = {}) {
    return text(field(col, f), x, y, w, 5).font(arial(9));
}

} // namespace

db::Result ConsultaExtrato(db::Connection& c, const FiltroExtrato& f) {
    db::Params p;
    const QString filtro = Filtro(f, p);
    return c.exec(QStringLiteral("select *") + filtro + QStringLiteral(" order by codigo"), p);
}

TotaisExtrato TotaisDoExtrato(db::Connection& c, const FiltroExtrato& f) {
    db::Params p;
    const QString filtro = Filtro(f, p);
    // The aggregate returns one row even when no entry matches, and coalesce turns its null sums
    // into 0. `is not true` keeps entries whose excluido is null as well as false. With debits of
    // 30 and 20 and a credit of 80, the result is 50 and 80, and saldo() gives 30.
    const db::Result r = c.exec(
        QStringLiteral("select coalesce(sum(valor) filter (where debito_credito = 'D'), 0) as valor_debito, "
                       "coalesce(sum(valor) filter (where debito_credito = 'C'), 0) as valor_credito") +
            filtro + QStringLiteral(" and excluido is not true"),
        p);
    TotaisExtrato t;
    t.debito = r.decimal(0, QStringLiteral("valor_debito")).value_or(Decimal());
    t.credito = r.decimal(0, QStringLiteral("valor_credito")).value_or(Decimal());
    return t;
}

QString NomeContaBanco(db::Connection& c, qint64 conta) {
    const db::Result r =
        c.exec(QStringLiteral("select nome_conta, nome_banco from contas where codigo = :nCod"),
               {{QStringLiteral("nCod"), conta}});
    if (r.rows() == 0)
        return QStringLiteral(" - ");
    return r.text(0, QStringLiteral("nome_conta")) + QStringLiteral(" - ") +
           r.text(0, QStringLiteral("nome_banco"));
}

QString TextoTotalExtrato(const Decimal& valor) {
    return Format::number(QStringLiteral("#,##0.00")).apply(valor);
}

Report RelatorioExtratoBanco() {
    Report r(QStringLiteral("RelatorioExtratoBanco"));
    PageLayout& p = r.addPage(PageSize::a4());
    const double w = p.bodyWidth();
    const Format dinheiro = Format::number(QStringLiteral("0.00"));

    // Legends here and values in the detail band repeat the same x and width by hand, such as 56
    // and 28 for saldo_anterior, so a column has to be moved in both places. The last column takes
    // what is left of the page, w - 158.
    Band cab(30);
    cab << text(lit(QStringLiteral("EXTRATO DE MOVIMENTAÇÃO")), 0, 0, w, 9).font(arial(16, true)).center()
        << text(param(QStringLiteral("Pobs")), 0, 11, w / 2, 5).font(arial(9))
        << text(lit(QStringLiteral("Data/Hora: ")) + var(Variable::DateLong) + lit(QStringLiteral(" ")) +
                    var(Variable::TimeLong),
                w / 2, 11, w / 2, 5)
               .font(arial(9))
               .right()
        << text(lit(QStringLiteral("Nome Conta/ Banco: ")) + param(QStringLiteral("X")), 0, 17, w, 5)
               .font(arial(9, true))
        << Legenda("Data", 0, 24, 20) << Legenda("Cheque", 22, 24, 18) << Legenda("Baixa?", 42, 24, 14)
        << Legenda("Saldo Ant.", 56, 24, 28).right() << Legenda("Valor", 86, 24, 26).right()
        << Legenda("D/C", 116, 24, 10) << Legenda("Saldo Contabil", 126, 24, 30).right()
        << Legenda("Saldo Bancario", 158, 24, w - 158).right();
    p.pageHeader = cab;
    Band rodape(7);
    rodape << text(pageOfTotal(), 0, 1, w, 5).font(arial(8)).center();
    p.pageFooter = rodape;

    // The height of 19 holds the columns from 1.5 to 6.5, then the Historico legend from 7 to 12
    // and its text across the full width from 12.5 to 17.5.
    Band lancamento(19);
    lancamento << hline(0, 0.5, w, 0.2) << Valor(QStringLiteral("data"), 0, 1.5, 20, Format::shortDate())
               << Valor(QStringLiteral("cheque"), 22, 1.5, 18) << Valor(QStringLiteral("baixa"), 42, 1.5, 14)
               << Valor(QStringLiteral("saldo_anterior"), 56, 1.5, 28, dinheiro).right()
               << Valor(QStringLiteral("valor"), 86, 1.5, 26, dinheiro).right()
               << Valor(QStringLiteral("debito_credito"), 116, 1.5, 10)
               << Valor(QStringLiteral("saldo_contabil"), 126, 1.5, 30, dinheiro).right()
               << Valor(QStringLiteral("saldo_bancario"), 158, 1.5, w - 158, dinheiro).right()
               << Legenda("Historico", 0, 7, 30)
               << text(lit(QStringLiteral("excluído")), w - 30, 7, 30, 5)
                      .font(arial(9, true))
                      .right()
                      .visibleIf([](const Context& c) {
                          // The flag is compared as text, and both spellings of true are accepted;
                          // anything else leaves the mark off.
                          const QString e = c.text(QStringLiteral("excluido"));
                          return e == u"t" || e == u"true";
                      })
               << Valor(QStringLiteral("historico"), 0, 12.5, w);

    Band totais(9);
    totais << hline(0, 1, w, 0.4)
           << text(lit(QStringLiteral("Total Débito: ")) + param(QStringLiteral("D")), 0, 2.5, w / 3, 5)
                  .font(arial(9, true))
           << text(lit(QStringLiteral("Total Crédito: ")) + param(QStringLiteral("C")), w / 3, 2.5, w / 3, 5)
                  .font(arial(9, true))
           << text(lit(QStringLiteral("Saldo: ")) + param(QStringLiteral("S")), 2 * w / 3, 2.5, w / 3, 5)
                  .font(arial(9, true))
                  .right();

    DataBand lancamentos(QStringLiteral("tabela"));
    lancamentos.withDetail(lancamento).withFooter(totais);
    // Set so that a period without entries still gives a statement with its totals.
    lancamentos.printWhenEmpty = true;
    p.add(lancamentos);
    return r;
}

} // namespace tulvar::payables
