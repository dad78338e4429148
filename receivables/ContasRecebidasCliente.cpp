/*
 * Lists one customer's installments with a status text worked out in the database, and lays the
 * rows out in two ways, as a fixed-width text listing and as a page report. Both layouts read the
 * query's columns by name, so a column renamed there has to be renamed in each. The listing adds
 * up its totals while it prints, whereas the report leaves them to sum expressions. The choice of
 * accounts decides the filter, the last sort keys and the words in the period line.
 */
#include "receivables/ContasRecebidasCliente.h"

#include "parties/ListagemMatricial.h"
#include "parties/QuadroRelatorio.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "receivables/CamposListagem.h"
#include "shell/funcoes_texto.h"

using namespace tulvar::report;
using tulvar::print::TextPrinter;

namespace tulvar::receivables {

namespace {

// Each group of dashes is as wide as the text of its column, without the gap: 10 dashes for a
// field padded to 11, 12 for one padded to 13. A change of a field width in the row below needs
// the same change here and in the headings.
const QString kReguaDetalhe =
    QStringLiteral("---------- ---------- ---------- ------------ -------------- ------------ "
                   "-------------- ----------------------------------------");

} // namespace

QString TituloContas(ContasCliente contas) {
    switch (contas) {
    case ContasCliente::AReceber:
        return QStringLiteral("A Receber");
    case ContasCliente::Recebidas:
        return QStringLiteral("Recebidas");
    case ContasCliente::Todas:
        // `Todas` leaves the switch and shares the final return with a value outside the enum, so
        // the function has a text for whatever it is given.
        break;
    }
    return QStringLiteral("Todas");
}

db::Result ConsultaContasRecebidasCliente(db::Connection& c, qint64 cliente, const parties::Periodo& periodo,
                                          ContasCliente contas, const QDate& hoje) {
    QString filtro, ordem;
    // The period is tested against the date that matters for the choice: the due date for open
    // installments, the settlement date for received ones. `ordem` only settles ties, as the
    // statement sorts by customer, issue date and due date before it.
    switch (contas) {
    case ContasCliente::AReceber:
        filtro = QStringLiteral("recebido = :pN AND vencimento BETWEEN :pDe AND :pAte");
        ordem = QStringLiteral("documento");
        break;
    case ContasCliente::Recebidas:
        filtro = QStringLiteral("recebido = :pS AND data_recebimento BETWEEN :pDe AND :pAte");
        ordem = QStringLiteral("data_recebimento");
        break;
    case ContasCliente::Todas:
        // The parentheses are needed because AND binds tighter than OR: without them the
        // settlement date alone would let in other customers' rows. An installment due in March
        // and paid in April is listed for either month.
        filtro =
            QStringLiteral("(vencimento BETWEEN :pDe AND :pAte OR data_recebimento BETWEEN :pDe AND :pAte)");
        ordem = QStringLiteral("documento, data_recebimento");
        break;
    }
    // Subtracting two dates gives whole days: due on the 10th and paid on the 13th reads "PAGTO
    // COM ATRASO 3 DIAS", still open on the 14th reads "VENCIDO A 4 DIAS". A row whose dates are
    // missing matches no branch and has a null `situacao`. The casts give the bound values a
    // definite type for the concatenation and the date arithmetic. Only the fixed fragments chosen
    // above enter through `arg`; customer and dates are bound.
    const QString sql =
        QStringLiteral(
            "SELECT codigo_cliente, nome_cliente, lancamento, emissao, vencimento, documento, abc, "
            "COALESCE(valor, 0) AS valor, data_recebimento, COALESCE(valor_recebido, 0) AS valor_recebido, "
            "CAST(CASE "
            "WHEN recebido = :pS AND data_recebimento > vencimento "
            "THEN CAST(:pMsg1 AS text) || (data_recebimento - vencimento) || CAST(:pMsg2 AS text) "
            "WHEN recebido = :pS AND data_recebimento = vencimento THEN CAST(:pMsg3 AS text) "
            "WHEN recebido = :pS AND data_recebimento < vencimento THEN CAST(:pMsg4 AS text) "
            "WHEN recebido = :pN AND vencimento > CAST(:pData AS date) THEN CAST(:pMsg5 AS text) "
            "WHEN recebido = :pN AND vencimento = CAST(:pData AS date) THEN CAST(:pMsg6 AS text) "
            "WHEN recebido = :pN AND vencimento < CAST(:pData AS date) "
            "THEN CAST(:pMsg7 AS text) || (CAST(:pData AS date) - vencimento) || CAST(:pMsg8 AS text) "
            "END AS varchar(100)) AS situacao "
            "FROM receber WHERE codigo_cliente = :pCod AND %1 ORDER BY codigo_cliente, emissao, vencimento, "
            "%2")
            .arg(filtro, ordem);
    // `pS` and `pN` are bound for every choice, since the CASE names both even when the filter
    // names one or neither.
    return c.exec(sql, {{QStringLiteral("pCod"), cliente},
                        {QStringLiteral("pDe"), periodo.de},
                        {QStringLiteral("pAte"), periodo.ate},
                        {QStringLiteral("pData"), hoje},
                        {QStringLiteral("pS"), QStringLiteral("S")},
                        {QStringLiteral("pN"), QStringLiteral("N")},
                        {QStringLiteral("pMsg1"), QStringLiteral("PAGTO COM ATRASO ")},
                        {QStringLiteral("pMsg2"), QStringLiteral(" DIAS")},
                        {QStringLiteral("pMsg3"), QStringLiteral("PAGTO PONTUAL")},
                        {QStringLiteral("pMsg4"), QStringLiteral("PAGTO ANTECIPADO")},
                        {QStringLiteral("pMsg5"), QStringLiteral("A VENCER")},
                        {QStringLiteral("pMsg6"), QStringLiteral("VENCENDO HOJE")},
                        {QStringLiteral("pMsg7"), QStringLiteral("VENCIDO A ")},
                        {QStringLiteral("pMsg8"), QStringLiteral(" DIAS")}});
}

QString TextoPeriodoContas(const QString& de, const QString& ate, ContasCliente contas) {
    // The dates are text and are only trimmed, not parsed, so an incomplete date reaches the
    // heading as it was typed.
    return QStringLiteral("Período De: ") + de.trimmed() + QStringLiteral("   Até: ") + ate.trimmed() +
           QStringLiteral("   -   Contas ") + TituloContas(contas);
}

// Goes through the rows once, calling the heading routine before each and once more before the
// totals, so that a row or the total line can start a new page under a heading. The rows are taken
// in the order of the query and are not checked against `cliente`, which serves only when there
// are none.
void ImprimirContasRecebidasCliente(TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                                    const QString& textoPeriodo, const db::Result& tabela, qint64 cliente,
                                    const QString& nomeCliente) {
    parties::CabecalhoListagem cab;
    cab.NomeEmpresa = nomeEmpresa;
    cab.Titulo = titulo;
    cab.Subtitulos = {textoPeriodo};
    parties::TListagemMatricial banner(printer, cab);
    // The banner and the customer of the row in normal size, the column headings condensed.
    const auto cabecalho = [&](int linha) {
        // A negative index means there is no row to read, and the heading then takes the
        // customer's code and name from the arguments.
        const bool temLinha = linha >= 0;
        CabecalhoExtrato(
            banner,
            [&] {
                printer.print(
                    0,
                    QStringLiteral("Código: ") +
                        TextoAEsquerda(temLinha ? tabela.text(linha, QStringLiteral("codigo_cliente"))
                                                : QString::number(cliente),
                                       11) +
                        QStringLiteral("Cliente: ") +
                        TextoAEsquerda(
                            temLinha ? tabela.text(linha, QStringLiteral("nome_cliente")) : nomeCliente, 45));
            },
            {QStringLiteral(
                 "Lançamento Emissão    Vencimento Documento    Valor          Data Recebto Valor Recebido "
                 "Situação "),
             QStringLiteral(
                 "---------- ---------- ---------- ------------ -------------- ------------ -------------- "
                 "---------------------------------------------")});
    };
    Decimal valor, recebido;
    banner.BeginDoc();
    for (int i = 0; i < tabela.rows(); ++i) {
        cabecalho(i);
        // The same two values are printed and added, so the totals agree with the lines above
        // them.
        const Decimal v = tabela.decimalOr(i, QStringLiteral("valor"));
        const Decimal r = tabela.decimalOr(i, QStringLiteral("valor_recebido"));
        valor += v;
        recebido += r;
        // The first four fields take 11 + 11 + 11 + 13 = 46 characters and the amount ends at 60;
        // a space, the settlement date in 13 and the received amount in 14 end at 88. The total
        // line relies on these two positions.
        printer.print(0, TextoAEsquerda(tabela.text(i, QStringLiteral("lancamento")), 11) +
                             TextoAEsquerda(DataDaLinha(tabela, i, QStringLiteral("emissao")), 11) +
                             TextoAEsquerda(DataDaLinha(tabela, i, QStringLiteral("vencimento")), 11) +
                             TextoAEsquerda(tabela.text(i, QStringLiteral("documento")) +
                                                QStringLiteral("/") + tabela.text(i, QStringLiteral("abc")),
                                            13) +
                             TextoADireita(Dinheiro(v), 14) + QStringLiteral(" ") +
                             TextoAEsquerda(DataDaLinha(tabela, i, QStringLiteral("data_recebimento")), 13) +
                             TextoADireita(Dinheiro(r), 14) + QStringLiteral(" ") +
                             TextoAEsquerda(tabela.text(i, QStringLiteral("situacao")), 45));
        printer.print(0, kReguaDetalhe);
    }
    // Nothing in the period still gets the banner above the zero totals.
    cabecalho(tabela.rows() - 1);
    // 6 + 54 = 60 and 60 + 28 = 88 put the two totals under the right edges of their columns.
    printer.print(0, TextoAEsquerda(QStringLiteral("Total"), 6) + TextoADireita(Dinheiro(valor), 54) +
                         TextoADireita(Dinheiro(recebido), 28));
    printer.newLine();
    printer.endDoc(true);
}

// Builds the layout only; the rows arrive when the report is run with a view named `Tabela`. The
// columns' headings sit in the customer group's header instead of a page header, and the totals in
// the data band's footer.
Report RelatorioContasRecebidasCliente() {
    Report r(QStringLiteral("RelatorioContasAReceberRecebidasPorCliente"));
    PageLayout& p = parties::QuadroLista(r, PageSize::mm(210, 280));
    const double w = p.bodyWidth();
    // Shared by headings, rows and totals, so moving a column here moves all three. The status has
    // no entry because it prints on a second line at the left margin.
    const double xs[] = {0, 24, 46, 68, 92, 122, 146};
    Band grupo(19, QStringLiteral("Cliente"));
    grupo << parties::Rotulo("Código", 0, 1, 15)
          << parties::Campo(QStringLiteral("codigo_cliente"), 16, 1, 25)
          << parties::Rotulo("Cliente", 45, 1, 15)
          << parties::Campo(QStringLiteral("nome_cliente"), 62, 1, 120);
    // Walks the first four positions in the order of the labels; the later headings name their
    // index directly.
    int k = 0;
    for (const char* c : {"Lançamento", "Emissão", "Vencimento", "Documento"})
        grupo << parties::Rotulo(c, xs[k++], 7, 22);
    grupo << parties::Rotulo("Valor", xs[4], 7, 26).right() << parties::Rotulo("Data Recebto", xs[5], 7, 24)
          << parties::Rotulo("Valor Recebido", xs[6], 7, 30).right() << parties::Rotulo("Situação", 0, 12, 40)
          << hline(0, 18, w);
    Group g;
    g.key = field(QStringLiteral("codigo_cliente"));
    g.header = grupo;
    // Without this a customer's rows continued on another page would have no column headings, as
    // these are part of the group header.
    g.repeatHeader = true;

    // An empty amount prints as zero, and so does a sum over no rows.
    const Format dinheiro = parties::FormatoDinheiro().zeroWhenEmpty();
    Band det(11.5);
    det << parties::Campo(QStringLiteral("lancamento"), xs[0], 0.3, 22)
        << parties::Campo(QStringLiteral("emissao"), xs[1], 0.3, 22, Format::shortDate())
        << parties::Campo(QStringLiteral("vencimento"), xs[2], 0.3, 22, Format::shortDate())
        << text(field(QStringLiteral("documento")) + lit(QStringLiteral("/")) + field(QStringLiteral("abc")),
                xs[3], 0.3, 24, 5)
               .font(FontSpec{QStringLiteral("Arial"), 9, false, true})
        << parties::Campo(QStringLiteral("valor"), xs[4], 0.3, 26, dinheiro).right()
        << parties::Campo(QStringLiteral("data_recebimento"), xs[5], 0.3, 24, Format::shortDate())
        << parties::Campo(QStringLiteral("valor_recebido"), xs[6], 0.3, 30, dinheiro).right()
        << parties::Campo(QStringLiteral("situacao"), 0, 5.5, 120)
               .named(QStringLiteral("situacao"))
               .colourIf([](const Context& c) {
                   // Still open and not yet due, by the program's date.
                   const auto venc = c.date(QString(), QStringLiteral("vencimento"));
                   // The view has no `recebido` column, so a missing settlement date stands for an
                   // open installment.
                   const bool aberta = !c.date(QString(), QStringLiteral("data_recebimento"));
                   // The comparison is strict: one due today stays black, like an overdue or a
                   // paid one. The colour goes by the clock while the text goes by the `hoje`
                   // given to the query, so the two agree when both are the same day.
                   return aberta && venc && *venc > Clock::today() ? QColor(Qt::red) : QColor(Qt::black);
               })
        << hline(0, 11, w, 0.1);
    Band totais(8);
    // Report scope adds up all rows instead of starting again at each customer group.
    totais << parties::Rotulo("Total", 0, 1.5, 30)
           << text(sum(QStringLiteral("valor"), dinheiro, Scope::Report), xs[4], 1.5, 26, 5)
                  .font(arial(9, true))
                  .right()
           << text(sum(QStringLiteral("valor_recebido"), dinheiro, Scope::Report), xs[6], 1.5, 30, 5)
                  .font(arial(9, true))
                  .right();
    DataBand d(QStringLiteral("Tabela"));
    d.groupBy(g).withDetail(det).withFooter(totais);
    // A period without installments still gives the band with its totals, as in the text listing.
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

} // namespace tulvar::receivables
