#pragma once

#include "cash/ComprovanteCaixa.h"
#include "cash/ValoresCaixa.h"
#include "platform/db/Connection.h"

#include <QDate>

#include <optional>

// The opening of a station's cash session: the float placed in the drawer, by means of payment,
// stored as a new open `caixa` row for the program's date and the station's shift.

// The closing balance of the station's previous session: its latest closed session (the latest
// date with a closed session, its last shift there); 0 without one.
tulvar::Decimal FechamentoAnterior(tulvar::db::Connection& conexao, int estacao);

struct TAberturaCaixa {
    int estacao = 1;
    int turno = 1;
    QDate data;
    TMeiosCaixa meios;
};

// Stores the open session and answers the number the database gave it. Nothing is stored, and
// nothing is answered, when the station already has an open session for that date and shift
// (another instance of the station opened it meanwhile): the check and the insert are one
// statement, and openings of one station wait for each other.
std::optional<int> GravaAberturaCaixa(tulvar::db::Connection& conexao, const TAberturaCaixa& abertura);

// The opening voucher of a code "04" printer (48 columns), on `outra_impressora`, ending with the
// cut and `numero_linhas_pular` line feeds.
TComprovante ComprovanteAbertura(const TDadosComprovanteCaixa& dados, int numero, const QDate& data,
                                 const tulvar::Decimal& total, int linhasPular);
