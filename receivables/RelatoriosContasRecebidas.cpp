/*
 * Lays out two reports of received installments, one grouped by receipt date and one by customer.
 * Each sets its column positions, builds a heading and a detail band from them, and hands both to
 * Relatorio, which adds the page frame, the closing totals and the data band. The same Colunas
 * value goes to the detail, the subtotals and the grand total, which keeps the sums under their
 * amounts. Rows must arrive sorted by the group's key, as nothing here sorts them.
 */
#include "receivables/RelatoriosContasRecebidas.h"

#include "parties/QuadroRelatorio.h"

using namespace tulvar::report;
using tulvar::parties::Campo;
using tulvar::parties::Rotulo;

namespace tulvar::receivables {

namespace {

// Where the two amounts and the mark stand.
struct Colunas {
    // Millimetres from the left edge of the body; the two amounts have their own widths, while the
    // mark has only a position.
    double valor, largValor, recebido, largRecebido, parcial;
};

Format Dinheiro() {
    return parties::FormatoDinheiro().zeroWhenEmpty();
}

Expr DocumentoAbc() {
    return field(QStringLiteral("documento")) + lit(QStringLiteral("/")) + field(QStringLiteral("abc"));
}

// Uses the same format as the detail amounts, so an empty sum prints as zero.
Element Soma(const QString& coluna, Scope scope, double x, double y, double w) {
    return text(sum(coluna, Dinheiro(), scope), x, y, w, 5).font(arial(9, true)).right();
}

// "Sub-Total" or "Total" with the sums of the amount and of what was received under their columns.
Band Somas(const char* rotulo, Scope scope, const Colunas& k) {
    Band b(6.5);
    b << Rotulo(rotulo, 0, 1, 40) << Soma(QStringLiteral("valor"), scope, k.valor, 1, k.largValor)
      << Soma(QStringLiteral("valor_recebimento"), scope, k.recebido, 1, k.largRecebido);
    return b;
}

// The group on `chave`, its heading repeated on a new page, closed by its subtotals.
Group Grupo(const QString& chave, const Band& cabecalho, const Colunas& k) {
    Group g;
    // Every change of this field from one row to the next closes the group and prints its
    // subtotals, so unsorted rows would split a date or a customer into several groups.
    g.key = field(chave);
    g.header = cabecalho;
    g.footer = Somas("Sub-Total", Scope::Group, k);
    g.repeatHeader = true;
    return g;
}

Band Rodape(const Colunas& k, double largura) {
    // Starts from the one-line totals and doubles the height from 6.5 to 13 mm for a second line,
    // which explains the asterisk and sums `valor_parcial` under the received column. Only the
    // report's end has this line, not the subtotals.
    Band b = Somas("Total", Scope::Report, k);
    b.heightMm = 13;
    b << hline(0, 0.3, largura, 0.3) << Rotulo("* = Valor Recebido Parcial", 0, 6.5, 70)
      << Soma(QStringLiteral("valor_parcial"), Scope::Report, k.recebido, 6.5, k.largRecebido);
    return b;
}

// 210 by 280 mm, portrait, within the frame's margins.
const PageSize kPagina = PageSize::mm(210, 280);
// 210 - 20 = 190 mm. The headings and detail lines are built before the page exists and cannot ask
// it for its body width, so this figure has to agree with the frame's margins; the footer uses the
// page's own width.
const double kLargura = kPagina.widthMm - 20;

Report Relatorio(const QString& nome, const Group& grupo, const Band& detalhe, const Colunas& k) {
    Report r(nome);
    PageLayout& p = parties::QuadroLista(r, kPagina);
    DataBand d(kVisaoRecebidas);
    d.groupBy(grupo).withDetail(detalhe).withFooter(Rodape(k, p.bodyWidth()));
    d.printWhenEmpty = true;
    p.add(d);
    return r;
}

} // namespace

Report RelatorioRecebidasPorData() {
    const double w = kLargura;
    // The amounts run from 112 to 142 and from 146 to 178, and the 6 mm mark from 181 to 187,
    // inside the 190 mm body.
    const Colunas k{112, 30, 146, 32, 181};
    const double x[] = {0, 24, 48, 72};
    Band cab(19);
    cab << Rotulo("Data Recebimento", 0, 1, 34)
        << Campo(QStringLiteral("data_recebimento"), 35, 1, 25, Format::shortDate()).bold();
    int n = 0;
    // The captions take two lines, at 7 and 12.5 mm, matching the detail's two lines at 0.3 and
    // 5.8. Both are 5.5 mm apart, so each caption line mirrors its line of values.
    for (const char* c : {"Lançamento", "Emissão", "Vencimento", "Documento"})
        cab << Rotulo(c, x[n++], 7, 23);
    cab << Rotulo("Código", 0, 12.5, 20) << Rotulo("Cliente", 22, 12.5, 80)
        << Rotulo("Valor", k.valor, 12.5, k.largValor).right()
        << Rotulo("Valor Recebido", k.recebido, 12.5, k.largRecebido).right() << hline(0, 18.5, w, 0.2);
    const Group g = Grupo(QStringLiteral("data_recebimento"), cab, k);
    Band det(12);
    det << Campo(QStringLiteral("lancamento"), x[0], 0.3, 23)
        << Campo(QStringLiteral("emissao"), x[1], 0.3, 23, Format::shortDate())
        << Campo(QStringLiteral("vencimento"), x[2], 0.3, 23, Format::shortDate())
        << text(DocumentoAbc(), x[3], 0.3, 38, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true})
        << Campo(QStringLiteral("codigo_cliente"), 0, 5.8, 20)
        << Campo(QStringLiteral("nome_cliente"), 22, 5.8, 88)
        << Campo(QStringLiteral("valor"), k.valor, 5.8, k.largValor, Dinheiro()).right()
        << Campo(QStringLiteral("valor_recebimento"), k.recebido, 5.8, k.largRecebido, Dinheiro()).right()
        << Campo(QStringLiteral("parcial"), k.parcial, 5.8, 6) << hline(0, 11.5, w, 0.1);
    return Relatorio(QStringLiteral("RelatorioContasRecebidas_1"), g, det, k);
}

