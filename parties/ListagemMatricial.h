#pragma once

#include "platform/print/TextPrinter.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tulvar::parties {

// What one dot-matrix listing screen gives the shared frame: the banner texts and its column
// headings. The banner title is the screen's caption; the company is `NomeEmpresa`.
struct CabecalhoListagem {
    QString NomeEmpresa;
    QString Titulo;
    // "Mês: Março", "Período De: 01/03/2026   Até: 31/03/2026"; none for plain lists.
    QStringList Subtitulos;
    // The column heading line(s) and the dashed rule under them.
    QStringList Colunas;
    // Wide listings: normal size for the banner and condensed from the column headings on.
    bool Larga = false;
    // The page is ejected before a row once the current line passes this one.
    int UltimaLinhaDaPagina = 58;
};

// The listing printer as every listing screen configures it: 80 columns, 66 lines, margins 0,
// no automatic page break, draft at 10 characters per inch, normal size, no style, 6 lines per
// inch, accented letters printed plain.
void ConfigurarImpressoraListagem(print::TextPrinter& printer);

// The signature line of the listings' footer.
QString AssinaturaListagem();

// "*" + two blanks + the text left in 74 + two blanks + "*": a framed banner line of 80.
QString LinhaMoldura(const QString& texto);

// The frame shared by the dot-matrix listings: the job, the banner at the top of every page,
// the page-break rule before each row, and the closing lines.
class TListagemMatricial {
public:
    TListagemMatricial(print::TextPrinter& printer, CabecalhoListagem cabecalho);

    // Opens the job (line 1, page 1); false when the user gave up in the print dialog. Throws
    // print::PrintError when the printer cannot be opened.
    bool BeginDoc();
    // Before each row: ejects the page when the current line is past the limit and, at the top of
    // a page, prints the banner and the column headings.
    void ImprimirCabecalhoRelatorio();
    // One line of a row or of the totals, from column 0.
    void Print(const QString& linha);
    void NewLine();
    // Footer and end of the job: an empty line, normal size and bold, the signature line (the
    // software's, the one given, or none for the listings that end without one), then the job
    // ends with a page eject.
    void Rodape(const std::optional<QString>& assinatura = AssinaturaListagem());

    print::TextPrinter& Impressora() { return printer_; }

private:
    print::TextPrinter& printer_;
    CabecalhoListagem cab_;
};

// One listing from start to end: a header before each row, the row's lines, the totals lines
// and the footer. Rows are the printed lines of each row (most end with a dashed rule). Nothing
// is printed when the user gives up in the print dialog.
void ImprimirListagem(print::TextPrinter& printer, const CabecalhoListagem& cabecalho,
                      const QList<QStringList>& linhas, const QStringList& totais = {},
                      const QString& assinatura = AssinaturaListagem());

} // namespace tulvar::parties
