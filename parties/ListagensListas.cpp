/*
 * Prints the carrier, supplier and service lists as text listings without totals. Carriers and
 * suppliers have the same two columns and share codigoNome and kRegua, so a change to either
 * affects both lists. Services have their own columns and rule. All three take their heading from
 * the local cabecalho and pass it with the lines to ImprimirListagem.
 */
#include "parties/ListagensListas.h"

#include "parties/ListagemMatricial.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

namespace tulvar::parties {

namespace {
// Used both as the last caption line and as the line closing each row, so the heading and the body
// keep the same column limits.
const QString kRegua = QStringLiteral("---------- ---------------------------------------------");

CabecalhoListagem cabecalho(const QString& empresa, const QString& titulo, const QStringList& colunas) {
    CabecalhoListagem c;
    c.NomeEmpresa = empresa;
    c.Titulo = titulo;
    c.Colunas = colunas;
    return c;
}

// The result must have the columns codigo and nome. The widths 11 and 45 follow kRegua: ten dashes
// and a blank, then 45 dashes. With no rows the list is empty and the caller still calls
// ImprimirListagem.
QList<QStringList> codigoNome(const db::Result& r) {
    QList<QStringList> linhas;
    for (int i = 0; i < r.rows(); ++i)
        linhas.append({TextoAEsquerda(r.text(i, QStringLiteral("codigo")), 11) +
                           TextoAEsquerda(r.text(i, QStringLiteral("nome")), 45),
                       kRegua});
    return linhas;
}

// A missing amount stays blank instead of showing as zero, so a service with no price can be told
// from one priced at 0.
QString dinheiro(const db::Result& r, int i, const QString& col) {
    const auto v = r.decimal(i, col);
    return v ? formatDecimal(*v, 2, Rounding::HalfEven) : QString();
}
} // namespace

void ImprimirRelatorioTransportadoras(print::TextPrinter& printer, const QString& nomeEmpresa,
                                      const QString& titulo, const db::Result& transportadoras) {
    ImprimirListagem(printer,
                     cabecalho(nomeEmpresa, titulo, {QStringLiteral("Código     Transportadora"), kRegua}),
                     codigoNome(transportadoras));
}

void ImprimirRelatorioFornecedores(print::TextPrinter& printer, const QString& nomeEmpresa,
                                   const QString& titulo, const db::Result& fornecedores) {
    // The empty braces stand for the totals, which this list does not have; they are needed to
    // reach the next argument, the footer line.
    ImprimirListagem(printer, cabecalho(nomeEmpresa, titulo, {QStringLiteral("Código     Nome"), kRegua}),
                     codigoNome(fornecedores), {}, nomeEmpresa);
}

void ImprimirRelatorioServicos(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                               const db::Result& servicos) {
    const QString regua =
        QStringLiteral("------------- ------------------------------- --------- ---------- --------");
    QList<QStringList> linhas;
    // Value and cost go through dinheiro and are right-aligned with two decimals, while aliquota
    // is printed as the text the query returns.
    for (int i = 0; i < servicos.rows(); ++i)
        linhas.append({TextoAEsquerda(servicos.text(i, QStringLiteral("codigo")), 14) +
                           TextoAEsquerda(servicos.text(i, QStringLiteral("nome")), 30) +
                           TextoADireita(dinheiro(servicos, i, QStringLiteral("valor")), 8) +
                           TextoAEsquerda(servicos.text(i, QStringLiteral("aliquota")), 4) + u' ' +
                           TextoADireita(dinheiro(servicos, i, QStringLiteral("custo")), 16),
                       regua});
    ImprimirListagem(
        printer,
        cabecalho(nomeEmpresa, titulo,
                  {QStringLiteral("Código        Produto                         Valor     Aliquota   Custo"),
                   regua}),
        linhas);
}

} // namespace tulvar::parties
