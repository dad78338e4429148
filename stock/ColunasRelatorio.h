#pragma once

#include "platform/report/Report.h"

#include <initializer_list>
#include <utility>

// The columns of the stock page reports: a caption over a field, placed in millimetres, and the
// caption line, row and sums line built from a list of them.
namespace tulvar::estoque::colunas {

// How a column shows its field: a text, "#,##0.00", a number as written at its shortest (the
// engine's own rendering of a float), a date.
enum class Tipo { Texto, Dinheiro, Numero, Data };

struct Coluna {
    const char* titulo;
    const char* campo;
    double x, w;
    Tipo tipo = Tipo::Texto;
};

const report::Format& Dinheiro();
report::Format Curta();
report::Expr Curto(const QString& view, const QString& campo);
// The column's field, of the current view or of `view`.
report::Expr Valor(const Coluna& k, const QString& view = {});
bool ADireita(Tipo t);

// The bold captions and a rule under them.
report::Band Titulos(std::initializer_list<Coluna> cols, double w, double y = 0);
// One row of the fields.
report::Band Linha(std::initializer_list<Coluna> cols, double h = 4.5);
// A line of sums under the columns named, after a caption at the left.
report::Band Somas(const char* rotulo, std::initializer_list<std::pair<const Coluna*, report::Format>> somas,
                   double w, report::Scope escopo = report::Scope::Auto, const QString& view = {});

} // namespace tulvar::estoque::colunas
