#pragma once

#include "platform/db/Connection.h"
#include "quotes/ImpressaoCondicional.h"
#include "quotes/TabelasCondicional.h"

#include <functional>

// The booking of the consignment typed at a station: its header and lines stored, every line's
// quantity taken out of stock, and its first slip sent, in one transaction. The slip's printer
// decides the commit, so the booking runs at READ COMMITTED without table locks: the numbers come
// from the sequences and the new rows stay unseen by other stations until the commit, so the
// other stations' consignment screens and the sale's consignment pull go on while it prints.
namespace tulvar::quotes {

// Stores the station's work header and lines as a booked consignment and takes the stock out
// (motive "Inclusão Condicional", the last sale date the issue date). `imprime` runs inside the
// transaction, last, with the consignment as stored; an error of it, or of anything before,
// rolls everything back and reaches the caller. Returns the consignment's number.
qint64 LancaCondicional(db::Connection& c, const TTabelasCondicional& t, const QString& usuario,
                        const std::function<void(const TSlipCondicional&)>& imprime);

} // namespace tulvar::quotes
