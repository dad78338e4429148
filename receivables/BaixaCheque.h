#pragma once

// The cheques of a period, whatever their origin (a sale's `vendas5`, a receipt's `caimov5` or a
// cheque registered by hand in `cheque`), gathered into the station's work table, and the
// clearing, reversal, registration and deletion that change the work row and its source row
// together.

#include "platform/core/Failure.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tulvar::receivables {

// "TMP_CHEQUE_" + station, quoted.
QString TabelaCheques(int estacao);

// Creates the work table when it is missing; drops it when it exists.
void CriaTabelaCheques(db::Connection& c, const QString& tabela);
void DropTabelaCheques(db::Connection& c, const QString& tabela);

// Empties the work table and gathers the cheques due from `de` to `ate` (both included) of the
// three origins, with their keys, numbers and origin (`tipo` "V", "C" or "O").
void CarregaPeriodoCheques(db::Connection& c, const QString& tabela, const QDate& de, const QDate& ate);

// The work rows shown: those due in the period, or those of one cheque number; ordered by
// `numero`, then `vencimento`.
db::Result ChequesPeriodo(db::Connection& c, const QString& tabela, const QDate& de, const QDate& ate);
db::Result ChequesNumero(db::Connection& c, const QString& tabela, qint64 numeroCheque);

// The status bar's origin of a work row; nothing for a row without a known origin (the text
// shown before stays).
std::optional<QString> TextoOrigemCheque(const QString& tipo, const QString& numero, const QString& pkCheque);

// Marks the work row cleared today (`baixa` "S", `data_baixa` = hoje) or not cleared, and brings
// its source row to the same state, in one transaction: a failure leaves both as they were. A
// source row that is no longer there fails the whole change.
void BaixaCheque(db::Connection& c, const QString& tabela, qint64 pk, const QDate& hoje);
void EstornaCheque(db::Connection& c, const QString& tabela, qint64 pk);

// The columns of a registered cheque as the panel edits them (names of the `cheque` table, values
// null when empty).
using DadosCheque = db::Params;

// Registers a new cheque (`pkCheque` empty) or alters one, and puts its copy in the work table
// (without origin or number), in one transaction; when altering, the work row `pkTrabalho` is
// replaced. The new work row's pk.
qint64 GravaChequeCadastrado(db::Connection& c, const QString& tabela, const DadosCheque& dados,
                             std::optional<qint64> pkCheque, std::optional<qint64> pkTrabalho);

// Deletes a registered cheque and its work row, in one transaction.
void ExcluiChequeCadastrado(db::Connection& c, const QString& tabela, qint64 pkTrabalho, qint64 pkCheque);

} // namespace tulvar::receivables
