#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <vector>

// The base schema: the tables an installed database has always had (sales, products, customers,
// cash, receivables, the per-station settings, …), which the schema upgrade never creates but
// only extends. A new installation has none of them, so the start-up creates the missing ones
// before it probes the schema, in the shape an installed database had before the upgrade: the
// upgrade then adds its tables, columns, types and defaults exactly as it does on an installed
// database. Columns the upgrade adds are therefore left out here on purpose.
//
// When a screen needs a column of one of these tables that the upgrade does not add, it belongs
// in the catalogue of BaseSchemaTabelas.cpp.

// One column of a base table: its name and the type text of CREATE TABLE (type, default, key).
struct ColunaBase {
    const char* nome;
    const char* tipo;
};

// One base table, its columns in the order they are created.
struct TabelaBase {
    const char* nome;
    std::vector<ColunaBase> colunas;
};

// Every base table, in creation order. No base table references another, so any order works.
const std::vector<TabelaBase>& TabelasBase();

// The CREATE TABLE statement of one base table.
QString ComandoCriaTabelaBase(const TabelaBase& tabela);

// Creates each base table that the database lacks (a table of that name, any case, in any
// schema, counts as present and is left exactly as it is). All of it in one transaction: a
// failure leaves no table half-created. Two stations starting together on a new database queue
// on a lock, so the second finds the first's tables. A database error reaches the caller.
void CriaTabelasBase(tulvar::db::Connection& conexao);
