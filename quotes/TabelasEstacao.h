#pragma once

#include "platform/db/Connection.h"
#include "platform/db/SessionMemo.h"
#include "shell/funcoes_sql.h"

#include <exception>

// What the quote's and the consignment's station work tables do alike: `tabelas` lists the
// kinds, `nomes` gives each its catalogue name and its quoted name, `criacao` the rest of its
// CREATE TABLE.

namespace tulvar::quotes {

template <typename Tabelas, typename Nomes, typename Criacao>
void CriaTabelasEstacao(db::Connection& c, const Tabelas& tabelas, const Nomes& nomes, Criacao criacao) {
    bool criou = false;
    for (const auto tabela : tabelas) {
        if (TabelaExisteZeosPG(nomes.nome(tabela), c))
            continue;
        ExecuteSQL(QStringLiteral("CREATE TABLE ") + nomes.sql(tabela) + criacao(tabela), c);
        criou = true;
    }
    // What the session kept of the tables' columns is read again.
    if (criou)
        db::forgetSessionMemo(c);
}

template <typename Tabelas, typename Nomes>
void EsvaziaTabelasEstacao(db::Connection& c, const Tabelas& tabelas, const Nomes& nomes) {
    for (const auto tabela : tabelas)
        ExecuteSQL(QStringLiteral("DELETE FROM ") + nomes.sql(tabela), c);
}

// The work is lost with the screen either way; a table left behind is emptied by the station's
// next one.
template <typename Tabelas, typename Nomes>
void DescartaTabelasEstacao(db::Connection& c, const Tabelas& tabelas, const Nomes& nomes) noexcept {
    for (const auto tabela : tabelas) {
        try {
            if (TabelaExisteZeosPG(nomes.nome(tabela), c))
                ExecuteSQL(QStringLiteral("DROP TABLE ") + nomes.sql(tabela), c);
        } catch (const std::exception&) {
        }
    }
}

} // namespace tulvar::quotes
