#pragma once

// The corrections of a stored sale's header from the sales list. Each one is written only while
// the sale, as stored, is still not booked and was issued on `hoje`; the condition sits in the
// statement, so that a booking by another station in between leaves the sale as it was.

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace tulvar::sales {

enum class TResultadoCorrecao {
    Gravada,
    JaLancada, // booked (or no longer of today) meanwhile: nothing written
    Invalida,  // the value was refused: nothing written
};

// The header's columns the grid corrects as they are typed (the rest have corrections of their own).
bool ColunaLivre(const QString& coluna);
// A free column of the header (the grid's own editable columns) set to `valor`.
TResultadoCorrecao CorrigeColuna(db::Connection& c, qint64 numero, const QDate& hoje, const QString& coluna,
                                 const QVariant& valor);

// The four observation lines of a sale not booked, whatever its day of issue.
TResultadoCorrecao GravaObservacoes(db::Connection& c, qint64 numero, const QStringList& textos);

// A customer as the header correction reads it.
struct TClienteVenda {
    QString nome;
    QString fantasia;
    QString credito;
    QString spc;
    QString pessoa;
};
std::optional<TClienteVenda> LeClienteVenda(db::Connection& c, qint64 codigo);
// The name a sale shows for the customer: `nome` for a person, `fantasia` (or `nome`) for a
// company; for any other kind the name the sale had.
QString NomeClienteVenda(const TClienteVenda& cliente, const QString& nomeAtual);
// A customer whose credit is blocked or who is listed at the credit bureau.
bool ClienteIrregular(const TClienteVenda& cliente);
// The customer's code and name (both empty: no customer).
TResultadoCorrecao CorrigeCliente(db::Connection& c, qint64 numero, const QDate& hoje,
                                  std::optional<qint64> codigo, const QString& nome);

// The salesperson's name, or nullopt when there is none of that code.
std::optional<QString> LeVendedorVenda(db::Connection& c, qint64 codigo);
TResultadoCorrecao CorrigeVendedor(db::Connection& c, qint64 numero, const QDate& hoje,
                                   std::optional<qint64> codigo, const QString& nome);

// The discount and the total that follows from it; refused below zero or above the sub-total.
TResultadoCorrecao CorrigeDesconto(db::Connection& c, qint64 numero, const QDate& hoje,
                                   const std::optional<Decimal>& desconto);

// The sale type: the discount goes back to zero; cash drops the installments and computes the
// change, credit clears the payment columns. One transaction.
TResultadoCorrecao CorrigeTipo(db::Connection& c, qint64 numero, const QDate& hoje, bool vista);

// "Inserir Especificações": the text into `codigo_rastreio`, booked or not, at most
// `kTamanhoEspecificacoes` characters (a longer one is refused and nothing is written).
constexpr int kTamanhoEspecificacoes = 60;
bool GravaEspecificacoes(db::Connection& c, qint64 numero, const QString& texto);

} // namespace tulvar::sales
