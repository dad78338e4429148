#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>

#include <optional>

// The product's stock by lot and expiry (`produto_lote`), callable without a window.

struct TLoteProduto {
    std::optional<qint64> pk; // empty: a new row
    qint64 codigo_produto = 0;
    QString lote;
    std::optional<QDate> validade;
    std::optional<tulvar::Decimal> qtd;
};

// Why the lot row may not be saved: the warning and the editor to focus ("lote", "validade",
// "qtd_lote"), in that order of checks.
struct TFalhaLote {
    QString mensagem;
    QString controle;
};
std::optional<TFalhaLote> ChecaLote(const TLoteProduto& lote);

// Inserts or updates the row (the lot code in upper case, as its editor types it); returns its pk.
qint64 GravaLote(tulvar::db::Connection& conexao, const TLoteProduto& lote);

// Why the lot may not be deleted (the purchase entries, else the sales, of the product with that
// lot, by number), or empty.
QString RecusaExclusaoLote(tulvar::db::Connection& conexao, qint64 produto, const QString& lote);

// Deletes the lot row; the product's stock stays (the totals check follows).
void ExcluiLote(tulvar::db::Connection& conexao, qint64 pk);
