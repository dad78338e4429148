#pragma once

#include "platform/db/Connection.h"

#include <QString>

// The station's work tables of the consignment being typed: its header (an empty copy of
// `condicional1`) and its lines, named after the station number. Every new consignment empties
// them and closing the screen drops them, so an interrupted consignment is never offered again.

namespace tulvar::quotes {

enum class TabelaCondicional { Condicional1, Condicional2 };

// The names of one station's tables: `nome` as the catalogue knows it ("tmpcondicional2_3"),
// `sql` quoted for a statement. A station number that is not a whole number is refused here.
class TTabelasCondicional {
public:
    explicit TTabelasCondicional(const QString& estacao);
    int estacao() const { return estacao_; }
    QString nome(TabelaCondicional t) const;
    QString sql(TabelaCondicional t) const;

private:
    int estacao_;
};

// Creates each table that is missing. A table that cannot be made fails with the server's error:
// the screen cannot type a consignment without it.
void CriaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t);
// Empties both tables: whatever the station had typed is discarded.
void EsvaziaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t);
// Drops the tables that exist; a failure is passed over, as the screen is going anyway.
void DescartaTabelasCondicional(db::Connection& c, const TTabelasCondicional& t) noexcept;

} // namespace tulvar::quotes
