#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// The one road by which purchases, manual corrections and consignments change a product's stock:
// the product's figure, its log row in `produtos_estoque`, and the colour/size and lot rows of a
// document line. Everything runs on the caller's connection inside the caller's transaction; the
// caller takes the table locks its booking needs. The sale moves its lines set-based
// (pos::MovimentaEstoque) and does not come here.

namespace tulvar::estoque {

// One change of one product. `qtd` is added to the stock (negative: taken out). `colunas` are
// set in the same statement as the stock (the posting's cost, prices and last entry date), each
// value bound as a parameter.
struct TAlteracaoEstoque {
    qint64 produto = 0;
    Decimal qtd;
    QString motivo;
    QString usuario;           // the log's stamp (CarimboUsuario of the main window's status text)
    QVariant cupom;            // the document's number; null: none
    bool dataServidor = false; // the log dated by the database server's day, not the program's
    QList<QPair<QString, QVariant>> colunas;
    // False for the changes that keep no log row (the store transfer): only the figure changes.
    bool registraLog = true;
};

struct TLogEstoque {
    qint64 lancamento = 0;
    Decimal antiga, nova; // the stock before and after, as read (three decimals)
};

// Reads the old stock with the product row locked (the lock the update takes anyway, so two
// stations chain their log rows without a gap), applies the relative update, reads the new stock
// and writes the log row. The log keeps the schema's two decimals: a third decimal of the stock
// is rounded there. A product that does not exist is refused and nothing is changed.
TLogEstoque AlteraEstoqueProduto(db::Connection& c, const TAlteracaoEstoque& a);

// The colour/size and lot quantities of one document line.
struct TQtdGrade {
    qint64 cor = 0, tamanho = 0;
    Decimal qtd;
};
struct TQtdLote {
    QString lote;
    QDate validade;
    Decimal qtd;
};

// Adding: a missing row is made with the quantity, an existing one grows (a lot keeps its first
// expiry). Taking back: an existing row shrinks; a missing one is skipped.
enum class Sentido { Adiciona, Retira };
void MovimentaGrade(db::Connection& c, qint64 produto, const QList<TQtdGrade>& linhas, Sentido s);
void MovimentaLote(db::Connection& c, qint64 produto, const QList<TQtdLote>& linhas, Sentido s);

} // namespace tulvar::estoque
