/*
 * Prints framed listings on a dot-matrix printer. ImprimirListagem() runs a whole job by opening
 * it, calling the header routine before each row, printing the row's lines and totals, and closing
 * with the footer; a screen can also drive the class itself in that order. Page breaks and banners
 * depend on the printer's own line counter, so no separate count is kept here. The printer is held
 * by reference and must outlive the listing object.
 */
#include "parties/ListagemMatricial.h"

#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "shell/funcoes_texto.h"

namespace tulvar::parties {

using print::TextPrinter;

void ConfigurarImpressoraListagem(TextPrinter& printer) {
    printer.paper() = TextPrinter::Paper{80, 66, false};
    printer.font() = TextPrinter::Font{};
    printer.setQuality(TextPrinter::Quality::Draft);
    printer.setLineSpacing(TextPrinter::LineSpacing::Lpi6);
    printer.setFoldAccents(true);
}

QString AssinaturaListagem() {
    return QStringLiteral("Tulvar - Sistema De Gestão Comercial");
}

QString LinhaMoldura(const QString& texto) {
    // The frame adds 3 characters on each side of the 74, giving 80, the same width as the rule of
    // "=" around the banner.
    return QStringLiteral("*  ") + TextoAEsquerda(texto, 74) + QStringLiteral("  *");
}

TListagemMatricial::TListagemMatricial(TextPrinter& printer, CabecalhoListagem cabecalho)
    : printer_(printer), cab_(std::move(cabecalho)) {}

bool TListagemMatricial::BeginDoc() {
    return printer_.beginDoc();
}

void TListagemMatricial::ImprimirCabecalhoRelatorio() {
    if (printer_.currentLine() > cab_.UltimaLinhaDaPagina)
        printer_.newPage();
    // Any line but the first means that this page already has its banner. After an eject the
    // counter is back at 1, so the banner follows in the same call.
    if (printer_.currentLine() != 1)
        return;
    // From the second page on, a wide listing arrives here still in condensed type, which would
    // shrink the 80-column frame.
    if (cab_.Larga)
        printer_.font().size = TextPrinter::FontSize::Default;
    printer_.font().bold = true;
    const QString regua(80, QLatin1Char('='));
    printer_.print(0, regua);
    printer_.print(0, LinhaMoldura(cab_.NomeEmpresa + QStringLiteral(" - ") + cab_.Titulo));
    for (const QString& s : cab_.Subtitulos)
        printer_.print(0, LinhaMoldura(s));
    // Read anew for each banner, so the time can differ between pages of a long listing.
    const QDateTime agora = Clock::now();
    printer_.print(0, LinhaMoldura(QStringLiteral("Data: ") + formatDate(agora.date()) +
                                   QStringLiteral("   Hora: ") +
                                   agora.time().toString(QStringLiteral("HH:mm:ss")) +
                                   QStringLiteral("   Página: ") + QString::number(printer_.currentPage())));
    printer_.print(0, regua);
    printer_.newLine();
    printer_.font().bold = false;
    if (cab_.Larga)
        printer_.font().size = TextPrinter::FontSize::Condensed;
    for (const QString& c : cab_.Colunas)
        printer_.print(0, c);
}

void TListagemMatricial::Print(const QString& linha) {
    printer_.print(0, linha);
}

void TListagemMatricial::NewLine() {
    printer_.newLine();
}

void TListagemMatricial::Rodape(const std::optional<QString>& assinatura) {
    printer_.newLine();
    // Undoes the condensed type that a wide listing leaves on after its column headings.
    printer_.font().size = TextPrinter::FontSize::Default;
    printer_.font().bold = true;
    if (assinatura)
        printer_.print(0, *assinatura);
    printer_.endDoc(true);
}

void ImprimirListagem(TextPrinter& printer, const CabecalhoListagem& cabecalho,
                      const QList<QStringList>& linhas, const QStringList& totais,
                      const QString& assinatura) {
    TListagemMatricial listagem(printer, cabecalho);
    // Given up in the print dialog: nothing to print.
    if (!listagem.BeginDoc())
        return;
    // The header is requested only from inside this loop, so an empty list prints no banner, just
    // the totals and the footer.
    for (const QStringList& linha : linhas) {
        listagem.ImprimirCabecalhoRelatorio();
        for (const QString& l : linha)
            listagem.Print(l);
    }
    // Totals follow the last row without a page check and use the lines left below the row limit.
    for (const QString& t : totais)
        listagem.Print(t);
    listagem.Rodape(assinatura);
}

} // namespace tulvar::parties
