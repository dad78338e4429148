/*
 * Turns customer query results into fixed-width text listings and hands them to ImprimirListagem
 * for printing. Each listing function walks the rows once, joins cells of set widths into text
 * lines and stores one QStringList per row, ending in the dashed rule. The local cabecalho then
 * builds the matching heading. Cell widths, captions and rules are written separately, so a change
 * to one column has to be made in all of them to keep the listing aligned.
 */
#include "parties/ListagensClientes.h"

#include "parties/ListagemMatricial.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

namespace tulvar::parties {

namespace {
// Tests the optional before using it: a row without a date gives empty text, so the rest of its
// line is still built.
QString data(const db::Result& r, int row, const QString& col) {
    const auto d = r.date(row, col);
    return d ? formatDate(*d) : QString();
}

CabecalhoListagem cabecalho(const QString& empresa, const QString& titulo, const QStringList& colunas,
                            const QString& mes = QString()) {
    CabecalhoListagem c;
    c.NomeEmpresa = empresa;
    c.Titulo = titulo;
    c.Colunas = colunas;
    // The month decides two things together: the subtitle and the wide format. The plain listing
    // leaves the argument out and so keeps c.Larga and c.Subtitulos at their defaults.
    if (!mes.isEmpty()) {
        c.Subtitulos = {QStringLiteral("Mês: ") + mes};
        c.Larga = true;
    }
    return c;
}
} // namespace

void ImprimirRelatorio(print::TextPrinter& printer, const QString& nomeEmpresa, const QString& titulo,
                       const db::Result& clientes) {
    // Ten dashes, a blank and 45 dashes match the cell widths 11 and 45 below; the blank between
    // the columns is counted in the width of the code.
    const QString regua = QStringLiteral("---------- ---------------------------------------------");
    QList<QStringList> linhas;
    for (int i = 0; i < clientes.rows(); ++i)
        linhas.append({TextoAEsquerda(clientes.text(i, QStringLiteral("codigo")), 11) +
                           TextoAEsquerda(clientes.text(i, QStringLiteral("nome")), 45),
                       regua});
    ImprimirListagem(printer, cabecalho(nomeEmpresa, titulo, {QStringLiteral("Código     Cliente"), regua}),
                     linhas);
}

void ImprimirRelatorioAniversariantes(print::TextPrinter& printer, const QString& nomeEmpresa,
                                      const QString& titulo, const QString& mes, const db::Result& clientes) {
    const QString regua(137, u'-');
    QList<QStringList> linhas;
    // A customer takes two text lines, of widths 11+46+11+10 = 78 and 16+46+15 = 77, and the two
    // caption lines follow the same split. Both lines and the rule go into one entry, which keeps
    // them together as one record.
    for (int i = 0; i < clientes.rows(); ++i)
        linhas.append({TextoAEsquerda(clientes.text(i, QStringLiteral("codigo")), 11) +
                           TextoAEsquerda(clientes.text(i, QStringLiteral("nome")), 46) +
                           TextoAEsquerda(data(clientes, i, QStringLiteral("nascimento")), 11) +
                           TextoAEsquerda(data(clientes, i, QStringLiteral("ultima_compra")), 10),
                       TextoAEsquerda(clientes.text(i, QStringLiteral("codigo_vendedor")), 16) +
                           TextoAEsquerda(clientes.text(i, QStringLiteral("endereco")), 46) +
                           TextoAEsquerda(clientes.text(i, QStringLiteral("telefone")), 15),
                       regua});
    ImprimirListagem(
        printer,
        cabecalho(nomeEmpresa, titulo,
                  {QStringLiteral(
                       "Código     Cliente                                       Nascimento Última Compra"),
                   QStringLiteral("Último Vendedor Endereço                                      Telefone"),
                   regua},
                  mes),
        linhas);
}

void ImprimirRelatorioFilhosAniversariantes(print::TextPrinter& printer, const QString& nomeEmpresa,
                                            const QString& titulo, const QString& mes,
                                            const db::Result& filhos) {
    const QString regua = QStringLiteral("---------- --------------------------------------------- "
                                         "--------------------------------------------- ----------");
    QList<QStringList> linhas;
    // The responsible customer's name and the dependant's name share one line, each 45 wide plus a
    // blank: 11+46+46+11. The date printed is the row's own nascimento column.
    for (int i = 0; i < filhos.rows(); ++i)
        linhas.append({TextoAEsquerda(filhos.text(i, QStringLiteral("codigo")), 11) +
                           TextoAEsquerda(filhos.text(i, QStringLiteral("nome")), 46) +
                           TextoAEsquerda(filhos.text(i, QStringLiteral("dependente")), 46) +
                           TextoAEsquerda(data(filhos, i, QStringLiteral("nascimento")), 11),
                       regua});
    ImprimirListagem(
        printer,
        cabecalho(nomeEmpresa, titulo,
                  {QStringLiteral("Código     Nome Do Responsável                           Nome Do "
                                  "Dependente Aniversariante             Nascimento"),
                   regua},
                  mes),
        linhas);
}

} // namespace tulvar::parties
