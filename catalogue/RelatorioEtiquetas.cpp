/*
 * Lays out product labels from a list of pieces. The two factories build text and barcode pieces,
 * and the report function turns each into an element of a single detail band, which the data band
 * repeats across the sheet. The view has to supply a `nome` column, since it decides whether a
 * label prints.
 */
#include "catalogue/RelatorioEtiquetas.h"

using namespace tulvar::report;

PecaEtiqueta PecaEtiqueta::texto(const Expr& e, bool negrito, Align a, double altura) {
    PecaEtiqueta p;
    p.expr = e;
    p.negrito = negrito;
    p.alinhamento = a;
    p.alturaMm = altura;
    return p;
}

PecaEtiqueta PecaEtiqueta::barras(Symbology s, const Expr& dados, double altura) {
    PecaEtiqueta p;
    p.tipo = Tipo::Barras;
    p.simbologia = s;
    p.expr = dados;
    p.alturaMm = altura;
    return p;
}

Expr precoEtiqueta(const QString& coluna, bool comMoeda) {
    return field(coluna,
                 Format::number(comMoeda ? QStringLiteral("R$ #,##0.00") : QStringLiteral("#,##0.00")));
}

Report RelatorioEtiquetas(const QString& nome, const QString& visao, const GeometriaEtiqueta& g,
                          const QList<PecaEtiqueta>& pecas, double margemEsquerda, double margemSuperior) {
    Report r(nome);
    PageLayout& p = r.addPage(g.pagina, QStringLiteral("Pagina"));
    // The right and bottom margins are zero, so the label geometry alone decides how far the
    // labels reach.
    p.margins = Margins{margemEsquerda, margemSuperior, 0, 0};
    const Rule comNome = [](const Context& c) { return !c.text(QStringLiteral("nome")).trimmed().isEmpty(); };
    Band etiqueta(g.alturaMm, QStringLiteral("Etiqueta"));
    // Leaves 1 mm free on each side: a 50 mm label has 48 mm for its pieces.
    const double largura = g.larguraMm - 2;
    double y = 1;
    // Pieces stack from 1 mm down with a gap of 0.5 mm: heights 4 and 8 start at 1 and 5.5, and a
    // third piece would start at 14. The list order is the printed order.
    for (const PecaEtiqueta& peca : pecas) {
        Element e = peca.tipo == PecaEtiqueta::Tipo::Barras
                        ? barcode(peca.simbologia, peca.expr, 1, y, largura, peca.alturaMm)
                        : text(peca.expr, 1, y, largura, peca.alturaMm)
                              .font(arial(g.fonte, peca.negrito))
                              .align(peca.alinhamento);
        if (peca.quebra)
            e.wrap(false);
        e.visibleIf(comNome);
        etiqueta << e;
        y += peca.alturaMm + 0.5;
    }
    p.add(DataBand(visao).withDetail(etiqueta).across(g.colunas, g.larguraMm));
    return r;
}
