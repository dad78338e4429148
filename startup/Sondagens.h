#pragma once

#include "platform/db/Connection.h"

#include <QString>

namespace tulvar::startup {

// The eight ordered probes for the newest schema changes. There is no schema version number:
// the first probe that finds the schema behind decides, and no later one runs.
constexpr int kSondagens = 8;

// The number (1..8) of the first probe that finds the schema behind, or 0 when it is current.
// One catalogue request answers all eight, evaluated in their order.
int PrimeiraSondagemAtrasada(db::Connection& conexao, const QString& estacao);

// The same answer, probe by probe, through the shell's schema probes (one request or two each).
// Kept as the reference that the one-request form must agree with.
int PrimeiraSondagemAtrasadaUmaAUma(db::Connection& conexao, const QString& estacao);

// What probe `numero` looks for, for messages: "a coluna UN da tabela produtos não tem valor padrão".
QString DescricaoSondagem(int numero, const QString& estacao);

} // namespace tulvar::startup
