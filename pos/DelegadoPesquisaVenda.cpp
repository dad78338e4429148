/*
 * Runs the lookup for a code cell and pairs the chosen code with a grid line, adding a line only
 * after a choice, so cancelling leaves an empty grid empty.
 */
#include "pos/DelegadoPesquisaVenda.h"

#include "pos/GradeVenda.h"
#include "pos/PaginasVenda.h"
#include "shell/PesquisaDados.h"

namespace tulvar::pos {

std::optional<TEscolhaPesquisaVenda> EscolheNaPesquisa(TPesquisaDados& p, TTabelaVenda* g,
                                                       TModeloGradeVenda* m,
                                                       const std::function<void()>& incluiLinha) {
    g->AbandonaEdicao();
    if (!p.Execute())
        return std::nullopt;
    const auto codigo = p.ResultadoPesquisa().FieldInteger(QStringLiteral("codigo"));
    if (!codigo)
        return std::nullopt;
    // `Releia` must follow the insertion, since the row number below is taken from the model's
    // count.
    if (m->rowCount() == 0) {
        incluiLinha();
        m->Releia();
    }
    return TEscolhaPesquisaVenda{*codigo,
                                 g->currentIndex().isValid() ? g->currentIndex().row() : m->rowCount() - 1};
}

} // namespace tulvar::pos
