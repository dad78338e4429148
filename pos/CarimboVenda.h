#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Pipeline.h"
#include "pos/TabelasVenda.h"

#include <QString>

#include <functional>
#include <optional>

// The end of a sale's life in the station's work tables belongs to its booking: inside the
// booking's transaction the header work row is stamped with the booked sale's number, so that
// whatever happens after the commit (the station dies at the success box, at the printing, at
// the drawer, or its connection drops before the commit's answer arrives) the work tables never
// pass for a sale still to be booked. They are emptied by the payment step once it goes on.

namespace tulvar::pos {

// Inside the booking's transaction: the header work row carries the sale's number and `lancado`
// "S".
void CarimbaVendaLancada(db::Connection& c, const TTabelasVenda& tabelas, qint64 numero);

// The number of the booked sale whose stamp the work tables hold, if they hold one.
std::optional<qint64> VendaLancadaNoTrabalho(db::Connection& c, const TTabelasVenda& tabelas);
// The read VendaLancadaNoTrabalho makes.
db::Read LeituraVendaLancada(const TTabelasVenda& tabelas);

// "A venda N já foi lançada; os itens não foram recuperados."
QString TextoVendaJaLancada(qint64 numero);

// A sale already booked found in the work tables: they are emptied; its number, or nothing when
// the tables hold no booked sale.
std::optional<qint64> DescartaVendaLancada(db::Connection& c, const TTabelasVenda& tabelas);

} // namespace tulvar::pos
