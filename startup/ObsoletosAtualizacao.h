#pragma once

#include <QString>

#include <vector>

namespace tulvar::startup {

class AtualizacaoBD;

// A key of the NF-e tables: the table, the constraint's name (stored in the catalogue, so other
// tools find it by this name) and, for the new keys, its column list.
struct ChaveNota {
    const char* tabela;
    const char* nome;
    const char* colunas;
};

// The old keys, dropped in this order (the foreign keys that point at NOTA1 before its own key).
const std::vector<ChaveNota>& ChavesNotaAntigas();
// The new primary keys and foreign keys, which include the store.
const std::vector<ChaveNota>& ChavesNotaPrimarias();
const std::vector<ChaveNota>& ChavesNotaEstrangeiras();

// Step 5 of the upgrade: drops the tables, columns and foreign keys the program no longer uses,
// one statement at a time, each only when the object is still there. Its first error ends the
// drops of this run without a message (the rest is tried at the next run); the bar ends at 100.
void ApagaColunasObsoletas(AtualizacaoBD& atualizacao);

// Step 6 of the upgrade: replaces the keys of the NF-e tables and of the fiscal settings by keys
// that include the store, in three batches (old keys dropped, primary keys, foreign keys). Each
// batch is sent only when it has something to do; a failing batch leaves nothing of itself and
// reaches the caller. The new foreign keys do not cascade: deleting an NF-e deletes its child rows
// first.
void CriaConstraint(AtualizacaoBD& atualizacao);

} // namespace tulvar::startup
