#pragma once

#include "platform/db/Connection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

// The NF-e rules (table regras_nfe): one row for the installation, naming the tax profile an
// NF-e line takes by the recipient's state instead of its product's own.

// A profile field of the rules: its column and the letters it is shown with.
struct CampoRegraNFe {
    QString coluna; // "ac" … "tocantins", "possui_ip"
    QString rotulo; // "AC" … "TO"; the producer's field is captioned by its group
};
// The 27 states, in the table's column order (the column of TO is `tocantins`).
const QList<CampoRegraNFe>& EstadosRegrasNFe();
// The field of recipients without a state registration.
const CampoRegraNFe& ProdutorRegrasNFe();

// Lower-case column -> value (invalid: null): `usar_regras` "S"/"N", the profile codes.
using TRegrasNFe = QMap<QString, QVariant>;

// The row the rules screen keeps (the first one), or nothing while the table is empty.
std::optional<TRegrasNFe> LeRegrasNFe(tulvar::db::Connection& conexao);

// The first profile field whose code names no profile (nothing when every filled one names one).
std::optional<CampoRegraNFe> PerfilDesconhecido(tulvar::db::Connection& conexao, const TRegrasNFe& regras);

// Writes the row: an update of row `pk`, or the table's one row when `pk` is empty.
void GravaRegrasNFe(tulvar::db::Connection& conexao, const TRegrasNFe& regras,
                    const std::optional<qint64>& pk);
