/*
 * Turns a list of columns into the bands of a stock report: captions, a row of fields and a line
 * of sums. All three place their texts by each column's own x and w, so bands built from the same
 * list line up. Valor picks the expression and ADireita the alignment from the column's type.
 */
#include "stock/ColunasRelatorio.h"

#include "parties/QuadroRelatorio.h"

namespace tulvar::estoque::colunas {

using namespace tulvar::report;

namespace {

const FontSpec kFonte = arial(8);

QString S(const char* t) {
    return QString::fromUtf8(t);
}

} // namespace

const Format& Dinheiro() {
    return parties::FormatoDinheiro();
}

Expr Curto(const QString& view, const QString& campo) {
    return view.isEmpty() ? field(campo, Format::shortestNumber())
                          : field(view, campo, Format::shortestNumber());
}

Expr Valor(const Coluna& k, const QString& view) {
    const QString campo = S(k.campo);
    switch (k.tipo) {
    case Tipo::Dinheiro:
        return view.isEmpty() ? field(campo, Dinheiro()) : field(view, campo, Dinheiro());
    case Tipo::Numero:
        return Curto(view, campo);
    case Tipo::Data:
        return view.isEmpty() ? field(campo, Format::shortDate()) : field(view, campo, Format::shortDate());
    case Tipo::Texto:
        // Leaves the switch for the plain text return below, which also serves a value outside the
        // enumeration.
        break;
    }
    return view.isEmpty() ? field(campo) : field(view, campo, Format::text());
}

bool ADireita(Tipo t) {
    return t == Tipo::Dinheiro || t == Tipo::Numero;
}

Band Titulos(std::initializer_list<Coluna> cols, double w, double y) {
    // The band ends half a millimetre below the rule: with y = 0 the captions fill 0 to 4.5, the
    // rule lies at 5 and the height is 5.5.
    Band b(y + 5.5);
    for (const Coluna& k : cols) {
        Element e = text(lit(S(k.titulo)), k.x, y, k.w, 4.5).font(arial(8, true));
        if (ADireita(k.tipo))
            e.right();
        b << e;
    }
    b << hline(0, y + 5, w, 0.2);
    return b;
}

Band Linha(std::initializer_list<Coluna> cols, double h) {
    Band b(h);
    for (const Coluna& k : cols) {
        Element e = text(Valor(k), k.x, 0, k.w, h).font(kFonte);
        if (ADireita(k.tipo))
            e.right();
        b << e;
    }
    return b;
}

// A line of sums under the columns named, after a caption at the left.
Band Somas(const char* rotulo, std::initializer_list<std::pair<const Coluna*, Format>> somas, double w,
           Scope escopo, const QString& view) {
    Band b(7);
    // The caption occupies the first 45 mm, so a summed column should start at or after x = 45 to
    // stay clear of it.
    b << hline(0, 0.5, w, 0.2) << text(lit(S(rotulo)), 0, 1.5, 45, 4.5).font(arial(8, true));
    for (const auto& [k, f] : somas) {
        const Expr e = view.isEmpty() ? sum(S(k->campo), f, escopo) : sumOf(view, S(k->campo), f, escopo);
        b << text(e, k->x, 1.5, k->w, 4.5).font(arial(8, true)).right();
    }
    return b;
}

Format Curta() {
    return Format::shortestNumber();
}

} // namespace tulvar::estoque::colunas
