#pragma once

#include "pos/PuxadasVenda.h"

#include <functional>
#include <optional>

// "[F7] - P. OS" and the optical shop's document: a finished workshop order brings its parts and
// services into the sale, with what the customer already paid on it as the advance; an optical
// order brings the products of its six slots with its customer and seller.

namespace tulvar::pos {

extern const char* const kSemOS;
extern const char* const kSemOSConcluida;
extern const char* const kOSNaoConcluida;
extern const char* const kPerguntaOS;
extern const char* const kOSOticaNaoEncontrada;

struct TResultadoOS {
    bool semCliente = false; // no customer: the focus goes to its code
    bool puxou = false;
    int NUMERO_OS = 0;     // the order chosen in the lookup
    bool OS_ATIVA = false; // one of its lines came into the sale: the booking marks it sold
};

// `puxarosClick` without the window: `escolhe` is the lookup of the customer's finished, unsold
// orders (nothing: cancelled). With `semEstoque` false (PERMITIR_PRODUTO_SEM_ESTOQUE "N") every
// item line of the sale whose product has no stock is offered for removal. Not totalled at the end.
TResultadoOS PuxaOrdemServico(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                              bool semEstoque, const std::function<std::optional<qint64>()>& escolhe,
                              const TDialogosPuxada& d);

// The stock walk of a pulled order: each item line with a product whose register stock, as a
// whole number, is below 1 is asked about; No deletes it and the sale is totalled. True when a
// line went.
bool RetiraItensSemEstoque(db::Connection& c, const TTabelasVenda& t, const TVendaPuxada& v,
                           const TDialogosPuxada& d);

// `CarregaProdutosOSOtica`: the optical order `codigo` (nothing for 0 or less); false when there is
// no such order (warned). The header takes its customer and seller; each slot with a product name
// becomes a line through the item entry, at the order's price and quantity.
bool CarregaProdutosOSOtica(db::Connection& c, const TTabelasVenda& t, qint64 codigo,
                            const TDialogosPuxada& d);

} // namespace tulvar::pos
