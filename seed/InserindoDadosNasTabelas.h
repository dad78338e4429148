#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

class QLabel;
class QProgressBar;

// The seeding step of the schema upgrade: fills each reference table that its probe finds empty
// or short (countries, document/loss/prescription types, CEST, service-order and service-line
// statuses, units of measure, the numbers 1 to 99,999, municipalities, CFOP, the first fiscal
// profile), in that order, and leaves filled tables as they are. The tables must exist in their
// upgraded form.
//
// Each table is probed and filled in one transaction that holds a lock on the table, so two
// stations upgrading at once never fill one table twice; each list goes to the server as one
// statement. A database error leaves the table in hand as it was and reaches the caller; the
// tables before it stay filled, those after it wait for the next run.
//
// `lblinf` and `progresso`, when given, are the splash window's caption and progress bar.
void InserindoDadosNasTabelas(tulvar::db::Connection& conexao, QLabel* lblinf = nullptr,
                              QProgressBar* progresso = nullptr);

namespace tulvar::seed {

// The tables of the step, in the order it works through them.
QStringList TabelasSemeadas();

// Probes one table of the step and, when the probe asks for it, fills it, all in one
// transaction under a lock of the table. True when rows were written.
bool SemeiaTabela(db::Connection& conexao, const QString& tabela);

} // namespace tulvar::seed
