#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// An entry item's breakdown by size and colour (`entrad_grade`) and by lot (`entrad_lote`),
// callable without a window. Rows are added, merged into an equal one or deleted, never altered;
// every statement commits on its own, as the item grid's edits do.

namespace tulvar::estoque {

// The item's grade rows in key order, with the colour's name (`nome`) and picture (`imagem`).
db::Result LinhasGradeEntrada(db::Connection& c, qint64 numero, qint64 produto);
// The item's lot rows.
db::Result LinhasLoteEntrada(db::Connection& c, qint64 numero, qint64 produto);

// What a Salvar did with the typed row.
enum class TGravacaoLinha {
    Nova,          // stored as a row of its own
    Somada,        // its quantity went into an equal row, the typed row dropped
    NadaEscolhido, // grade: neither size nor colour, nothing stored
};

// A refusal of the typed row: the warning and the input to focus ("lote", "validade", "qtd").
struct TRecusaLinha {
    QString mensagem;
    QString controle;
};

struct TLinhaGradeEntrada {
    std::optional<qint64> tamanho, cor;
    Decimal qtd;
};
// A zero quantity is refused. With size and colour, an item row of the same pair takes the typed
// quantity rounded to a whole number (halves to even); with only one of them, the first row (in
// key order) of that size, or that colour, whatever its other half. Otherwise the row is stored
// with its quantity as typed.
std::optional<TRecusaLinha> ConfereGradeEntrada(const TLinhaGradeEntrada& l);
TGravacaoLinha GravaGradeEntrada(db::Connection& c, qint64 numero, qint64 produto,
                                 const TLinhaGradeEntrada& l);

struct TLinhaLoteEntrada {
    QString lote; // trimmed and in upper case before it is compared or stored
    std::optional<QDate> validade;
    Decimal qtd;
};
// Refused, in this order: an empty lot, an empty expiry, a zero quantity.
std::optional<TRecusaLinha> ConfereLoteEntrada(const TLinhaLoteEntrada& l);
// An item row of the same lot takes the typed quantity with its decimals and keeps its own
// expiry; otherwise the row is stored.
TGravacaoLinha GravaLoteEntrada(db::Connection& c, qint64 numero, qint64 produto, const TLinhaLoteEntrada& l);

void ExcluiGradeEntrada(db::Connection& c, qint64 pk);
void ExcluiLoteEntrada(db::Connection& c, qint64 pk);

} // namespace tulvar::estoque
