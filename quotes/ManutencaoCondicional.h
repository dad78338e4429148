#pragma once

#include "platform/core/Failure.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The consignments after their entry, without a window: the list of those with goods out, the
// header's customer and seller corrected on its day, a header typed here, and the booking,
// reversal and deletion with the stock they move.
//
// Booking and reversal move only what the customer still holds of each line (its quantity less
// what came back or was sold), never a closed line's: a reversal after a return must not put
// back goods already on the shelf or sold. Each runs serializable without table locks and is
// started again on a conflict with another station; the header is read locked first, so two
// stations reversing one consignment move its stock once and the second is told it is done.

namespace tulvar::quotes {

// The list of the screen: every consignment with an open line or, after a search, every one of
// the customer `cliente`; with the headers typed here since (`novos`), which have no line yet.
// In number order.
db::Result ListaCondicional(db::Connection& c, std::optional<qint64> cliente, const QList<qint64>& novos);

// A booking the state of the consignment refuses, with the information text shown for it
// ("Condicional Já Lançado !"); nothing was changed.
class TRecusaCondicional : public Failure {
public:
    using Failure::Failure;
};

// Books the consignment: its lines without a product dropped, then, unless it is left without
// lines ("Condicional Sem Produtos !") or its total is 0 ("Condicional Sem Valor !"), what is
// still out of each line taken out of stock ("Lancamento Condicional", the last sale date its
// issue date) and the header marked booked. A refusal or a failure keeps everything, the lines
// without a product included.
void LancaCondicionalManutencao(db::Connection& c, qint64 numero, const QString& usuario);
// Puts back what is still out of each line ("Estorno de Condicional") and marks the header not
// booked; "Condicional Não Lançado !" when it is not booked.
void EstornaCondicionalManutencao(db::Connection& c, qint64 numero, const QString& usuario);
// Deletes the consignment with all its lines, reversing it first when it is booked.
void ExcluiCondicional(db::Connection& c, qint64 numero, const QString& usuario);

// "Incluir": a header not booked, of today, by the user; its number.
qint64 IncluiCabecalhoCondicional(db::Connection& c, const QString& usuario);

// The header may be edited (customer, seller) only on its day of issue while not booked.
bool CabecalhoEditavel(const QString& lancado, const QDate& emissao, const QDate& hoje);

// Customer and seller of a header; none clears code and name.
void GravaClienteCondicional(db::Connection& c, qint64 numero, std::optional<qint64> codigo,
                             const QString& nome);
void GravaVendedorCondicional(db::Connection& c, qint64 numero, std::optional<qint64> codigo,
                              const QString& nome);
// The four observation lines of a header not booked; false when it was booked meanwhile.
bool GravaObservacoesCondicional(db::Connection& c, qint64 numero, const QStringList& obs);
// The lines of a stored consignment: a new one of quantity 1, not returned; one deleted; those
// left without a product deleted.
qint64 IncluiLinhaCondicional2(db::Connection& c, qint64 numero);
void ExcluiLinhaCondicional2(db::Connection& c, qint64 pk);
void ExcluiLinhasVaziasCondicional(db::Connection& c, qint64 numero);
// The header's total as the sum of its lines' totals (the credit total stays).
void TotalizaCabecalhoCondicional(db::Connection& c, qint64 numero);

} // namespace tulvar::quotes
