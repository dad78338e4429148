#pragma once

#include "platform/db/Connection.h"

#include <QString>

// Running statements and asking the catalogue. The schema upgrade decides every step by these
// answers, so they follow the catalogue at the moment of the call and never disturb the
// connection, its other results or a transaction in progress.

// Runs statements that return no rows; several statements in one text run as one unit.
// A database error reaches the caller with the server's message.
void ExecuteSQL(const QString& sql, tulvar::db::Connection& conexao);

// An ordinary table of that name (any case) exists in any schema but the system and temporary ones.
bool TabelaExiste(const QString& NomeTabela, tulvar::db::Connection& conexao);

// A base table of that name (blanks around ignored, any case) exists in schema public.
bool TabelaExisteZeosPG(const QString& NomeTabela, tulvar::db::Connection& ConexaoBancoDados);

// Creates a fresh scratch table "tempN" (the first free N from 1) with the given column list and
// returns its name. Another station taking the same name at the same moment makes it try the next.
QString TabelaTempZeosPG(const QString& EstruturaTabela, tulvar::db::Connection& ConexaoBancoDados);

// The table (or view) has that column, without regard to case; any error answers false.
bool CampoExiste(const QString& tabela, const QString& coluna, tulvar::db::Connection& conexao);

// A constraint of that name exists on that table (names without regard to case).
bool ConstraintExiste(const QString& NomeTabela, const QString& NomeConstraint,
                      tulvar::db::Connection& conexao);

// True when the column exists and differs from the wanted type (catalogue wording: "character
// varying", "numeric", "integer", …); false when it is missing or already as wanted.
bool ConsultaTipoColunas(const QString& Tabela, const QString& Coluna, const QString& Tipo, int Tamanho,
                         int TamanhoScale, tulvar::db::Connection& conexao);
bool ConsultaTipoColunas(const QString& Tabela, const QString& Coluna, const QString& Tipo, int Tamanho,
                         tulvar::db::Connection& conexao);
