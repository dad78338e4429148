#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <vector>

namespace tulvar::startup {

class AtualizacaoBD;

// One column of a block: added with its type text when missing, or dropped when present
// (`tipo` null).
struct EntradaColuna {
    const char* coluna;
    const char* tipo;
};

// A table and its columns, in the order they are probed. `tabela` may end in "_<station>": the
// running station's work table. `grupo`: blocks of one group are followed by one step of the bar.
struct BlocoColunas {
    const char* tabela;
    int grupo;
    std::vector<EntradaColuna> entradas;
};

// The column catalogue of the upgrade, block by block in running order.
const std::vector<BlocoColunas>& BlocosColunas();

// Step 2 of the upgrade: adds each catalogued column a table lacks, drops the obsolete ones still
// present and runs the statements that belong to a column just added. A missing table skips its
// block; any other failure ends the step, except in the block of the operation log, which warns
// and goes on. Returns the number of statements it ran.
int CriandoColunas(AtualizacaoBD& atualizacao);

// One table of the catalogue brought up to date on its own, for any station: the blocks of
// `tabelaCatalogo` (a catalogue name such as "TMPVENDAS2_<station>", any case) are applied to the
// table that name gives for `estacao`, adding what it lacks and dropping what is obsolete. The
// station work tables are created by their screens at any time, long after the upgrade ran on
// the one station that started it. Returns the number of statements it ran.
int CompletaColunasTabela(db::Connection& conexao, const QString& tabelaCatalogo, const QString& estacao);

} // namespace tulvar::startup
