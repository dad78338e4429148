#pragma once

#include "platform/db/Connection.h"

#include <QString>

#include <array>

// The station's work tables of the quote being typed: its header, its product lines and its
// service lines, named after the station number. Unlike the sale's, they keep nothing for later:
// every new quote empties them and closing the screen drops them, so an interrupted quote is
// never offered again.

namespace tulvar::quotes {

enum class TabelaOrcamento { Orcamentos1, Orcamentos2, Orcamentos3 };

constexpr std::array<TabelaOrcamento, 3> kTabelasOrcamento = {
    TabelaOrcamento::Orcamentos1, TabelaOrcamento::Orcamentos2, TabelaOrcamento::Orcamentos3};

// "TmpOrcamentos1" … "TmpOrcamentos3".
QString PrefixoTabela(TabelaOrcamento t);

// The names of one station's tables: `nome` as the catalogue knows it ("tmporcamentos2_3"), `sql`
// quoted for a statement. A station number that is not a whole number is refused here.
class TTabelasOrcamento {
public:
    explicit TTabelasOrcamento(const QString& estacao);
    int estacao() const { return estacao_; }
    QString nome(TabelaOrcamento t) const;
    QString sql(TabelaOrcamento t) const;

private:
    int estacao_;
};

// Creates each of the three tables that is missing (the header as an empty copy of
// `orcamentos1`, the lines with their own column lists, named like those of `orcamentos2` and
// `orcamentos3` so the booking copies by name). A table that cannot be made fails with the
// server's error: every later statement of the screen would fail on it.
void CriaTabelasOrcamento(db::Connection& c, const TTabelasOrcamento& t);
// Empties the three tables: whatever the station had typed is discarded.
void EsvaziaTabelasOrcamento(db::Connection& c, const TTabelasOrcamento& t);
// Drops the tables that exist; a failure is passed over, as the screen is going anyway.
void DescartaTabelasOrcamento(db::Connection& c, const TTabelasOrcamento& t) noexcept;

} // namespace tulvar::quotes
