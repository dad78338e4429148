#pragma once

#include "pos/PuxadasVenda.h"

#include <functional>

// "[F5] - P. OR": a quote of the customer, still valid and not yet sold, comes into the sale: its
// products at the sale type's price and then, on a question of their own, its services.

namespace tulvar::pos {

extern const char* const kSemOrcamento;

// Whether any of the customer's valid quotes has a product line.
bool ClienteTemOrcamento(db::Connection& c, qint64 codigoCliente, const QDate& hoje);
// The product and the service lines of the quote `numero`, while it is booked, unsold and within
// its price validity on `hoje`; in key order.
db::Result ProdutosOrcamento(db::Connection& c, qint64 numero, const QDate& hoje);
db::Result ServicosOrcamento(db::Connection& c, qint64 numero, const QDate& hoje);

struct TResultadoOrcamento {
    bool semCliente = false; // no customer: the focus goes to its code
    bool semEscolha = false; // the picker was closed without a quote: the focus goes to its button
    bool puxou = false;      // the quote was pulled (whatever was answered to its questions)
    int numeroorcamento = 0;
};

// `PuxarOrcamentoClick` without the window: `gerente` (when the station asks for a manager before
// a quote is pulled) and `escolhe` (the quote picker: the number, 0 for none) are the screen's.
// Kit lines go through the item entry; every line gets the stock check.
TResultadoOrcamento PuxaOrcamento(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                                  const std::function<bool()>& gerente, const std::function<int()>& escolhe,
                                  const TDialogosPuxada& d);

} // namespace tulvar::pos
