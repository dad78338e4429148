#pragma once

#include "platform/report/Report.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The customer's fiscal receipts (the CF-e SAT extracts and the NFC-e DANFE) as their layouts lay
// them out: lines of text already fitted to the roll's columns, rules, and the bar code and QR code
// of the document. One layout, three outputs: the receipt printer's ESC/POS bytes with the codes as
// raster pictures, a text printer's lines without the pictures, and a page report of the roll's
// width (preview, page printer, PDF).

namespace tulvar::printing {

struct TLinhaFiscal {
    enum class Tipo { Texto, Regra, Barras, Qr };
    Tipo tipo = Tipo::Texto;
    QString texto; // the line, or the data of the code
    bool negrito = false;
};

class TPapelFiscal {
public:
    explicit TPapelFiscal(int colunas) : colunas_(colunas) {}
    int colunas() const { return colunas_; }
    const QList<TLinhaFiscal>& linhas() const { return linhas_; }

    // The text on as many lines as it takes, broken between words.
    void esquerda(const QString& texto, bool negrito = false);
    void centro(const QString& texto, bool negrito = false);
    // `esq` on the left and `dir` on the right of one line; `esq` is cut to leave room for `dir`.
    void par(const QString& esq, const QString& dir, bool negrito = false);
    void regra();
    void barras(const QString& dados); // Code 128
    void qr(const QString& dados);

private:
    int colunas_;
    QList<TLinhaFiscal> linhas_;
};

// The words of `texto` on lines of at most `largura` characters; a word longer than a line is cut.
QStringList Quebra(const QString& texto, int largura);

// The printer's bytes: reset, the Windows-1252 character table, the lines (text outside it as its
// plain equivalent), the codes as raster pictures centred on the roll, a feed and the partial cut.
QByteArray BytesEscPos(const TPapelFiscal& p);
// The same lines for a printer of text only: no pictures, no character table, no bold.
QByteArray BytesTexto(const TPapelFiscal& p);
// The receipt as one page of the roll's width (80 mm for 48 columns, 58 mm for fewer), as long as
// its lines.
report::Report RelatorioPapel(const TPapelFiscal& p, const QString& titulo);

// Where a fiscal receipt goes, by the station's settings: on screen first (`preview`), to a printer
// of the program's registry (the empty name: its default) by its model (a receipt printer takes the
// ESC/POS bytes, a text printer the text, a page printer the page report, each at its columns), or
// else as a page report straight to the system's printer of that name. `layout` lays the receipt
// out for the columns of the paper it goes to.
void ImprimePapelFiscal(const QString& titulo, const QString& impressora, bool preview,
                        const std::function<TPapelFiscal(int colunas)>& layout);

} // namespace tulvar::printing