Report RelatorioRecebidasPorCliente() {
    const double w = kLargura;
    // The receipt date is a column here, from 121 to 143 mm, between the amount (90 to 117) and
    // the amount received (145 to 177).
    const Colunas k{90, 27, 145, 32, 181};
    const double x[] = {0, 25, 47, 69, 121};
    Band cab(13);
    cab << Rotulo("Código", 0, 1, 14) << Campo(QStringLiteral("codigo_cliente"), 15, 1, 22).bold()
        << Rotulo("Cliente", 40, 1, 14) << Campo(QStringLiteral("nome_cliente"), 55, 1, 130).bold();
    int n = 0;
    // The loop uses the first four positions; the fifth, x[4], is kept for the receipt date.
    for (const char* c : {"Lançamento", "Emissão", "Vencimento", "Documento"})
        cab << Rotulo(c, x[n++], 7, 21);
    cab << Rotulo("Valor", k.valor, 7, k.largValor).right() << Rotulo("Data Recebto", x[4], 7, 23)
        << Rotulo("Valor Recebido", k.recebido, 7, k.largRecebido).right() << hline(0, 12.5, w, 0.2);
    const Group g = Grupo(QStringLiteral("codigo_cliente"), cab, k);
    // With the customer moved up into the heading, an installment fits on one line, so the band is
    // 6.5 mm high instead of the 12 used by date.
    Band det(6.5);
    det << Campo(QStringLiteral("lancamento"), x[0], 0.3, 21)
        << Campo(QStringLiteral("emissao"), x[1], 0.3, 21, Format::shortDate())
        << Campo(QStringLiteral("vencimento"), x[2], 0.3, 21, Format::shortDate())
        << text(DocumentoAbc(), x[3], 0.3, 22, 5).font(FontSpec{QStringLiteral("Arial"), 9, false, true})
        << Campo(QStringLiteral("valor"), k.valor, 0.3, k.largValor, Dinheiro()).right()
        << Campo(QStringLiteral("data_recebimento"), x[4], 0.3, 22, Format::shortDate())
        << Campo(QStringLiteral("valor_recebimento"), k.recebido, 0.3, k.largRecebido, Dinheiro()).right()
        << Campo(QStringLiteral("parcial"), k.parcial, 0.3, 6) << hline(0, 6.2, w, 0.1);
    return Relatorio(QStringLiteral("RelatorioContasRecebidas_2"), g, det, k);
}

} // namespace tulvar::receivables
