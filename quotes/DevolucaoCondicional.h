#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QList>
#include <QString>

// The return of consigned goods, without a window: the customer's open lines of booked
// consignments, and "Devolver", which puts what came back into stock, closes the lines returned
// whole and splits those returned in part into the open rest and a closed line of what came back.
//
// The quantities typed stay with the screen until "Devolver": stored in the shared lines, the
// sale's still-out rule would read them as returned and another station loading the customer
// would wipe them. The return runs in one transaction over the lines read again and locked; a line
// that another station returned, sold or split since the screen loaded it stops the whole return.
namespace tulvar::quotes {

extern const char* const kCondicionalAlterada;

// Clears what an earlier version left typed in the customer's open lines (their returned
// quantity and date), then reads those lines: by product, consignment and line.
db::Result CarregaLinhasDevolucao(db::Connection& c, qint64 cliente);

// A line as the screen showed it, and what the clerk typed for it.
struct TLinhaDevolvida {
    qint64 pk = 0;
    Decimal qtd;      // the line's quantity as loaded
    Decimal devolver; // typed; zero or negative: not returned
};

struct TResultadoDevolucao {
    bool nada = false; // no positive quantity typed: nothing was done
    // The lines now closed by the return (the whole ones and the new ones of the splits), in the
    // screen's order; the header of the slip is the first one's consignment.
    QList<qint64> fechadas;
};

// "Devolução Condicional" into stock for each quantity returned. A line changed meanwhile throws
// TRecusaCondicional with kCondicionalAlterada and changes nothing; any failure rolls it all back.
TResultadoDevolucao DevolveCondicional(db::Connection& c, qint64 cliente,
                                       const QList<TLinhaDevolvida>& linhas, const QString& usuario);

} // namespace tulvar::quotes
