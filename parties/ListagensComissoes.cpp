/*
 * Builds the two commission listings, one line per salesperson or one per sale, each with a total
 * line under it. A single pass over the rows formats the cells and adds up the sales and
 * commission values, so the totals come from exactly the rows printed. Both listings share the
 * local heading, which puts the period in the subtitle and selects the wide format, and both end
 * in ImprimirListagem.
 */
#include "parties/ListagensComissoes.h"

#include "parties/ListagemMatricial.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

namespace tulvar::parties {

namespace {
// Half-even rounding sends a tie to the even digit: 0.125 becomes 0.12 and 0.135 becomes 0.14.
QString dinheiro(const Decimal& v) {
    return formatDecimal(v, 2, Rounding::HalfEven);
}

// A value that is missing counts as zero, so it prints as an amount and leaves the running totals
// unchanged.
Decimal valor(const db::Result& r, int row, const QString& col) {
    return r.decimal(row, col).value_or(Decimal());
}

CabecalhoListagem cabecalho(const QString& empresa, const QString& titulo, const Periodo& periodo,
                            const QStringList& colunas) {
    CabecalhoListagem c;
    c.NomeEmpresa = empresa;
    c.Titulo = titulo;
    c.Subtitulos = {TextoPeriodoComissoes(periodo)};
    c.Colunas = colunas;
    c.Larga = true;
    return c;
}
} // namespace

// Declared in the header rather than kept local because the page reports use the same text; a
// change here alters them as well as both listings.
QString TextoPeriodoComissoes(const Periodo& periodo) {
    return QStringLiteral("Período De: ") + formatDate(periodo.de) + QStringLiteral("   Até: ") +
           formatDate(periodo.ate);
}

void ImprimirRelatorioComissoesResumo(print::TextPrinter& printer, const QString& nomeEmpresa,
                                      const QString& titulo, const Periodo& periodo,
                                      const db::Result& vendedores) {
    const QString regua = QStringLiteral("---------- --------------------------------------------- "
                                         "-------------- -------------- ------------");
    QList<QStringList> linhas;
    Decimal total, comissao;
    for (int i = 0; i < vendedores.rows(); ++i) {
        const Decimal t = valor(vendedores, i, QStringLiteral("total"));
        const Decimal v = valor(vendedores, i, QStringLiteral("valor_comissao"));
        // The unrounded values are added and rounding happens when the text is made. If the values
        // carry more than two decimals, the printed total can differ from the sum of the printed
        // lines: two rows of 0.125 show 0.12 each but total 0.25.
        total = total + t;
        comissao = comissao + v;
        // The commission is right-aligned in 15, one more than its column of 14, which leaves a
        // blank after the sales value. The explicit blank after it separates a right-aligned cell
        // from the left-aligned one that follows.
        linhas.append({TextoAEsquerda(vendedores.text(i, QStringLiteral("codigo_vendedor")), 11) +
                           TextoAEsquerda(vendedores.text(i, QStringLiteral("nome_vendedor")), 46) +
                           TextoADireita(dinheiro(t), 14) + TextoADireita(dinheiro(v), 15) + u' ' +
                           TextoAEsquerda(vendedores.text(i, QStringLiteral("atendimentos")), 10),
                       regua});
    }
    // The width 60 is the name cell of 46 plus the sales cell of 14, so the total ends at position
    // 71, right under the sales column. The count of atendimentos gets no total.
    const QStringList totais{TextoAEsquerda(QStringLiteral("Total"), 11) +
                             TextoADireita(dinheiro(total), 60) + TextoADireita(dinheiro(comissao), 15)};
    ImprimirListagem(
        printer,
        cabecalho(nomeEmpresa, titulo, periodo,
                  {QStringLiteral("Código     Vendedor                                      Total"
                                  "          Comissão       Atendimentos"),
                   regua}),
        linhas, totais);
}

void ImprimirRelatorioComissoesVendedor(print::TextPrinter& printer, const QString& nomeEmpresa,
                                        const QString& titulo, const Periodo& periodo,
                                        const db::Result& vendas) {
    const QString regua = QStringLiteral("---------- - ---------- ---------- -------------- -------------- "
                                         "---------- ---------------------------------------------");
    QList<QStringList> linhas;
    Decimal total, comissao;
    for (int i = 0; i < vendas.rows(); ++i) {
        const Decimal t = valor(vendas, i, QStringLiteral("total"));
        const Decimal v = valor(vendas, i, QStringLiteral("valor_comissao"));
        total = total + t;
        comissao = comissao + v;
        // The issue date may be absent; the cell then receives empty text and the sale is still
        // listed and counted in the totals.
        const auto emissao = vendas.date(i, QStringLiteral("emissao"));
        linhas.append({TextoAEsquerda(vendas.text(i, QStringLiteral("numero")), 11) +
                           TextoAEsquerda(vendas.text(i, QStringLiteral("np")), 2) +
                           TextoAEsquerda(vendas.text(i, QStringLiteral("documento")), 11) +
                           TextoAEsquerda(emissao ? formatDate(*emissao) : QString(), 11) +
                           TextoADireita(dinheiro(t), 14) + TextoADireita(dinheiro(v), 15) + u' ' +
                           TextoAEsquerda(vendas.text(i, QStringLiteral("codigo_cliente")), 11) +
                           TextoAEsquerda(vendas.text(i, QStringLiteral("nome_cliente")), 46),
                       regua});
    }
    // Here 38 covers the cells between the number and the end of the sales column: 2+11+11+14.
    // Changing one of those widths means changing this sum too.
    const QStringList totais{TextoAEsquerda(QStringLiteral("Total"), 11) +
                             TextoADireita(dinheiro(total), 38) + TextoADireita(dinheiro(comissao), 15)};
    ImprimirListagem(
        printer,
        cabecalho(nomeEmpresa, titulo, periodo,
                  {QStringLiteral("Lançamento   Documento  Emissão    Total          Comissão       "
                                  "Código     Cliente"),
                   regua}),
        linhas, totais);
}

} // namespace tulvar::parties
