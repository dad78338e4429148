#pragma once

#include "tests/parties/ApoioRelatorios.h"
#include "tests/support/ScriptedPrompts.h"

#include <QPushButton>
#include <QTest>

#include <QTemporaryDir>
#include <QVariantMap>

// What the cash report tests share: a row's columns written inline, and a page report's text.
namespace tulvar::test {

inline QVariantMap Colunas(std::initializer_list<std::pair<const char*, QVariant>> valores) {
    QVariantMap r;
    for (const auto& [k, v] : valores)
        r.insert(QString::fromLatin1(k), v);
    return r;
}

// A cash report window run once with "Confirmar" over sales that no installment range of the card
// settings prices (InsereVendasForaDasFaixas): the gap is told once for the whole run and the
// report is still made.
template <class Janela> void ConfereFaixaAusenteAvisadaUmaVez(Janela& f) {
    int execucoes = 0;
    f.Executa = [&execucoes](report::Report&) { ++execucoes; };
    f.show();
    ScriptedPrompts prompts;
    prompts.expect(QStringLiteral("Ocorreu um erro inesperado, Contate o seu programador!"));
    f.Confirmar->click();
    CONFERE(prompts);
    QCOMPARE(execucoes, 1);
}

// The pages as pdftotext reads them, blanks folded (it keeps no runs of blanks).
inline QString TextoPdf(report::Report& r) {
    QTemporaryDir dir;
    return paginasPdf(r, dir).join(u'\f').simplified();
}

// What a reader of the report's PDF finds wrong in its layout: words printed over one another
// and words outside the first page layout's body (the rules of the header span it).
inline QStringList DefeitosPdf(report::Report& r) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(r.name() + QStringLiteral(".pdf"));
    report::writePdf(r, arquivo);
    const QList<PdfWord> palavras = pdfWords(arquivo);
    const report::PageLayout& p = r.pages().first();
    return overlappingWords(palavras) +
           wordsOutside(palavras, p.margins.left, p.margins.left + p.bodyWidth());
}

} // namespace tulvar::test
