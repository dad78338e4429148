#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "stock/RateioEntrada.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The purchase entry header's rules, callable without a window: the lists the screen shows, a
// new entry, a header cell written, the totals after an edit and after the item grid, the
// deletion, and the label rows of a posted entry.

namespace tulvar::estoque {

// The header columns the screen's list reads, in one select list.
QString ColunasCabecalho();
// The opening list: the entries whose number is at most the smallest plus 100 or at least the
// largest minus 100, by number.
db::Result LeEntradasAbertura(db::Connection& c);
// The entries issued between the two dates, by number and issue date.
db::Result LeEntradasPeriodo(db::Connection& c, const QDate& de, const QDate& ate);

// A new pending entry issued today, cash ("V"), stamped with the user's name; its number.
qint64 IncluiEntrada(db::Connection& c, const QString& usuario);

// The header cells a clerk may write (the others are the program's).
bool CampoEditavelCabecalho(const QString& campo);
// Writes one header cell of a pending entry; false when the entry is posted (nothing written).
bool GravaCampoEntrada(db::Connection& c, qint64 numero, const QString& campo, const QVariant& valor);

// The name of a supplier or an expense type by its code, or nothing when there is none.
std::optional<QString> NomeFornecedor(db::Connection& c, qint64 codigo);
std::optional<QString> NomeDespesa(db::Connection& c, qint64 codigo);

// A typed entry's total when the station does not pro-rate: sub-total + freight + IPI + other
// expenses − discount, after a header amount is edited and after the item grid alike.
Decimal TotalEntradaDigitada(const Decimal& sub_total, const Decimal& frete, const Decimal& valor_ipi,
                             const Decimal& outras_despesas, const Decimal& desconto);
// After "Desconto", "Frete", "Outras Despesas" or "Valor Transportadora" changed: a typed entry is
// pro-rated (setting "S") or takes the total above ("N"); an imported entry keeps its totals.
void TotaisAposEdicao(db::Connection& c, qint64 numero, const TParametrosEntrada& p);
// After the item grid closed: pro-rated ("S"), or the sub-total from the items' cost × quantity
// and, for a typed entry, the total above ("N"); any other setting leaves the header alone.
void TotaisAposItens(db::Connection& c, qint64 numero, const TParametrosEntrada& p);

// Deletes a pending entry in one transaction: its earlier payments' cash movements, bank movements
// and settled installments, then its lots, colour/size rows, installments, bank payments, items,
// payments and the header. A failure leaves the entry whole and reaches the caller.
void ExcluiEntrada(db::Connection& c, qint64 numero);

// A posted entry's items as the label screens take them, in line order: the quantity as a whole
// number (halves to even).
struct TItemEtiquetaEntrada {
    qint64 codigo = 0;
    QString nome;
    int qtd = 0;
    Decimal preco_vista;
};
QList<TItemEtiquetaEntrada> ItensEtiquetaEntrada(db::Connection& c, qint64 numero);

// The stored XML of an imported entry when it reads as an XML document (the hardened reader: no
// document type, no entities, nothing from the network, the column's size); nothing otherwise.
std::optional<QByteArray> XmlGuardadoEntrada(db::Connection& c, qint64 numero);

} // namespace tulvar::estoque
