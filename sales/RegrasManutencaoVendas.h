#pragma once

// The rules of the sales list, callable without its window: which sales the list shows, when a
// sale may still be corrected, which actions its state allows, its totals and its colour.

#include "platform/db/Connection.h"

#include <QColor>
#include <QDate>
#include <QString>

#include <optional>

namespace tulvar::sales {

// The list's period and its customer filter.
struct TFiltroVendas {
    QDate de, ate;
    bool porCodigo = false; // the filter is a customer code; otherwise part of the customer's name
    QString valor;          // empty (after trimming): no filter
};

// The list's statement without its order, and the order apart (the grid reads its pages in it,
// and the last ones the other way round).
struct TConsultaVendas {
    QString sql;
    db::Params params;
    QString ordem;
    // The statement in its order.
    QString completa() const { return sql + QStringLiteral(" ORDER BY ") + ordem; }
};

// The sales of the period, in number order, filtered by customer; nullopt when the filter is a
// code that is not a number.
std::optional<TConsultaVendas> ConsultaVendasPeriodo(const TFiltroVendas& filtro);
// One sale by its number.
TConsultaVendas ConsultaVendaNumero(qint64 numero);

// A stored sale is corrected only before it is booked and on its day of issue.
bool VendaEditavel(const QString& lancado, const std::optional<QDate>& emissao, const QDate& hoje);

// Which actions the focused sale's state allows.
struct TEstadoBotoes {
    bool lancar = false;
    bool estornar = false;
    bool imprimir = false;
    bool produtos = false; // it has item lines
    bool servicos = false; // it has service lines
};
TEstadoBotoes EstadoBotoes(db::Connection& c, qint64 numero, const QString& lancado, const QString& np);

// The highest CF-e or NFC-e number of all sales; 0 when none has one.
qint64 UltimoCfe(db::Connection& c);

// How a row of the list is painted.
struct TCoresLinha {
    QColor fundo;
    QColor texto;
};
TCoresLinha CoresLinha(const QString& lancado, std::optional<qint64> numeroCfe, qint64 ultimoCfe);

// Recomputes the sub-total and the total of a sale not booked from its item and service lines;
// false when the sale is booked (nothing is written).
bool AtualizaTotalVenda(db::Connection& c, qint64 numero);

} // namespace tulvar::sales
