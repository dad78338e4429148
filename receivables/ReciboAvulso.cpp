/*
 * Prints a typed receipt in one of two forms from the same TReciboAvulso: lines of text at fixed
 * columns on a TextPrinter, or a page report. The report is built in two steps:
 * RelatorioReciboAvulso lays out the page with named parameters and the view "Clientes", and
 * PreparaReciboAvulso calls it and supplies the values, so a name changed in one must change in
 * the other. The amount goes through ValorReciboAvulso and Extenso in both forms. The text form
 * prints the customer's name as typed, while the report takes name and address from the clientes
 * table.
 */
#include "receivables/ReciboAvulso.h"

#include "platform/core/Format.h"
#include "platform/print/TextPrinter.h"
#include "shell/funcoes_texto.h"
#include "shell/funcoes_validacao.h"

using tulvar::print::TextPrinter;

namespace tulvar::receivables {

namespace {

QString Tracos() {
    return Replicate(QStringLiteral("-"), 70);
}

} // namespace

// The brackets carry the sign, so the digits are formatted from the absolute value. Rounding is
// half to even: 0,125 prints as "0,12". The sign is tested on the unrounded amount.
QString ValorReciboAvulso(const Decimal& valor) {
    const QString t = formatDecimalPlain(valor.abs(), 2, Rounding::HalfEven);
    return valor.sign() < 0 ? QStringLiteral("(") + t + QStringLiteral(")") : t;
}

// The day has no leading zero. The date must be valid, since QDate answers 0 for the day, month
// and year of an invalid one.
QString DataReciboAvulso(const QString& cidade, const QDate& data) {
    return cidade + QStringLiteral(",") + QString::number(data.day()) + QStringLiteral(" De ") +
           MesExtenso(data.month()) + QStringLiteral(" De ") + QString::number(data.year());
}

bool ImprimeReciboAvulsoMatricial(TextPrinter& p, const TConfigSistema& empresa, const TReciboAvulso& r) {
    const TDadosAdicionais& d = empresa.DadosAdicionais;
    // The printer belongs to the caller and may still carry another job's settings, so they are
    // set afresh before the document opens.
    p.setQuality(TextPrinter::Quality::Draft);
    p.setLineSpacing(TextPrinter::LineSpacing::Lpi6);
    p.paper() = TextPrinter::Paper{80, 66, false};
    p.font() = TextPrinter::Font{};
    // Leaves before a line is printed, and endDoc is not called for a document that did not begin.
    if (!p.beginDoc())
        return false;
    p.newLine(1);
    p.print(5, Tracos());
    p.print(20, empresa.NomeEmpresa);
    p.print(20, QStringLiteral("TELEFONE - ") + d.TelefoneEmpresa);
    p.print(5, Tracos());
    p.newLine(5);
    // The larger type stays on for the whole body down to the date; it is set back to Default only
    // before the signature rule.
    p.font().size = TextPrinter::FontSize::LargeCondensed;
    p.print(35, QStringLiteral("RECIBO"));
    p.newLine(2);
    p.print(5, QStringLiteral("Recebi do Sr(a) ") + r.nome_cliente);
    p.print(5, QStringLiteral("a quantia de R$") + ValorReciboAvulso(r.valor) + QStringLiteral(" (") +
                   Extenso(r.valor) + QStringLiteral(")"));
    p.print(5, QStringLiteral("Referente a ") + r.referente);
    p.newLine(2);
    p.print(35, DataReciboAvulso(r.cidade, r.data));
    p.newLine(17);
    p.font().size = TextPrinter::FontSize::Default;
    p.print(28, QString(50, u'_'));
    p.print(30, empresa.NomeEmpresa);
    p.newLine(15);
    p.print(5, Tracos());
    p.print(20, d.EndEmpresa);
    p.print(20,
            d.CidadeEmpresa + QStringLiteral("-") + d.EstadoEmpresa + QStringLiteral(" CEP:") + d.CepEmpresa);
    p.print(5, Tracos());
    p.endDoc(true);
    return true;
}

report::Report RelatorioReciboAvulso() {
    using namespace tulvar::report;
    Report r(QStringLiteral("RelatorioReciboAvulso"));
    PageLayout& pg = r.addPage(PageSize::inches(8.5, 11));
    const double w = pg.bodyWidth();
    const QString cli = QStringLiteral("Clientes");
    // The text height is half the point size: 11 points give 5.5, the title's 16 give 8.
    const auto t = [](const Expr& e, double x, double y, double largura, double pt = 11,
                      bool negrito = false) {
        return text(e, x, y, largura, pt * 0.5).font(arial(pt, negrito));
    };
    Band b(200);
    b << t(lit(QStringLiteral("RECIBO DE PAGAMENTO")), 0, 4, w - 62, 16, true) << hline(0, 14, w - 62)
      << shadedBox(w - 55, 2, 55, 14) << t(lit(QStringLiteral("Valor:")), w - 52, 4, 20, 12, true)
      << t(param(QStringLiteral("pValor")), w - 32, 4, 29, 12, true).right();
    b << box(0, 22, w, 52);
    // Five rows 9.5 apart start at 26, so the last is at 64 and ends at 69.5, inside the box that
    // closes at 74. A sixth would start at 73.5 and need a taller box, with the parts below moved
    // down.
    double y = 26;
    const std::pair<const char*, Expr> linhas[] = {
        {"Recebemos de: ", field(cli, QStringLiteral("nome"), {})},
        {"Endereço: ", field(cli, QStringLiteral("endereco"), {})},
        {"Referente a: ", param(QStringLiteral("pRefProd"))},
        {"A importância de: ", param(QStringLiteral("pValorExte"))},
        {"Referente à: ", param(QStringLiteral("pRefProd"))}};
    for (const auto& [rotulo, valor] : linhas) {
        // Wrapping is off because a second line would run into the next row.
        b << t(lit(QString::fromUtf8(rotulo)) + valor, 4, y, w - 8).wrap(false);
        y += 9.5;
    }
    b << t(lit(QStringLiteral("Para maior clareza firmamos o presente.")), 0, 80, w);
    b << box(0, 90, w, 12)
      << t(param(QStringLiteral("pCidadeCli")) + lit(QStringLiteral(", ")) +
               param(QStringLiteral("pDiasCli")) + lit(QStringLiteral(" De ")) +
               param(QStringLiteral("pMesCli")) + lit(QStringLiteral(" De ")) + param(QStringLiteral("pAno")),
           4, 93, w - 8, 12, true);
    b << box(0, 108, w, 40)
      << t(lit(QStringLiteral("Emitente ")) + param(QStringLiteral("PEmpresa")), 4, 112, w - 8)
      << t(lit(QStringLiteral("Endereço: ")) + param(QStringLiteral("pEnderecoEmp")) +
               lit(QStringLiteral("  Cidade: ")) + param(QStringLiteral("pCidadeEmp")) +
               lit(QStringLiteral(" - ")) + param(QStringLiteral("pEstadoEmp")),
           4, 121, w - 8)
      << t(lit(QStringLiteral("Assinatura:")), 4, 136, 30) << hline(34, 141, w - 44);
    pg.add(b);
    return r;
}

report::Report PreparaReciboAvulso(db::Connection& c, const TConfigSistema& empresa, const TReciboAvulso& r) {
    report::Report rel = RelatorioReciboAvulso();
    bool ok = false;
    // A code that is empty, not a number or not positive is looked up as 0: "12 " gives 12, "" and
    // "-4" give 0. When no customer is found the typed name does not take the place of the
    // registered one.
    const qint64 codigo = r.codigo_cliente.trimmed().toLongLong(&ok);
    rel.bind(QStringLiteral("Clientes"),
             c.exec(QStringLiteral("SELECT codigo, nome, endereco FROM clientes WHERE codigo = :pCod"),
                    {{QStringLiteral("pCod"), ok && codigo > 0 ? codigo : 0}}));
    const TDadosAdicionais& d = empresa.DadosAdicionais;
    // The values go in as finished text, so the layout only joins them; the date is split in day,
    // month and year because the page puts its own words between them.
    const std::pair<const char*, QString> parametros[] = {
        {"Pcabecalho", QStringLiteral("Impressão de Recibo Avulso")},
        {"PEmpresa", empresa.NomeEmpresa},
        {"pTelefone", d.TelefoneEmpresa},
        {"pValor", ValorReciboAvulso(r.valor)},
        {"pValorExte", Extenso(r.valor)},
        {"pRefProd", r.referente},
        {"pCidadeCli", r.cidade},
        {"pDiasCli", QString::number(r.data.day())},
        {"pMesCli", MesExtenso(r.data.month())},
        {"pAno", QString::number(r.data.year())},
        {"pEnderecoEmp", d.EndEmpresa},
        {"pCidadeEmp", d.CidadeEmpresa},
        {"pEstadoEmp", d.EstadoEmpresa},
        {"pCepEmp", d.CepEmpresa}};
    for (const auto& [nome, valor] : parametros)
        rel.setParam(QString::fromLatin1(nome), valor);
    return rel;
}

} // namespace tulvar::receivables
