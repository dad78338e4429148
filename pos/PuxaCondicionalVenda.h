#pragma once

#include "pos/PuxadasVenda.h"

#include <functional>
#include <optional>

// "[F4] - P. CO": the goods a customer took home on approval come into the sale as item lines,
// each with what is still out of it.

namespace tulvar::pos {

extern const char* const kSemCondicional;
extern const char* const kPerguntaCondicional;

// The open lines (not returned, or with a quantity still out) of the consignment `numero`, or of
// every booked consignment of the customer when no number is given; in number and line order.
db::Result LinhasCondicional(db::Connection& c, qint64 codigoCliente, std::optional<qint64> numero);

struct TResultadoCondicional {
    bool semCliente = false; // no customer: the focus goes to its code
    bool puxou = false;
    std::optional<qint64> NUMERO_CO; // the consignment chosen in the lookup
};

// `PuxarCondicionalClick` without the window. With `pesquisar` (PESQUISA_CONDICIONAL) the
// operator picks one consignment in `escolhe` (nothing: cancelled); otherwise every booked
// consignment of the customer comes in. The sale is not totalled here.
TResultadoCondicional PuxaCondicional(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                                      bool pesquisar, const std::function<std::optional<qint64>()>& escolhe,
                                      const TDialogosPuxada& d);

} // namespace tulvar::pos
