/*
 * Collects a receipt as a flat list of typed lines and turns that list into ESC/POS bytes, plain
 * text bytes or a one-page report. Text is fitted to the columns while it is added, so a paper
 * laid out for 48 columns cannot be reused on 32. ImprimePapelFiscal therefore finds the
 * destination first, calls the layout with its columns, and then picks the converter by the
 * printer's model.
 */
#include "printing/PapelFiscal.h"

#include "platform/print/PrinterRegistry.h"
#include "platform/print/RawPrinter.h"
#include "platform/report/Barcode.h"
#include "platform/report/Render.h"

#include <algorithm>

namespace tulvar::printing {

namespace {

using L = TLinhaFiscal;

const QByteArray kCrLf("\r\n");

// The paper's dots across at 203 dpi: 576 on 80 mm, 384 on 58 mm (12 dots a column).
int PontosPapel(int colunas) {
    return colunas * 12;
}

report::Symbology Simbologia(const L& l) {
    return l.tipo == L::Tipo::Qr ? report::Symbology::QrCode : report::Symbology::Code128;
}

// The code drawn as large as the paper allows: a bar code over the width (at most 3 dots to a
// bar), a QR code over two thirds of it (2 to 6 dots to a module).
QImage Figura(const L& l, int colunas) {
    const report::BarcodeBars b = report::encodeBarcode(Simbologia(l), l.texto);
    if (!b.ok())
        throw Failure(QStringLiteral("O código \"%1\" não pôde ser impresso: %2").arg(l.texto, b.error));
    // The widths are taken as fractions of the whole symbol and the narrowest bar as one module,
    // so its inverse, rounded, is the module count: 0.005 gives 200 modules. On 576 dots a bar
    // code of that size gets 576 / 200 = 2 dots to a bar.
    double menor = 1;
    for (const QRectF& r : b.bars)
        menor = std::min(menor, r.width());
    const int modulos = std::max(1, int(1.0 / menor + 0.5));
    const int pontos = PontosPapel(colunas);
    if (l.tipo == L::Tipo::Qr)
        return report::barcodeImage(b, std::clamp(pontos * 2 / 3 / modulos, 2, 6), 0);
    return report::barcodeImage(b, std::clamp(pontos / modulos, 1, 3), 64);
}

// GS v 0: the picture as rows of bits, the leftmost dot in the high bit, 1 for black.
QByteArray Raster(const QImage& img) {
    // The width is rounded up to whole bytes: 100 dots take 13 bytes, and the four spare bits stay
    // white.
    const int bytesLinha = (img.width() + 7) / 8;
    // The length is given because the command ends in a zero byte, which would otherwise end the
    // string early.
    QByteArray r("\x1D\x76\x30\x00", 4);
    // Width in bytes and height in dots go low byte first: a height of 300 is sent as 2C 01.
    r.append(char(bytesLinha & 0xFF)).append(char(bytesLinha >> 8));
    r.append(char(img.height() & 0xFF)).append(char(img.height() >> 8));
    for (int y = 0; y < img.height(); ++y) {
        const uchar* linha = img.constScanLine(y);
        for (int b = 0; b < bytesLinha; ++b) {
            uchar v = 0;
            for (int bit = 0; bit < 8; ++bit) {
                const int x = b * 8 + bit;
                // Reads one byte per dot, so the picture must be 8-bit grey; values under 128
                // print black.
                if (x < img.width() && linha[x] < 128)
                    v |= uchar(0x80 >> bit);
            }
            r.append(char(v));
        }
    }
    return r;
}

QString Regra(int colunas) {
    return QString(colunas, u'-');
}

} // namespace

// Runs of blanks count as one space, and an empty text gives no line at all, so esquerda and
// centro add nothing for it. `largura` must be positive: at zero the cutting loop would never
// shorten the word.
QStringList Quebra(const QString& texto, int largura) {
    QStringList linhas;
    QString atual;
    for (QString palavra : texto.simplified().split(u' ', Qt::SkipEmptyParts)) {
        while (palavra.size() > largura) {
            // The line in progress is closed before a long word is cut, so its pieces start at the
            // left: at width 5, "ab cdefghijk" gives "ab", "cdefg" and "hijk".
            if (!atual.isEmpty()) {
                linhas << atual;
                atual.clear();
            }
            linhas << palavra.left(largura);
            palavra = palavra.mid(largura);
        }
        if (palavra.isEmpty())
            continue;
        if (atual.isEmpty())
            atual = palavra;
        else if (atual.size() + 1 + palavra.size() <= largura)
            atual += u' ' + palavra;
        else {
            linhas << atual;
            atual = palavra;
        }
    }
    if (!atual.isEmpty())
        linhas << atual;
    return linhas;
}

void TPapelFiscal::esquerda(const QString& texto, bool negrito) {
    for (const QString& l : Quebra(texto, colunas_))
        linhas_.append({L::Tipo::Texto, l, negrito});
}

void TPapelFiscal::centro(const QString& texto, bool negrito) {
    // An odd space falls on the right: 25 letters on 32 columns get 3 spaces before them and 4
    // columns after.
    for (const QString& l : Quebra(texto, colunas_))
        linhas_.append({L::Tipo::Texto, QString((colunas_ - int(l.size())) / 2, u' ') + l, negrito});
}

void TPapelFiscal::par(const QString& esq, const QString& dir, bool negrito) {
    const QString d = dir.trimmed().left(colunas_);
    // One column is held back as a gap: on 48 columns an 8-character value leaves 39 for the left
    // text. When the value fills the line, the left text vanishes.
    const QString e = esq.left(std::max(0, colunas_ - int(d.size()) - 1));
    linhas_.append(
        {L::Tipo::Texto, e + QString(colunas_ - int(e.size()) - int(d.size()), u' ') + d, negrito});
}

void TPapelFiscal::regra() {
    linhas_.append({L::Tipo::Regra, {}, false});
}

void TPapelFiscal::barras(const QString& dados) {
    linhas_.append({L::Tipo::Barras, dados, false});
}

void TPapelFiscal::qr(const QString& dados) {
    linhas_.append({L::Tipo::Qr, dados, false});
}

QByteArray BytesEscPos(const TPapelFiscal& p) {
    // The character table is chosen after the reset, which would put the printer's default table
    // back.
    QByteArray b("\x1B\x40\x1B\x74\x10", 5);
    for (const L& l : p.linhas()) {
        switch (l.tipo) {
        case L::Tipo::Texto:
            if (l.negrito)
                b += QByteArray("\x1B\x45\x01", 3);
            b += print::printerBytes(l.texto, false);
            if (l.negrito)
                b += QByteArray("\x1B\x45\x00", 3);
            b += kCrLf;
            break;
        case L::Tipo::Regra:
            b += Regra(p.colunas()).toLatin1() + kCrLf;
            break;
        case L::Tipo::Barras:
        case L::Tipo::Qr:
            // Alignment returns to the left after the picture, because centred text carries its
            // own leading spaces and would be shifted twice.
            b += QByteArray("\x1B\x61\x01", 3) + Raster(Figura(l, p.colunas())) +
                 QByteArray("\x1B\x61\x00", 3) + kCrLf;
            break;
        }
    }
    // The blank lines feed the last printed line past the cutter before the cut.
    return b + kCrLf + kCrLf + kCrLf + QByteArray("\x1B\x6D", 2);
}

QByteArray BytesTexto(const TPapelFiscal& p) {
    QByteArray b("\x1B\x40", 2);
    for (const L& l : p.linhas()) {
        if (l.tipo == L::Tipo::Texto)
            b += print::printerBytes(print::foldAccents(l.texto), true) + kCrLf;
        else if (l.tipo == L::Tipo::Regra)
            b += Regra(p.colunas()).toLatin1() + kCrLf;
    }
    return b + kCrLf + kCrLf + kCrLf + QByteArray("\x1B\x6D", 2);
}

report::Report RelatorioPapel(const TPapelFiscal& p, const QString& titulo) {
    using namespace report;
    const double largura = p.colunas() >= 48 ? 80 : 58;
    const double margem = 4;
    const double util = largura - 2 * margem;
    // A monospaced letter is six tenths of its size wide: the columns fill the roll's width.
    const double coluna = util / p.colunas();
    // On 48 columns: 72 mm / 48 = 1.5 mm a column, / 0.6 = 2.5 mm or 7.09 points, and 6.87 after
    // the 3% slack that keeps a full line inside its box. The line height is then about 3.15 mm.
    const double pontos = coluna / 0.6 * 72 / 25.4 * 0.97;
    const double linha = pontos * 25.4 / 72 * 1.3;
    const double barras = 12, qr = std::min(util * 0.6, 40.0);
    // The page height is summed before any band exists, so the heights here must match those of
    // the bands below; a change to one needs the same change in the other.
    double altura = 2 * margem + 5;
    for (const L& l : p.linhas())
        altura += l.tipo == L::Tipo::Barras ? barras + 1 : l.tipo == L::Tipo::Qr ? qr + 2 : linha;
    Report r(titulo);
    PageLayout& pg = r.addPage(PageSize::mm(largura, altura), titulo);
    pg.margins = {margem, margem, margem, margem};
    for (const L& l : p.linhas()) {
        switch (l.tipo) {
        case L::Tipo::Texto:
            pg.add(Band(linha) << text(lit(l.texto), 0, 0, util, linha).font(courier(pontos, l.negrito)));
            break;
        case L::Tipo::Regra:
            pg.add(Band(linha) << hline(0, linha / 2, util, 0.2));
            break;
        case L::Tipo::Barras:
            pg.add(Band(barras + 1) << barcode(Symbology::Code128, lit(l.texto), util * 0.05, 0.5, util * 0.9,
                                               barras));
            break;
        case L::Tipo::Qr:
            pg.add(Band(qr + 2) << barcode(Symbology::QrCode, lit(l.texto), (util - qr) / 2, 1, qr, qr));
            break;
        }
    }
    return r;
}

void ImprimePapelFiscal(const QString& titulo, const QString& impressora, bool preview,
                        const std::function<TPapelFiscal(int colunas)>& layout) {
    // The preview is laid out for 48 columns whatever printer is set, and nothing is sent to paper
    // from here.
    if (preview) {
        report::Report r = RelatorioPapel(layout(48), titulo);
        report::preview(r);
        return;
    }
    const print::PrinterRegistry& reg = print::PrinterRegistry::instance();
    const QString nome = impressora.trimmed().isEmpty() ? reg.defaultPrinter() : impressora.trimmed();
    const std::optional<print::Printer> p = reg.printer(nome);
    if (!p || p->model == print::PrinterModel::Page) {
        // A name outside the registry has no known columns, so 48 are assumed and the name goes on
        // as given.
        report::Report r = RelatorioPapel(layout(p ? p->columns : 48), titulo);
        report::printDirect(r, p ? p->name : impressora.trimmed());
        return;
    }
    const TPapelFiscal papel = layout(p->columns);
    // The bytes are built in full before the job opens, so a code that cannot be encoded throws
    // while nothing has reached the printer.
    const QByteArray bytes = p->model == print::PrinterModel::Text ? BytesTexto(papel) : BytesEscPos(papel);
    print::RawPrinter raw(p->name);
    raw.openDoc(titulo);
    raw.sendBytes(bytes);
    raw.closeDoc();
}

} // namespace tulvar::printing
