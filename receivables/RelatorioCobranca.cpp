/*
 * Builds the collection notice in three parts that the caller brings together: TitulosCobranca
 * pairs overdue and coming installments into one table, ParametrosCobranca fills the texts and
 * RelatorioCobranca lays out the page. The layout finds its data by name, so the sources have to
 * be supplied as `Tabela` and `Titulos`, with the column names used here. Each customer row starts
 * a page and pulls in its `Titulos` rows through the customer code. Column names tie the parts
 * together: a prefix `v_` or `f_` decides in which box a value lands.
 */
#include "receivables/RelatorioCobranca.h"

#include "parties/QuadroRelatorio.h"

#include <QHash>

#include <vector>

using namespace tulvar::report;

namespace tulvar::receivables {

namespace {

const QString kTabela = QStringLiteral("Tabela");
const QString kTitulos = QStringLiteral("Titulos");
// Full printing width: left box 93, gap 4, right box 93.
const double kLargura = 190;
// The right box starts here; each box is kCaixa wide.
const double kDireita = 97;
const double kCaixa = 93;

FontSpec Legenda() {
    return arial(10, true);
}
FontSpec Valor() {
    return FontSpec{QStringLiteral("Segoe UI"), 9};
}
// The installment lines are smaller, so that two dates and the value fit in a box.
FontSpec Parcela() {
    return FontSpec{QStringLiteral("Segoe UI"), 8};
}

Element Rotulo(const char* texto, double x, double y, double w) {
    return text(lit(QString::fromUtf8(texto)), x, y, w, 5).font(Legenda());
}
Element Dado(const QString& coluna, double x, double y, double w) {
    return text(field(coluna), x, y, w, 5).font(Valor());
}

// Only "N" hides the home and work telephones. The labels and the values use the same test, so
// that no label is left standing without its value; the mobile number has no such test.
bool MostraTelefone(const Context& c) {
    return c.param(QStringLiteral("pTelefone")) != QLatin1String("N");
}

Band Cliente() {
    Band b(27, QStringLiteral("Cliente"));
    b << Rotulo("Código", 0, 0, 15) << Dado(QStringLiteral("codigo"), 16, 0, 20)
      << Rotulo("Cliente", 38, 0, 16) << Dado(QStringLiteral("nome"), 55, 0, 135);
    b << Rotulo("Telefone Res.", 0, 6, 27).named(QStringLiteral("lbTelefoneRes")).visibleIf(MostraTelefone)
      << Dado(QStringLiteral("telefone"), 28, 6, 32)
             .named(QStringLiteral("TelefoneRes"))
             .visibleIf(MostraTelefone)
      << Rotulo("Celular", 62, 6, 16) << Dado(QStringLiteral("celular"), 79, 6, 32)
      << Rotulo("Telefone Com.", 113, 6, 28).named(QStringLiteral("lbTelefoneCom")).visibleIf(MostraTelefone)
      << Dado(QStringLiteral("telefone_empresa"), 142, 6, 48)
             .named(QStringLiteral("TelefoneCom"))
             .visibleIf(MostraTelefone);
    b << Rotulo("Endereço", 0, 12, 19) << Dado(QStringLiteral("endereco"), 20, 12, 70)
      << Rotulo("Nº", 91, 12, 6) << Dado(QStringLiteral("numero"), 98, 12, 16)
      << Rotulo("Bairro", 115, 12, 13) << Dado(QStringLiteral("bairro"), 129, 12, 36)
      << Rotulo("Cep", 166, 12, 8) << Dado(QStringLiteral("cep"), 175, 12, 15);
    b << Rotulo("Cidade", 0, 18, 14) << Dado(QStringLiteral("nome_cidade"), 15, 18, 100)
      << Rotulo("UF", 120, 18, 7) << Dado(QStringLiteral("nome_estado"), 128, 18, 10);
    b << hline(0, 25, kLargura, 0.3);
    // Starts every customer on a new page, so that each notice can be handed out alone.
    b.pageBreakBefore();
    return b;
}

// A box's columns from its left edge: issue, due date, days, letter, value.
const double kX[] = {1, 21, 41, 57, 72};
// Widths matching kX by index, each leaving 1 before the next column: 1 + 19 = 20, next at 21. The
// last one ends at 72 + 20 = 92, just inside the box of 93.
const double kW[] = {19, 19, 15, 14, 20};

// Draws one box's column headings from its left edge `x0`; only the days heading differs between
// the boxes. "Valor" is set apart from the loop because it is right-aligned, like the amounts
// under it.
void Legendas(Band& b, double x0, const char* dias) {
    int k = 0;
    for (const char* t : {"Emissão", "Vencimento", dias, "Parcelas"}) {
        b << text(lit(QString::fromUtf8(t)), x0 + kX[k], 9.5, kW[k], 9).font(arial(8, true)).wrap(false);
        ++k;
    }
    b << text(lit(QStringLiteral("Valor")), x0 + kX[4], 9.5, kW[4], 5).font(arial(8, true)).right();
}

// The boxes run from 1 to 19, the bottom of the band, so that the side lines of the detail rows
// continue them without a gap.
Band Cabecalho() {
    Band b(19);
    b << box(0, 1, kCaixa, 18) << box(kDireita, 1, kCaixa, 18)
      << text(lit(QStringLiteral("TÍtulos Vencidos")), 0, 2.5, kCaixa, 7).font(arial(13, true)).center()
      << text(lit(QStringLiteral("TÍtulos a Vencer")), kDireita, 2.5, kCaixa, 7)
             .font(arial(13, true))
             .center();
    Legendas(b, 0, "Dias Atraso");
    Legendas(b, kDireita, "Dias Faltantes");
    return b;
}

// Field names are put together from prefix and column, such as "v_" and "emissao" for `v_emissao`,
// and must exist in the table built by TitulosCobranca. The days cell is 3 narrower than its
// column: right-aligned, it would otherwise end close against the letter beside it.
void Linha(Band& b, double x0, const char* prefixo, const char* dias, const char* valor) {
    const QString p = QString::fromLatin1(prefixo);
    const Format data = Format::shortDate();
    b << text(field(p + QStringLiteral("emissao"), data), x0 + kX[0], 0.3, kW[0], 4.5).font(Parcela())
      << text(field(p + QStringLiteral("vencimento"), data), x0 + kX[1], 0.3, kW[1], 4.5).font(Parcela())
      << text(field(p + QString::fromLatin1(dias)), x0 + kX[2], 0.3, kW[2] - 3, 4.5).font(Parcela()).right()
      << text(field(p + QStringLiteral("abc")), x0 + kX[3], 0.3, kW[3], 4.5).font(Parcela())
      << text(field(p + QString::fromLatin1(valor), parties::FormatoDinheiro()), x0 + kX[4], 0.3, kW[4], 4.5)
             .font(Parcela())
             .right();
}

Band Detalhe() {
    Band b(5);
    // The lines span the whole band height, so consecutive rows join into the unbroken sides of
    // both boxes, at 0, 93, 97 and 190.
    b << vline(0, 0, 5, 0.2) << vline(kCaixa, 0, 5, 0.2) << vline(kDireita, 0, 5, 0.2)
      << vline(kDireita + kCaixa, 0, 5, 0.2);
    Linha(b, 0, "v_", "dias_atraso", "valor_atual");
    Linha(b, kDireita, "f_", "dias_faltantes", "valor");
    return b;
}

// Uses the same scope as the printed subtotals, so the grand total is the sum of the two figures
// above it.
Decimal Soma(const Context& c, const char* coluna) {
    return c.sum(kTitulos, QString::fromLatin1(coluna), Scope::Band);
}

Band Rodape() {
    Band b(52);
    // Lets a box without installments show a zero subtotal instead of a blank.
    const Format dinheiro = parties::FormatoDinheiro().zeroWhenEmpty();
    b << box(0, 0, kCaixa, 7) << box(kDireita, 0, kCaixa, 7);
    // Both boxes share one layout. The amount starts 6 further left and is 6 wider than the detail
    // column, which makes room for larger sums while keeping the right edge at 92.
    for (const auto& [x0, coluna] : {std::pair{0.0, "v_valor_atual"}, std::pair{kDireita, "f_valor"}})
        b << text(lit(QStringLiteral("Subtotal")), x0 + kX[2], 1, 30, 5).font(arial(10, true))
          << text(sum(QString::fromLatin1(coluna), dinheiro, Scope::Band), x0 + kX[4] - 6, 1, kW[4] + 6, 5)
                 .font(arial(10, true))
                 .right();
    b << text(lit(QStringLiteral("Total Geral:")), kDireita + 20, 10, 40, 6).font(arial(11, true))
      << text(calc([dinheiro](const Context& c) {
                  return dinheiro.apply(Soma(c, "v_valor_atual") + Soma(c, "f_valor"));
              }),
              kDireita + 60, 10, kCaixa - 60, 6)
             .font(arial(11, true))
             .right();
    // The five notice lines sit at 20, 26, 32, 38 and 44, ending at 49 in a band of 52. A sixth
    // would need a taller band.
    double y = 20;
    for (const char* p : {"p1", "p2", "p3", "p4", "p5"}) {
        b << text(param(QString::fromLatin1(p)), 0, y, kLargura, 5).font(arial(10, true));
        y += 6;
    }
    return b;
}

QString Texto(const db::Result& r, int linha, int coluna) {
    return r.text(linha, coluna);
}

} // namespace

// Without `juros`, `p1` to `p3` are set to empty texts instead of being left out: the footer still
// refers to them, and their space stays blank above `p4`. The two grace periods are separate
// values, `dias_carencia` for interest and `dias_carencia_multa` for the fine.
void ParametrosCobranca(Report& r, const parties::ParametrosJuros& j, bool telefone, bool juros,
                        const EmitenteCobranca& e) {
    r.setParam(QStringLiteral("pTelefone"), telefone ? QStringLiteral("S") : QStringLiteral("N"));
    r.setParam(QStringLiteral("p1"), juros ? QStringLiteral("* VENCIMENTOS SUPERIORES A %1 DIAS, ESTARÃO "
                                                            "ACRESCIDOS DE JUROS")
                                                 .arg(j.dias_carencia)
                                           : QString());
    r.setParam(QStringLiteral("p2"), juros ? QStringLiteral("* VENCIMENTOS SUPERIORES A %1  DIAS, ESTARÃO "
                                                            "SUJEITAS  A  MULTAS")
                                                 .arg(j.dias_carencia_multa)
                                           : QString());
    r.setParam(QStringLiteral("p3"),
               juros ? QStringLiteral("* EXTRATO PARA SIMPLES CONFERÊNCIA") : QString());
    r.setParam(QStringLiteral("p4"), QStringLiteral("* CASO JÁ TENHA PAGO, FAVOR DESCONSIDERAR ESTE AVISO"));
    r.setParam(QStringLiteral("p5"), QStringLiteral("* QUALQUER DÚVIDA ENTRE EM CONTATO:"));
    r.setParam(QStringLiteral("p6"), e.nomeFantasia + QStringLiteral(" - TEL: ") + e.telefone);
    r.setParam(QStringLiteral("p7"), e.logradouro);
    r.setParam(QStringLiteral("p8"), e.bairro + QStringLiteral(" Nº: ") + e.numero + QStringLiteral(" ") +
                                         e.cidade + QStringLiteral(" - ") + e.uf);
}

// Rows are filled by position, so this column list and the addRow call below must keep the same
// order: the customer code, five `v_` columns, five `f_` columns.
std::shared_ptr<DataSource> TitulosCobranca(const db::Result& vencidas, const db::Result& aVencer) {
    auto fonte = std::make_shared<TableSource>(QStringList{
        QStringLiteral("codigo_cliente"), QStringLiteral("v_emissao"), QStringLiteral("v_vencimento"),
        QStringLiteral("v_dias_atraso"), QStringLiteral("v_abc"), QStringLiteral("v_valor_atual"),
        QStringLiteral("f_emissao"), QStringLiteral("f_vencimento"), QStringLiteral("f_dias_faltantes"),
        QStringLiteral("f_abc"), QStringLiteral("f_valor")});
    // Each customer's rows of both results, in their order.
    struct Linhas {
        // Row numbers, not copies: `v` indexes into `vencidas` and `f` into `aVencer`.
        std::vector<int> v, f;
    };
    QHash<QString, Linhas> porCliente;
    // QHash has no fixed order, so the order in which customers are first met is kept apart.
    QStringList ordem;
    // Groups rows by customer code, whether or not the result has them together, and keeps their
    // order within each customer.
    const auto junta = [&](const db::Result& r, bool vencida) {
        const int col = r.column(QStringLiteral("codigo_cliente"));
        for (int i = 0; i < r.rows(); ++i) {
            const QString k = r.text(i, col);
            auto it = porCliente.find(k);
            if (it == porCliente.end()) {
                it = porCliente.insert(k, {});
                ordem.append(k);
            }
            (vencida ? it->v : it->f).push_back(i);
        }
    };
    // Overdue rows go first, so customers with overdue installments lead the table and those found
    // only in `aVencer` follow.
    junta(vencidas, true);
    junta(aVencer, false);
    const auto celula = [](const db::Result& r, const std::vector<int>& linhas, size_t n,
                           const QString& coluna) -> QVariant {
        // Past the end of the shorter list the cell stays empty, as it does for a null. Both cases
        // return before the optionals below are dereferenced.
        if (n >= linhas.size())
            return {};
        const int i = linhas[n];
        const int c = r.column(coluna);
        if (r.isNull(i, c))
            return {};
        // Values keep their types, chosen by column name, so that dates and money can be formatted
        // and amounts summed. A column not named here comes through as text.
        if (coluna == QLatin1String("emissao") || coluna == QLatin1String("vencimento"))
            return *r.date(i, c);
        if (coluna == QLatin1String("valor") || coluna == QLatin1String("valor_atual"))
            return QVariant::fromValue(*r.decimal(i, c));
        if (coluna == QLatin1String("dias_atraso") || coluna == QLatin1String("dias_faltantes"))
            return *r.integer(i, c);
        return Texto(r, i, c);
    };
    for (const QString& k : ordem) {
        const Linhas& l = porCliente[k];
        // The longer list sets the number of rows: 3 overdue and 1 to come give 3 rows, the last
        // two with an empty right half.
        const size_t n = std::max(l.v.size(), l.f.size());
        for (size_t i = 0; i < n; ++i)
            fonte->addRow({k.toLongLong(), celula(vencidas, l.v, i, QStringLiteral("emissao")),
                           celula(vencidas, l.v, i, QStringLiteral("vencimento")),
                           celula(vencidas, l.v, i, QStringLiteral("dias_atraso")),
                           celula(vencidas, l.v, i, QStringLiteral("abc")),
                           celula(vencidas, l.v, i, QStringLiteral("valor_atual")),
                           celula(aVencer, l.f, i, QStringLiteral("emissao")),
                           celula(aVencer, l.f, i, QStringLiteral("vencimento")),
                           celula(aVencer, l.f, i, QStringLiteral("dias_faltantes")),
                           celula(aVencer, l.f, i, QStringLiteral("abc")),
                           celula(aVencer, l.f, i, QStringLiteral("valor"))});
    }
    return fonte;
}

// Only the layout is made here; the parameters and both data sources have to be added before it
// can show anything.
Report RelatorioCobranca() {
    Report r(QStringLiteral("RelatorioContasAReceberCobranca_2"));
    PageLayout& p = r.addPage(PageSize::a4());
    Band pe(20);
    double y = 1;
    // The store's lines stand at 1, 7 and 13 in a page footer of 20, apart from the notice lines,
    // which follow the totals.
    for (const char* k : {"p6", "p7", "p8"}) {
        pe << text(param(QString::fromLatin1(k)), 0, y, kLargura, 6).font(arial(12, true)).center();
        y += 6;
    }
    p.pageFooter = pe;
    DataBand titulos(kTitulos);
    // Joins `codigo` of the customer to `codigo_cliente` of the installments; TitulosCobranca
    // stores that key as a number, not as the text it groups by.
    titulos.linkedTo(kTabela, QStringLiteral("codigo"), QStringLiteral("codigo_cliente"));
    titulos.withHeader(Cabecalho()).withDetail(Detalhe()).withFooter(Rodape());
    // A customer without installments still gets the headings, zero subtotals and notice lines.
    titulos.printWhenEmpty = true;
    DataBand clientes(kTabela);
    clientes.withDetail(Cliente()).child(titulos);
    p.add(clientes);
    return r;
}

} // namespace tulvar::receivables
