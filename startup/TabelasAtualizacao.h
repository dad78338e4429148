#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tulvar::startup {

// One table that the first upgrade step makes sure exists, created with its fixed statement when
// it is missing. Station work tables carry only their prefix ("TMPCAIMOV4_"); the running
// station's number completes the name.
struct TabelaAtualizacao {
    int numero = 0;         // place in the order of creation, from 1
    QString nome;           // as the statement writes it (any case: the database keeps it lower case)
    bool daEstacao = false; // a station work table: `nome` is the prefix
    QString definicao;      // column definitions and table constraints, in statement order
    QStringList depois;     // statements run right after the table is created (never when it existed)

    // The table's name for a station ("TMPCAIMOV4_" + "3"); the plain name for other tables.
    QString nomePara(const QString& estacao) const { return daEstacao ? nome + estacao : nome; }
    // "CREATE TABLE <name> (<definition>)"; `nomeSql` is the name as written into the text.
    QString comando(const QString& nomeSql) const;
};

// The 162 tables, in the order of creation: every table a statement references comes earlier or
// is a base table of the installed database.
const std::vector<TabelaAtualizacao>& TabelasAtualizacao();

// The base tables of the installed database that the statements reference; they must exist with
// the referenced column unique before the step runs.
const QStringList& TabelasBaseReferenciadas();

} // namespace tulvar::startup
