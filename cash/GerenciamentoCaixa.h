#pragma once

#include "platform/db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The manager's work on the cash register of an earlier date: the station's sessions of that date
// reopened (with a line in the operations log) or one created where there is none, and the
// program's business date moved to it so that the sale, settlement and cash screens work on it.
// The computer's clock is never changed; the next closing puts the business date back.

// What the station has on a date, by its first session (lowest shift).
enum class TCaixaData {
    Fechado, // the first session is closed
    Aberto,  // the first session is still open
    Nenhum,  // no session that date
};
TCaixaData SituacaoCaixaData(tulvar::db::Connection& c, int estacao, const QDate& data);

extern const char* const kOperacaoReaberturaGerenciador;

// Every session of the station on that date open again and the log row, in one transaction.
void ReabreCaixaData(tulvar::db::Connection& c, int estacao, const QDate& data,
                     std::optional<int> codigoUsuario, const QString& nomeUsuario, const QDateTime& agora);
// A session of that date for shift 1, open and without opening amounts, unless the station has
// one that date already (another instance got there first). Answers whether it created one.
bool CriaCaixaData(tulvar::db::Connection& c, int estacao, const QDate& data);

// The business date moved to `data`, keeping the time of day running. `atualizaData` keeps the
// real date to come back to: a second move before a closing keeps the first one's.
void MoveDataPrograma(bool& voltaData, QDateTime& atualizaData, const QDate& data);
