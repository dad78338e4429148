#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <optional>

// The loyalty points rule of the installation: the first row of programa_pontos. The sale booking
// adds the sale total divided by `pontos` to the customer when the rule is active.
struct RegraPontos {
    tulvar::Decimal valor = tulvar::Decimal(0, 2);
    int pontos = 0;
    bool ativo = false; // "S"; "N" or empty is off
};

// The rule as stored, or nothing when the table has no row yet.
std::optional<RegraPontos> LeRegraPontos(tulvar::db::Connection& conexao);

// Stores the rule into the first row (or the first row when there is none), as one transaction.
// An active rule with no points is refused (the booking divides by them): Failure, nothing written.
void GravaRegraPontos(tulvar::db::Connection& conexao, const RegraPontos& regra);

// Every customer's points back to 0.
void ZeraPontosClientes(tulvar::db::Connection& conexao);
