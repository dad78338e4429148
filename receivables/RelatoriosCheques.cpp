/*
 * Supplies the queries and page layouts of two cheque reports. The layouts run no query: they name
 * views and columns, so the results must be bound to the report under those same names before
 * printing. The movements report nests the view `tabela` inside `Tabela2`, matching `codigo_conta`
 * to the account's `codigo`. The post-dated report reads a different result, also under the name
 * `tabela`, and groups it by customer, relying on the order its query gives. Renaming a column in
 * a query therefore means renaming it in the layout too.
 */
#include "receivables/RelatoriosCheques.h"

#include "parties/QuadroRelatorio.h"

#include <QColor>

using namespace tulvar::report;

namespace tulvar::receivables {

namespace {

const QString kMovimentos = QStringLiteral("tabela");
const QString kContas = QStringLiteral("Tabela2");
const QColor kVermelho(255, 0, 0);
const QColor kOliva(128, 128, 0);
const QColor kMarrom(128, 0, 0);

Element Valor(const QString& col, double x, double y, double w, const Format& f = {}) {
    return text(field(col, f), x, y, w, 5).font(arial(9));
}

// The captions are UTF-8 literals with accents, such as "Código", so they go through fromUtf8;
// reading them as Latin-1 would turn each accented letter into two characters.
Element Legenda(const char* texto, double x, double y, double w) {
    return text(lit(QString::fromUtf8(texto)), x, y, w, 5).font(arial(9, true));
}

} // namespace

// Works on the text alone and does not check that it holds dates: " 01/02/2024" and "29/02/2024 "
// give "Período De 01/02/2024 Até 29/02/2024".
QString TextoPeriodoCheques(const QString& de, const QString& ate) {
    return QStringLiteral("Período De ") + de.trimmed() + QStringLiteral(" Até ") + ate.trimmed();
}

// Adds each optional condition together with its parameter, so that the text and the list stay in
// step. With account 7 and BaixaMovimento::Sim the text gains " AND codigo_conta = :COD AND baixa
// = :pBaixa", and the list holds De, Ate, COD and pBaixa.
db::Result ConsultaMovimentosCheque(db::Connection& c, const FiltroCheques& f) {
    QString sql = QStringLiteral(
        "SELECT codigo, codigo_conta, data, data_cheque, cheque, debito_credito, valor, baixa, historico, "
        "saldo_bancario, saldo_anterior, saldo_contabil FROM lancamentos_banco "
        "WHERE data_cheque BETWEEN :De AND :Ate");
    db::Params p{{QStringLiteral("De"), f.de}, {QStringLiteral("Ate"), f.ate}};
    if (f.conta) {
        sql += QStringLiteral(" AND codigo_conta = :COD");
        p.append({QStringLiteral("COD"), *f.conta});
    }
    // Todas adds no condition at all, so movements whose `baixa` is null or neither "S" nor "N"
    // are listed only in that case.
    if (f.baixa != BaixaMovimento::Todas) {
        sql += QStringLiteral(" AND baixa = :pBaixa");
        p.append({QStringLiteral("pBaixa"),
                  f.baixa == BaixaMovimento::Sim ? QStringLiteral("S") : QStringLiteral("N")});
    }
    // The order is appended last because SQL wants it after every condition.
    return c.exec(sql + QStringLiteral(" ORDER BY codigo"), p);
}

// Uses only the account and the ordering from the filter. The period and the settled state do not
// narrow it, so accounts without a matching movement are returned as well. Pass the same filter to
// both queries, so that the movements and the accounts cover the same choice.
db::Result ConsultaContasCheque(db::Connection& c, const FiltroCheques& f) {
    QString sql = QStringLiteral("SELECT codigo, nome_conta, n_conta FROM contas");
    db::Params p;
    if (f.conta) {
        sql += QStringLiteral(" WHERE codigo = :COD");
        p.append({QStringLiteral("COD"), *f.conta});
    }
    // Without this clause the order of the accounts is left to the database.
    if (f.ordemConta)
        sql += QStringLiteral(" ORDER BY codigo");
    return c.exec(sql, p);
}

Report RelatorioCheques() {
    Report r(QStringLiteral("RelatorioCheques"));
    PageLayout& p = parties::QuadroLista(r, PageSize::a4(), QStringLiteral("Pempresa"),
                                         QStringLiteral("Pcabecalho"), QStringLiteral("Pobs"));
    const double w = p.bodyWidth();
    const Format dinheiro = parties::FormatoDinheiro();
    const Format data = Format::shortDate();

    // Captions for both levels: the account's in red at the top, the movement's below. The
    // movement captions stand at 8, 14 and 20 mm and their values at 1, 7 and 13 mm in the
    // `movimento` band, with the same left edges and widths; a column that moves must move in both
    // bands.
    Band legendas(45);
    legendas << Legenda("Código", 0, 1, 18).color(kVermelho) << Legenda("Nome", 20, 1, 100).color(kVermelho)
             << Legenda("Nº Conta", 125, 1, 45).color(kVermelho) << hline(0, 7, w, 0.2)
             << Legenda("Código", 0, 8, 18) << Legenda("Emissão", 19, 8, 20)
             << Legenda("Vencimento", 40, 8, 22) << Legenda("N° Cheque", 63, 8, 22)
             << Legenda("Tipo Lançamento", 86, 8, 32) << Legenda("Valor", 119, 8, 30).right()
             << Legenda("Baixado?", 152, 8, 20) << Legenda("Histórico", 0, 14, 100)
             << Legenda("Saldo Bancário", 0, 20, 45).right() << Legenda("Saldo Anterior", 55, 20, 45).right()
             << Legenda("Saldo Contábil", 110, 20, 45).right() << hline(0, 27, w, 0.2)
             << text(lit(QStringLiteral("INÍCIO")), 0, 30, w, 10).font(arial(16, true)).center();

    Band conta(8);
    conta << Valor(QStringLiteral("codigo"), 0, 1, 18).color(kVermelho)
          << Valor(QStringLiteral("nome_conta"), 20, 1, 100).color(kVermelho)
          << Valor(QStringLiteral("n_conta"), 125, 1, 45).color(kVermelho) << hline(0, 7, w, 0.2);

    Band movimento(20);
    movimento << Valor(QStringLiteral("codigo"), 0, 1, 18) << Valor(QStringLiteral("data"), 19, 1, 20, data)
              << Valor(QStringLiteral("data_cheque"), 40, 1, 22, data)
              << Valor(QStringLiteral("cheque"), 63, 1, 22).color(kOliva)
              << Valor(QStringLiteral("debito_credito"), 86, 1, 32)
              << Valor(QStringLiteral("valor"), 119, 1, 30, dinheiro).right().color(kMarrom)
              << Valor(QStringLiteral("baixa"), 152, 1, 20).color(kMarrom)
              << Valor(QStringLiteral("historico"), 0, 7, w).color(kMarrom)
              << Valor(QStringLiteral("saldo_bancario"), 0, 13, 45, dinheiro).right().color(kVermelho)
              << Valor(QStringLiteral("saldo_anterior"), 55, 13, 45, dinheiro).right().color(kVermelho)
              << Valor(QStringLiteral("saldo_contabil"), 110, 13, 45, dinheiro).right().color(kVermelho)
              << hline(0, 19, w, 0.1);

    DataBand movimentos(kMovimentos);
    // Each account lists only its own movements.
    movimentos.withDetail(movimento).linkedTo(kContas, QStringLiteral("codigo"),
                                              QStringLiteral("codigo_conta"));
    // The accounts drive the report and the movements hang under them as a child band. The
    // captions are the header of the outer band, so they are not repeated for each account's
    // movements.
    DataBand contas(kContas);
    contas.withHeader(legendas).withDetail(conta).child(movimentos);
    contas.printWhenEmpty = true;
    p.add(contas);
    return r;
}

// The join gives one row per matching `vendas5` row: a sale with three due dates in the period
// comes back three times, repeating the document, the customer and `cheque_pre`. Totals must
// therefore add `v5.valor`, as the report does. The condition on `cheque_pre` also drops sales
// where it is null. Ordering by customer first keeps a customer's rows together for the grouping,
// and `pk` settles equal due dates.
db::Result ConsultaChequesPre(db::Connection& c, const QDate& de, const QDate& ate) {
    return c.exec(
        QStringLiteral("SELECT v1.documento, v1.codigo_cliente, v1.nome_cliente, v1.cheque_pre, "
                       "v5.vencimento, v5.valor FROM vendas1 v1 JOIN vendas5 v5 ON v5.numero = v1.numero "
                       "WHERE v1.cheque_pre > 0 AND v1.lancado = :pS AND v5.vencimento BETWEEN :De AND :Ate "
                       "ORDER BY v1.codigo_cliente, v5.vencimento, v5.pk"),
        {{QStringLiteral("pS"), QStringLiteral("S")},
         {QStringLiteral("De"), de},
         {QStringLiteral("Ate"), ate}});
}

// Sets its own page header and footer instead of the shared frame used by RelatorioCheques, so it
// takes only `pPeriodo`, a text that TextoPeriodoCheques can build.
Report RelatorioPeriodoChequePre() {
    Report r(QStringLiteral("RelatorioPeriodoChequePre"));
    PageLayout& p = r.addPage(PageSize::a4());
    const double w = p.bodyWidth();
    const Format dinheiro = parties::FormatoDinheiro();

    Band cab(26);
    cab << text(lit(QStringLiteral("Relatório Cheques Pré ")), 0, 0, w, 11).font(arial(24, true)).center()
        << text(param(QStringLiteral("pPeriodo")), 0, 13, w, 5).font(arial(10)).right()
        << text(lit(QStringLiteral("Impresso em: ")) + var(Variable::DateLong) + lit(QStringLiteral(" Às ")) +
                    var(Variable::TimeLong),
                0, 19, w, 5)
               .font(arial(10))
               .right();
    p.pageHeader = cab;
    Band rodape(7);
    rodape << text(pageOfTotal(), 0, 1, w, 5).font(arial(8)).center();
    p.pageFooter = rodape;

    // A group ends when the key changes from one row to the next, so the rows must arrive sorted
    // by customer or one customer would get several totals.
    Group cliente;
    cliente.key = field(QStringLiteral("codigo_cliente"));
    cliente.header = Band(16);
    cliente.header << hline(0, 1, w, 0.3)
                   << text(lit(QStringLiteral("Codigo/Nome Cliente: ")) +
                               field(QStringLiteral("codigo_cliente")) + lit(QStringLiteral(" / ")) +
                               field(QStringLiteral("nome_cliente")),
                           0, 2, w, 5)
                          .font(arial(10, true))
                   << Legenda("Documento", 0, 8, 40) << Legenda("Vencimento", 50, 8, 30)
                   << Legenda("Valor", 90, 8, 35).right();
    cliente.footer = Band(9);
    // The sum takes the left edge and width of the `valor` column, 90 and 35 mm, to stand right
    // under it. Cheques of 100 and 50 for one customer and 200 for the next give customer totals
    // of 150 and 200, and 350 in the closing band.
    cliente.footer << hline(0, 1, w, 0.3) << Legenda("TOTAL DO CLIENTE ", 0, 2, 60)
                   << text(sum(QStringLiteral("valor"), dinheiro, Scope::Group), 90, 2, 35, 5)
                          .font(arial(9, true))
                          .right();

    Band linha(6);
    linha << Valor(QStringLiteral("documento"), 0, 0.5, 40)
          << Valor(QStringLiteral("vencimento"), 50, 0.5, 30, Format::shortDate())
          << Valor(QStringLiteral("valor"), 90, 0.5, 35, dinheiro).right();

    Band total(9);
    total << hline(0, 1, w, 0.5) << Legenda("TOTAL GERAL", 0, 2, 60)
          << text(sum(QStringLiteral("valor"), dinheiro), 90, 2, 35, 5).font(arial(9, true)).right();

    DataBand cheques(QStringLiteral("tabela"));
    cheques.groupBy(cliente).withDetail(linha).withFooter(total);
    p.add(cheques);
    return r;
}

} // namespace tulvar::receivables
